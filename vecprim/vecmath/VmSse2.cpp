// The vector mathematics of level 1, SSE2 (the x86-64 baseline, no target attribute).

#define ZU_VEC_TARGET 
#include "vecprim/vecmath/VmSimd.inl"

// The argument 1 is this level's number in the shared templates; the empty target macro leaves the
// baseline instruction set.
VecStatus VmSqrtSse2(const float* src, float* dst, int32_t length) { return vmsimd::Sqrt<1>(src, dst, length); }
VecStatus VmLog10Sse2(const float* src, float* dst, int32_t length) { return vmsimd::Log10<1>(src, dst, length); }
VecStatus VmPowSse2(const float* x, const float* y, float* dst, int32_t length) {
  return vmsimd::Pow<1>(x, y, dst, length);
}
void VmSignalErrorSse2(int32_t kind) { vmsimd::SignalError<1>(kind); }
VecStatus VmSinCosSse2(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return vmsimd::SinCos<1>(src, sinDst, cosDst, length);
}
int32_t VmSinCosReduceLargeSse2(double x, double* remainder) { return vmsimd::SinCosReduceLarge<1>(x, remainder); }

// The initialisers go by position: Sqrt, Log10, Pow, SignalError, SinCos, SinCosReduceLarge. The
// first two have one type, so exchanging them would pass the compiler unnoticed.
extern const VmRow VmRowSse2 = {VmSqrtSse2,        VmLog10Sse2,  VmPowSse2,
                                VmSignalErrorSse2, VmSinCosSse2, VmSinCosReduceLargeSse2};
