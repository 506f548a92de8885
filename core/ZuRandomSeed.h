#pragma once

#include <cstdint>

// The one random state of the process, seeded from the millisecond clock when the process
// objects are built. A draw steps it as x * 214013 + 2531011. Draws are not synchronised.
namespace ZuRandomSeed {
// Steps the state and returns the whole new state.
uint32_t Step() noexcept;
// Steps the state and returns its bits 16 and up.
uint32_t Next() noexcept;
uint32_t Get() noexcept;
void Set(uint32_t state) noexcept;
} // namespace ZuRandomSeed
