// The equaliser's response curve: 68 band sections over 400 columns, through the graph's
// response, against a plain loop of the same products with std::complex.
#include "graphs/equalizer/ZuEqualizerGraphs.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Times two ways of summing an equaliser's response over 400 columns, both reading the one graph
// that Graph() sets up on its first call. BM_GraphResponse asks the graph itself; BM_PlainLoop
// evaluates every section's transfer function directly and multiplies them.
constexpr int32_t kColumns = 400;

EqShapeGraph& Graph() {
    static EqShapeGraph s;
    if (s.sectionCount == 0) {
        s.sampleRate = 44100;
        s.sectionCount = ZuEqualizerBase::kMaxSections;
        // The third argument grows from 25 to about 14,800 at i = 67, staying below half the
        // 44,100 sample rate.
        for (int32_t i = 0; i < s.sectionCount; ++i)
            s.sections[i].Set(i % 9 == 5 || i % 9 == 6 ? 0 : i % 9, (i % 13) - 6.0, 25.0 * std::pow(1.1, i), 44100,
                              0.5 + (i % 7) * 0.3);
    }
    return s;
}

// Positions are base-10 logarithms of frequency: column 0 gives kLogMin and column 399 exactly
// three decades more.
double X(int32_t column) { return ZuEqualizerBase::kLogMin + 3.0 * column / (kColumns - 1); }

void BM_GraphResponse(benchmark::State& state) {
    EqShapeGraph& g = Graph();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t c = 0; c < kColumns; ++c) sum += g.Response(X(c));
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("68 sections x 400 columns");
}

void BM_PlainLoop(benchmark::State& state) {
    EqShapeGraph& g = Graph();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t c = 0; c < kColumns; ++c) {
            const double w = 2.0 * std::numbers::pi * std::pow(10.0, X(c)) / g.sampleRate;
            const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
            std::complex<double> h(1.0, 0.0);
            for (int32_t i = 0; i < g.sectionCount; ++i) {
                const auto& s = g.sections[i];
                // The denominator subtracts because the section stores its feedback coefficients
                // already negated.
                h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.minusA1 * z1 - s.minusA2 * z2);
            }
            // Multiplying the sections first needs one logarithm per column instead of one per
            // section.
            sum += 20.0 * std::log10(std::abs(h));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel("68 sections x 400 columns");
}

BENCHMARK(BM_GraphResponse);
BENCHMARK(BM_PlainLoop);

} // namespace
