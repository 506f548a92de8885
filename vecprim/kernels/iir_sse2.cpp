// IIR kernels of level 1, SSE2 (the x86-64 baseline, no target attribute).

#define ZU_KERNEL_TARGET 
#include "vecprim/kernels/iir_simd.inl"

namespace {
VecStatus Init(IirState** out, const double* taps, int32_t n, const double* delay) {
  return IirInitBiquad64Level(out, taps, n, delay, VecLevelSse2, true);
}
}  // namespace

extern const VecIirRow VecIirRowSse2 = {
    .InitBiquad64 = Init,
    .SetTaps64 = IirSetTaps64Any,
    .Filter64 = iir::Filter,
    .Filter64Chain = iir::FilterChain,
};
