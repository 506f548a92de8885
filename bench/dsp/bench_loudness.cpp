// Integrated loudness of 10 minutes of 48 kHz stereo noise fed in 512-sample blocks:
// ZuAudioIntegratedLoudnessComputer against libebur128 (mode I). Both report the loudness.

#include <benchmark/benchmark.h>

#include <ebur128.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/ZuIntegratedLoudness.h"

namespace {

constexpr int kRate = 48000;
// 28,800,000 frames a channel, which is exactly 56,250 blocks of 512, so the feeding loops leave
// no remainder.
constexpr size_t kFrames = size_t(kRate) * 600;
constexpr int kBlock = 512;

const std::vector<float>& Channel(int c) {
    // Both channels are generated together on the first call and then kept. The benchmarks call
    // this before their timed loops, so generation isn't measured.
    static const std::vector<float> channels[2] = {
        [] {
            std::mt19937 rng(1);
            std::normal_distribution<float> d(0.0f, 0.1f);
            std::vector<float> v(kFrames);
            for (float& x : v) x = d(rng);
            return v;
        }(),
        [] {
            std::mt19937 rng(2);
            // Half the deviation of channel 0, so this channel is about 6 dB quieter.
            std::normal_distribution<float> d(0.0f, 0.05f);
            std::vector<float> v(kFrames);
            for (float& x : v) x = d(rng);
            return v;
        }()};
    return channels[c];
}

void BM_LoudnessComputer(benchmark::State& state) {
    const std::vector<float>& l = Channel(0);
    const std::vector<float>& r = Channel(1);
    double lufs = 0;
    for (auto _ : state) {
        // A new computer for each pass, since the result builds up over all blocks fed.
        ZuAudioIntegratedLoudnessComputer c;
        c.sampleRate = kRate;
        c.SetChannels(2, 1);
        c.Reset();
        for (size_t at = 0; at + kBlock <= kFrames; at += kBlock) {
            // The 14 entries after the two channels are null.
            const float* table[16] = {l.data() + at, r.data() + at};
            c.Feed(table, kBlock);
        }
        // result is a linear power, not decibels: 0.01 would give -0.691 - 20 = -20.691 LUFS.
        lufs = -0.691 + 10 * std::log10(c.result);
        benchmark::DoNotOptimize(lufs);
    }
    state.counters["LUFS"] = lufs;
}

void BM_Libebur128(benchmark::State& state) {
    const std::vector<float>& l = Channel(0);
    const std::vector<float>& r = Channel(1);
    std::vector<float> frames(2 * kBlock);
    double lufs = 0;
    for (auto _ : state) {
        ebur128_state* st = ebur128_init(2, kRate, EBUR128_MODE_I);
        for (size_t at = 0; at + kBlock <= kFrames; at += kBlock) {
            for (int i = 0; i < kBlock; ++i) {
                // The library takes interleaved frames: frame 3 goes to positions 6 and 7. This
                // rearranging is part of the timed work.
                frames[size_t(2 * i)] = l[at + size_t(i)];
                frames[size_t(2 * i + 1)] = r[at + size_t(i)];
            }
            ebur128_add_frames_float(st, frames.data(), kBlock);
        }
        ebur128_loudness_global(st, &lufs);
        ebur128_destroy(&st);
        benchmark::DoNotOptimize(lufs);
    }
    state.counters["LUFS"] = lufs;
}

} // namespace

BENCHMARK(BM_LoudnessComputer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libebur128)->Unit(benchmark::kMillisecond);
