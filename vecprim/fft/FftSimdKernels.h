#pragma once
// The kernels of the vector levels' real FFT, one row per level, for the drivers' tests.

#include "vecprim/fft/FftGenericKernels.h"

struct FftSimdKernelRow {
  void (*BitReverseInPlace)(float* data, int32_t n, const int32_t* table);
  void (*BitReverseCopy)(const float* src, float* dst, int32_t n, const int32_t* table);
  void (*BitReverseSwapList)(float* data, int32_t n, const int32_t* list);
  // Natural order in and out; work: 8n bytes, 16-byte aligned.
  void (*ComplexForward)(const float* src, float* dst, int32_t n, const float* twiddles, const int32_t* table,
                         float* work);
  void (*ComplexInverse)(const float* src, float* dst, int32_t n, const float* twiddles, const int32_t* table,
                         float* work);
  // Bit-reversed data in place; final 1: interleaved result, else split blocks.
  void (*ComplexForwardFromPermuted)(float* data, int32_t n, const float* twiddles, float* work, int32_t final);
  void (*ComplexInverseFromPermuted)(float* data, int32_t n, const float* twiddles, float* work, int32_t final);
  void (*SplitPostPass)(float* data, int32_t n, const float* table);
  void (*SplitPrePass)(const float* src, float* dst, int32_t n, const float* table);
  void (*LargeForward)(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);
  void (*LargeInverse)(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);
  const FftSmallKernelTable* forwardKernels;
  const FftSmallKernelTable* inverseKernels;
};

// Indexed by level; entry 0 (generic) is null.
extern const FftSimdKernelRow* const FftSimdKernelTable[VecLevelCount];
