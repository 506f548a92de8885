// Level 4, SSE4.1: the SSSE3 code, compiled for this level.

#include "vecprim/array/VecArrayLevels.h"

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/array/VecArraySimd.inl"
#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"

extern const VecArrayRow VecArrayRowSse41 = {
    .ZeroBytes = simd::ZeroBytes<4>,
    .CopyBytes = simd::CopyBytes<4>,
    .MoveBytes = simd::MoveBytes<4>,
    .Zero64 = simd::Zero64<4>,
    .Copy64 = simd::Copy64<4>,
    .Zero32 = simd::Zero32<4>,
    .Set32 = simd::Set32<4>,
    .Set64 = simd::Set64<4>,
    .Copy32 = simd::Copy32<4>,
    .Move32 = simd::Move32<4>,
    .AddConstInPlace = simd::AddConstInPlace<4>,
    .AddConst = simd::AddConst<4>,
    .Add = simd::Add<4>,
    .Sub = simd::Sub<4>,
    .AddInPlace = simd::AddInPlace<4>,
    .MulConstInPlace = simd::MulConstInPlace<4>,
    .AddProduct = simd::AddProduct<4>,
    .Abs = simd::Abs<4>,
    .AbsInPlace = simd::AbsInPlace<4>,
    .Sqr = simd::Sqr<4>,
    .SqrInPlace = simd::SqrInPlace<4>,
    .ConvertInt16ToFloat = simd::ConvertInt16ToFloat<4>,
    .ConvertInt32ToFloat = simd::ConvertInt32ToFloat<4>,
    .ImgCopyPixels32 = simd::ImgCopyPixels32Rect<4>,
    .ImgFillPixels32 = simd::ImgFillPixels32<4>,
};
