// The real FFT at level 1.

#define ZU_FFT_TARGET 
#include "vecprim/fft/FftSimd.inl"

extern const FftSimdKernelRow FftSimdKernelsSse2 = fftsimd::MakeKernels<1>();

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint);
} // namespace

extern const FftRealRow FftRealRowSse2 = {InitAlloc, fftsimd::GetSizes<1>, fftsimd::Init<1>, fftsimd::Forward<1>,
                                     fftsimd::Inverse<1>};

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowSse2, spec, order, flag, hint);
}
} // namespace
