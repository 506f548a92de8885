// The real FFT at level 5.

#define ZU_FFT_TARGET __attribute__((target("sse4.1")))
#include "vecprim/fft/FftSimd.inl"

extern const FftSimdKernelRow FftSimdKernelsAvx = fftsimd::MakeKernels<5>();

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint);
} // namespace

extern const FftRealRow FftRealRowAvx = {InitAlloc, fftsimd::GetSizes<5>, fftsimd::Init<5>, fftsimd::Forward<5>,
                                     fftsimd::Inverse<5>};

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowAvx, spec, order, flag, hint);
}
} // namespace
