#pragma once
// Plain C++ loops, compiled at -O3 in a file of their own (no inlining into the benchmark).

#include <cstdint>

void PlainAdd(const float* a, const float* b, float* dst, int32_t n);
void PlainAddInPlace(const float* src, float* v, int32_t n);
void PlainMulConst(float c, float* v, int32_t n);
void PlainScaleCopy(float* dst, const float* src, int32_t n, float c);
void PlainMultiply(float* dst, const float* a, const float* b, int32_t n);
void PlainSqr(const float* src, float* dst, int32_t n);
