// The vector mathematics of level 2, SSE3.

#define ZU_VEC_TARGET __attribute__((target("sse3")))
#include "vecprim/vecmath/VmSimd.inl"

// The argument 2 must stay in step with the target attribute above, as it tells the shared
// templates which level they serve.
VecStatus VmSqrtSse3(const float* src, float* dst, int32_t length) { return vmsimd::Sqrt<2>(src, dst, length); }
VecStatus VmLog10Sse3(const float* src, float* dst, int32_t length) { return vmsimd::Log10<2>(src, dst, length); }
VecStatus VmPowSse3(const float* x, const float* y, float* dst, int32_t length) {
  return vmsimd::Pow<2>(x, y, dst, length);
}
void VmSignalErrorSse3(int32_t kind) { vmsimd::SignalError<2>(kind); }
VecStatus VmSinCosSse3(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return vmsimd::SinCos<2>(src, sinDst, cosDst, length);
}
int32_t VmSinCosReduceLargeSse3(double x, double* remainder) { return vmsimd::SinCosReduceLarge<2>(x, remainder); }

// VmTable reaches these functions through this row alone. Its order is that of the VmRow fields,
// and the compiler cannot tell Sqrt from Log10 by type.
extern const VmRow VmRowSse3 = {VmSqrtSse3,        VmLog10Sse3,  VmPowSse3,
                                VmSignalErrorSse3, VmSinCosSse3, VmSinCosReduceLargeSse3};
