#pragma once

// Test signals made in code, the same on every run (fixed seed, no library randomness).

#include <string>

#include "tools/zuhost/ZuHostWav.h"

namespace ZuHost {

// Kinds: "sine" (1 kHz, -6 dBFS), "steps" (1 kHz stepping through levels every 0.5 s),
// "bursts" (50 ms bursts of 1 kHz every 250 ms), "drums" (a 120 BPM kick, snare and hi-hat loop).
bool MakeSignal(const std::string& kind, int rate, double seconds, int channels, Audio& audio);
const char* SignalKinds();

}  // namespace ZuHost
