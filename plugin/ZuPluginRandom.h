#pragma once

#include <cstdint>

// Parameter randomisation's view of the process's one random state (ZuRandomSeed): a 32-bit
// linear congruence (state * 214013 + 2531011) seeded from the monotonic millisecond clock when
// the library is loaded. The state is one unguarded word: concurrent draws may repeat a value,
// never corrupt anything.
namespace ZuPluginRandom {

// Steps the state and returns the new state.
uint32_t Next() noexcept;
// Steps the state; ((state >> 16) & 0x7FFF) / 32767, in [0, 1].
double Draw() noexcept;
// Bit 16 of a freshly stepped state.
bool DrawBit() noexcept;

uint32_t GetSeed() noexcept;
void SetSeed(uint32_t seed) noexcept;

} // namespace ZuPluginRandom
