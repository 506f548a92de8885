// The real FFT at level 4.

#define ZU_FFT_TARGET __attribute__((target("sse4.1")))
#include "vecprim/fft/FftSimd.inl"

extern const FftSimdKernelRow FftSimdKernelsSse41 = fftsimd::MakeKernels<4>();

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint);
} // namespace

extern const FftRealRow FftRealRowSse41 = {InitAlloc, fftsimd::GetSizes<4>, fftsimd::Init<4>, fftsimd::Forward<4>,
                                     fftsimd::Inverse<4>};

namespace {
VecStatus InitAlloc(FftRealSpec** spec, int32_t order, int32_t flag, int32_t hint) {
  return FftRealInitAllocFor(FftRealRowSse41, spec, order, flag, hint);
}
} // namespace
