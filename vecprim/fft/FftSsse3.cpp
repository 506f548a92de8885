// The real FFT at level 3.

#define ZU_FFT_TARGET __attribute__((target("ssse3")))
#include "vecprim/fft/FftSimd.inl"

extern const FftSimdKernelRow FftSimdKernelsSsse3 = fftsimd::MakeKernels<3>();

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint);
} // namespace

extern const FftRealRow FftRealRowSsse3 = {InitAlloc, fftsimd::GetSizes<3>, fftsimd::Init<3>, fftsimd::Forward<3>,
                                     fftsimd::Inverse<3>};

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowSsse3, spec, order, flag, hint);
}
} // namespace
