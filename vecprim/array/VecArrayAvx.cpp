// Level 5, AVX: processors with AVX and OS support for its state. Its kernels use no
// instruction beyond SSE4.1 (128-bit registers, two-operand forms): the SSSE3 code,
// compiled for SSE4.1, never with VEX encoding.

#include "vecprim/array/VecArrayLevels.h"

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/array/VecArraySimd.inl"
#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"

extern const VecArrayRow VecArrayRowAvx = {
    .ZeroBytes = simd::ZeroBytes<3>,
    .CopyBytes = simd::CopyBytes<3>,
    .MoveBytes = simd::MoveBytes<3>,
    .Zero64 = simd::Zero64<3>,
    .Copy64 = simd::Copy64<3>,
    .Zero32 = simd::Zero32<3>,
    .Set32 = simd::Set32<3>,
    .Set64 = simd::Set64<3>,
    .Copy32 = simd::Copy32<3>,
    .Move32 = simd::Move32<3>,
    .AddConstInPlace = simd::AddConstInPlace<3>,
    .AddConst = simd::AddConst<3>,
    .Add = simd::Add<3>,
    .Sub = simd::Sub<3>,
    .AddInPlace = simd::AddInPlace<3>,
    .MulConstInPlace = simd::MulConstInPlace<3>,
    .AddProduct = simd::AddProduct<3>,
    .Abs = simd::Abs<3>,
    .AbsInPlace = simd::AbsInPlace<3>,
    .Sqr = simd::Sqr<3>,
    .SqrInPlace = simd::SqrInPlace<3>,
    .ConvertInt16ToFloat = simd::ConvertInt16ToFloat<3>,
    .ConvertInt32ToFloat = simd::ConvertInt32ToFloat<3>,
    .ImgCopyPixels32 = simd::ImgCopyPixels32Rect<3>,
    .ImgFillPixels32 = simd::ImgFillPixels32<3>,
};
