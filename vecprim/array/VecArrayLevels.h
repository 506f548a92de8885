#pragma once
// The dispatch table of the array primitives: one row per processor level, each filled by
// that level's file (VecArrayGeneric.cpp ... VecArrayAvx.cpp). Levels that share a variant
// point at the same function. The internal routines at the top are what the other families
// of the library (IIR states, the FFT) call for their own level directly.

#include <cstddef>
#include <cstdint>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecStatus.h"

struct VecArrayRow {
  // Internal routines: no checks, no status. Byte counts of 1 or more (0 does nothing).
  void* (*ZeroBytes)(void* dst, size_t bytes);
  void* (*CopyBytes)(const void* src, void* dst, size_t bytes);  // no overlap
  void (*MoveBytes)(const void* src, void* dst, size_t bytes);   // any overlap
  VecStatus (*Zero64)(void* dst, int32_t n);
  VecStatus (*Copy64)(const void* src, void* dst, int32_t n);

  // The public variants (vecprim/VecArray.h).
  VecStatus (*Zero32)(void* dst, int32_t n);
  VecStatus (*Set32)(uint32_t value, void* dst, int32_t n);
  VecStatus (*Set64)(uint64_t value, void* dst, int32_t n);
  VecStatus (*Copy32)(const void* src, void* dst, int32_t n);
  VecStatus (*Move32)(const void* src, void* dst, int32_t n);
  VecStatus (*AddConstInPlace)(float c, float* srcdst, int32_t n);
  VecStatus (*AddConst)(const float* src, float c, float* dst, int32_t n);
  VecStatus (*Add)(const float* a, const float* b, float* dst, int32_t n);
  VecStatus (*Sub)(const float* a, const float* b, float* dst, int32_t n);
  VecStatus (*AddInPlace)(const float* src, float* srcdst, int32_t n);
  VecStatus (*MulConstInPlace)(float c, float* srcdst, int32_t n);
  VecStatus (*AddProduct)(const float* a, const float* b, float* srcdst, int32_t n);
  VecStatus (*Abs)(const float* src, float* dst, int32_t n);
  VecStatus (*AbsInPlace)(float* srcdst, int32_t n);
  VecStatus (*Sqr)(const float* src, float* dst, int32_t n);
  VecStatus (*SqrInPlace)(float* srcdst, int32_t n);
  VecStatus (*ConvertInt16ToFloat)(const int16_t* src, float* dst, int32_t n);
  VecStatus (*ConvertInt32ToFloat)(const int32_t* src, float* dst, int32_t n);
  VecStatus (*ImgCopyPixels32)(const void* src, int32_t srcStep, void* dst, int32_t dstStep, int32_t width,
                               int32_t height);
  VecStatus (*ImgFillPixels32)(const void* value, void* dst, int32_t dstStep, int32_t width, int32_t height);
};

extern const VecArrayRow VecArrayRowGeneric;
extern const VecArrayRow VecArrayRowSse2;
extern const VecArrayRow VecArrayRowSse3;
extern const VecArrayRow VecArrayRowSsse3;
extern const VecArrayRow VecArrayRowSse41;
extern const VecArrayRow VecArrayRowAvx;

// Indexed by VecDispatchIndex.
extern const VecArrayRow* const VecArrayTable[VecLevelCount];

// The row of the level in force.
inline const VecArrayRow& VecArrayCurrent() { return *VecArrayTable[VecCurrentLevel()]; }
