// Level 3, SSSE3: PALIGNR joins aligned loads for 4-byte aligned copy sources, the int16
// conversion widens with a sign mask, the image copy works on the whole rectangle.

#define ZU_VEC_TARGET __attribute__((target("ssse3")))
#include "vecprim/array/VecArraySimd.inl"

extern const VecArrayRow VecArrayRowSsse3 = simd::MakeRow<3>();
