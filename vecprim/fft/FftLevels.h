/*
 * Declares by token pasting the per-level functions of the real FFT, so a suffix such as Sse2
 * yields a whole family of names ending in it. One macro covers the entries that the generic and
 * the vector levels have in common, and a second adds the kernels of the vector levels. The
 * suffixes must match those the level files pass to their defining macro, because a declared name
 * without a definition shows up only when something links against it.
 */
#pragma once
// The named per-level entries of the real FFT. Each vector level's file (FftSse2.cpp ...
// FftAvx.cpp) defines one set; FftGeneric.cpp defines the generic level's.

#include "vecprim/fft/FftSimdKernels.h"

// The first five signatures must stay equal to the function pointers of FftRealRow. The two
// InPlace forms have no slot there and take one array for both source and destination.
#define ZU_FFT_DECLARE_LEVEL(S)                                                                                   \
  VecStatus FftRealInitAlloc##S(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint);                  \
  VecStatus FftRealGetSizes##S(int32_t order, int32_t flag, int32_t hint, int32_t* specSize, int32_t* tempSize,  \
                               int32_t* workSize);                                                               \
  VecStatus FftRealInit##S(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint, uint8_t* specBlock,    \
                           uint8_t* tempBlock);                                                                  \
  VecStatus FftRealForward##S(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);          \
  VecStatus FftRealInverse##S(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);          \
  VecStatus FftRealForwardInPlace##S(float* data, const FftRealSpec* record, uint8_t* buffer);                    \
  VecStatus FftRealInverseInPlace##S(float* data, const FftRealSpec* record, uint8_t* buffer);

// Expands the common macro itself, so a suffix needs just one of the two. The kernel signatures
// follow the function pointers of FftSimdKernelRow; change both together.
#define ZU_FFT_DECLARE_VECTOR_LEVEL(S)                                                                            \
  ZU_FFT_DECLARE_LEVEL(S)                                                                                        \
  void FftBitReverseInPlace##S(float* data, int32_t n, const int32_t* table);                                   \
  void FftBitReverseCopy##S(const float* src, float* dst, int32_t n, const int32_t* table);                     \
  void FftBitReverseSwapList##S(float* data, int32_t n, const int32_t* list);                                   \
  void FftComplexForward##S(const float* src, float* dst, int32_t n, const float* twiddles, const int32_t* table, \
                            float* work);                                                                        \
  void FftComplexInverse##S(const float* src, float* dst, int32_t n, const float* twiddles, const int32_t* table, \
                            float* work);                                                                        \
  void FftComplexForwardFromPermuted##S(float* data, int32_t n, const float* twiddles, float* work, int32_t final); \
  void FftComplexInverseFromPermuted##S(float* data, int32_t n, const float* twiddles, float* work, int32_t final); \
  void FftSplitPostPass##S(float* data, int32_t n, const float* table);                                         \
  void FftSplitPrePass##S(const float* src, float* dst, int32_t n, const float* table);                         \
  void FftLargeForward##S(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);      \
  void FftLargeInverse##S(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);

// No semicolon follows these uses, since the macro bodies end in one.
ZU_FFT_DECLARE_LEVEL(Generic)
ZU_FFT_DECLARE_VECTOR_LEVEL(Sse2)
ZU_FFT_DECLARE_VECTOR_LEVEL(Sse3)
ZU_FFT_DECLARE_VECTOR_LEVEL(Ssse3)
ZU_FFT_DECLARE_VECTOR_LEVEL(Sse41)
ZU_FFT_DECLARE_VECTOR_LEVEL(Avx)
