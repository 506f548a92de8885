// Delay::Process against a per-sample ring with a modulo index, for delays of 64 and 4800
// samples, blocks of 32 to 1024, in place and into another buffer.

#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/ZuAudioDelay.h"

namespace {

// Arguments: delay length, block length, in place (1) or not (0).
void BM_DelayProcess(benchmark::State& state) {
    const int32_t length = int32_t(state.range(0)), block = int32_t(state.range(1));
    const bool inPlace = state.range(2) != 0;
    ZuAudioFilters::Delay<float> d;
    d.Resample(length);
    std::vector<float> x(size_t(block), 0.5f), y(x.size());
    for (auto _ : state) {
        // In place, the output of one pass is the input of the next.
        if (inPlace) d.ProcessInPlace(x.data(), block);
        else d.Process(x.data(), y.data(), block);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block);
}

// The ring has exactly length slots, so slot p holds the sample written length steps ago and is
// read before it is overwritten. With length 64, the sample stored in slot 0 at step 0 comes out
// at step 64, when p is back at 0.
void BM_ModuloRing(benchmark::State& state) {
    const int32_t length = int32_t(state.range(0)), block = int32_t(state.range(1));
    const bool inPlace = state.range(2) != 0;
    std::vector<float> ring(size_t(length), 0.0f), x(size_t(block), 0.5f), y(x.size());
    float* out = inPlace ? x.data() : y.data();
    int32_t p = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < block; ++i) {
            // Saved first because out may point to x itself, and the next line would overwrite the
            // input.
            const float v = x[size_t(i)];
            out[i] = ring[size_t(p)];
            ring[size_t(p)] = v;
            p = (p + 1) % length;
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void Args(benchmark::internal::Benchmark* b) {
    // Gives 2 * 6 * 2 = 24 runs of each benchmark, in the argument order that range(0) to range(2)
    // read.
    for (int64_t length : {64, 4800})
        for (int64_t block : {32, 64, 128, 256, 512, 1024})
            for (int64_t inPlace : {0, 1}) b->Args({length, block, inPlace});
}

} // namespace

BENCHMARK(BM_DelayProcess)->Apply(Args);
BENCHMARK(BM_ModuloRing)->Apply(Args);
