#pragma once
// The dispatch table of the complex-vector primitives, one row per processor level. The SIMD
// rows are filled by vecprim/kernels/complex_<level>.cpp, the generic row by VecComplex.cpp.

#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecStatus.h"

struct VecComplexRow {
  VecStatus (*MulComplex)(const float* a, const float* b, float* dst, int32_t n);
  VecStatus (*Magnitude)(const float* src, float* dst, int32_t n);
  VecStatus (*Phase)(const float* src, float* dst, int32_t n);
};

extern const VecComplexRow VecComplexRowGeneric;
extern const VecComplexRow VecComplexRowSse2;
extern const VecComplexRow VecComplexRowSse3;
extern const VecComplexRow VecComplexRowSsse3;
extern const VecComplexRow VecComplexRowSse41;
extern const VecComplexRow VecComplexRowAvx;

extern const VecComplexRow* const VecComplexTable[VecLevelCount];
