// The real FFT at level 3, SSSE3.

#define ZU_FFT_TARGET __attribute__((target("ssse3")))
#include "vecprim/fft/FftSimd.inl"

ZU_FFT_DEFINE_VECTOR_LEVEL(Ssse3, 3)
