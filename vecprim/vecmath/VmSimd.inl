// The vector mathematics of the SIMD levels, written once and compiled by each level's file
// (VmSse2.cpp ... VmAvx.cpp) for its own instruction set. The level file defines
// ZU_VEC_TARGET (its function attribute, empty for SSE2) and instantiates with L:
//   square root  L = 1 masked estimate and a third-order correction; L = 2, 3 estimate, one
//                Goldschmidt step and a split residual; L = 4, 5 the square-root instruction
//   logarithm, power, sine and cosine: one code for every level; the element routines of
//   levels 1 to 3 read denormal inputs as numbers whatever the denormals-are-zero setting
//   (the unit they stand for has none), those of levels 4 and 5 obey it
// Elements go in blocks (8, or 4 for the square-root instruction); a block holding an element
// outside the ordinary class is done again element by element by the element routine, which
// gives ordinary elements the same bits as the block would have. Everything has internal
// linkage, so each level gets its own code and its own copy of the tables.

#ifndef ZU_VEC_TARGET
#error "Define ZU_VEC_TARGET before including VmSimd.inl"
#endif

#include <emmintrin.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "vecprim/VecInternal.h"
#include "vecprim/vecmath/VmFrame.h"
#include "vecprim/vecmath/VmLevels.h"

namespace {
#include "vecprim/vecmath/VmTables.inc"
#include "vecprim/vecmath/VmSinCosScalar.inl"

namespace vmsimd {

using namespace vm;

template <int L>
inline void SignalError(int32_t kind) {
  if constexpr (L <= 3)
    SignalErrorX87(kind);
  else
    SignalErrorSse(kind);
}

template <int L>
inline void Fail(VecStatus* status, int32_t kind) {
  *status = kind;
  SignalError<L>(kind);
}

// The level's constant block: every vector operand 16-byte aligned, four copies of a single
// or two of a double, so that it loads as one full vector (or serves as a memory operand).
struct alignas(16) Quad {
  uint32_t w[4];
};
template <uint32_t V>
constexpr Quad kQuadI = {{V, V, V, V}};
// Floating-point constants travel as their bit patterns: not every compiler the project
// builds with takes floating-point template arguments.
constexpr uint32_t Bits32(float v) { return std::bit_cast<uint32_t>(v); }
constexpr uint64_t Bits64(double v) { return std::bit_cast<uint64_t>(v); }
template <uint64_t V>
constexpr Quad kQuadD = {{uint32_t(V), uint32_t(V >> 32), uint32_t(V), uint32_t(V >> 32)}};

template <uint32_t V>
ZU_VEC_TARGET inline __m128i I32() { return _mm_load_si128(reinterpret_cast<const __m128i*>(kQuadI<V>.w)); }
template <uint32_t V>
ZU_VEC_TARGET inline __m128 F32Bits() { return _mm_load_ps(reinterpret_cast<const float*>(kQuadI<V>.w)); }
template <uint32_t V>
ZU_VEC_TARGET inline __m128 MaskF() { return _mm_load_ps(reinterpret_cast<const float*>(kQuadI<V>.w)); }
template <uint64_t V>
ZU_VEC_TARGET inline __m128d F64Bits() { return _mm_load_pd(reinterpret_cast<const double*>(kQuadD<V>.w)); }
#define ZU_VM_F32(v) F32Bits<Bits32(v)>()
#define ZU_VM_F64(v) F64Bits<Bits64(v)>()
ZU_VEC_TARGET inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
  return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
ZU_VEC_TARGET inline float Lane0(__m128 v) { return _mm_cvtss_f32(v); }

// The ordinary class (positive, normal, finite) as a lane mask.
ZU_VEC_TARGET inline __m128i OrdinaryMask(__m128i u) {
  return _mm_cmplt_epi32(_mm_sub_epi32(u, I32<0x80800000u>()), I32<0xFF000000u>());
}

// A positive denormal times 2^s, computed from its integer significand so that the scaling
// does not depend on the denormals-are-zero setting.
inline float ScaleDenormal(uint32_t u, float twoToSMinus149) { return float(int32_t(u)) * twoToSMinus149; }

// ---------------------------------------------------------------------------------------
// Square root

// SSE2: the estimate cut to 9 bits, one third-order correction with the input split in two.
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 SqrtCore1(__m128 x, __m128* bad) {
  const __m128 keep = MaskF<0xFFFF8000u>();
  __m128 y = _mm_and_ps(_mm_rsqrt_ps(x), keep);
  y = _mm_andnot_ps(_mm_cmpeq_ps(x, _mm_setzero_ps()), y);
  const __m128 xh = _mm_and_ps(x, keep);
  const __m128 xl = _mm_sub_ps(x, xh);
  const __m128 y2 = _mm_mul_ps(y, y);
  const __m128 e = _mm_add_ps(_mm_mul_ps(y2, xl), _mm_sub_ps(_mm_mul_ps(xh, y2), ZU_VM_F32(1.0f)));
  const __m128 c =
      _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(ZU_VM_F32(-0.3125f), e), ZU_VM_F32(0.375f)), e), ZU_VM_F32(-0.5f)), e);
  const __m128 xhy = _mm_mul_ps(xh, y);
  const __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(c, y), x), _mm_mul_ps(xl, y)), xhy);
  *bad = _mm_castsi128_ps(
      _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(xhy), I32<0x7FFFFFFFu>()), I32<0x7F7FFFFFu>()));
  return _mm_or_ps(r, _mm_and_ps(x, MaskF<0x80000000u>()));
}

// SSE3, SSSE3: the estimate, one Goldschmidt step, one correction with a split residual.
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 SqrtCore2(__m128 x, __m128* bad) {
  const __m128 y = _mm_andnot_ps(_mm_cmpeq_ps(x, _mm_setzero_ps()), _mm_rsqrt_ps(x));
  const __m128 g = _mm_mul_ps(x, y);
  const __m128 h = _mm_mul_ps(y, ZU_VM_F32(0.5f));
  const __m128i ge = _mm_and_si128(_mm_castps_si128(g), I32<0x7F800000u>());
  *bad = _mm_castsi128_ps(_mm_cmpeq_epi32(ge, I32<0x7F800000u>()));
  const __m128 r = _mm_sub_ps(ZU_VM_F32(0.5f), _mm_mul_ps(h, g));
  const __m128 h1 = _mm_add_ps(h, _mm_mul_ps(h, r));
  const __m128 g1 = _mm_add_ps(g, _mm_mul_ps(r, g));
  const __m128 gh = _mm_and_ps(g1, MaskF<0xFFFF0000u>());
  const __m128 gl = _mm_sub_ps(g1, gh);
  const __m128 d = _mm_add_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(gh, gh), x), _mm_mul_ps(gh, gl)), _mm_mul_ps(gl, g1));
  return _mm_sub_ps(_mm_or_ps(g1, _mm_and_ps(x, MaskF<0x80000000u>())), _mm_mul_ps(h1, d));
}

template <int L>
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 SqrtCore(__m128 x, __m128* bad) {
  if constexpr (L == 1)
    return SqrtCore1(x, bad);
  else
    return SqrtCore2(x, bad);
}

// The inputs outside the vector path's class: zeros, infinities, NaNs, negative numbers.
template <int L>
inline float SqrtSpecial(float x, VecStatus* status) {
  const uint32_t u = Bits(x);
  if ((u & 0x7FFFFFFFu) == 0 || u == kPosInf) return x;
  if ((u & 0x7FFFFFFFu) > kPosInf) {
    volatile float one = 1.0f;
    return x * one;
  }
  Fail<L>(status, VmStsDomain);
  return Float(kDefaultNan);
}

template <int L>
ZU_VEC_TARGET float SqrtElement(float x, VecStatus* status) {
  const uint32_t u = Bits(x);
  if constexpr (L >= 4) {
    if ((u >> 31) == 0 && u != 0 && u < kPosInf) return Lane0(_mm_sqrt_ss(_mm_set_ss(x)));
  } else {
    __m128 bad;
    if (Ordinary(u)) return Lane0(_mm_mul_ss(SqrtCore<L>(_mm_set1_ps(x), &bad), _mm_set_ss(1.0f)));
    if ((u >> 31) == 0 && u != 0 && u < 0x00800000u)
      return Lane0(_mm_mul_ss(SqrtCore<L>(_mm_set1_ps(ScaleDenormal(u, 0x1p-123f)), &bad), _mm_set_ss(0x1p-13f)));
  }
  return SqrtSpecial<L>(x, status);
}

template <int L>
ZU_VEC_TARGET VecStatus Sqrt(const float* src, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !dst) return VecStsNullPointer;
  SseScope scope;
  VecStatus status = VecStsOk;
  int32_t i = 0;
  if constexpr (L >= 4) {
    for (; i + 4 <= length; i += 4) {
      const __m128 x = _mm_loadu_ps(src + i);
      const __m128 r = _mm_sqrt_ps(x);
      // sqrtps gives the element routine's bits for every input from +0 to +infinity, zeros
      // and denormals (silence) included: only negative numbers and NaNs go one by one.
      const __m128i below = _mm_cmplt_epi32(_mm_xor_si128(_mm_castps_si128(x), I32<0x80000000u>()),
                                            I32<0xFF800001u>());
      if (_mm_movemask_ps(_mm_castsi128_ps(below)) == 15) {
        _mm_storeu_ps(dst + i, r);
      } else {
        for (int k = 0; k < 4; ++k) VecStoreF(dst + i + k, SqrtElement<L>(VecLoadF(src + i + k), &status));
      }
    }
  } else {
    for (; i + 8 <= length; i += 8) {
      const __m128 x0 = _mm_loadu_ps(src + i), x1 = _mm_loadu_ps(src + i + 4);
      __m128 b0, b1;
      const __m128 r0 = SqrtCore<L>(x0, &b0), r1 = SqrtCore<L>(x1, &b1);
      if (_mm_movemask_ps(_mm_or_ps(b0, b1)) == 0) {
        _mm_storeu_ps(dst + i, r0);
        _mm_storeu_ps(dst + i + 4, r1);
      } else {
        for (int k = 0; k < 8; ++k) VecStoreF(dst + i + k, SqrtElement<L>(VecLoadF(src + i + k), &status));
      }
    }
  }
  for (; i < length; ++i) {
    const float x = VecLoadF(src + i);
    if constexpr (L == 2 || L == 3) {
      // The tail takes the vector steps one element at a time; zeros stay with them.
      __m128 bad;
      const __m128 r = SqrtCore<L>(_mm_set1_ps(x), &bad);
      if ((_mm_movemask_ps(bad) & 1) == 0) {
        VecStoreF(dst + i, Lane0(r));
        continue;
      }
    }
    VecStoreF(dst + i, SqrtElement<L>(x, &status));
  }
  return status;
}

// ---------------------------------------------------------------------------------------
// Base-10 logarithm: x = 2^k m, log10 x = k log10 2 + log10 r_j-part + E + E P(E) with
// E = 0.43359375 (m/m_j - 1); single precision throughout.

// The four 32-bit lanes of an index vector (each below 2^16) as integers.
struct Lanes {
  uint32_t i0, i1, i2, i3;
};
ZU_VEC_TARGET __attribute__((always_inline)) inline Lanes Extract(__m128i v) {
  const uint64_t lo = uint64_t(_mm_cvtsi128_si64(v)), hi = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
  return {uint32_t(lo), uint32_t(lo >> 32), uint32_t(hi), uint32_t(hi >> 32)};
}

// Pairs of floats at four byte offsets into a table, as a vector of firsts and of seconds.
ZU_VEC_TARGET __attribute__((always_inline)) inline void GatherPairs(const void* table, Lanes at, __m128* first,
                                                                     __m128* second) {
  const char* base = static_cast<const char*>(table);
  const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at.i0));
  const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at.i1));
  const __m128i p2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at.i2));
  const __m128i p3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at.i3));
  const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(p0, p1));
  const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(p2, p3));
  *first = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  *second = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// The table rows of four inputs: r, and log10 of the row's point split into hi and lo.
struct Log10Rows {
  __m128 r, hi, lo;
};

ZU_VEC_TARGET __attribute__((always_inline)) inline Log10Rows Log10Gather(__m128i u) {
  // Row offsets in bytes: j = the leading 8 significand bits rounded to 7, rows of 16 bytes;
  // worked out two lanes at a time in integer registers, which the vector unit does not need.
  const uint64_t lo = uint64_t(_mm_cvtsi128_si64(u)), hi = uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(u, u)));
  constexpr uint64_t kBits = 0x007F8000007F8000u, kHalf = 0x0000800000008000u, kRow = 0x00FF000000FF0000u;
  const uint64_t jl = ((lo & kBits) + kHalf) & kRow, jh = ((hi & kBits) + kHalf) & kRow;
  const Lanes j = {uint32_t(jl) >> 12, uint32_t(jl >> 44), uint32_t(jh) >> 12, uint32_t(jh >> 44)};
  const char* table = reinterpret_cast<const char*>(kLog10SimdTable);
  const __m128 row0 = _mm_load_ps(reinterpret_cast<const float*>(table + j.i0));
  const __m128 row1 = _mm_load_ps(reinterpret_cast<const float*>(table + j.i1));
  const __m128 row2 = _mm_load_ps(reinterpret_cast<const float*>(table + j.i2));
  const __m128 row3 = _mm_load_ps(reinterpret_cast<const float*>(table + j.i3));
  const __m128 r = _mm_movelh_ps(_mm_unpacklo_ps(row0, row1), _mm_unpacklo_ps(row2, row3));
  const __m128 t01 = _mm_unpackhi_ps(row0, row1), t23 = _mm_unpackhi_ps(row2, row3);
  return {r, _mm_movelh_ps(t01, t23), _mm_movehl_ps(t23, t01)};
}

// Denormal: ordinary inputs, or denormals scaled by 2^23, which take 23 log10 2 off again.
template <bool Denormal>
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 Log10Finish(__m128i u, Log10Rows rows) {
  const __m128 m = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(u, I32<0x007FFFFFu>()), I32<0x3F800000u>()));
  const __m128 k = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_sub_epi32(u, I32<0x3F3F8000u>()), 23));
  const __m128 r = rows.r, hi = rows.hi, lo = rows.lo;
  const __m128 mh = _mm_and_ps(m, MaskF<0xFFFF8000u>());
  const __m128 ml = _mm_sub_ps(m, mh);
  const __m128 C = _mm_sub_ps(_mm_mul_ps(mh, r), ZU_VM_F32(0.43359375f));
  const __m128 D = _mm_mul_ps(ml, r);
  const __m128 A = _mm_add_ps(_mm_mul_ps(k, ZU_VM_F32(0.3125f)), hi);
  const __m128 B = _mm_add_ps(_mm_mul_ps(k, ZU_VM_F32(-0.011470004f)), lo);
  const __m128 E = _mm_add_ps(D, C);
  // Where B is zero D goes into S first; elsewhere S gains +0, which changes nothing as S
  // (C + A, neither of them -0) is never -0.
  // A block without a zero B (the common case) skips the masks: S = C + A exactly then.
  const __m128 zeroB = _mm_cmpeq_ps(B, _mm_setzero_ps());
  const bool anyZero = _mm_movemask_ps(zeroB) != 0;
  const __m128 S = anyZero ? _mm_add_ps(_mm_add_ps(C, A), _mm_and_ps(zeroB, D)) : _mm_add_ps(C, A);
  const __m128 D1 = anyZero ? _mm_andnot_ps(zeroB, D) : D;
  const __m128 P = _mm_add_ps(
      _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(ZU_VM_F32(-3.07183266f), E), ZU_VM_F32(1.77589786f)), E),
                            ZU_VM_F32(-1.15501678f)),
                 E),
      ZU_VM_F32(0.00161610241f));
  __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(E, P), B), D1);
  if constexpr (Denormal) sum = _mm_sub_ps(sum, ZU_VM_F32(6.92368984f));
  return _mm_add_ps(sum, S);
}

template <bool Denormal>
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 Log10Core(__m128i u) {
  return Log10Finish<Denormal>(u, Log10Gather(u));
}

template <int L>
ZU_VEC_TARGET float Log10Element(float x, VecStatus* status) {
  const uint32_t u = Bits(x);
  if (Ordinary(u)) return Lane0(Log10Core<false>(_mm_set1_epi32(int(u))));
  if ((u & 0x7FFFFFFFu) == 0) {
    Fail<L>(status, VmStsSingularity);
    return Float(kNegInf);
  }
  if (u == kPosInf) return x;
  if ((u & 0x7FFFFFFFu) > kPosInf) {
    volatile float product = x * 1.0f;
    (void)product;
    return x;
  }
  if (u >> 31) {
    Fail<L>(status, VmStsDomain);
    return Float(kDefaultNan);
  }
  const float scaled = ScaleDenormal(u, 0x1p-126f);
  return Lane0(Log10Core<true>(_mm_set1_epi32(int(Bits(scaled)))));
}

template <int L>
ZU_VEC_TARGET VecStatus Log10(const float* src, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !dst) return VecStsNullPointer;
  SseScope scope;
  VecStatus status = VecStsOk;
  int32_t i = 0;
  // Two blocks in flight: the next block's table rows are fetched while the current one's
  // arithmetic runs (dst may be src, so nothing is stored ahead of what is read).
  if (length >= 8) {
    __m128i u0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i u1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
    Log10Rows g0 = Log10Gather(u0), g1 = Log10Gather(u1);
    for (;;) {
      const bool more = i + 16 <= length;
      __m128i n0 = u0, n1 = u1;
      Log10Rows h0 = g0, h1 = g1;
      if (more) {
        n0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        n1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 12));
        h0 = Log10Gather(n0);
        h1 = Log10Gather(n1);
      }
      const __m128 r0 = Log10Finish<false>(u0, g0);
      const __m128 r1 = Log10Finish<false>(u1, g1);
      const __m128i ok = _mm_and_si128(OrdinaryMask(u0), OrdinaryMask(u1));
      if (_mm_movemask_ps(_mm_castsi128_ps(ok)) == 15) {
        _mm_storeu_ps(dst + i, r0);
        _mm_storeu_ps(dst + i + 4, r1);
      } else {
        for (int k = 0; k < 8; ++k) VecStoreF(dst + i + k, Log10Element<L>(VecLoadF(src + i + k), &status));
      }
      i += 8;
      if (!more) break;
      u0 = n0, u1 = n1, g0 = h0, g1 = h1;
    }
  }
  for (; i < length; ++i) VecStoreF(dst + i, Log10Element<L>(VecLoadF(src + i), &status));
  return status;
}

// ---------------------------------------------------------------------------------------
// Power: ln x in double precision from a 257-row table, z = y ln x, and e^z in single
// precision from a 128-row table; the element routine does all of it in double precision.

constexpr double kLn2 = 0.69314718055994529;
constexpr double kC2 = -0.49999999999924227;
constexpr double kC3 = 0.33333333333238757;
constexpr double kZLimit = 87.33380126953125;   // upper word 0x4055D55D
constexpr double kInvLn2x128 = 184.66496523378731;
constexpr double kLn2div128 = 0.0054152123481245725;
constexpr double kRounder = 6755399441055744.0;
constexpr double kE23 = 9744803446.2489033;

// Two lanes of ln x for the significand bits, exponents and table indices of two elements.
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128d PowLog(__m128i fraction64, __m128d e, __m128d kd, uint32_t k0, uint32_t k1) {
  const __m128d m = _mm_castsi128_pd(_mm_or_si128(_mm_slli_epi64(fraction64, 29), _mm_castpd_si128(ZU_VM_F64(1.0))));
  const __m128d t0 = _mm_load_pd(kPowLogTable[k0]), t1 = _mm_load_pd(kPowLogTable[k1]);
  const __m128d Lk = _mm_unpacklo_pd(t0, t1), Rk = _mm_unpackhi_pd(t0, t1);
  const __m128d mk = _mm_add_pd(_mm_mul_pd(kd, ZU_VM_F64(1.0 / 256)),
                                ZU_VM_F64(1.0));
  const __m128d u = _mm_mul_pd(_mm_sub_pd(m, mk), Rk);
  __m128d q = _mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(ZU_VM_F64(kC3), u), ZU_VM_F64(kC2)), u), u);
  q = _mm_add_pd(q, u);
  const __m128d h = _mm_add_pd(_mm_mul_pd(e, ZU_VM_F64(kLn2)), Lk);
  return _mm_add_pd(q, h);
}

// ln x of four elements (two lanes each in a and b) and the lanes whose x is ordinary.
struct PowLn {
  __m128d a, b;
  __m128i okX;
};
ZU_VEC_TARGET __attribute__((always_inline)) inline PowLn PowLnOf(__m128i X) {
  const __m128i okX = OrdinaryMask(X);
  const __m128i fraction = _mm_and_si128(X, I32<0x007FFFFFu>());
  const __m128i zero = _mm_setzero_si128();
  const __m128i e32 = _mm_sub_epi32(_mm_srli_epi32(_mm_and_si128(X, I32<0x7F800000u>()), 23), I32<127>());
  const __m128i k = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(_mm_srli_epi32(X, 14), I32<0x1FFu>()), I32<1>()), 1);
  const Lanes kl = Extract(k);
  const __m128i kHigh = _mm_shuffle_epi32(k, _MM_SHUFFLE(3, 2, 3, 2));
  const __m128d lnA = PowLog(_mm_unpacklo_epi32(fraction, zero), _mm_cvtepi32_pd(e32), _mm_cvtepi32_pd(k), kl.i0, kl.i1);
  const __m128d lnB = PowLog(_mm_unpackhi_epi32(fraction, zero),
                             _mm_cvtepi32_pd(_mm_shuffle_epi32(e32, _MM_SHUFFLE(3, 2, 3, 2))), _mm_cvtepi32_pd(kHigh),
                             kl.i2, kl.i3);
  return PowLn{lnA, lnB, okX};
}

// Four elements through the vector path from the logarithms of their bases; *ok gets the lane
// mask of the elements that passed.
ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 PowFrom(const PowLn& ln, __m128i Y, __m128* ok) {
  const __m128i okX = ln.okX;
  const __m128i okY = _mm_cmplt_epi32(_mm_and_si128(Y, I32<0x7FFFFFFFu>()), I32<0x7F800001u>());
  const __m128d lnA = ln.a, lnB = ln.b;
  const __m128 y = _mm_castsi128_ps(Y);
  const __m128d zA = _mm_mul_pd(_mm_cvtps_pd(y), lnA);
  const __m128d zB = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(y, y)), lnB);
  const __m128d absMask = _mm_castsi128_pd(_mm_srli_epi64(_mm_set1_epi32(-1), 1));
  const __m128d okzA = _mm_cmplt_pd(_mm_and_pd(zA, absMask), ZU_VM_F64(kZLimit));
  const __m128d okzB = _mm_cmplt_pd(_mm_and_pd(zB, absMask), ZU_VM_F64(kZLimit));
  const __m128 okZ = _mm_shuffle_ps(_mm_castpd_ps(okzA), _mm_castpd_ps(okzB), _MM_SHUFFLE(2, 0, 2, 0));
  *ok = _mm_and_ps(okZ, _mm_castsi128_ps(_mm_and_si128(okX, okY)));

  const __m128d rA = _mm_add_pd(_mm_mul_pd(zA, ZU_VM_F64(kInvLn2x128)), ZU_VM_F64(kRounder));
  const __m128d rB = _mm_add_pd(_mm_mul_pd(zB, ZU_VM_F64(kInvLn2x128)), ZU_VM_F64(kRounder));
  const __m128d nA = _mm_sub_pd(rA, ZU_VM_F64(kRounder)), nB = _mm_sub_pd(rB, ZU_VM_F64(kRounder));
  const __m128i n = _mm_castps_si128(
      _mm_shuffle_ps(_mm_castpd_ps(rA), _mm_castpd_ps(rB), _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128d tA = _mm_sub_pd(zA, _mm_mul_pd(nA, ZU_VM_F64(kLn2div128)));
  const __m128d tB = _mm_sub_pd(zB, _mm_mul_pd(nB, ZU_VM_F64(kLn2div128)));
  const __m128 t = _mm_movelh_ps(_mm_cvtpd_ps(tA), _mm_cvtpd_ps(tB));
  __m128 thi, tlo;
  GatherPairs(kPowExpTable, Extract(_mm_slli_epi32(_mm_and_si128(n, I32<127>()), 3)), &thi, &tlo);
  const __m128 scale =
      _mm_castsi128_ps(_mm_and_si128(_mm_add_epi32(_mm_slli_epi32(n, 16), I32<0x3F800000u>()), I32<0x7F800000u>()));
  const __m128 a = _mm_add_ps(tlo, t);
  __m128 b = _mm_mul_ps(t, t);
  b = _mm_mul_ps(b, ZU_VM_F32(0.5f));
  b = _mm_add_ps(b, a);
  b = _mm_mul_ps(b, thi);
  b = _mm_add_ps(b, thi);
  return _mm_mul_ps(b, scale);
}

ZU_VEC_TARGET __attribute__((always_inline)) inline __m128 PowCore(__m128i X, __m128i Y, __m128* ok) {
  return PowFrom(PowLnOf(X), Y, ok);
}

template <int L>
inline void PowSpecialElement(uint32_t x, uint32_t y, float* dst, VecStatus* status) {
  uint32_t result = kDefaultNan;
  bool error = false;
  PowSpecial(x, y, &result, &error);
  VecStore32(dst, result);
  if (error) Fail<L>(status, VmStsDomain);
}

// One element in double precision, rounded once.
template <int L>
void PowElement(const float* x, const float* y, float* dst, int32_t index, VecStatus* status) {
  const uint32_t xb = VecLoad32(x + index), yb = VecLoad32(y + index);
  const uint32_t ax = xb & 0x7FFFFFFFu, ay = yb & 0x7FFFFFFFu;
  if (ay == 0 || ay >= kPosInf || ax == 0 || ax >= kPosInf) return PowSpecialElement<L>(xb, yb, dst + index, status);
  double sign = 1.0;
  if (xb >> 31) {
    const int cls = IntegerClass(yb);
    if (cls == 0) return PowSpecialElement<L>(xb, yb, dst + index, status);
    if (cls == 2) sign = -1.0;
  }
  double v;
  double c = 0.0;
  if (ax < 0x00800000u) {
    v = double(int32_t(ax)) * 0x1p-149 * kE23;
    c = 23.0;
  } else {
    v = double(Float(ax));
  }
  const uint64_t vb = Bits(v);
  const double e = double(int(vb >> 52) - 1023);
  const int k = int((((vb >> 43) & 0x1FF) + 1) >> 1);
  const double m = Double((vb & 0xFFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
  const double mk = double(k) * (1.0 / 256) + 1.0;
  const double u = (m - mk) * kPowLogTable[k][1];
  double q = ((kC3 * u + kC2) * u) * u;
  q = q + u;
  const double h = e * kLn2 + kPowLogTable[k][0];
  const double lnx = (q + h) - c;
  const double z = double(Float(yb)) * lnx;
  double result;
  if ((Upper(z) & 0x7FFFFFFFu) > 0x4086232Bu) {
    result = z < 0 ? 0.0 : double(Float(kPosInf));
  } else {
    const double r = z * kInvLn2x128 + kRounder;
    const int32_t n = int32_t(uint32_t(Bits(r)));
    const double t = z - (r - kRounder) * kLn2div128;
    double p = ((0.16666666666666666 * t + 0.5) * t) * t;
    p = p + t;
    const double T = Double((uint64_t(int64_t((n >> 7) + 1023)) << 52) | kPowExpFraction[n & 127]);
    result = T + T * p;
  }
  VecStoreF(dst + index, float(sign * result));
}

template <int L>
ZU_VEC_TARGET VecStatus Pow(const float* x, const float* y, float* dst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!x || !y || !dst) return VecStsNullPointer;
  X87Scope x87;
  SseScope scope;
  VecStatus status = VecStsOk;
  int32_t i = 0;
  // A block whose bases all have the first base's bits takes that base's logarithm, made once
  // (the logarithm depends on the base alone: the same bits).
  const __m128i first = _mm_set1_epi32(int(VecLoad32(x)));
  const PowLn lnFirst = PowLnOf(first);
  for (; i + 8 <= length; i += 8) {
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 4));
    const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
    const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i + 4));
    const bool same =
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(x0, first), _mm_cmpeq_epi32(x1, first))) == 0xFFFF;
    __m128 ok0, ok1;
    __m128 r0 = same ? PowFrom(lnFirst, y0, &ok0) : PowCore(x0, y0, &ok0);
    asm("" : "+x"(r0), "+x"(ok0)); // one vector after the other: fewer live registers
    const __m128 r1 = same ? PowFrom(lnFirst, y1, &ok1) : PowCore(x1, y1, &ok1);
    if (_mm_movemask_ps(_mm_and_ps(ok0, ok1)) == 15) {
      _mm_storeu_ps(dst + i, r0);
      _mm_storeu_ps(dst + i + 4, r1);
    } else {
      for (int32_t k = i; k < i + 8; ++k) PowElement<L>(x, y, dst, k, &status);
    }
  }
  for (; i < length; ++i) {
    __m128 ok;
    const __m128 r = PowCore(_mm_set1_epi32(int(VecLoad32(x + i))), _mm_set1_epi32(int(VecLoad32(y + i))), &ok);
    if (_mm_movemask_ps(ok) & 1)
      VecStoreF(dst + i, Lane0(r));
    else
      PowElement<L>(x, y, dst, i, &status);
  }
  return status;
}

// ---------------------------------------------------------------------------------------
// Sine and cosine: the quadrant k = nearest(x 2/pi) in single precision, the remainder with
// pi/2 in two parts and the polynomials in double precision. Blocks holding a magnitude above
// 10000 (infinities and NaNs included) go to the table method of the element routine.

// Two lanes of the remainder and the polynomials, rounded to single precision (the low two
// lanes of the results). Tail: the sine polynomial as r + r (r2 P).
template <bool Tail>
ZU_VEC_TARGET __attribute__((always_inline)) inline void SinCosHalf(__m128d x, __m128d k, __m128* sine,
                                                                    __m128* cosine) {
  const __m128d r =
      _mm_sub_pd(_mm_add_pd(x, _mm_mul_pd(k, ZU_VM_F64(-1.5707963267923333))), _mm_mul_pd(k, ZU_VM_F64(2.5633441515945189e-12)));
  const __m128d r2 = _mm_mul_pd(r, r);
  const __m128d p = _mm_add_pd(
      ZU_VM_F64(-0.16666654612881793),
      _mm_mul_pd(r2, _mm_add_pd(ZU_VM_F64(0.0083321607615217657), _mm_mul_pd(r2, ZU_VM_F64(-0.00019515283190447318)))));
  __m128d sr;
  if constexpr (Tail)
    sr = _mm_add_pd(r, _mm_mul_pd(r, _mm_mul_pd(r2, p)));
  else
    sr = _mm_mul_pd(r, _mm_add_pd(ZU_VM_F64(1.0), _mm_mul_pd(r2, p)));
  const __m128d c = _mm_add_pd(
      ZU_VM_F64(-0.5),
      _mm_mul_pd(r2, _mm_add_pd(ZU_VM_F64(0.041666645682975567),
                                _mm_mul_pd(r2, _mm_add_pd(ZU_VM_F64(-0.0013887316254360454),
                                                          _mm_mul_pd(r2, ZU_VM_F64(2.4433157058349041e-05)))))));
  *sine = _mm_cvtpd_ps(sr);
  *cosine = _mm_cvtpd_ps(_mm_add_pd(ZU_VM_F64(1.0), _mm_mul_pd(r2, c)));
}

template <bool Tail>
ZU_VEC_TARGET __attribute__((always_inline)) inline void SinCosCore(__m128 x, __m128* sine, __m128* cosine) {
  const __m128 t = _mm_add_ps(_mm_mul_ps(x, ZU_VM_F32(0.636619747f)), ZU_VM_F32(12582912.0f));
  const __m128 kf = _mm_sub_ps(t, ZU_VM_F32(12582912.0f));
  __m128 s0, c0, s1, c1;
  SinCosHalf<Tail>(_mm_cvtps_pd(x), _mm_cvtps_pd(kf), &s0, &c0);
  SinCosHalf<Tail>(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_cvtps_pd(_mm_movehl_ps(kf, kf)), &s1, &c1);
  const __m128 sr = _mm_movelh_ps(s0, s1), cr = _mm_movelh_ps(c0, c1);
  const __m128i m = _mm_and_si128(_mm_castps_si128(t), I32<0x007FFFFFu>());
  const __m128i odd = _mm_and_si128(m, I32<1>());
  const __m128 oddMask = _mm_castsi128_ps(_mm_cmpeq_epi32(odd, I32<1>()));
  const __m128 sineFlip = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(_mm_sub_epi32(m, odd), I32<2>()), 30));
  const __m128 cosineFlip = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(_mm_add_epi32(m, odd), I32<2>()), 30));
  *sine = _mm_xor_ps(Select(oddMask, cr, sr), sineFlip);
  *cosine = _mm_xor_ps(Select(oddMask, sr, cr), cosineFlip);
}

// Widens an input for the table method. Levels 1 to 3 read a denormal as a number whatever
// the denormals-are-zero setting; levels 4 and 5 convert in the SSE unit, which obeys it.
template <int L>
inline double Widen(float x) {
  const uint32_t u = Bits(x);
  if constexpr (L <= 3) {
    if ((u & 0x7F800000u) == 0 && (u & 0x7FFFFFu)) {
      const double magnitude = double(int32_t(u & 0x7FFFFFu)) * 0x1p-149;
      return (u >> 31) ? -magnitude : magnitude;
    }
  }
  // The conversion itself, which the compiler would otherwise fold away on the way back to
  // single precision (and so lose a zeroed denormal).
  double d;
  asm("cvtss2sd %1, %0" : "=x"(d) : "x"(x));
  return d;
}

template <int L>
void SinCosElement(int32_t index, const float* src, float* sinDst, float* cosDst, VecStatus* status) {
  const float x = VecLoadF(src + index);
  if ((Bits(x) & 0x7FFFFFFFu) == kPosInf) {
    VecStore32(sinDst + index, kDefaultNan);
    VecStore32(cosDst + index, kDefaultNan);
    Fail<L>(status, VmStsDomain);
    return;
  }
  double s, c;
  sincos::SinCosDouble(Widen<L>(x), &s, &c);
  VecStoreF(sinDst + index, float(s));
  VecStoreF(cosDst + index, float(c));
}

ZU_VEC_TARGET __attribute__((always_inline)) inline __m128i SinCosOutside(__m128 x) {
  return _mm_cmpgt_epi32(_mm_and_si128(_mm_castps_si128(x), I32<0x7FFFFFFFu>()), I32<0x461C4000u>());
}

template <int L>
ZU_VEC_TARGET VecStatus SinCos(const float* src, float* sinDst, float* cosDst, int32_t length) {
  if (length <= 0) return VecStsBadLength;
  if (!src || !sinDst || !cosDst) return VecStsNullPointer;
  X87Scope x87;
  SseScope scope;
  VecStatus status = VecStsOk;
  int32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const __m128 x0 = _mm_loadu_ps(src + i), x1 = _mm_loadu_ps(src + i + 4);
    __m128 s0, c0, s1, c1;
    SinCosCore<false>(x0, &s0, &c0);
    SinCosCore<false>(x1, &s1, &c1);
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(SinCosOutside(x0), SinCosOutside(x1)))) == 0) {
      _mm_storeu_ps(sinDst + i, s0);
      _mm_storeu_ps(sinDst + i + 4, s1);
      _mm_storeu_ps(cosDst + i, c0);
      _mm_storeu_ps(cosDst + i + 4, c1);
    } else {
      for (int32_t k = i; k < i + 8; ++k) SinCosElement<L>(k, src, sinDst, cosDst, &status);
    }
  }
  for (; i < length; ++i) {
    const __m128 x = _mm_set1_ps(VecLoadF(src + i));
    if (_mm_movemask_ps(_mm_castsi128_ps(SinCosOutside(x))) & 1) {
      SinCosElement<L>(i, src, sinDst, cosDst, &status);
      continue;
    }
    __m128 s, c;
    SinCosCore<true>(_mm_and_ps(x, MaskF<0x7FFFFFFFu>()), &s, &c);
    s = _mm_xor_ps(s, _mm_and_ps(x, MaskF<0x80000000u>()));
    VecStoreF(sinDst + i, Lane0(s));
    VecStoreF(cosDst + i, Lane0(c));
  }
  return status;
}

template <int L>
int32_t SinCosReduceLarge(double x, double* remainder) {
  X87Scope x87;
  SseScope scope;
  return sincos::ReduceLarge(x, remainder);
}

template <int L>
constexpr VmRow MakeRow(void (*signal)(int32_t)) {
  return VmRow{Sqrt<L>, Log10<L>, Pow<L>, signal, SinCos<L>, SinCosReduceLarge<L>};
}

} // namespace vmsimd
} // namespace

#undef ZU_VM_F32
#undef ZU_VM_F64
