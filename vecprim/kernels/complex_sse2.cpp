// Complex-vector kernels of level 1, SSE2 (the x86-64 baseline, no target attribute).

#define ZU_KERNEL_TARGET 
#include "vecprim/kernels/complex_simd.inl"

extern const VecComplexRow VecComplexRowSse2 = {
    .MulComplex = cplx::MulComplex<1>,
    .Magnitude = cplx::Magnitude,
    .Phase = cplx::Phase,
};
