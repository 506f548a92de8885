// ZuMovingAverage::AddSquares on blocks at least as long as the window against the
// per-sample update of the running sum.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/dsp/BenchSignal.h"
#include "dsp/ZuMovingAverage.h"

namespace {

// Arguments: window length, block length.
void BM_AddSquares(benchmark::State& state) {
    const int32_t length = int32_t(state.range(0)), block = int32_t(state.range(1));
    ZuMovingAverage w;
    w.SetLength(length);
    const std::vector<float> x = BenchNoise(size_t(block));
    for (auto _ : state) {
        w.AddSquares(x.data(), block);
        benchmark::DoNotOptimize(w.Sum());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_PerSampleUpdate(benchmark::State& state) {
    const int32_t length = int32_t(state.range(0)), block = int32_t(state.range(1));
    // Starts as zeros to match sum = 0: sum is the total of the window's squares, up to rounding.
    std::vector<float> window(size_t(length), 0.0f);
    const std::vector<float> x = BenchNoise(size_t(block));
    double sum = 0;
    int32_t p = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < block; ++i) {
            const float v = x[size_t(i)] * x[size_t(i)];
            // p marks the oldest square, which has to leave the sum before its slot is
            // overwritten. With length 64, the square stored in slot 0 at step 0 is taken out at
            // step 64.
            sum -= window[size_t(p)];
            window[size_t(p)] = v;
            sum += v;
            if (++p == length) p = 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void Args(benchmark::internal::Benchmark* b) {
    // Every block is at least as long as its window, as in 441 and 1024. The first pair names its
    // type so that the list's element type can be deduced from it.
    for (auto [length, block] : {std::pair<int64_t, int64_t>{64, 64}, {64, 512}, {512, 512}, {441, 1024}, {4096, 4096}})
        b->Args({length, block});
}

} // namespace

BENCHMARK(BM_AddSquares)->Apply(Args);
BENCHMARK(BM_PerSampleUpdate)->Apply(Args);
