// The entries of the vector mathematics: each transfers to the variant of the current level.

#include "vecprim/vecmath/VecMath.h"
#include "vecprim/vecmath/VmFrame.h"
#include "vecprim/vecmath/VmLevels.h"

const VmRow* const VmTable[VecLevelCount] = {&VmRowGeneric, &VmRowSse2,  &VmRowSse3,
                                             &VmRowSsse3,   &VmRowSse41, &VmRowAvx};

VecStatus VmSqrt(const float* src, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Sqrt(src, dst, length);
}

VecStatus VmLog10(const float* src, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Log10(src, dst, length);
}

VecStatus VmPow(const float* x, const float* y, float* dst, int32_t length) {
  return VmTable[VecCurrentLevel()]->Pow(x, y, dst, length);
}

VecStatus VmSinCos(const float* src, float* sinDst, float* cosDst, int32_t length) {
  return VmTable[VecCurrentLevel()]->SinCos(src, sinDst, cosDst, length);
}

// The SIMD levels' and the x87 unit's parts of the call state, as SseScope and X87Scope set them.
VmStateScope::VmStateScope() noexcept : csr_(vm::GetCsr()) {
  if (csr_ & vm::kCsrRoundFlush) {
    vm::SetCsr(csr_ & ~vm::kCsrRoundFlush);
    csrChanged_ = true;
  }
  asm volatile("fnstcw %0" : "=m"(control_)::"memory");
  if ((control_ & 0x0F00) != 0x0200) {
    const uint16_t cw = uint16_t((control_ & ~0x0F00) | 0x0200);
    asm volatile("fldcw %0" ::"m"(cw) : "memory");
    controlChanged_ = true;
  }
}

VmStateScope::~VmStateScope() {
  if (controlChanged_) asm volatile("fldcw %0" ::"m"(control_) : "memory");
  if (csrChanged_) vm::SetCsr(csr_);
}
