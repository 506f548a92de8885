#pragma once

#include "core/ZuLock.h"

#include <cstdint>

// The process-wide objects of this file. They are built in one pass when the file is loaded,
// in the order ZuBuildProcessObjects states, and destroyed in reverse order when it is
// unloaded, after the module.

// Serialises plug-in parameter changes with the framework code that reads them.
ZuLock& ZuParameterLock();

// The one random state of the process, seeded from the millisecond clock at load. A draw
// steps it as x * 214013 + 2531011 and gives bits 16 and up. Draws are not synchronised.
namespace ZuRandomSeed {
uint32_t Next() noexcept;
uint32_t Get() noexcept;
void Set(uint32_t state) noexcept;
} // namespace ZuRandomSeed

// Runs once, when the file is loaded (before its entry is reached).
void ZuBuildProcessObjects();
