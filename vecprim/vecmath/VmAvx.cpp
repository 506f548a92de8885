// The vector mathematics of level 5, AVX: the SSE4.1 code on 128-bit registers, never VEX-encoded.

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/vecmath/VmSimd.inl"

// The argument 5 gives the shared templates the level, while the target attribute above stays at
// SSE4.1.
VecStatus VmSqrtAvx(const float* src, float* dst, int32_t length) { return vmsimd::Sqrt<5>(src, dst, length); }
VecStatus VmLog10Avx(const float* src, float* dst, int32_t length) { return vmsimd::Log10<5>(src, dst, length); }
VecStatus VmPowAvx(const float* x, const float* y, float* dst, int32_t length) {
  return vmsimd::Pow<5>(x, y, dst, length);
}
void VmSignalErrorAvx(int32_t kind) { vmsimd::SignalError<5>(kind); }
VecStatus VmSinCosAvx(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return vmsimd::SinCos<5>(src, sinDst, cosDst, length);
}
int32_t VmSinCosReduceLargeAvx(double x, double* remainder) { return vmsimd::SinCosReduceLarge<5>(x, remainder); }

// Filled by position, so the order must follow the fields of VmRow. Sqrt and Log10 have the same
// type: swapping them would still compile and send each entry to the wrong function.
extern const VmRow VmRowAvx = {VmSqrtAvx,        VmLog10Avx,  VmPowAvx,
                               VmSignalErrorAvx, VmSinCosAvx, VmSinCosReduceLargeAvx};
