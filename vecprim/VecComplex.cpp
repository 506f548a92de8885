// The complex-vector primitives: the generic level (the reference) and the dispatch entries.
// The generic level evaluates each result in double precision and rounds it once to float;
// like the x87 unit it stands for it keeps denormal numbers, so it runs under a
// VecDenormalScope.

#include "vecprim/VecComplex.h"

#include <cmath>

#include "vecprim/VecInternal.h"
#include "vecprim/array/VecArrayChecks.h"
#include "vecprim/kernels/complex_levels.h"

namespace {

VecStatus MulComplexGeneric(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, a, b, dst)) return s;
  VecDenormalScope keep;
  for (int32_t i = 0; i < n; ++i) {
    const double ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
    // Both read before either is written: the arrays may be the same.
    dst[2 * i] = float(ar * br - ai * bi);
    dst[2 * i + 1] = float(ar * bi + ai * br);
  }
  return VecStsOk;
}

VecStatus MagnitudeGeneric(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  VecDenormalScope keep;
  for (int32_t i = 0; i < n; ++i) {
    const double re = src[2 * i], im = src[2 * i + 1];
    dst[i] = float(std::sqrt(re * re + im * im));
  }
  return VecStsOk;
}

VecStatus PhaseGeneric(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  VecDenormalScope keep;
  for (int32_t i = 0; i < n; ++i) dst[i] = float(std::atan2(double(src[2 * i + 1]), double(src[2 * i])));
  return VecStsOk;
}

}  // namespace

extern const VecComplexRow VecComplexRowGeneric = {
    .MulComplex = MulComplexGeneric,
    .Magnitude = MagnitudeGeneric,
    .Phase = PhaseGeneric,
};

const VecComplexRow* const VecComplexTable[VecLevelCount] = {
    &VecComplexRowGeneric, &VecComplexRowSse2,  &VecComplexRowSse3,
    &VecComplexRowSsse3,   &VecComplexRowSse41, &VecComplexRowAvx,
};

VecStatus VecMulComplex(const float* a, const float* b, float* dst, int32_t n) {
  return VecComplexTable[VecCurrentLevel()]->MulComplex(a, b, dst, n);
}

VecStatus VecMagnitude(const float* src, float* dst, int32_t n) {
  return VecComplexTable[VecCurrentLevel()]->Magnitude(src, dst, n);
}

VecStatus VecPhase(const float* src, float* dst, int32_t n) {
  return VecComplexTable[VecCurrentLevel()]->Phase(src, dst, n);
}
