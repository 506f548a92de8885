#include "plugin/ZuPluginRandom.h"

#include "core/ZuRandomSeed.h"

// Parameter randomisation draws from the process's one random state.
namespace ZuPluginRandom {

uint32_t Next() noexcept { return ZuRandomSeed::Step(); }

double Draw() noexcept { return static_cast<double>((Next() >> 16) & 0x7FFFu) / 32767.0; }

bool DrawBit() noexcept { return ((Next() >> 16) & 1u) != 0; }

uint32_t GetSeed() noexcept { return ZuRandomSeed::Get(); }

void SetSeed(uint32_t seed) noexcept { ZuRandomSeed::Set(seed); }

} // namespace ZuPluginRandom
