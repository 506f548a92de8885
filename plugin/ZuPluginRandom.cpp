#include "plugin/ZuPluginRandom.h"

#include <atomic>
#include <chrono>

namespace {
// Relaxed loads and stores: the word is unguarded by design, but never torn.
std::atomic<uint32_t> gSeed{static_cast<uint32_t>(
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count())};
} // namespace

namespace ZuPluginRandom {

uint32_t Next() noexcept {
    uint32_t next = gSeed.load(std::memory_order_relaxed) * 214013u + 2531011u;
    gSeed.store(next, std::memory_order_relaxed);
    return next;
}

double Draw() noexcept { return static_cast<double>((Next() >> 16) & 0x7FFFu) / 32767.0; }

bool DrawBit() noexcept { return ((Next() >> 16) & 1u) != 0; }

uint32_t GetSeed() noexcept { return gSeed.load(std::memory_order_relaxed); }

void SetSeed(uint32_t seed) noexcept { gSeed.store(seed, std::memory_order_relaxed); }

} // namespace ZuPluginRandom
