// IIR kernels of level 3, SSSE3.

#define ZU_KERNEL_TARGET __attribute__((target("ssse3")))
#include "vecprim/kernels/iir_simd.inl"

namespace {
// Supplies the level argument that the InitBiquad64 slot of VecIirRow has no parameter for.
VecStatus Init(IirState** out, const double* taps, int32_t n, const double* delay) {
  return IirInitBiquad64Level(out, taps, n, delay, VecLevelSsse3, true);
}
}  // namespace

// SetTaps64 is the one entry the rows share directly.
extern const VecIirRow VecIirRowSsse3 = {
    .InitBiquad64 = Init,
    .SetTaps64 = IirSetTaps64Any,
    .Filter64 = iir::Filter,
    .Filter64Chain = iir::FilterChain,
};
