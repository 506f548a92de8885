#pragma once
// The variants of the vector mathematics, one per processor level, and their dispatch table.
// VmGeneric.cpp holds level 0, VmSse2.cpp ... VmAvx.cpp the SIMD levels.

#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecStatus.h"

struct VmRow {
  VecStatus (*Sqrt)(const float* src, float* dst, int32_t length);
  VecStatus (*Log10)(const float* src, float* dst, int32_t length);
  VecStatus (*Pow)(const float* x, const float* y, float* dst, int32_t length);
  void (*SignalError)(int32_t kind);
  VecStatus (*SinCos)(const float* src, float* sinDst, float* cosDst, int32_t length);
  // The reduction of |x| >= 2^17: x = (4m + q) pi/2 + remainder[0] + remainder[1]; returns q.
  int32_t (*SinCosReduceLarge)(double x, double* remainder);
};

#define ZU_VM_LEVEL_DECLS(Level)                                              \
  VecStatus VmSqrt##Level(const float* src, float* dst, int32_t length);      \
  VecStatus VmLog10##Level(const float* src, float* dst, int32_t length);     \
  VecStatus VmPow##Level(const float* x, const float* y, float* dst, int32_t length); \
  void VmSignalError##Level(int32_t kind);                                    \
  VecStatus VmSinCos##Level(const float* src, float* sinDst, float* cosDst, int32_t length); \
  int32_t VmSinCosReduceLarge##Level(double x, double* remainder);            \
  extern const VmRow VmRow##Level;

ZU_VM_LEVEL_DECLS(Generic)
ZU_VM_LEVEL_DECLS(Sse2)
ZU_VM_LEVEL_DECLS(Sse3)
ZU_VM_LEVEL_DECLS(Ssse3)
ZU_VM_LEVEL_DECLS(Sse41)
ZU_VM_LEVEL_DECLS(Avx)
#undef ZU_VM_LEVEL_DECLS

extern const VmRow* const VmTable[VecLevelCount];
