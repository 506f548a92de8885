// The real FFT at level 1, SSE2 (the x86-64 baseline, no target attribute).

#define ZU_FFT_TARGET 
#include "vecprim/fft/FftSimd.inl"

ZU_FFT_DEFINE_VECTOR_LEVEL(Sse2, 1)
