#pragma once

// WAV files as the test host reads and writes them: planar float channels.

#include <string>
#include <vector>

namespace ZuHost {

struct Audio {
    int rate = 0;
    std::vector<std::vector<float>> channels;
    size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads 8/16/24/32-bit PCM and 32/64-bit float (plain or extensible format). Returns false
// with a reason in error when the file cannot be opened or is no WAV it understands.
bool ReadWav(const std::string& path, Audio& audio, std::string& error);
// Writes 32-bit float through a temporary name renamed over the target.
bool WriteFloatWav(const std::string& path, const Audio& audio, std::string& error);

}  // namespace ZuHost
