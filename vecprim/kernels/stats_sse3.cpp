// Statistics kernels of level 2, SSE3.

#define ZU_KERNEL_TARGET __attribute__((target("sse3")))
#include "vecprim/kernels/stats_simd.inl"

// The argument 2 is the level's number; no other row instantiates it.
extern const VecStatsRow VecStatsRowSse3 = {
    .Max = stats::Max<2>,
    .MinMax = stats::MinMax<2>,
    .DotProduct = stats::DotProduct<2>,
};
