// Level 1, SSE2: the x86-64 baseline, so its code needs no target attribute.

#define ZU_VEC_TARGET 
#include "vecprim/array/VecArraySimd.inl"

extern const VecArrayRow VecArrayRowSse2 = simd::MakeRow<1>();
