// Level 2, SSE3: LDDQU for unaligned loads and its own copy and arithmetic thresholds. Its
// add-in-place and add-constant kernels, its mover and its image copy are the SSE2 code
// (compiled here for this level).

#include "vecprim/array/VecArrayLevels.h"

#define ZU_VEC_TARGET __attribute__((target("sse3")))
#include "vecprim/array/VecArraySimd.inl"
#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"

namespace {
// The SSE2 kernel behind this level's own shortcut to its VecCopy32.
ZU_VEC_TARGET VecStatus AddConstSse3(const float* src, float c, float* dst, int32_t n) {
  if (VecStatus st = VecCheck(n, src, dst)) return st;
  if (c == 0.0f) return simd::Copy32<2>(src, dst, n);
  simd::ShapeA<1>(simd::AddConstOp{src, c, dst}, dst, uint32_t(n));
  return VecStsOk;
}
} // namespace

extern const VecArrayRow VecArrayRowSse3 = {
    .ZeroBytes = simd::ZeroBytes<2>,
    .CopyBytes = simd::CopyBytes<2>,
    .MoveBytes = simd::MoveBytes<1>,
    .Zero64 = simd::Zero64<2>,
    .Copy64 = simd::Copy64<2>,
    .Zero32 = simd::Zero32<2>,
    .Set32 = simd::Set32<2>,
    .Set64 = simd::Set64<2>,
    .Copy32 = simd::Copy32<2>,
    .Move32 = simd::Move32<2>,
    .AddConstInPlace = simd::AddConstInPlace<2>,
    .AddConst = AddConstSse3,
    .Add = simd::Add<2>,
    .Sub = simd::Sub<2>,
    .AddInPlace = simd::AddInPlace<1>,
    .MulConstInPlace = simd::MulConstInPlace<2>,
    .AddProduct = simd::AddProduct<2>,
    .Abs = simd::Abs<2>,
    .AbsInPlace = simd::AbsInPlace<2>,
    .Sqr = simd::Sqr<2>,
    .SqrInPlace = simd::SqrInPlace<2>,
    .ConvertInt16ToFloat = simd::ConvertInt16ToFloat<2>,
    .ConvertInt32ToFloat = simd::ConvertInt32ToFloat<2>,
    .ImgCopyPixels32 = simd::ImgCopyPixels32Rows<1>,
    .ImgFillPixels32 = simd::ImgFillPixels32<2>,
};
