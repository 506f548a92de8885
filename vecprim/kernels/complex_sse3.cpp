// Complex-vector kernels of level 2, SSE3.

#define ZU_KERNEL_TARGET __attribute__((target("sse3")))
#include "vecprim/kernels/complex_simd.inl"

// Fills the SSE3 dispatch row; MulComplex is instantiated with 2, not SSE2's 1.
extern const VecComplexRow VecComplexRowSse3 = {
    .MulComplex = cplx::MulComplex<2>,
    .Magnitude = cplx::Magnitude,
    .Phase = cplx::Phase,
};
