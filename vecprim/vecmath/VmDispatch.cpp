// The entries of the vector mathematics: each transfers to the variant of the current level.

#include "vecprim/vecmath/VecMath.h"
#include "vecprim/vecmath/VmLevels.h"

const VmRow* const VmTable[VecLevelCount] = {&VmRowGeneric, &VmRowSse2,  &VmRowSse3,
                                             &VmRowSsse3,   &VmRowSse41, &VmRowAvx};

VecStatus VmSqrt(const float* src, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Sqrt(src, dst, length);
}

VecStatus VmLog10(const float* src, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Log10(src, dst, length);
}

VecStatus VmPow(const float* x, const float* y, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Pow(x, y, dst, length);
}

VecStatus VmSinCos(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return VmTable[VecCurrentLevel()]->SinCos(src, sinDst, cosDst, length);
}
