// The real FFT at level 2, SSE3.

#define ZU_FFT_TARGET __attribute__((target("sse3")))
#include "vecprim/fft/FftSimd.inl"

ZU_FFT_DEFINE_VECTOR_LEVEL(Sse3, 2)
