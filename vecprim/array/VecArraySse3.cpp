// Level 2, SSE3: LDDQU for unaligned loads and its own copy and arithmetic thresholds.

#define ZU_VEC_TARGET __attribute__((target("sse3")))
#include "vecprim/array/VecArraySimd.inl"

extern const VecArrayRow VecArrayRowSse3 = simd::MakeRow<2>();
