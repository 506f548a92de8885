#pragma once
// Reductions over float arrays: the largest element, the smallest and largest, the dot product.
//
// Each entry runs the variant of the processor level in VecDispatchIndex (VecDispatch.h).
// Every primitive returns -8 when a pointer (array or result) is null, then -6 when n is 0
// or less, else 0; nothing is written on an error. No pointer needs any alignment.
//
// Generic level: VecMax keeps the first of equal values and skips NaN elements after the
// first (a NaN first element is the result); VecDotProduct sums the exact products in double
// precision in index order and rounds once. The SSE levels fold elements into four lanes in
// a fixed order (so with NaNs, or with +0 and -0 together, the result follows that order)
// and sum the dot product in single precision in partial sums whose grouping depends on the
// length, the level and the alignment of the arrays.

#include <cstdint>

#include "vecprim/VecStatus.h"

VecStatus VecMax(const float* src, int32_t n, float* max);
VecStatus VecMinMax(const float* src, int32_t n, float* min, float* max);
VecStatus VecDotProduct(const float* a, const float* b, int32_t n, float* result);
