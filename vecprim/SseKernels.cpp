/*
 * Runs single-precision array arithmetic with SSE, fills arrays with polynomial ramps, and records
 * whether the processor has SSE and SSE2. Array kernels hand a small Op or Reduce type to a shared
 * loop: Run for work in place, RunDst for a separate destination, Reduction for a single result.
 * One and Four of an Op must compute the same formula in the same order, because the array's
 * alignment decides which elements go through which. The ramps are plain scalar loops in double.
 * The kernels do not test the processor flags, so ZuInitProcessorFeatures and the caller's test
 * come first.
 */
#include "vecprim/SseKernels.h"

#include <emmintrin.h>

#include "vecprim/VecInternal.h"
#include "vecprim/VecProcessor.h"

ZuProcessorFeatureFlags ZuProcessorFeatures;

uint32_t ProbeCpuFeaturesEdx() {
  uint32_t r[4];
  VecCpuid(r, 1, 0);
  // VecCpuid fills the registers in the order EAX, EBX, ECX, EDX, so index 3 is EDX.
  return r[3];
}

void ZuInitProcessorFeatures() {
  const uint32_t edx = ProbeCpuFeaturesEdx();
  // Relaxed order is enough because the flags publish no other data; a reader that comes too early
  // just sees 0.
  ZuProcessorFeatures.sse.store((edx >> 25) & 1, std::memory_order_relaxed);
  ZuProcessorFeatures.sse2.store((edx >> 26) & 1, std::memory_order_relaxed);
}

namespace {

inline bool Aligned16(const void* p) { return (VecAddr(p) & 15) == 0; }

inline __m128 Load(const float* p, bool aligned) { return aligned ? _mm_load_ps(p) : _mm_loadu_ps(p); }

// Clearing the sign bit gives the absolute value without a comparison and turns -0 into +0.
inline __m128 AbsV(__m128 v) { return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }

// The common skeleton of the element-wise kernels: a scalar head until the lead pointer is
// 16-byte aligned, blocks of 16, optionally blocks of 4, a scalar tail. Op::One(i) does
// one element and Op::Four(i, aligned) four, the lead array accessed aligned.
template <bool Fours, class Op>
void Run(const Op& op, const float* lead, size_t n) {
  size_t i = 0;
  // With lead 4 bytes past a 16-byte boundary the head takes 3 elements. For n = 40 that leaves
  // 37: two blocks of 16, one of 4 and one tail element.
  for (; i < n && !Aligned16(lead + i); ++i) op.One(i);
  // Testing n - i cannot wrap, since i does not exceed n.
  for (; n - i >= 16; i += 16) {
    op.Four(i);
    op.Four(i + 4);
    op.Four(i + 8);
    op.Four(i + 12);
  }
  // Decided at compile time; without blocks of 4 up to 15 elements would go to the scalar tail.
  if constexpr (Fours)
    for (; n - i >= 4; i += 4) op.Four(i);
  for (; i < n; ++i) op.One(i);
}

// Reductions into four lane accumulators; head and tail elements go into lane 0.
template <class Reduce>
float Reduction(const float* src, size_t n, __m128 acc) {
  size_t i = 0;
  // The head changes lane 0 alone, so the length of the head decides which lane an element lands
  // in. For sums this grouping, and with it the rounding, depends on the alignment of src.
  for (; i < n && !Aligned16(src + i); ++i) acc = Reduce::Scalar(acc, _mm_set_ss(VecLoadF(src + i)));
  for (; n - i >= 16; i += 16) {
    acc = Reduce::Vector(acc, _mm_load_ps(src + i));
    acc = Reduce::Vector(acc, _mm_load_ps(src + i + 4));
    acc = Reduce::Vector(acc, _mm_load_ps(src + i + 8));
    acc = Reduce::Vector(acc, _mm_load_ps(src + i + 12));
  }
  for (; n - i >= 4; i += 4) acc = Reduce::Vector(acc, _mm_load_ps(src + i));
  for (; i < n; ++i) acc = Reduce::Scalar(acc, _mm_set_ss(VecLoadF(src + i)));
  // (L0 op L2) op (L1 op L3)
  const __m128 l2 = _mm_movehl_ps(acc, acc);
  // The shuffles bring lanes 1 and 3 down to lane 0, where the scalar operation works. Sum lanes
  // 1, 2, 3, 4 fold as (1 + 3) + (2 + 4) = 10.
  const __m128 l1 = _mm_shuffle_ps(acc, acc, 1), l3 = _mm_shuffle_ps(acc, acc, 3);
  return _mm_cvtss_f32(Reduce::Scalar(Reduce::Scalar(acc, l2), Reduce::Scalar(l1, l3)));
}

struct MaxAbsReduce {
  // The _ss operations take the upper three lanes from their first operand, so acc must come first
  // or the other lanes' results would be lost.
  static __m128 Scalar(__m128 acc, __m128 x) { return _mm_max_ss(acc, AbsV(x)); }
  static __m128 Vector(__m128 acc, __m128 x) { return _mm_max_ps(acc, AbsV(x)); }
};

struct SumReduce {
  static __m128 Scalar(__m128 acc, __m128 x) { return _mm_add_ss(acc, x); }
  static __m128 Vector(__m128 acc, __m128 x) { return _mm_add_ps(acc, x); }
};

} // namespace

// The count must be at least 4, because size_t(n) - 4 would otherwise wrap to a huge number. With
// n = 4 the loops do nothing and the four lanes are simply folded.
void SseMaxAbs(const float* src, int32_t n, float* out) {
  // The lanes start with the first four elements, read without alignment; the lead is src + 4.
  *out = Reduction<MaxAbsReduce>(src + 4, size_t(n) - 4, AbsV(_mm_loadu_ps(src)));
}

// Starting from zero lanes makes the sum of an empty array 0.
void SseSum(const float* src, int32_t n, float* out) {
  *out = Reduction<SumReduce>(src, size_t(n), _mm_setzero_ps());
}

void SseClip(float* v, int32_t n, float low, float high) {
  struct Op {
    float* v;
    __m128 lo, hi;
    void One(size_t i) const {
      // The operand order matters: max returns its second operand when one is NaN, so a NaN
      // element becomes low. If low exceeds high, the result is high.
      VecStoreF(v + i, _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(_mm_set_ss(VecLoadF(v + i)), lo), hi)));
    }
    void Four(size_t i) const { _mm_store_ps(v + i, _mm_min_ps(_mm_max_ps(_mm_load_ps(v + i), lo), hi)); }
  };
  Run<true>(Op{v, _mm_set1_ps(low), _mm_set1_ps(high)}, v, size_t(n));
}

void SseScale(float* v, int32_t n, float c) {
  struct Op {
    float* v;
    float c;
    void One(size_t i) const { VecStoreF(v + i, VecLoadF(v + i) * c); }
    void Four(size_t i) const { _mm_store_ps(v + i, _mm_mul_ps(_mm_load_ps(v + i), _mm_set1_ps(c))); }
  };
  // The array is both operand and lead, so Four may use aligned loads and stores.
  Run<true>(Op{v, c}, v, size_t(n));
}

namespace {
// The kernels whose lead is dst, with blocks of 16 and 1 only; the other arrays are loaded
// aligned when they are aligned where the blocks start.
template <class Op>
void RunDst(const Op& op, float* dst, size_t n) {
  size_t i = 0;
  for (; i < n && !Aligned16(dst + i); ++i) op.One(i);
  // Checked once after the head; blocks advance by whole 16-byte steps, so the answer holds for
  // them all. If dst and src both start 4 bytes past a boundary, the 3-element head aligns both;
  // with src 8 bytes past it, unaligned loads are used.
  const bool aligned = op.SourcesAligned(i);
  for (; n - i >= 16; i += 16) {
    op.Four(i, aligned);
    op.Four(i + 4, aligned);
    op.Four(i + 8, aligned);
    op.Four(i + 12, aligned);
  }
  // There are no blocks of 4 here, so the tail can be up to 15 elements long.
  for (; i < n; ++i) op.One(i);
}
} // namespace

void SseScaleCopy(float* dst, const float* src, int32_t n, float c) {
  struct Op {
    float* d;
    const float* s;
    float c;
    bool SourcesAligned(size_t i) const { return Aligned16(s + i); }
    void One(size_t i) const { VecStoreF(d + i, VecLoadF(s + i) * c); }
    // Loads come before the store, so dst may equal src.
    void Four(size_t i, bool al) const { _mm_store_ps(d + i, _mm_mul_ps(Load(s + i, al), _mm_set1_ps(c))); }
  };
  RunDst(Op{dst, src, c}, dst, size_t(n));
}

void SseAddScaled(float* dst, const float* src, int32_t n, float c) {
  struct Op {
    float* d;
    const float* s;
    float c;
    bool SourcesAligned(size_t i) const { return Aligned16(s + i); }
    void One(size_t i) const { VecStoreF(d + i, VecLoadF(s + i) * c + VecLoadF(d + i)); }
    void Four(size_t i, bool al) const {
      // The product is rounded before the addition, as in One. Loading d aligned is allowed
      // because dst is the lead.
      _mm_store_ps(d + i, _mm_add_ps(_mm_mul_ps(Load(s + i, al), _mm_set1_ps(c)), _mm_load_ps(d + i)));
    }
  };
  RunDst(Op{dst, src, c}, dst, size_t(n));
}

void SseMultiply(float* dst, const float* a, const float* b, int32_t n) {
  struct Op {
    float* d;
    const float *a, *b;
    // One flag covers both sources: if either is unaligned, both are read with unaligned loads.
    bool SourcesAligned(size_t i) const { return Aligned16(a + i) && Aligned16(b + i); }
    void One(size_t i) const { VecStoreF(d + i, VecLoadF(a + i) * VecLoadF(b + i)); }
    void Four(size_t i, bool al) const { _mm_store_ps(d + i, _mm_mul_ps(Load(a + i, al), Load(b + i, al))); }
  };
  RunDst(Op{dst, a, b}, dst, size_t(n));
}

void SseMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float c) {
  struct Op {
    float* d;
    const float *a, *b;
    float c;
    bool SourcesAligned(size_t i) const { return Aligned16(a + i) && Aligned16(b + i); }
    // The grouping (a * b) * c matches Four; regrouping one of them would make the last bits
    // depend on an element's place in the array.
    void One(size_t i) const { VecStoreF(d + i, (VecLoadF(a + i) * VecLoadF(b + i)) * c); }
    void Four(size_t i, bool al) const {
      _mm_store_ps(d + i, _mm_mul_ps(_mm_mul_ps(Load(a + i, al), Load(b + i, al)), _mm_set1_ps(c)));
    }
  };
  RunDst(Op{dst, a, b, c}, dst, size_t(n));
}

void SseMix(float* dst, const float* a, float ca, const float* b, float cb, int32_t n) {
  struct Op {
    float* d;
    const float* a;
    float ca;
    const float* b;
    float cb;
    bool SourcesAligned(size_t i) const { return Aligned16(a + i) && Aligned16(b + i); }
    void One(size_t i) const { VecStoreF(d + i, VecLoadF(a + i) * ca + VecLoadF(b + i) * cb); }
    void Four(size_t i, bool al) const {
      // Both products are rounded separately before they are added, matching One.
      _mm_store_ps(d + i, _mm_add_ps(_mm_mul_ps(Load(a + i, al), _mm_set1_ps(ca)),
                                     _mm_mul_ps(Load(b + i, al), _mm_set1_ps(cb))));
    }
  };
  RunDst(Op{dst, a, ca, b, cb}, dst, size_t(n));
}

void SseAddMultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float c) {
  struct Op {
    float* d;
    const float *a, *b;
    float c;
    bool SourcesAligned(size_t i) const { return Aligned16(a + i) && Aligned16(b + i); }
    void One(size_t i) const { VecStoreF(d + i, (VecLoadF(a + i) * VecLoadF(b + i)) * c + VecLoadF(d + i)); }
    void Four(size_t i, bool al) const {
      // The scaled product is finished before the old dst value is added, so this differs in
      // rounding from adding first.
      const __m128 p = _mm_mul_ps(_mm_mul_ps(Load(a + i, al), Load(b + i, al)), _mm_set1_ps(c));
      _mm_store_ps(d + i, _mm_add_ps(p, _mm_load_ps(d + i)));
    }
  };
  RunDst(Op{dst, a, b, c}, dst, size_t(n));
}

namespace {

template <class T>
inline void Put(T* out, double y) {
  // Evaluation stays in double, and a float output is rounded here, once per element.
  out[0] = T(y);
}

struct Quadratic {
  const double* k; // a2, a1, a0
  // With k = {1, 3, 5} and x = 2 this is (6 + 5) + 4 = 15. The order of the additions fixes the
  // rounding, so rewriting it as nested products can change the last bits.
  double operator()(double x) const { return (x * k[1] + k[2]) + (x * x) * k[0]; }
};

struct Cubic {
  const double* k; // a3, a2, a1, a0
  double operator()(double x) const {
    const double x2 = x * x, x3 = x2 * x;
    // The cubic term is added before the square one; this order too is part of the exact result.
    return ((x * k[2] + k[3]) + x3 * k[0]) + x2 * k[1];
  }
};

struct Quartic {
  const double* k; // a4, a3, a2, a1, a0
  double operator()(double x) const {
    const double x2 = x * x, x3 = x2 * x;
    // The fourth power is formed as x3 * x. With five coefficients of 1 and x = 2 the sum runs 3,
    // 7, 23, 31.
    return (((x * k[3] + k[4]) + x2 * k[2]) + (x3 * x) * k[0]) + x3 * k[1];
  }
};

struct Bezier {
  const double* k; // a2, a1, a0
  const double* s; // s0 .. s3
  double operator()(double x) const {
    // Raising the radicand to 0 keeps a slightly negative one from giving a NaN root; a NaN
    // radicand also becomes 0, the second operand.
    const __m128d u = _mm_max_sd(_mm_set_sd(x * s[2] + s[1]), _mm_setzero_pd());
    // First finds the curve parameter t from x, then evaluates the quadratic in t. With s = {0, 0,
    // 1, 1}, k = {1, 2, 3} and x = 0.25, t is 0.5 and the result (1 + 3) + 0.25 = 4.25.
    const double t = _mm_cvtsd_f64(_mm_sqrt_sd(u, u)) * s[3] + s[0];
    return (t * k[1] + k[2]) + (t * t) * k[0];
  }
};

template <class T, class F>
void Ramp(const F& f, T* out, const double* x0, const double* dx, int32_t n) {
  // Start and step are copied before the first write. x then grows by repeated addition, so
  // rounding errors add up along the ramp, unlike computing x0 + i * dx for each element.
  double x = *x0;
  const double step = *dx;
  for (size_t i = 0; i < size_t(n); ++i, x += step) Put(out + i, f(x));
}

} // namespace

void SseQuadraticRampDouble(const double coef[3], double* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Quadratic{coef}, out, x0, dx, n);
}
void SseQuadraticRampFloat(const double coef[3], float* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Quadratic{coef}, out, x0, dx, n);
}
void SseCubicRampDouble(const double coef[4], double* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Cubic{coef}, out, x0, dx, n);
}
void SseCubicRampFloat(const double coef[4], float* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Cubic{coef}, out, x0, dx, n);
}
void SseQuarticRampDouble(const double coef[5], double* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Quartic{coef}, out, x0, dx, n);
}
void SseQuarticRampFloat(const double coef[5], float* out, const double* x0, const double* dx, int32_t n) {
  Ramp(Quartic{coef}, out, x0, dx, n);
}
void SseBezierRampDouble(const double coef[3], const double shape[4], double* out, const double* x0,
                         const double* dx, int32_t n) {
  // Both arguments are pointers to double, so swapping them would compile unnoticed: coefficients
  // first, then shape.
  Ramp(Bezier{coef, shape}, out, x0, dx, n);
}
void SseBezierRampFloat(const double coef[3], const double shape[4], float* out, const double* x0,
                        const double* dx, int32_t n) {
  Ramp(Bezier{coef, shape}, out, x0, dx, n);
}
