// Level 5, AVX: processors with AVX and OS support for its state. Its kernels use no
// instruction beyond SSE4.1 (128-bit registers, two-operand forms): the SSSE3 code,
// compiled for SSE4.1, never with VEX encoding, plus the string instructions for copies
// and fills of 4 KiB and more.

#include "vecprim/array/VecArrayLevels.h"

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/array/VecArraySimd.inl"
#include "vecprim/array/VecArraySimdElement.inl"
#include "vecprim/array/VecArraySimdImage.inl"

extern const VecArrayRow VecArrayRowAvx = {
    .ZeroBytes = simd::ZeroBytes<5>,
    .CopyBytes = simd::CopyBytes<5>,
    .MoveBytes = simd::MoveBytes<5>,
    .Zero64 = simd::Zero64<5>,
    .Copy64 = simd::Copy64<5>,
    .Zero32 = simd::Zero32<5>,
    .Set32 = simd::Set32<5>,
    .Set64 = simd::Set64<5>,
    .Copy32 = simd::Copy32<5>,
    .Move32 = simd::Move32<5>,
    .AddConstInPlace = simd::AddConstInPlace<5>,
    .AddConst = simd::AddConst<5>,
    .Add = simd::Add<5>,
    .Sub = simd::Sub<5>,
    .AddInPlace = simd::AddInPlace<5>,
    .MulConstInPlace = simd::MulConstInPlace<5>,
    .AddProduct = simd::AddProduct<5>,
    .Abs = simd::Abs<5>,
    .AbsInPlace = simd::AbsInPlace<5>,
    .Sqr = simd::Sqr<5>,
    .SqrInPlace = simd::SqrInPlace<5>,
    .ConvertInt16ToFloat = simd::ConvertInt16ToFloat<5>,
    .ConvertInt32ToFloat = simd::ConvertInt32ToFloat<5>,
    .ImgCopyPixels32 = simd::ImgCopyPixels32Rect<5>,
    .ImgFillPixels32 = simd::ImgFillPixels32<5>,
};
