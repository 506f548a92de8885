// The complex-vector kernels of the SIMD levels, written once and compiled by each level's
// file (complex_sse2.cpp ... complex_avx.cpp) for its own instruction set. The level file
// defines ZU_KERNEL_TARGET (its function attribute, empty for SSE2) and instantiates with L:
//   L = 1  SSE2: the complex product with a sign mask
//   L = 2  SSE3 and up: the complex product with ADDSUBPS (the same values)
// Magnitude and phase are the same SSE code at every level.

#ifndef ZU_KERNEL_TARGET
#error "Define ZU_KERNEL_TARGET before including complex_simd.inl"
#endif

#include <emmintrin.h>
#include <pmmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vecprim/VecInternal.h"
#include "vecprim/array/VecArrayChecks.h"
#include "vecprim/kernels/complex_levels.h"

namespace {
namespace cplx {

ZU_KERNEL_TARGET inline __m128 Bits(uint32_t bits) { return _mm_castsi128_ps(_mm_set1_epi32(int(bits))); }

// ---------------------------------------------------------------------------------------
// Product: re = ar*br - ai*bi, im = ai*br + ar*bi, each product rounded to float, then the sum.

template <int L>
ZU_KERNEL_TARGET inline __m128 MulPairs(__m128 a, __m128 b) {
  const __m128 are = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0));
  const __m128 aim = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 bsw = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 t1 = _mm_mul_ps(are, b);    // ar*br, ar*bi
  const __m128 t2 = _mm_mul_ps(aim, bsw);  // ai*bi, ai*br
  if constexpr (L >= 2) {
    return _mm_addsub_ps(t1, t2);
  } else {
    const __m128 sign = _mm_castsi128_ps(_mm_setr_epi32(int(0x80000000u), 0, int(0x80000000u), 0));
    return _mm_add_ps(_mm_xor_ps(t2, sign), t1);
  }
}

template <int L>
ZU_KERNEL_TARGET inline void MulOne(const float* a, const float* b, float* d) {
  const __m128 va = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  const __m128 vb = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_castps_si128(MulPairs<L>(va, vb)));
}

template <int L>
ZU_KERNEL_TARGET void MulComplexKernel(const float* a, const float* b, float* d, int32_t n) {
  uint32_t left = uint32_t(n);
  if (left >= 5) {
    for (; left >= 4; left -= 4, a += 8, b += 8, d += 8) {
      const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4);
      const __m128 b0 = _mm_loadu_ps(b), b1 = _mm_loadu_ps(b + 4);
      _mm_storeu_ps(d, MulPairs<L>(a0, b0));
      _mm_storeu_ps(d + 4, MulPairs<L>(a1, b1));
    }
  }
  for (; left; --left, a += 2, b += 2, d += 2) MulOne<L>(a, b, d);
}

// ---------------------------------------------------------------------------------------
// Magnitude. Sums of squares s with 2^-126 < s < infinity take the reciprocal-square-root
// estimate and one Newton step; the others (zero, subnormal, NaN, or a square that
// overflowed) the root of the sum in double precision, which cannot overflow for any float.

inline float MagnitudeExact(float re, float im) {
  return float(std::sqrt(double(re) * double(re) + double(im) * double(im)));
}

ZU_KERNEL_TARGET inline __m128 MagnitudeEstimate(__m128 s) {
  const __m128 r = _mm_rsqrt_ps(s);
  const __m128 sr = _mm_mul_ps(s, r);
  return _mm_mul_ps(_mm_mul_ps(sr, _mm_set1_ps(-0.5f)), _mm_sub_ps(_mm_mul_ps(sr, r), _mm_set1_ps(3.0f)));
}

// Four sums of squares from four interleaved elements.
ZU_KERNEL_TARGET inline __m128 SumSquares(__m128 v0, __m128 v1) {
  const __m128 q0 = _mm_mul_ps(v0, v0), q1 = _mm_mul_ps(v1, v1);
  return _mm_add_ps(_mm_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Lanes with 2^-126 < s < infinity.
ZU_KERNEL_TARGET inline int EstimateLanes(__m128 s) {
  return _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(s, Bits(0x00800000u)), _mm_cmplt_ps(s, Bits(0x7F800000u))));
}

// Eight elements (16 floats) into eight magnitudes; the group takes the estimate only when
// every sum is in its range.
ZU_KERNEL_TARGET inline void MagnitudeGroup(const float* src, float* dst, bool srcAligned) {
  __m128 v[4];
  for (int k = 0; k < 4; ++k) v[k] = srcAligned ? _mm_load_ps(src + 4 * k) : _mm_loadu_ps(src + 4 * k);
  const __m128 s0 = SumSquares(v[0], v[1]), s1 = SumSquares(v[2], v[3]);
  if ((EstimateLanes(s0) & EstimateLanes(s1)) == 15) {
    _mm_storeu_ps(dst, MagnitudeEstimate(s0));
    _mm_storeu_ps(dst + 4, MagnitudeEstimate(s1));
  } else {
    for (int k = 0; k < 8; ++k) dst[k] = MagnitudeExact(src[2 * k], src[2 * k + 1]);
  }
}

ZU_KERNEL_TARGET void MagnitudeKernel(const float* src, float* dst, int32_t n) {
  uint32_t left = uint32_t(n);
  while (left && (VecAddr(dst) & 12)) {
    const float re = src[0], im = src[1];
    const float s = re * re + im * im;
    const bool estimate = s >= 0x1p-126f && s < HUGE_VALF;  // false for NaN
    *dst = estimate ? _mm_cvtss_f32(MagnitudeEstimate(_mm_set_ss(s))) : MagnitudeExact(re, im);
    src += 2, ++dst, --left;
  }
  const bool srcAligned = (VecAddr(src) & 15) == 0;
  for (; left >= 8; left -= 8, src += 16, dst += 8) MagnitudeGroup(src, dst, srcAligned);
  if (left) {
    // The last one to seven elements as one more group, the spare places holding copies of
    // the first of them, so nothing past the end is read or written.
    alignas(16) float in[16];
    float out[8];
    for (uint32_t k = 0; k < 8; ++k) {
      const uint32_t from = k < left ? k : 0;
      in[2 * k] = src[2 * from];
      in[2 * k + 1] = src[2 * from + 1];
    }
    MagnitudeGroup(in, out, true);
    std::memcpy(dst, out, left * sizeof(float));
  }
}

// ---------------------------------------------------------------------------------------
// Phase: atan2(y, x) from t = min(|x|, |y|) / max(|x|, |y|) in [0, 1], the rational
// t * P(t^2) / Q(t^2), and the octant folding with masks.

constexpr uint32_t kP3 = 0x3C0C443B, kQ3 = 0x3D48C6AB, kP2 = 0x3E8F9E4B, kQ2 = 0x3F10A5DF, kP1 = 0x3F8F63D4,
                   kQ1 = 0x3FBA0E7D, kOne = 0x3F800000, kHalfPi = 0x3FC90FDB, kPi = 0x40490FDB, kTwo = 0x40000000;

// Ratio of one lane the reciprocal estimate cannot reach (a larger magnitude of 2^126 or
// more, infinite, subnormal, or NaN): exactly, in double precision.
inline float PhaseRatio(uint32_t num, uint32_t den) {
  float fn, fd;
  std::memcpy(&fn, &num, 4);
  std::memcpy(&fd, &den, 4);
  if (std::isnan(fn) || std::isnan(fd)) return fn + fd;
  if (std::isinf(fd)) return std::isinf(fn) ? 1.0f : 0.0f;
  return float(double(fn) / double(fd));
}

ZU_KERNEL_TARGET inline __m128 RefinedReciprocal(__m128 d) {
  const __m128 r = _mm_rcp_ps(d);
  return _mm_mul_ps(r, _mm_sub_ps(Bits(kTwo), _mm_mul_ps(d, r)));
}

ZU_KERNEL_TARGET inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// Four angles from four y (imaginary) and four x (real) lanes.
ZU_KERNEL_TARGET inline __m128 PhaseCore(__m128 y, __m128 x) {
  const __m128 mag = Bits(0x7FFFFFFFu);
  const __m128 xneg = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(x), 31));
  const __m128 ax = _mm_and_ps(x, mag), ay = _mm_and_ps(y, mag);
  const __m128 sy = _mm_andnot_ps(mag, y);
  const __m128 swap = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_castps_si128(ay), _mm_castps_si128(ax)));
  const __m128 num = Select(swap, ax, ay);
  __m128 den = Select(swap, ay, ax);
  const __m128i denBits = _mm_castps_si128(den);
  const __m128 denZero = _mm_castsi128_ps(_mm_cmpeq_epi32(denBits, _mm_setzero_si128()));
  den = _mm_or_ps(den, _mm_and_ps(denZero, Bits(kTwo)));

  __m128 t = _mm_mul_ps(num, RefinedReciprocal(den));
  // Denominators of 2^126 or more (infinite and NaN among them) or subnormal ones are out of
  // the estimate's reach; compared as signed integers, which order non-negative floats.
  const __m128i big = _mm_cmpgt_epi32(denBits, _mm_set1_epi32(0x7E7FFFFF));
  const __m128i tiny = _mm_andnot_si128(_mm_castps_si128(denZero), _mm_cmplt_epi32(denBits, _mm_set1_epi32(0x00800000)));
  if (const int bad = _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(big, tiny)))) {
    alignas(16) uint32_t nb[4], db[4];
    alignas(16) float tv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(nb), _mm_castps_si128(num));
    _mm_store_si128(reinterpret_cast<__m128i*>(db), _mm_castps_si128(den));
    _mm_store_ps(tv, t);
    for (int k = 0; k < 4; ++k)
      if (bad & (1 << k)) tv[k] = PhaseRatio(nb[k], db[k]);
    t = _mm_load_ps(tv);
  }

  const __m128 z = _mm_mul_ps(t, t);
  __m128 p = _mm_add_ps(_mm_mul_ps(Bits(kP3), z), Bits(kP2));
  __m128 q = _mm_add_ps(_mm_mul_ps(Bits(kQ3), z), Bits(kQ2));
  p = _mm_add_ps(_mm_mul_ps(p, z), Bits(kP1));
  q = _mm_add_ps(_mm_mul_ps(q, z), Bits(kQ1));
  p = _mm_add_ps(_mm_mul_ps(p, z), Bits(kOne));
  q = _mm_add_ps(_mm_mul_ps(q, z), Bits(kOne));
  __m128 a = _mm_mul_ps(RefinedReciprocal(q), _mm_mul_ps(t, p));
  a = Select(swap, _mm_sub_ps(Bits(kHalfPi), a), a);
  a = Select(xneg, _mm_sub_ps(Bits(kPi), a), a);
  return _mm_or_ps(a, sy);
}

// Four interleaved elements at src into four angles.
ZU_KERNEL_TARGET inline __m128 PhaseFour(const float* src) {
  const __m128 v0 = _mm_loadu_ps(src), v1 = _mm_loadu_ps(src + 4);
  return PhaseCore(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)), _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)));
}

// One to three elements through the core, the spare lanes holding copies of the first.
ZU_KERNEL_TARGET inline void PhasePartial(const float* src, float* dst, uint32_t count) {
  float in[8];
  float out[4];
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t from = k < count ? k : 0;
    in[2 * k] = src[2 * from];
    in[2 * k + 1] = src[2 * from + 1];
  }
  _mm_storeu_ps(out, PhaseFour(in));
  std::memcpy(dst, out, count * sizeof(float));
}

ZU_KERNEL_TARGET void PhaseKernel(const float* src, float* dst, int32_t n) {
  uint32_t left = uint32_t(n);
  if (VecAddr(dst) & 15) {
    uint32_t head = 4 - uint32_t((VecAddr(dst) & 15) / 4);
    if (head > left) head = left;
    if (head) {
      PhasePartial(src, dst, head);
      src += 2 * head, dst += head, left -= head;
    }
  }
  for (; left >= 8; left -= 8, src += 16, dst += 8) {
    const __m128 r0 = PhaseFour(src), r1 = PhaseFour(src + 8);
    _mm_storeu_ps(dst, r0);
    _mm_storeu_ps(dst + 4, r1);
  }
  if (left >= 4) {
    _mm_storeu_ps(dst, PhaseFour(src));
    src += 8, dst += 4, left -= 4;
  }
  if (left) PhasePartial(src, dst, left);
}

template <int L>
ZU_KERNEL_TARGET VecStatus MulComplex(const float* a, const float* b, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, a, b, dst)) return s;
  MulComplexKernel<L>(a, b, dst, n);
  return VecStsOk;
}

ZU_KERNEL_TARGET VecStatus Magnitude(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  MagnitudeKernel(src, dst, n);
  return VecStsOk;
}

ZU_KERNEL_TARGET VecStatus Phase(const float* src, float* dst, int32_t n) {
  if (VecStatus s = VecCheck(n, src, dst)) return s;
  PhaseKernel(src, dst, n);
  return VecStsOk;
}

}  // namespace cplx
}  // namespace
