// The vector mathematics of level 4, SSE4.1.

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/vecmath/VmSimd.inl"

// The argument 4 sets these instances apart from those of the AVX file, which has the same target
// attribute but passes 5.
VecStatus VmSqrtSse41(const float* src, float* dst, int32_t length) { return vmsimd::Sqrt<4>(src, dst, length); }
VecStatus VmLog10Sse41(const float* src, float* dst, int32_t length) { return vmsimd::Log10<4>(src, dst, length); }
VecStatus VmPowSse41(const float* x, const float* y, float* dst, int32_t length) {
  return vmsimd::Pow<4>(x, y, dst, length);
}
void VmSignalErrorSse41(int32_t kind) { vmsimd::SignalError<4>(kind); }
VecStatus VmSinCosSse41(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return vmsimd::SinCos<4>(src, sinDst, cosDst, length);
}
int32_t VmSinCosReduceLargeSse41(double x, double* remainder) { return vmsimd::SinCosReduceLarge<4>(x, remainder); }

// Entries match the VmRow fields by position. A new field there needs a value here in the same
// place, or the later pointers shift or stay null.
extern const VmRow VmRowSse41 = {VmSqrtSse41,        VmLog10Sse41,  VmPowSse41,
                                 VmSignalErrorSse41, VmSinCosSse41, VmSinCosReduceLargeSse41};
