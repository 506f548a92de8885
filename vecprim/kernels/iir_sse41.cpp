// IIR kernels of level 4, SSE4.1.

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/iir_simd.inl"

namespace {
// Binds this level's number, so the shared initialiser fits the InitBiquad64 slot.
VecStatus Init(IirState** out, const double* taps, int32_t n, const double* delay) {
  return IirInitBiquad64Level(out, taps, n, delay, VecLevelSse41, true);
}
}  // namespace

// Only SetTaps64 names a function shared by the levels.
extern const VecIirRow VecIirRowSse41 = {
    .InitBiquad64 = Init,
    .SetTaps64 = IirSetTaps64Any,
    .Filter64 = iir::Filter,
    .Filter64Chain = iir::FilterChain,
};
