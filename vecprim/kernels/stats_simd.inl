// The statistics kernels of the SIMD levels, written once and compiled by each level's file
// (stats_sse2.cpp ... stats_avx.cpp) for its own instruction set. The level file defines
// ZU_KERNEL_TARGET (its function attribute, empty for SSE2) and instantiates with L:
//   L = 1  SSE2: misaligned dot products in steps of 8 or 12
//   L = 2  SSE3: prefetching maximum, misaligned dot products with unaligned loads
//   L = 3  SSSE3, also serving SSE4.1 and AVX: misaligned dot-product operands assembled
//          from aligned loads with PALIGNR
// The order in which elements meet in the lanes is part of each result (NaNs, the sign of
// a zero maximum, the rounding of partial sums), so every loop below keeps it exactly.

#ifndef ZU_KERNEL_TARGET
#error "Define ZU_KERNEL_TARGET before including stats_simd.inl"
#endif

#include <emmintrin.h>
#include <pmmintrin.h>
#include <tmmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "vecprim/VecInternal.h"
#include "vecprim/array/VecArrayChecks.h"
#include "vecprim/kernels/stats_levels.h"

namespace {
namespace stats {

// M(a, b) = a > b ? a : b and N(a, b) = a < b ? a : b, lane by lane: the operand order of
// MAXPS / MINPS, so a NaN on either side yields b.
ZU_KERNEL_TARGET inline __m128 M(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
ZU_KERNEL_TARGET inline __m128 N(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
ZU_KERNEL_TARGET inline __m128 M1(__m128 a, __m128 b) { return _mm_max_ss(a, b); }
ZU_KERNEL_TARGET inline __m128 N1(__m128 a, __m128 b) { return _mm_min_ss(a, b); }

template <int K>
ZU_KERNEL_TARGET inline __m128 Spread(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K));
}

template <int L>
ZU_KERNEL_TARGET void MaxKernel(const float* x, int32_t n, float* out) {
  __m128 lanes = _mm_set1_ps(VecLoadF(x));
  __m128 r;
  uint32_t left = uint32_t(n);
  const float* p = x;
  if (VecAddr(p) & 3) {
    for (; left >= 4; left -= 4, p += 4) lanes = M(lanes, _mm_loadu_ps(p));
    goto fold_lanes;
  }
  while (VecAddr(p) & 15) {
    lanes = M1(lanes, _mm_set_ss(VecLoadF(p)));
    ++p;
    if (--left == 0) {
      _mm_store_ss(out, lanes);
      return;
    }
  }
  if (VecAddr(p) & 16) {
    if (left < 4) {
      r = lanes;
      goto tail;
    }
    lanes = M(lanes, _mm_load_ps(p));
    p += 4;
    left -= 4;
    if (left == 0) goto fold_lanes;
  }
  {
    __m128 a = lanes, b = lanes, c = lanes, d = lanes;
    for (; left >= 16; left -= 16, p += 16) {
      if constexpr (L >= 2) _mm_prefetch(reinterpret_cast<const char*>(p) + 128, _MM_HINT_T0);
      a = M(a, _mm_load_ps(p));
      b = M(b, _mm_load_ps(p + 4));
      c = M(c, _mm_load_ps(p + 8));
      d = M(d, _mm_load_ps(p + 12));
    }
    lanes = M(M(a, c), M(b, d));
    for (; left >= 4; left -= 4, p += 4) lanes = M(lanes, _mm_load_ps(p));
  }
fold_lanes:
  r = M(M(lanes, Spread<2>(lanes)), M(Spread<1>(lanes), Spread<3>(lanes)));
tail:
  for (; left; --left, ++p) r = M1(r, _mm_set_ss(VecLoadF(p)));
  _mm_store_ss(out, r);
}

template <int L>
ZU_KERNEL_TARGET void MinMaxKernel(const float* x, int32_t n, float* outMin, float* outMax) {
  __m128 hi = _mm_set1_ps(VecLoadF(x));
  __m128 lo = hi;
  uint32_t left = uint32_t(n);
  const float* p = x;
  if ((VecAddr(p) & 15) == 0) {
    for (; left >= 8; left -= 8, p += 8) {
      const __m128 g0 = _mm_load_ps(p), g1 = _mm_load_ps(p + 4);
      hi = M(hi, g0);
      lo = N(lo, g0);
      hi = M(hi, g1);
      lo = N(lo, g1);
    }
  } else {
    for (; left >= 8; left -= 8, p += 8) {
      const __m128 g0 = _mm_loadu_ps(p), g1 = _mm_loadu_ps(p + 4);
      hi = M(hi, g0);
      lo = N(lo, g0);
      hi = M(hi, g1);
      lo = N(lo, g1);
    }
  }
  for (; left; --left, ++p) {
    const __m128 v = _mm_set_ss(VecLoadF(p));
    hi = M1(hi, v);
    lo = N1(lo, v);
  }
  const __m128 mx = M(M(Spread<3>(hi), Spread<1>(hi)), M(Spread<2>(hi), hi));
  const __m128 mn = N(N(Spread<3>(lo), Spread<1>(lo)), N(Spread<2>(lo), lo));
  _mm_store_ss(outMin, mn);
  _mm_store_ss(outMax, mx);
}

// ---------------------------------------------------------------------------------------
// Dot product: four accumulators of four lanes; each product and each sum rounded to float.

struct Acc {
  __m128 a0, a1, a2, a3;
};

ZU_KERNEL_TARGET inline __m128 Prod(const float* a, const float* b, bool aAligned, bool bAligned) {
  const __m128 va = aAligned ? _mm_load_ps(a) : _mm_loadu_ps(a);
  const __m128 vb = bAligned ? _mm_load_ps(b) : _mm_loadu_ps(b);
  return _mm_mul_ps(va, vb);
}

// A single product into lane 0 of A0.
ZU_KERNEL_TARGET inline void Single(Acc& acc, const float* a, const float* b) {
  acc.a0 = _mm_add_ss(acc.a0, _mm_set_ss(VecLoadF(a) * VecLoadF(b)));
}

// The remainder: pairs into lanes 0 and 1 of A0, then a last single into lane 0.
ZU_KERNEL_TARGET inline void Remainder(Acc& acc, const float*& a, const float*& b, uint32_t& left) {
  for (; left >= 2; left -= 2, a += 2, b += 2) {
    const __m128 va = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
    const __m128 vb = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    const __m128 pr = _mm_mul_ps(va, vb);
    // Lanes 2 and 3 of the loads are 0, so those lanes of A0 add +0 and keep their value.
    acc.a0 = _mm_add_ps(acc.a0, _mm_movelh_ps(pr, _mm_setzero_ps()));
  }
  if (left) {
    Single(acc, a, b);
    ++a, ++b, --left;
  }
}

// Blocks of sixteen products, four into each accumulator, with the given load kinds.
ZU_KERNEL_TARGET inline void Main16(Acc& acc, const float*& a, const float*& b, uint32_t& left, bool aAl, bool bAl) {
  for (; left >= 16; left -= 16, a += 16, b += 16) {
    acc.a0 = _mm_add_ps(acc.a0, Prod(a, b, aAl, bAl));
    acc.a1 = _mm_add_ps(acc.a1, Prod(a + 4, b + 4, aAl, bAl));
    acc.a2 = _mm_add_ps(acc.a2, Prod(a + 8, b + 8, aAl, bAl));
    acc.a3 = _mm_add_ps(acc.a3, Prod(a + 12, b + 12, aAl, bAl));
  }
}

ZU_KERNEL_TARGET inline float Reduce(const Acc& acc) {
  const __m128 v = _mm_add_ps(_mm_add_ps(acc.a0, acc.a1), _mm_add_ps(acc.a2, acc.a3));
  const __m128 s13 = _mm_add_ss(Spread<1>(v), Spread<3>(v));
  const __m128 s02 = _mm_add_ss(v, Spread<2>(v));
  return _mm_cvtss_f32(_mm_add_ss(s13, s02));
}

inline bool Aligned16(const float* p) { return (VecAddr(p) & 15) == 0; }
inline bool Aligned4(const float* p) { return (VecAddr(p) & 3) == 0; }

// Peels single products until *peel is 16-byte aligned or nothing remains (a pointer off
// the 4-byte grid never gets there, so then every element is peeled).
ZU_KERNEL_TARGET inline void Peel(Acc& acc, const float*& a, const float*& b, uint32_t& left, bool alignA) {
  while (left && !Aligned16(alignA ? a : b)) {
    Single(acc, a, b);
    ++a, ++b, --left;
  }
}

// Steps of twelve (A0, A1, A2) where `al` is aligned and `un` lies Shift bytes past a
// 16-byte boundary: the misaligned operand is assembled from aligned loads.
template <int Shift>
ZU_KERNEL_TARGET inline void Steps12Align(Acc& acc, const float*& al, const float*& un, uint32_t& left) {
  const __m128i* q = reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(un) - Shift);
  __m128i prev = _mm_load_si128(q);
  for (; left >= 16; left -= 12, al += 12, un += 12) {
    const __m128i v1 = _mm_load_si128(q + 1), v2 = _mm_load_si128(q + 2), v3 = _mm_load_si128(q + 3);
    const __m128 u0 = _mm_castsi128_ps(_mm_alignr_epi8(v1, prev, Shift));
    const __m128 u1 = _mm_castsi128_ps(_mm_alignr_epi8(v2, v1, Shift));
    const __m128 u2 = _mm_castsi128_ps(_mm_alignr_epi8(v3, v2, Shift));
    acc.a0 = _mm_add_ps(acc.a0, _mm_mul_ps(_mm_load_ps(al), u0));
    acc.a1 = _mm_add_ps(acc.a1, _mm_mul_ps(_mm_load_ps(al + 4), u1));
    acc.a2 = _mm_add_ps(acc.a2, _mm_mul_ps(_mm_load_ps(al + 8), u2));
    prev = v3;
    q += 3;
  }
}

template <int L>
ZU_KERNEL_TARGET void DotKernel(const float* a, const float* b, int32_t n, float* out) {
  uint32_t left = uint32_t(n);
  if (left <= 15) {
    float s0 = 0.0f, s1 = 0.0f;
    uint32_t i = 0;
    for (; left - i >= 2; i += 2) {
      s0 = s0 + VecLoadF(a + i) * VecLoadF(b + i);
      s1 = s1 + VecLoadF(a + i + 1) * VecLoadF(b + i + 1);
    }
    float t = s1;
    if (left & 1) t = t + VecLoadF(a + left - 1) * VecLoadF(b + left - 1);
    VecStoreF(out, t + s0);
    return;
  }
  Acc acc{_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
  if (Aligned16(a) && Aligned16(b)) {
    Main16(acc, a, b, left, true, true);
    Remainder(acc, a, b, left);
    VecStoreF(out, Reduce(acc));
    return;
  }
  if constexpr (L <= 2) {
    const bool alignA = !Aligned4(b) && Aligned4(a);
    Peel(acc, a, b, left, alignA);
    const float* other = alignA ? b : a;
    if (Aligned16(other)) {
      Main16(acc, a, b, left, true, true);
    } else if constexpr (L == 2) {
      Main16(acc, a, b, left, alignA, !alignA);
    } else {
      const uintptr_t off = VecAddr(other) & 15;
      if (off == 4 || off == 12) {
        for (; left >= 8; left -= 8, a += 8, b += 8) {
          acc.a0 = _mm_add_ps(acc.a0, Prod(a, b, false, false));
          acc.a1 = _mm_add_ps(acc.a1, Prod(a + 4, b + 4, false, false));
        }
      } else {
        for (; left >= 12; left -= 12, a += 12, b += 12) {
          acc.a0 = _mm_add_ps(acc.a0, Prod(a, b, false, false));
          acc.a1 = _mm_add_ps(acc.a1, Prod(a + 4, b + 4, false, false));
          acc.a2 = _mm_add_ps(acc.a2, Prod(a + 8, b + 8, false, false));
        }
      }
    }
    Remainder(acc, a, b, left);
  } else {
    if (!Aligned4(a) || !Aligned4(b)) {
      Remainder(acc, a, b, left);
      VecStoreF(out, Reduce(acc));
      return;
    }
    // The aligned operand leads; with neither aligned, b is peeled to its boundary.
    const bool alignA = !Aligned16(b) && Aligned16(a);
    if (!alignA && !Aligned16(b)) Peel(acc, a, b, left, false);
    if (Aligned16(a) && Aligned16(b)) {
      Main16(acc, a, b, left, true, true);
    } else if (left >= 4) {
      acc.a0 = _mm_add_ps(acc.a0, Prod(a, b, alignA, !alignA));
      a += 4, b += 4, left -= 4;
      const float*& al = alignA ? a : b;
      const float*& un = alignA ? b : a;
      // Both advance together; the references keep a and b in step.
      switch (VecAddr(un) & 15) {
        case 4: Steps12Align<4>(acc, al, un, left); break;
        case 8: Steps12Align<8>(acc, al, un, left); break;
        default: Steps12Align<12>(acc, al, un, left); break;
      }
    }
    Remainder(acc, a, b, left);
  }
  VecStoreF(out, Reduce(acc));
}

template <int L>
ZU_KERNEL_TARGET VecStatus Max(const float* src, int32_t n, float* max) {
  if (VecStatus s = VecCheck(n, src, max)) return s;
  MaxKernel<L>(src, n, max);
  return VecStsOk;
}

template <int L>
ZU_KERNEL_TARGET VecStatus MinMax(const float* src, int32_t n, float* min, float* max) {
  if (VecStatus s = VecCheck(n, src, min, max)) return s;
  MinMaxKernel<L>(src, n, min, max);
  return VecStsOk;
}

template <int L>
ZU_KERNEL_TARGET VecStatus DotProduct(const float* a, const float* b, int32_t n, float* result) {
  if (VecStatus s = VecCheck(n, a, b, result)) return s;
  DotKernel<L>(a, b, n, result);
  return VecStsOk;
}

}  // namespace stats
}  // namespace
