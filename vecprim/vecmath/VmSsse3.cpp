// The vector mathematics of level 3, SSSE3.

#define ZU_VEC_TARGET __attribute__((target("ssse3")))
#include "vecprim/vecmath/VmSimd.inl"

VecStatus VmSqrtSsse3(const float* src, float* dst, int32_t length) { return vmsimd::Sqrt<3>(src, dst, length); }
VecStatus VmLog10Ssse3(const float* src, float* dst, int32_t length) { return vmsimd::Log10<3>(src, dst, length); }
VecStatus VmPowSsse3(const float* x, const float* y, float* dst, int32_t length) {
  return vmsimd::Pow<3>(x, y, dst, length);
}
void VmSignalErrorSsse3(int32_t kind) { vmsimd::SignalError<3>(kind); }
VecStatus VmSinCosSsse3(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return vmsimd::SinCos<3>(src, sinDst, cosDst, length);
}
int32_t VmSinCosReduceLargeSsse3(double x, double* remainder) { return vmsimd::SinCosReduceLarge<3>(x, remainder); }

extern const VmRow VmRowSsse3 = {VmSqrtSsse3,        VmLog10Ssse3,  VmPowSsse3,
                                 VmSignalErrorSsse3, VmSinCosSsse3, VmSinCosReduceLargeSsse3};
