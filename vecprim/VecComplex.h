#pragma once
// Element-wise operations on complex arrays stored as interleaved float pairs (real part
// first, 8 bytes an element; n counts complex elements): product, magnitude and phase.
//
// Each entry runs the variant of the processor level in VecDispatchIndex (VecDispatch.h).
// Every primitive returns -8 when a pointer is null, then -6 when n is 0 or less, else 0;
// nothing is written on an error. No pointer needs any alignment.
//
// The generic level evaluates in double precision and rounds once to float. The SSE levels
// compute in single precision and agree with it within a few units in the last place:
// VecMagnitude with a refined reciprocal-square-root estimate (the exact root for groups
// that hold a zero, a subnormal, a NaN or a square that overflows, so large and infinite
// components give what hypot gives), VecPhase with a rational arctangent and refined
// reciprocal estimates (with the standard special values: atan2(+-0, -0) = +-pi,
// atan2(+-0, +0) = +-0, and the correct angles for infinite components).

#include <cstdint>

#include "vecprim/VecStatus.h"

// dst[i] = a[i] * b[i]; a, b and dst may be the same array.
VecStatus VecMulComplex(const float* a, const float* b, float* dst, int32_t n);
// dst[i] = |src[i]| (n floats out).
VecStatus VecMagnitude(const float* src, float* dst, int32_t n);
// dst[i] = atan2(im, re) in -pi .. pi (n floats out).
VecStatus VecPhase(const float* src, float* dst, int32_t n);
