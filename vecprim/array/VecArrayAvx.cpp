// Level 5, AVX: processors with AVX and OS support for its state. Its kernels use no
// instruction beyond SSE4.1 (128-bit registers, two-operand forms): the SSSE3 code,
// compiled for SSE4.1, never with VEX encoding, plus the string instructions for copies
// and fills of 4 KiB and more.

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/array/VecArraySimd.inl"

extern const VecArrayRow VecArrayRowAvx = simd::MakeRow<5>();
