#pragma once
// The processor level of the vector primitives and its choice.
//
//   0 generic  plain integer and scalar floating-point code
//   1 SSE2     2 SSE3     3 SSSE3     4 SSE4.1
//   5 AVX      processors with AVX and OS support for its state; its kernels use no
//              instruction beyond SSE4.1 (128-bit, two-operand forms)
//
// Every public primitive is an entry that reads VecDispatchIndex and jumps to that level's
// variant in its family's table (vecprim/array/VecArrayLevels.h). The level is chosen once
// when the library is loaded; until then (and in static initialisers that run earlier) the
// generic level, which is always valid, is in force.

#include <atomic>
#include <cstdint>

#include "vecprim/VecStatus.h"

inline constexpr int32_t VecLevelGeneric = 0;
inline constexpr int32_t VecLevelSse2 = 1;
inline constexpr int32_t VecLevelSse3 = 2;
inline constexpr int32_t VecLevelSsse3 = 3;
inline constexpr int32_t VecLevelSse41 = 4;
inline constexpr int32_t VecLevelAvx = 5;
inline constexpr int32_t VecLevelCount = 6;

// Written by VecInitDispatch (and the test seam) only; read by every entry without locks.
extern std::atomic<int32_t> VecDispatchIndex;

inline int32_t VecCurrentLevel() { return VecDispatchIndex.load(std::memory_order_relaxed); }

// The level the feature mask asks for: AVX with OS support 5, SSE4.1 4, SSSE3 3, SSE3 2,
// SSE2 1, else 0; the first rule that holds wins.
int32_t VecLevelForFeatures(uint64_t features);

// Chooses the level from the (cached) feature mask. 0 on a "GenuineIntel" processor,
// 20 otherwise or without CPUID; the level is set in every case.
VecStatus VecInitDispatch();
