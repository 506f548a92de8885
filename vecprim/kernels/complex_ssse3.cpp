// Complex-vector kernels of level 3, SSSE3 (the SSE3 code).

#define ZU_KERNEL_TARGET __attribute__((target("ssse3")))
#include "vecprim/kernels/complex_simd.inl"

extern const VecComplexRow VecComplexRowSsse3 = {
    .MulComplex = cplx::MulComplex<2>,
    .Magnitude = cplx::Magnitude,
    .Phase = cplx::Phase,
};
