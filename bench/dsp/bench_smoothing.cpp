// The smoothing filter at width 40 on a cycle of 8192 values: FFT path against the direct one.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/ZuRealFFT.h"

namespace {

void Smooth(benchmark::State& state, bool useFFT) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(8192), y(8192);
    for (float& v : x) v = d(rng);
    ZuSmoothingFilter f;
    f.SetWidth(40);
    for (auto _ : state) {
        f.Process(y.data(), x.data(), 8192, useFFT);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8192);
}

void BM_SmoothingFft(benchmark::State& state) { Smooth(state, true); }
void BM_SmoothingDirect(benchmark::State& state) { Smooth(state, false); }

} // namespace

BENCHMARK(BM_SmoothingFft);
BENCHMARK(BM_SmoothingDirect);
