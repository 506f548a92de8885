// The real FFT at level 4, SSE4.1.

#define ZU_FFT_TARGET __attribute__((target("sse4.1")))
#include "vecprim/fft/FftSimd.inl"

ZU_FFT_DEFINE_VECTOR_LEVEL(Sse41, 4)
