// Statistics kernels of level 4, SSE4.1 (the SSSE3 code).

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/stats_simd.inl"

extern const VecStatsRow VecStatsRowSse41 = {
    .Max = stats::Max<3>,
    .MinMax = stats::MinMax<3>,
    .DotProduct = stats::DotProduct<3>,
};
