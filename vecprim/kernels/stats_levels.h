#pragma once
// The dispatch table of the statistics primitives, one row per processor level. The SIMD rows
// are filled by vecprim/kernels/stats_<level>.cpp, the generic row by VecStatistics.cpp.

#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecStatus.h"

struct VecStatsRow {
  VecStatus (*Max)(const float* src, int32_t n, float* max);
  VecStatus (*MinMax)(const float* src, int32_t n, float* min, float* max);
  VecStatus (*DotProduct)(const float* a, const float* b, int32_t n, float* result);
};

extern const VecStatsRow VecStatsRowGeneric;
extern const VecStatsRow VecStatsRowSse2;
extern const VecStatsRow VecStatsRowSse3;
extern const VecStatsRow VecStatsRowSsse3;
extern const VecStatsRow VecStatsRowSse41;
extern const VecStatsRow VecStatsRowAvx;

extern const VecStatsRow* const VecStatsTable[VecLevelCount];
