// The loudness meter's FeedBlock of every channel of one block, menu enabled (all measurements
// run), against libebur128 adding the same frames in the momentary, short-term and integrated
// modes together, at 48 kHz.
#include "graphs/gui/ZuLoudnessMeter.h"

#include <ebur128.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Each channel is the same sine started 7 samples later in phase, so channels differ: sample 0 is
// 0 on channel 0 and about 0.104 (0.5 * sin 0.21) on channel 1.
std::vector<float> Block(int32_t n, int32_t channel) {
    std::vector<float> b(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(0.03 * (i + 7 * channel)));
    return b;
}

void OursFeedBlock(benchmark::State& state) {
    const int32_t channels = static_cast<int32_t>(state.range(0)), n = static_cast<int32_t>(state.range(1));
    ZuPeakMeter::LoudnessMeterITU1770 m(nullptr, ZuString("Loudness"), true);
    m.SetChannelCount(channels);
    const double rate = 48000.0;
    m.SetSampleRate(&rate);
    m.Choose(102);
    std::vector<std::vector<float>> blocks;
    // The input is built before the timed loop, so the cost of the sines stays out of the result.
    for (int32_t c = 0; c < channels; ++c) blocks.push_back(Block(n, c));
    for (auto _ : state) {
        for (int32_t c = 0; c < channels; ++c) m.FeedBlock(c, blocks[static_cast<size_t>(c)].data(), n);
        benchmark::ClobberMemory();
    }
    // Items are frames, not samples: 8 channels of 512 count as 512 here and in
    // Libebur128AddFrames, which keeps the two rates comparable.
    state.SetItemsProcessed(state.iterations() * n);
}

void Libebur128AddFrames(benchmark::State& state) {
    const int32_t channels = static_cast<int32_t>(state.range(0)), n = static_cast<int32_t>(state.range(1));
    ebur128_state* e = ebur128_init(static_cast<unsigned>(channels), 48000, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I);
    std::vector<float> frames(static_cast<size_t>(n * channels));
    for (int32_t c = 0; c < channels; ++c) {
        const std::vector<float> b = Block(n, c);
        // The library takes interleaved frames: with 2 channels, sample 3 of channel 1 lands at 3
        // * 2 + 1 = 7.
        for (int32_t i = 0; i < n; ++i) frames[static_cast<size_t>(i * channels + c)] = b[static_cast<size_t>(i)];
    }
    for (auto _ : state) {
        // The length is in frames, so n is not multiplied by the channel count.
        ebur128_add_frames_float(e, frames.data(), static_cast<size_t>(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    ebur128_destroy(&e);
}

} // namespace

// Arguments are channels, then frames per block; keep both lists equal so each case has its
// counterpart.
BENCHMARK(OursFeedBlock)->Args({2, 64})->Args({2, 512})->Args({8, 64})->Args({8, 512});
BENCHMARK(Libebur128AddFrames)->Args({2, 64})->Args({2, 512})->Args({8, 64})->Args({8, 512});
