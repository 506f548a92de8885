// Statistics kernels of level 5, AVX (the SSSE3 code on 128-bit registers, never VEX-encoded).

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/stats_simd.inl"

extern const VecStatsRow VecStatsRowAvx = {
    .Max = stats::Max<3>,
    .MinMax = stats::MinMax<3>,
    .DotProduct = stats::DotProduct<3>,
};
