// Statistics kernels of level 3, SSSE3.

#define ZU_KERNEL_TARGET __attribute__((target("ssse3")))
#include "vecprim/kernels/stats_simd.inl"

// The SSE4.1 and AVX rows use argument 3 too, under their own target.
extern const VecStatsRow VecStatsRowSsse3 = {
    .Max = stats::Max<3>,
    .MinMax = stats::MinMax<3>,
    .DotProduct = stats::DotProduct<3>,
};
