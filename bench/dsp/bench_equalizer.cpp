// The six-band equaliser: Process of bands that give 30 sections on 512-sample blocks against
// a plain double-precision transposed direct form II loop over the same sections, sample after
// sample; and one Update that designs 66 sections.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/equalizer/ZuEqualizer.h"

namespace {

constexpr int kBlock = 512;

// The seed is fixed, so both processing benchmarks get the same samples on each run.
std::vector<float> Signal() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(kBlock);
    for (float& x : v) x = d(rng);
    return v;
}

// Peaks with five harmonic sections each, on all six bands: 30 sections.
void Thirty(ZuEqualizerProcessor& eq) {
    ZuEqualizerBase::Format f;
    f.sampleRate = 48000;
    eq.SetFormat(f);
    for (int32_t b = 0; b < 6; ++b) {
        ZuEqualizerBase::BandPoint& p = eq.bands[b];
        p.enabled = true;
        p.type = ZuAudioFilters::Peak;
        // x is the base-10 logarithm of the frequency: the bands sit at 60, 100, 140, 180, 220 and
        // 260 Hz, so the first gets about 1.778.
        p.x = std::log10(60.0 + 40.0 * b);
        p.y = 6;
        p.depth = 0.5;
        // A maxCount of 4 gives five sections a band, one more than the count, and 6 times 5 is
        // 30.
        p.maxCount = 4;
    }
    eq.Update();
}

// Peaks with ten harmonics a semitone apart on all bands: 66 sections.
void SixtySix(ZuEqualizerProcessor& eq) {
    // Thirty ends with an Update, so the sections are still the 30 of the old settings until the
    // caller updates again.
    Thirty(eq);
    for (int32_t b = 0; b < 6; ++b) {
        eq.bands[b].depth = 1;
        eq.bands[b].maxCount = 10;
        eq.bands[b].semitones = 1;
    }
}

void BM_EqualizerProcess30(benchmark::State& state) {
    ZuEqualizerProcessor eq;
    Thirty(eq);
    // The comparison holds only for exactly 30 sections; after SkipWithError the timed loop isn't
    // entered.
    if (eq.sectionCount != 30) state.SkipWithError("not 30 sections");
    ZuEqualizerChannelState channel;
    std::vector<float> x = Signal(), y(x.size());
    for (auto _ : state) {
        eq.Process(channel, x.data(), y.data(), kBlock);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_PlainTdf2Loop30(benchmark::State& state) {
    ZuEqualizerProcessor eq;
    Thirty(eq);
    const int n = eq.sectionCount;
    std::vector<double> t(size_t(n) * 5), s(size_t(n) * 2, 0.0);
    for (int k = 0; k < n; ++k) {
        const auto& d = eq.sections[k];
        double* r = &t[size_t(k) * 5];
        // sections holds a1 and a2 negated. Turning the signs back gives the usual form, in which
        // the feedback terms are subtracted below.
        r[0] = d.b0, r[1] = d.b1, r[2] = d.b2, r[3] = -d.minusA1, r[4] = -d.minusA2;
    }
    std::vector<float> x = Signal(), y(x.size());
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            double v = x[size_t(i)];
            for (int k = 0; k < n; ++k) {
                const double* r = &t[size_t(k) * 5];
                double* z = &s[size_t(k) * 2];
                const double out = r[0] * v + z[0];
                // z[0] must be set first, since it takes the old z[1], which the next line
                // replaces.
                z[0] = r[1] * v + z[1] - r[3] * out;
                z[1] = r[2] * v - r[4] * out;
                v = out;
            }
            // Rounded to float only here, after the last section; between sections the value stays
            // double.
            y[size_t(i)] = float(v);
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void BM_EqualizerUpdate66(benchmark::State& state) {
    ZuEqualizerProcessor eq;
    SixtySix(eq);
    eq.Update();
    if (eq.sectionCount != 66) state.SkipWithError("not 66 sections");
    for (auto _ : state) {
        eq.Update();
        benchmark::DoNotOptimize(eq.sections);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_EqualizerProcess30);
BENCHMARK(BM_PlainTdf2Loop30);
BENCHMARK(BM_EqualizerUpdate66);
