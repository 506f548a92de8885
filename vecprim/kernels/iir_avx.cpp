// IIR kernels of level 5, AVX (128-bit registers, never VEX-encoded).

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/iir_simd.inl"

namespace {
VecStatus Init(IirState** out, const double* taps, int32_t n, const double* delay) {
  return IirInitBiquad64Level(out, taps, n, delay, VecLevelAvx, true);
}
}  // namespace

extern const VecIirRow VecIirRowAvx = {
    .InitBiquad64 = Init,
    .SetTaps64 = IirSetTaps64Any,
    .Filter64 = iir::Filter,
    .Filter64Chain = iir::FilterChain,
};
