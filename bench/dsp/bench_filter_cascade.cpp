// A ten-section Butterworth cascade on 512-sample blocks: ZuFilterCascade::Process against
// a plain double-precision transposed direct form II loop over the same sections, sample
// after sample.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/dsp/BenchSignal.h"
#include "dsp/ZuFilterCascade.h"

namespace {

constexpr int kBlock = 512;

// Seeded by BenchNoise's default, so both benchmarks filter the same block.
std::vector<float> Signal() { return BenchNoise(kBlock); }

ZuFilterCascade<10> Design() {
    ZuFilterCascade<10> c;
    c.DesignButterworth(ZuAudioFilters::LowPass, 20000.0, 88200.0, 10);
    return c;
}

void BM_FilterCascadeProcess(benchmark::State& state) {
    const ZuFilterCascade<10> c = Design();
    // The cascade is const, so what changes from sample to sample is kept in bank. It is declared
    // outside the loop so that each block continues from the one before, as s does in the plain
    // loop.
    ZuAudioFilters::FilterBank bank;
    std::vector<float> x = Signal(), y(x.size());
    for (auto _ : state) {
        c.Process(bank, x.data(), y.data(), kBlock);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_PlainTdf2Loop(benchmark::State& state) {
    const ZuFilterCascade<10> c = Design();
    // Five coefficients and two state values a section. Only s is cleared here; t is filled
    // completely just below.
    double t[10][5], s[10][2] = {};
    for (int k = 0; k < 10; ++k) {
        const auto& d = c.sections[k];
        // minusA1 and minusA2 carry the opposite sign of the a1 and a2 that the loop subtracts.
        t[k][0] = d.b0, t[k][1] = d.b1, t[k][2] = d.b2, t[k][3] = -d.minusA1, t[k][4] = -d.minusA2;
    }
    std::vector<float> x = Signal(), y(x.size());
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            double v = x[size_t(i)];
            for (int k = 0; k < 10; ++k) {
                const double out = t[k][0] * v + s[k][0];
                // Uses s[k][1] from the previous sample, so it has to come before that is updated.
                s[k][0] = t[k][1] * v + s[k][1] - t[k][3] * out;
                s[k][1] = t[k][2] * v - t[k][4] * out;
                v = out;
            }
            y[size_t(i)] = float(v);
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(BM_FilterCascadeProcess);
BENCHMARK(BM_PlainTdf2Loop);
