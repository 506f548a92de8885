// Statistics kernels of level 1, SSE2 (the x86-64 baseline, no target attribute).

#define ZU_KERNEL_TARGET 
#include "vecprim/kernels/stats_simd.inl"

extern const VecStatsRow VecStatsRowSse2 = {
    .Max = stats::Max<1>,
    .MinMax = stats::MinMax<1>,
    .DotProduct = stats::DotProduct<1>,
};
