// Complex-vector kernels of level 4, SSE4.1 (the SSE3 code).

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/complex_simd.inl"

extern const VecComplexRow VecComplexRowSse41 = {
    .MulComplex = cplx::MulComplex<2>,
    .Magnitude = cplx::Magnitude,
    .Phase = cplx::Phase,
};
