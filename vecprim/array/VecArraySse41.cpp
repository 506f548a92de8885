// Level 4, SSE4.1: the SSSE3 code, compiled for this level.

#define ZU_VEC_TARGET __attribute__((target("sse4.1")))
#include "vecprim/array/VecArraySimd.inl"

extern const VecArrayRow VecArrayRowSse41 = simd::MakeRow<4>();
