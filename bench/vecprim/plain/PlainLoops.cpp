/*
 * Gives the benchmarks one-pass reference loops to time; no pointer is marked restrict, so the
 * compiler must allow for arrays that overlap.
 */
#include "PlainLoops.h"

void PlainAdd(const float* a, const float* b, float* dst, int32_t n) {
  // A zero or negative n runs no pass and touches no array.
  for (int32_t i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}
void PlainAddInPlace(const float* src, float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) v[i] = src[i] + v[i];
}
void PlainMulConst(float c, float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) v[i] = v[i] * c;
}
void PlainScaleCopy(float* dst, const float* src, int32_t n, float c) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * c;
}
void PlainMultiply(float* dst, const float* a, const float* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = a[i] * b[i];
}
void PlainSqr(const float* src, float* dst, int32_t n) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * src[i];
}
