#pragma once

// Blocks of the same pseudo-random noise on the main pair and the side-chain pair (slots 8 and
// 9) of a plug-in; traps on the first output sample that is not finite.
#include "plugin/host/ZuAudioPlugin.h"

#include <cmath>
#include <cstdint>

namespace ZuFuzz {

template <int32_t n>
void ProcessNoiseBlocks(ZuAudioPlugin& plugin, int rounds) {
    static float in[4][n];
    static float out[2][n];
    uint32_t seed = 1;
    for (auto& channel : in)
        for (float& v : channel) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>((seed >> 8) * (1.0 / 8388608.0) - 1.0);
        }
    float* ins[ZuAudioPlugin::kSlots] = {in[0], in[1]};
    ins[8] = in[2];
    ins[9] = in[3];
    float* outs[ZuAudioPlugin::kSlots] = {out[0], out[1]};
    for (int round = 0; round < rounds; ++round) {
        plugin.ProcessAudio(ins, outs, n, true);
        for (auto& channel : out)
            for (float v : channel)
                if (!std::isfinite(v)) __builtin_trap();
    }
}

} // namespace ZuFuzz
