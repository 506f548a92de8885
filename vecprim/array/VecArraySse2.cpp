// Level 1, SSE2: the x86-64 baseline, so its code needs no target attribute.

#include "vecprim/array/VecArrayLevels.h"

#define ZU_VEC_TARGET
#include "vecprim/array/VecArraySimd.inl"
#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"

extern const VecArrayRow VecArrayRowSse2 = {
    .ZeroBytes = simd::ZeroBytes<1>,
    .CopyBytes = simd::CopyBytes<1>,
    .MoveBytes = simd::MoveBytes<1>,
    .Zero64 = simd::Zero64<1>,
    .Copy64 = simd::Copy64<1>,
    .Zero32 = simd::Zero32<1>,
    .Set32 = simd::Set32<1>,
    .Set64 = simd::Set64<1>,
    .Copy32 = simd::Copy32<1>,
    .Move32 = simd::Move32<1>,
    .AddConstInPlace = simd::AddConstInPlace<1>,
    .AddConst = simd::AddConst<1>,
    .Add = simd::Add<1>,
    .Sub = simd::Sub<1>,
    .AddInPlace = simd::AddInPlace<1>,
    .MulConstInPlace = simd::MulConstInPlace<1>,
    .AddProduct = simd::AddProduct<1>,
    .Abs = simd::Abs<1>,
    .AbsInPlace = simd::AbsInPlace<1>,
    .Sqr = simd::Sqr<1>,
    .SqrInPlace = simd::SqrInPlace<1>,
    .ConvertInt16ToFloat = simd::ConvertInt16ToFloat<1>,
    .ConvertInt32ToFloat = simd::ConvertInt32ToFloat<1>,
    .ImgCopyPixels32 = simd::ImgCopyPixels32Rows<1>,
    .ImgFillPixels32 = simd::ImgFillPixels32<1>,
};
