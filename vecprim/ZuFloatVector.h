#pragma once
// The per-block float helpers of the framework. Each has one meaning and two paths: with
// the SSE flag of ZuProcessorFeatures set it calls its SSE kernel (SseKernels.h), else it
// runs a portable loop in groups of four whose formula is evaluated in double precision
// and rounded to float once. Every element 0 .. n-1 is processed exactly once, in place
// where the destination is also a source; n must not be negative. No checks, no status.

#include <cstdint>

class ZuFloatVector {
 public:
  static void Scale(float* v, int n, float c);                                      // v * c
  static void ScaleCopy(float* dst, const float* src, int n, float c);              // src * c
  static void AddScaled(float* dst, const float* src, int n, float c);              // src * c + dst
  static void MultiplyScaled(float* dst, const float* a, const float* b, int n, float c); // (a*b)*c
  static void Mix(float* dst, const float* a, float ca, const float* b, float cb, int n); // a*ca + b*cb
  static void AddMultiplyScaled(float* dst, const float* a, const float* b, int n, float c); // (a*b)*c + dst

  // Front ends to the dispatched primitives (their statuses are ignored).
  static void Copy(float* dst, const float* src, int n);                            // VecCopy32
  static void ConvertInt16(float* dst, const int16_t* src, int n, float scale);     // then * scale
  static void ConvertInt32(float* dst, const int32_t* src, int n, float scale);     // then * scale
};

void VectorMultiply(float* dst, const float* a, const float* b, int n); // a * b
float VectorSum(const float* src, int n);                               // 0 for n = 0
float VectorMaxAbs(const float* src, int n);                            // 0 for n <= 0
