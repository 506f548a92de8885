// The real FFT at level 2.

#define ZU_FFT_TARGET __attribute__((target("sse3")))
#include "vecprim/fft/FftSimd.inl"

extern const FftSimdKernelRow FftSimdKernelsSse3 = fftsimd::MakeKernels<2>();

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint);
} // namespace

extern const FftRealRow FftRealRowSse3 = {InitAlloc, fftsimd::GetSizes<2>, fftsimd::Init<2>, fftsimd::Forward<2>,
                                     fftsimd::Inverse<2>};

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowSse3, spec, order, flag, hint);
}
} // namespace
