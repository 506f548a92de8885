#pragma once
// Element-wise primitives over arrays: clearing, filling, copying and moving, arithmetic with
// constants and arrays, absolute values, squares, integer-to-float conversion, and the
// rectangle copy and fill of 4-byte pixels.
//
// Each entry runs the variant of the processor level in VecDispatchIndex (VecDispatch.h).
// Every primitive returns -8 when a pointer is null, then -6 when the count is 0 or less,
// else 0; nothing is written on an error. No pointer needs any alignment. Source and
// destination may be the same array (in place); other overlap only for VecMove32.
//
// Results are bit-identical at every level (a NaN's payload aside) with one exception: with
// flush to zero on (VecSetFlushToZero), the SSE levels give 0 where the exact result is a
// denormal number and the generic level keeps it. VecAddProduct differs: the generic level
// rounds a*b+c once from double, the SSE levels round the product first.
//
// No primitive allocates, locks or calls the system; all are reentrant.

#include <cstdint>

#include "vecprim/VecStatus.h"

VecStatus VecZero32(void* dst, int32_t n);                         // 32-bit dst[i] = 0
VecStatus VecSet32(uint32_t value, void* dst, int32_t n);          // bit copy of value
VecStatus VecSet64(uint64_t value, void* dst, int32_t n);          // bit copy of value
VecStatus VecCopy32(const void* src, void* dst, int32_t n);        // no overlap
VecStatus VecMove32(const void* src, void* dst, int32_t n);        // any overlap

VecStatus VecAddConstInPlace(float c, float* srcdst, int32_t n);   // c = +-0: untouched
VecStatus VecAddConst(const float* src, float c, float* dst, int32_t n); // c = +-0: VecCopy32
VecStatus VecAdd(const float* a, const float* b, float* dst, int32_t n);
VecStatus VecSub(const float* a, const float* b, float* dst, int32_t n); // dst = b - a
VecStatus VecAddInPlace(const float* src, float* srcdst, int32_t n);
VecStatus VecMulConstInPlace(float c, float* srcdst, int32_t n);   // c = 1: untouched; c = +-0: +0
VecStatus VecAddProduct(const float* a, const float* b, float* srcdst, int32_t n); // += a * b
VecStatus VecAbs(const float* src, float* dst, int32_t n);         // sign bit cleared
VecStatus VecAbsInPlace(float* srcdst, int32_t n);
VecStatus VecSqr(const float* src, float* dst, int32_t n);
VecStatus VecSqrInPlace(float* srcdst, int32_t n);
VecStatus VecConvertInt16ToFloat(const int16_t* src, float* dst, int32_t n); // exact, unscaled
VecStatus VecConvertInt32ToFloat(const int32_t* src, float* dst, int32_t n); // nearest, unscaled

// Rectangles of 4-byte pixels: a start address, a row step in bytes, width and height.
// -8 for a null pointer, -6 for a width or height of 0 or less. Source and destination
// rectangles must not overlap; the fill wants a 4-byte aligned destination.
VecStatus ImgCopyPixels32(const void* src, int32_t srcStep, void* dst, int32_t dstStep, int32_t width,
                          int32_t height);
VecStatus ImgFillPixels32(const void* value, void* dst, int32_t dstStep, int32_t width, int32_t height);
