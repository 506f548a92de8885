// The real FFT at level 5, AVX (no instruction beyond SSE4.1).

#define ZU_FFT_TARGET __attribute__((target("sse4.1")))
#include "vecprim/fft/FftSimd.inl"

ZU_FFT_DEFINE_VECTOR_LEVEL(Avx, 5)
