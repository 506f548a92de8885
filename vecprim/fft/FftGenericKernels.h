#pragma once
// The generic level's kernels and drivers of the real FFT (FftGeneric.cpp).

#include "vecprim/fft/FftInternal.h"

// Per level and direction: real kernels by order, complex kernels by complex order, each
// unscaled (src, dst) and scaled (src, dst, factor). Entries no driver selects are null.
struct FftSmallKernelTable {
  void (*real[6])(const float* src, float* dst);
  void (*realScaled[6])(const float* src, float* dst, float factor);
  void (*complex[6])(const float* src, float* dst);
  void (*complexScaled[6])(const float* src, float* dst, float factor);
};

extern const FftSmallKernelTable FftSmallKernelsGenericForward;
extern const FftSmallKernelTable FftSmallKernelsGenericInverse;

// In-place bit reversal of m complex points from a swap list; the copy leaves src unchanged.
void FftBitReverseSwapListGeneric(float* data, int32_t m, const int32_t* list);
void FftBitReverseCopyGeneric(const float* src, float* dst, int32_t m, const int32_t* list);

// Complex DFT of n bit-reversed points in place (4 <= n <= 4096), natural order out.
void FftRadix4ForwardGeneric(float* data, int32_t n, const float* table);
void FftRadix4InverseGeneric(float* data, int32_t n, const float* table);

// The split passes between the half-length complex DFT and the packed real spectrum.
void FftSplitPostPassGeneric(float* data, int32_t m, int32_t direction, const float* table);
void FftSplitPrePassGeneric(const float* src, float* dst, int32_t m, int32_t direction, const float* table);

// Complex transforms of 2^c points (c >= 11), natural order in and out, scaled as the record says.
void FftLargeForwardGeneric(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);
void FftLargeInverseGeneric(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work);

VecStatus FftRealForwardGeneric(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);
VecStatus FftRealInverseGeneric(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer);
