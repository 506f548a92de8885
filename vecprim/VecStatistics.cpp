// The statistics primitives: the generic level (the reference) and the dispatch entries.
// The generic arithmetic keeps denormal numbers even when the calling thread flushes them,
// as the x87 unit it stands for does, so it runs under a VecDenormalScope. Arrays may lie
// off the 4-byte grid, hence the unaligned loads.

#include "vecprim/VecStatistics.h"

#include "vecprim/VecInternal.h"
#include "vecprim/array/VecArrayChecks.h"
#include "vecprim/kernels/stats_levels.h"

namespace {

VecStatus MaxGeneric(const float* src, int32_t n, float* max) {
  if (VecStatus s = VecCheck(n, src, max)) return s;
  float r = VecLoadF(src);
  for (int32_t i = 1; i < n; ++i)
    if (const float x = VecLoadF(src + i); r < x) r = x;
  *max = r;
  return VecStsOk;
}

VecStatus MinMaxGeneric(const float* src, int32_t n, float* min, float* max) {
  if (VecStatus s = VecCheck(n, src, min, max)) return s;
  float lo = VecLoadF(src), hi = lo;
  for (int32_t i = 1; i < n; ++i) {
    const float x = VecLoadF(src + i);
    if (x < lo) lo = x;
    if (hi < x) hi = x;
  }
  *min = lo;
  *max = hi;
  return VecStsOk;
}

// One running sum of the exact products (a float product is exact in double), in index
// order, rounded to float once.
VecStatus DotProductGeneric(const float* a, const float* b, int32_t n, float* result) {
  if (VecStatus s = VecCheck(n, a, b, result)) return s;
  VecDenormalScope keep;
  double sum = 0.0;
  for (int32_t i = 0; i < n; ++i) sum = sum + double(VecLoadF(a + i)) * double(VecLoadF(b + i));
  *result = float(sum);
  return VecStsOk;
}

}  // namespace

extern const VecStatsRow VecStatsRowGeneric = {
    .Max = MaxGeneric,
    .MinMax = MinMaxGeneric,
    .DotProduct = DotProductGeneric,
};

const VecStatsRow* const VecStatsTable[VecLevelCount] = {
    &VecStatsRowGeneric, &VecStatsRowSse2, &VecStatsRowSse3, &VecStatsRowSsse3, &VecStatsRowSse41, &VecStatsRowAvx,
};

VecStatus VecMax(const float* src, int32_t n, float* max) { return VecStatsTable[VecCurrentLevel()]->Max(src, n, max); }

VecStatus VecMinMax(const float* src, int32_t n, float* min, float* max) {
  return VecStatsTable[VecCurrentLevel()]->MinMax(src, n, min, max);
}

VecStatus VecDotProduct(const float* a, const float* b, int32_t n, float* result) {
  return VecStatsTable[VecCurrentLevel()]->DotProduct(a, b, n, result);
}
