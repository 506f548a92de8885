// Complex-vector kernels of level 5, AVX (the SSE3 code on 128-bit registers, never VEX-encoded).

#define ZU_KERNEL_TARGET __attribute__((target("sse4.1")))
#include "vecprim/kernels/complex_simd.inl"

extern const VecComplexRow VecComplexRowAvx = {
    .MulComplex = cplx::MulComplex<2>,
    .Magnitude = cplx::Magnitude,
    .Phase = cplx::Phase,
};
