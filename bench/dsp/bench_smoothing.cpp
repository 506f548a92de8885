// The smoothing filter at width 40 on a cycle of 8192 values: FFT path against the direct one.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/dsp/BenchSignal.h"
#include "dsp/ZuRealFFT.h"

namespace {

void Smooth(benchmark::State& state, bool useFFT) {
    const std::vector<float> x = BenchNoise(8192);
    std::vector<float> y(8192);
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
