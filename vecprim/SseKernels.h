#pragma once
// The framework's hand-written SSE kernels beside the dispatched primitives, and the two
// processor flags that their callers test before calling them.
//
// The kernels check nothing, report nothing and keep no state: n >= 0 (treated as
// unsigned), n >= 4 for SseMaxAbs, float arrays at least 4-byte aligned, a destination
// equal to a source or apart from it. Each runs a scalar head until its lead pointer is
// 16-byte aligned, blocks of 16 (and for some of 4) elements, and a scalar tail. Every
// operation is a single-precision IEEE operation rounded on its own, in the order of the
// formula; denormal results follow the thread's flush-to-zero mode.

#include <atomic>
#include <cstdint>

// Set once by ZuInitProcessorFeatures from CPUID leaf 1 EDX (bits 25 and 26); 0 before.
struct ZuProcessorFeatureFlags {
  std::atomic<uint8_t> sse{0};
  std::atomic<uint8_t> sse2{0};
};
extern ZuProcessorFeatureFlags ZuProcessorFeatures;

inline bool ZuHasSse() { return ZuProcessorFeatures.sse.load(std::memory_order_relaxed) != 0; }
inline bool ZuHasSse2() { return ZuProcessorFeatures.sse2.load(std::memory_order_relaxed) != 0; }

uint32_t ProbeCpuFeaturesEdx(); // EDX of CPUID leaf 1
void ZuInitProcessorFeatures();

void SseMaxAbs(const float* src, int32_t n, float* out); // largest |src[i]|, n >= 4
void SseSum(const float* src, int32_t n, float* out);    // sum in four lanes
void SseClip(float* v, int32_t n, float low, float high); // min(max(v, low), high)
void SseScale(float* v, int32_t n, float c);
void SseScaleCopy(float* dst, const float* src, int32_t n, float c);
void SseAddScaled(float* dst, const float* src, int32_t n, float c);               // src * c + dst
void SseMultiply(float* dst, const float* a, const float* b, int32_t n);
void SseMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float c); // (a * b) * c
void SseMix(float* dst, const float* a, float ca, const float* b, float cb, int32_t n); // a * ca + b * cb
void SseAddMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float c); // (a*b)*c + dst

// Polynomial ramps in double precision: x starts at *x0 and grows by *dx after each output
// (neither pointer is written); coefficients highest power first.
void SseQuadraticRampDouble(const double coef[3], double* out, const double* x0, const double* dx, int32_t n);
void SseQuadraticRampFloat(const double coef[3], float* out, const double* x0, const double* dx, int32_t n);
void SseCubicRampDouble(const double coef[4], double* out, const double* x0, const double* dx, int32_t n);
void SseCubicRampFloat(const double coef[4], float* out, const double* x0, const double* dx, int32_t n);
void SseQuarticRampDouble(const double coef[5], double* out, const double* x0, const double* dx, int32_t n);
void SseQuarticRampFloat(const double coef[5], float* out, const double* x0, const double* dx, int32_t n);
void SseBezierRampDouble(const double coef[3], const double shape[4], double* out, const double* x0,
                         const double* dx, int32_t n);
void SseBezierRampFloat(const double coef[3], const double shape[4], float* out, const double* x0,
                        const double* dx, int32_t n);
