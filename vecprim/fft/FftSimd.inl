// The real FFT of the vector levels, written once and compiled by each level's file
// (FftSse2.cpp ... FftAvx.cpp) for its own instruction set. The level file defines
// ZU_FFT_TARGET (its function attribute, empty for SSE2) and instantiates with Lv (1 SSE2 ..
// 5 AVX). Every level uses SSE2 arithmetic only, so the levels that run the same stages give
// the same bits; they differ in where the large path starts, in the cache blocks of the
// middle stages and, at SSE2, in the first pass of odd orders.
//
// Between passes the complex data lie in split blocks: 32 bytes hold the real parts of four
// consecutive points, then their imaginary parts.

#ifndef ZU_FFT_TARGET
#error "Define ZU_FFT_TARGET before including FftSimd.inl"
#endif

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstring>

#include "vecprim/VecMemory.h"
#include "vecprim/array/VecArrayLevels.h"
#include "vecprim/fft/FftInternal.h"
#include "vecprim/fft/FftLevels.h"

namespace {
namespace fftsimd {

template <int Lv>
struct Level {
  static constexpr int32_t large = Lv == 1 ? 16 : Lv == 2 ? 17 : 18;          // large path from this c
  static constexpr int64_t block = Lv == 1 ? 0 : Lv == 2 ? 1024 : 2048;       // cache block of the stages
  static constexpr bool sse2Odd = Lv == 1;                                     // 8-point first pass, odd c
  static const FftLevelPlan& Plan() {
    return Lv == 1 ? FftPlanSse2 : Lv == 2 ? FftPlanSse3 : Lv == 3 ? FftPlanSsse3 : FftPlanAvx;
  }
};

inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

struct Cx {
  float re, im;
};
inline Cx Ld(const float* p) { return {p[0], p[1]}; }
inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }


// ---- Four lanes ------------------------------------------------------------------------

struct V {
  __m128 re, im;
};

ZU_FFT_TARGET inline V LoadBlock(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
// A value held in a register: the compiler copies it there instead of reading its memory
// again for each use (the two-operand forms consume their destination).
ZU_FFT_TARGET inline __m128 Held(__m128 v) {
  __asm__("" : "+x"(v));
  return v;
}
ZU_FFT_TARGET inline __m128 LoadHeld(const float* p) { return Held(_mm_load_ps(p)); }
ZU_FFT_TARGET inline V LoadBlockHeld(const float* p) { return {LoadHeld(p), LoadHeld(p + 4)}; }
ZU_FFT_TARGET inline void StoreBlock(float* p, V v) {
  _mm_store_ps(p, v.re);
  _mm_store_ps(p + 4, v.im);
}
ZU_FFT_TARGET inline void StoreBlockU(float* p, V v) {
  _mm_storeu_ps(p, v.re);
  _mm_storeu_ps(p + 4, v.im);
}
// Four points interleaved (real, imaginary) at p.
ZU_FFT_TARGET inline void StoreInterleaved(float* p, V v) {
  _mm_storeu_ps(p, _mm_unpacklo_ps(v.re, v.im));
  _mm_storeu_ps(p + 4, _mm_unpackhi_ps(v.re, v.im));
}
ZU_FFT_TARGET inline V Add(V a, V b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
ZU_FFT_TARGET inline V Sub(V a, V b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
// b times w (forward) or times the conjugate of w (inverse).
template <bool Fwd>
ZU_FFT_TARGET inline V Mul(V b, __m128 wr, __m128 wi) {
  if (Fwd)
    return {_mm_sub_ps(_mm_mul_ps(b.re, wr), _mm_mul_ps(b.im, wi)), _mm_add_ps(_mm_mul_ps(b.im, wr), _mm_mul_ps(b.re, wi))};
  return {_mm_add_ps(_mm_mul_ps(b.re, wr), _mm_mul_ps(b.im, wi)), _mm_sub_ps(_mm_mul_ps(b.im, wr), _mm_mul_ps(b.re, wi))};
}
// v - i*d and v + i*d (forward); swapped for the inverse.
template <bool Fwd>
ZU_FFT_TARGET inline V MinusI(V v, V d) {
  if (Fwd) return {_mm_add_ps(v.re, d.im), _mm_sub_ps(v.im, d.re)};
  return {_mm_sub_ps(v.re, d.im), _mm_add_ps(v.im, d.re)};
}
template <bool Fwd>
ZU_FFT_TARGET inline V PlusI(V v, V d) {
  return MinusI<!Fwd>(v, d);
}

enum class Out { Split, Interleaved };

// One radix-4 stage of length L over `count` points in split blocks at w; the stage's
// twiddle blocks at tw (24 floats per four k, restarting for every group). The results go
// back to w, or to dst (split or interleaved) for the last stage.
template <bool Fwd>
ZU_FFT_TARGET void Radix4Stage(float* w, int64_t count, int64_t L, const float* __restrict tw, float* dst, Out out) {
  const int64_t q = L / 4;
  if (L == 16 && !dst) {
    // One twiddle block serves every group.
    const __m128 w1r = _mm_load_ps(tw), w1i = _mm_load_ps(tw + 4), w2r = _mm_load_ps(tw + 8),
                 w2i = _mm_load_ps(tw + 12), w3r = _mm_load_ps(tw + 16), w3i = _mm_load_ps(tw + 20);
    for (int64_t g = 0; g < count; g += 16) {
      float* p0 = w + 2 * g;
      const V b0 = LoadBlock(p0), b1 = LoadBlock(p0 + 8), b2 = LoadBlock(p0 + 16), b3 = LoadBlock(p0 + 24);
      const V B1 = Mul<Fwd>(b1, w2r, w2i), B2 = Mul<Fwd>(b2, w1r, w1i), B3 = Mul<Fwd>(b3, w3r, w3i);
      const V s = Add(B2, B3), d = Sub(B2, B3), u = Add(b0, B1), v = Sub(b0, B1);
      StoreBlock(p0, Add(u, s));
      StoreBlock(p0 + 8, MinusI<Fwd>(v, d));
      StoreBlock(p0 + 16, Sub(u, s));
      StoreBlock(p0 + 24, PlusI<Fwd>(v, d));
    }
    return;
  }
  for (int64_t g = 0; g < count; g += L)
    for (int64_t k = 0; k < q; k += 4) {
      const float* t = tw + 6 * k;
      float* p0 = w + 2 * (g + k);
      const V b0 = LoadBlock(p0), b1 = LoadBlockHeld(p0 + 2 * q), b2 = LoadBlockHeld(p0 + 4 * q),
              b3 = LoadBlockHeld(p0 + 6 * q);
      const V B1 = Mul<Fwd>(b1, LoadHeld(t + 8), LoadHeld(t + 12));
      const V B2 = Mul<Fwd>(b2, LoadHeld(t), LoadHeld(t + 4));
      const V B3 = Mul<Fwd>(b3, LoadHeld(t + 16), LoadHeld(t + 20));
      const V s = Add(B2, B3), d = Sub(B2, B3), u = Add(b0, B1), v = Sub(b0, B1);
      const V y0 = Add(u, s), y2 = Sub(u, s), y1 = MinusI<Fwd>(v, d), y3 = PlusI<Fwd>(v, d);
      if (!dst) {
        StoreBlock(p0, y0);
        StoreBlock(p0 + 2 * q, y1);
        StoreBlock(p0 + 4 * q, y2);
        StoreBlock(p0 + 6 * q, y3);
      } else {
        float* o = dst + 2 * (g + k);
        if (out == Out::Interleaved) {
          StoreInterleaved(o, y0);
          StoreInterleaved(o + 2 * q, y1);
          StoreInterleaved(o + 4 * q, y2);
          StoreInterleaved(o + 6 * q, y3);
        } else {
          StoreBlockU(o, y0);
          StoreBlockU(o + 2 * q, y1);
          StoreBlockU(o + 4 * q, y2);
          StoreBlockU(o + 6 * q, y3);
        }
      }
    }
}

// The butterfly of one radix-4 stage on four blocks, legs 1 .. 3 times the twiddles at t.
template <bool Fwd>
ZU_FFT_TARGET inline void Butterfly4(V b0, V b1, V b2, V b3, const float* t, V* y) {
  const V B1 = Mul<Fwd>(b1, LoadHeld(t + 8), LoadHeld(t + 12));
  const V B2 = Mul<Fwd>(b2, LoadHeld(t), LoadHeld(t + 4));
  const V B3 = Mul<Fwd>(b3, LoadHeld(t + 16), LoadHeld(t + 20));
  const V s = Add(B2, B3), d = Sub(B2, B3), u = Add(b0, B1), v = Sub(b0, B1);
  y[0] = Add(u, s);
  y[2] = Sub(u, s);
  y[1] = MinusI<Fwd>(v, d);
  y[3] = PlusI<Fwd>(v, d);
}

// The radix-4 stages of length L and 4L in one pass over the data: the sixteen points
// k + jL/4 + sL of a group of 4L take part in both stages and nothing else, so they stay in
// registers (and the stack) between them. Each point gets the operations of the two stages
// in their order.
template <bool Fwd>
ZU_FFT_TARGET void Radix16Pass(float* w, int64_t count, int64_t L, const float* __restrict t1,
                               const float* __restrict t2) {
  const int64_t q = L / 4;
  for (int64_t g = 0; g < count; g += 4 * L)
    for (int64_t k = 0; k < q; k += 4) {
      float* p0 = w + 2 * (g + k);
      V y[4][4];  // y[s][j]: stage L's output j of its group s
#pragma GCC unroll 4
      for (int s = 0; s < 4; ++s) {
        float* ps = p0 + 2 * s * L;
        Butterfly4<Fwd>(LoadBlock(ps), LoadBlockHeld(ps + 2 * q), LoadBlockHeld(ps + 4 * q), LoadBlockHeld(ps + 6 * q),
                        t1 + 6 * k, y[s]);
      }
#pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) {
        V z[4];
        Butterfly4<Fwd>(y[0][j], y[1][j], y[2][j], y[3][j], t2 + 6 * (k + j * q), z);
        float* pj = p0 + 2 * j * q;
        StoreBlock(pj, z[0]);
        StoreBlock(pj + 2 * L, z[1]);
        StoreBlock(pj + 4 * L, z[2]);
        StoreBlock(pj + 6 * L, z[3]);
      }
    }
}

// The radix-2 stage of length n (odd orders): 8 floats of twiddles per four k.
template <bool Fwd>
ZU_FFT_TARGET void Radix2Stage(float* w, int64_t n, const float* tw, float* dst, Out out) {
  const int64_t h = n / 2;
  for (int64_t k = 0; k < h; k += 4) {
    const float* t = tw + 2 * k;
    float* p0 = w + 2 * k;
    const V a = LoadBlock(p0), b = LoadBlock(p0 + 2 * h);
    const V tb = Mul<Fwd>(b, _mm_load_ps(t), _mm_load_ps(t + 4));
    const V y0 = Add(a, tb), y1 = Sub(a, tb);
    float* o = (dst ? dst : w) + 2 * k;
    if (!dst) {
      StoreBlock(o, y0);
      StoreBlock(o + 2 * h, y1);
    } else if (out == Out::Interleaved) {
      StoreInterleaved(o, y0);
      StoreInterleaved(o + 2 * h, y1);
    } else {
      StoreBlockU(o, y0);
      StoreBlockU(o + 2 * h, y1);
    }
  }
}

// SSE2, odd orders: blocks P and Q (two 4-point transforms) become one 8-point transform.
template <bool Fwd>
ZU_FFT_TARGET inline void EightCombine(float* w) {
  const float h = 0.70710683f; // one unit above the nearest float to sqrt(1/2)
  const V P = LoadBlock(w), Q = LoadBlock(w + 8);
  const V t = Mul<Fwd>(Q, _mm_setr_ps(1.0f, h, 0.0f, -h), _mm_setr_ps(0.0f, -h, -1.0f, -h));
  StoreBlock(w, Add(P, t));
  StoreBlock(w + 8, Sub(P, t));
}

// Four interleaved points at p (any alignment) as one block of lanes.
ZU_FFT_TARGET inline V LoadPoints(const float* p) {
  const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
  return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

// The 4-point transform of bit-reversed (A, B, C, D), one transform per lane.
template <bool Fwd>
ZU_FFT_TARGET inline void FourLanes(V A, V B, V C, V D, V* y) {
  const V apb = Add(A, B), amb = Sub(A, B), cpd = Add(C, D), cmd = Sub(C, D);
  y[0] = Add(apb, cpd);
  y[1] = MinusI<Fwd>(amb, cmd);
  y[2] = Sub(apb, cpd);
  y[3] = PlusI<Fwd>(amb, cmd);
}

// Lane e of y[0..3] is the transform of group e: transposed into four split blocks.
ZU_FFT_TARGET inline void StoreGroups(V* y, float* g0, float* g1, float* g2, float* g3) {
  __m128 r0 = y[0].re, r1 = y[1].re, r2 = y[2].re, r3 = y[3].re;
  __m128 i0 = y[0].im, i1 = y[1].im, i2 = y[2].im, i3 = y[3].im;
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  _MM_TRANSPOSE4_PS(i0, i1, i2, i3);
  StoreBlock(g0, {r0, i0});
  StoreBlock(g1, {r1, i1});
  StoreBlock(g2, {r2, i2});
  StoreBlock(g3, {r3, i3});
}

// The complex DFT of n = 2^c points. With a bit-reverse table the first pass gathers from
// src in bit-reversed order; without one src is already permuted. The stages run in the
// work area wk (split blocks), the last one writes dst.
template <int Lv, bool Fwd>
ZU_FFT_TARGET void Transform(const float* src, float* dst, int32_t c, const float* tw, const int32_t* table, float* wk,
                             Out out) {
  const int64_t n = int64_t(1) << c;
  const bool eightFirst = Level<Lv>::sse2Odd && (c & 1);
  // First pass: the stage of length 4 (or 8), four groups at a time.
  if (table) {
    // Four adjacent points r .. r + 3 of each quarter (r = 4j) belong to the groups m0,
    // m0 + n/8, m0 + n/16 and m0 + 3n/16, m0 = rev_(c-4)(j) = table[j] / 8.
    const int64_t q = n / 4;
    for (int64_t j = 0; j < n / 16; ++j) {
      const float* p = src + 8 * j;
      const V A = LoadPoints(p), C = LoadPoints(p + 2 * q), B = LoadPoints(p + 4 * q), D = LoadPoints(p + 6 * q);
      V y[4];
      FourLanes<Fwd>(A, B, C, D, y);
      const int64_t m0 = table[j] / 8;
      StoreGroups(y, wk + 8 * m0, wk + 8 * (m0 + n / 8), wk + 8 * (m0 + n / 16), wk + 8 * (m0 + 3 * n / 16));
    }
  } else {
    for (int64_t m = 0; m < n / 4; m += 4) {
      // Groups m .. m + 3: lane e of A, B, C, D holds point 4(m + e) + 0 .. 3.
      const float* p = src + 8 * m;
      V g[4] = {LoadPoints(p), LoadPoints(p + 8), LoadPoints(p + 16), LoadPoints(p + 24)};
      _MM_TRANSPOSE4_PS(g[0].re, g[1].re, g[2].re, g[3].re);
      _MM_TRANSPOSE4_PS(g[0].im, g[1].im, g[2].im, g[3].im);
      V y[4];
      FourLanes<Fwd>(g[0], g[1], g[2], g[3], y);
      float* w = wk + 8 * m;
      StoreGroups(y, w, w + 8, w + 16, w + 24);
    }
  }
  int64_t L = 16;
  if (eightFirst) {
    for (int64_t m = 0; m < n / 4; m += 2) EightCombine<Fwd>(wk + 8 * m);
    L = 32;
  }
  // Radix-4 stages up to the last one; the last is of length n (even c, or SSE2), else the
  // radix-2 stage of length n follows the radix-4 stages.
  const bool radix2Last = !Level<Lv>::sse2Odd && (c & 1);
  const int64_t lastRadix4 = radix2Last ? n / 2 : n;
  // The stages before the last run in place; those up to 1024 points block by block so that
  // they stay in the cache.
  const int64_t middleEnd = radix2Last ? lastRadix4 : lastRadix4 / 4;
  const int64_t block = Level<Lv>::block && n > Level<Lv>::block ? Level<Lv>::block : n;
  const int64_t blockedTop = block < n ? std::min<int64_t>(middleEnd, std::min<int64_t>(block, 1024)) : 0;
  const float* t = tw;
  if (blockedTop >= L) {
    const float* tb = t;
    int64_t len = L;
    for (int64_t base = 0; base < n; base += block) {
      tb = t;
      for (len = L; len <= blockedTop; len *= 4) {
        if (4 * len <= blockedTop) {
          Radix16Pass<Fwd>(wk + 2 * base, block, len, tb, tb + 6 * (len / 4));
          tb += 6 * (len / 4) + 6 * len;
          len *= 4;
          continue;
        }
        Radix4Stage<Fwd>(wk + 2 * base, block, len, tb, nullptr, Out::Split);
        tb += 6 * (len / 4);
      }
    }
    t = tb;
    L = len;
  }
  for (; L <= middleEnd; L *= 4) {
    if (4 * L <= middleEnd) {
      Radix16Pass<Fwd>(wk, n, L, t, t + 6 * (L / 4));
      t += 6 * (L / 4) + 6 * L;
      L *= 4;
      continue;
    }
    Radix4Stage<Fwd>(wk, n, L, t, nullptr, Out::Split);
    t += 6 * (L / 4);
  }
  if (radix2Last) Radix2Stage<Fwd>(wk, n, t, dst, out);
  else Radix4Stage<Fwd>(wk, n, n, t, dst, out);
}


// ---- Bit reversal ------------------------------------------------------------------------

constexpr int kRev2[4] = {0, 2, 1, 3};

inline void CopyPoint(const float* s, float* d) { std::memcpy(d, s, 8); }
inline void SwapPoint(float* data, int64_t a, int64_t b) {
  float t[2];
  std::memcpy(t, data + 2 * a, 8);
  std::memcpy(data + 2 * a, data + 2 * b, 8);
  std::memcpy(data + 2 * b, t, 8);
}

// Tile j: the four runs of four points at r*n/4 + 4j (r = 0 .. 3). Point (r, t) of tile j
// belongs at (rev2(t), rev2(r)) of its partner tile.
inline void LoadTile(const float* data, int64_t n, int64_t j, float* tile) {
  for (int r = 0; r < 4; ++r) std::memcpy(tile + 8 * r, data + 2 * (r * (n / 4) + 4 * j), 32);
}
inline void StoreTileTransposed(const float* tile, float* data, int64_t n, int64_t j) {
  for (int r = 0; r < 4; ++r)
    for (int t = 0; t < 4; ++t) CopyPoint(tile + 8 * r + 2 * t, data + 2 * (kRev2[t] * (n / 4) + 4 * j + kRev2[r]));
}

void BitReverseInPlace(float* data, int32_t n, const int32_t* table) {
  if (n == 8) {
    SwapPoint(data, 1, 4);
    SwapPoint(data, 3, 6);
    return;
  }
  float a[32], b[32];
  for (int64_t j = n / 16 - 1; j >= 0; --j) {
    const int64_t partner = table[j] / 8;
    if (partner < j) continue;
    LoadTile(data, n, j, a);
    if (partner == j) {
      StoreTileTransposed(a, data, n, j);
    } else {
      LoadTile(data, n, partner, b);
      StoreTileTransposed(a, data, n, partner);
      StoreTileTransposed(b, data, n, j);
    }
  }
}

void BitReverseCopy(const float* src, float* dst, int32_t n, const int32_t* table) {
  if (n == 8) {
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int k = 0; k < 8; ++k) CopyPoint(src + 2 * order[k], dst + 2 * k);
    return;
  }
  float a[32];
  for (int64_t j = n / 16 - 1; j >= 0; --j) {
    LoadTile(src, n, j, a);
    StoreTileTransposed(a, dst, n, table[j] / 8);
  }
}

void BitReverseSwapList(float* data, int32_t n, const int32_t* list) {
  if (n < 4) return;
  const int64_t h = n / 2;
  size_t i = 0;
  for (; list[i] > 0; i += 2) {
    const int64_t A = list[i] / 2, B = list[i + 1] / 2;
    SwapPoint(data, A, B);
    SwapPoint(data, A + 1, B + h);
    SwapPoint(data, A + h, B + 1);
    SwapPoint(data, A + h + 1, B + h + 1);
  }
  do {
    const int64_t A = list[i] / 2;
    SwapPoint(data, A + 1, A + h);
    ++i;
  } while (list[i] != 0);
}

// ---- Middle orders -----------------------------------------------------------------------

template <int Lv, bool Fwd>
ZU_FFT_TARGET void ComplexWhole(const float* src, float* dst, int32_t n, const float* tw, const int32_t* table,
                                float* work) {
  float* wk = dst != src && Aligned16(dst) ? dst : work;
  int32_t c = 0;
  while ((1 << c) < n) ++c;
  Transform<Lv, Fwd>(src, dst, c, tw, table, wk, Out::Interleaved);
}

template <int Lv, bool Fwd>
ZU_FFT_TARGET void ComplexFromPermuted(float* data, int32_t n, const float* tw, float* work, int32_t final) {
  float* wk = Aligned16(data) ? data : work;
  int32_t c = 0;
  while ((1 << c) < n) ++c;
  Transform<Lv, Fwd>(data, data, c, tw, nullptr, wk, final == 1 ? Out::Interleaved : Out::Split);
}

// ---- Split passes ------------------------------------------------------------------------

// Lane of k inside its table group: the groups hold k = 4j+2, 4j+1, 4j+4, 4j+3.
inline int64_t SplitSlot(int64_t k) {
  const int64_t j = (k - 1) >> 2, lane = ((k - 1) & 3) ^ 1;
  return 8 * j + lane;
}

inline float FlipSign(float x) {
  uint32_t u;
  std::memcpy(&u, &x, 4);
  u ^= 0x80000000u;
  std::memcpy(&x, &u, 4);
  return x;
}

ZU_FFT_TARGET inline __m128 Reverse(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
// Table lanes k = 4j+2, 4j+1, 4j+4, 4j+3 into natural order.
ZU_FFT_TARGET inline __m128 Natural(const float* t) {
  const __m128 v = _mm_load_ps(t);
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
}
// Stores lanes 0 .. count-1 of v as interleaved points at p.
ZU_FFT_TARGET inline void StorePoints(float* p, V v, int count) {
  if (count == 4) {
    StoreInterleaved(p, v);
    return;
  }
  alignas(16) float tmp[8];
  StoreInterleaved(tmp, v);
  std::memcpy(p, tmp, size_t(count) * 8);
}

// For k = 4j+1 .. 4j+4 and their partners n - k; the lane of k = n/2 is never stored.
ZU_FFT_TARGET void SplitPostPass(float* data, int32_t n, const float* table) {
  for (int64_t j = 0; j < n / 8; ++j) {
    float* lo = data + 2 * (4 * j + 1);
    float* hi = data + 2 * (n - 4 * j - 4);
    const V a = LoadPoints(lo);
    V b = LoadPoints(hi);
    b = {Reverse(b.re), Reverse(b.im)};
    const __m128 A = Natural(table + 8 * j), B = Natural(table + 8 * j + 4);
    const __m128 s = _mm_add_ps(a.im, b.im), d = _mm_sub_ps(a.re, b.re);
    const __m128 U = _mm_sub_ps(_mm_mul_ps(B, s), _mm_mul_ps(A, d));
    const __m128 Vv = _mm_add_ps(_mm_mul_ps(A, s), _mm_mul_ps(B, d));
    const V xk = {_mm_add_ps(b.re, Vv), _mm_sub_ps(U, b.im)};
    const V xm = {_mm_sub_ps(a.re, Vv), _mm_sub_ps(U, a.im)};
    const bool last = j == n / 8 - 1;
    StorePoints(lo, xk, last ? 3 : 4);
    const V xmr = {Reverse(xm.re), Reverse(xm.im)};
    if (last) StorePoints(hi + 2, {_mm_shuffle_ps(xmr.re, xmr.re, _MM_SHUFFLE(0, 3, 2, 1)),
                                   _mm_shuffle_ps(xmr.im, xmr.im, _MM_SHUFFLE(0, 3, 2, 1))}, 3);
    else StorePoints(hi, xmr, 4);
  }
  data[n + 1] = FlipSign(data[n + 1]);
}

// Lanes 1 .. 3 of a, then lane 0 of b.
ZU_FFT_TARGET inline __m128 NextLanes(__m128 a, __m128 b) {
  const __m128 t = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 3, 3));
  return _mm_shuffle_ps(a, t, _MM_SHUFFLE(2, 0, 2, 1));
}

// SplitPostPass with the DC step before it, reading the complex transform from split blocks
// at w rather than from data (which it fills): the same operations on the same values, with
// the points picked out of the blocks instead of deinterleaved.
ZU_FFT_TARGET void SplitPostPassFromBlocks(const float* w, float* data, int32_t n, const float* table) {
  {
    const float a = w[0], b = w[4];
    data[0] = a + b;
    data[1] = a - b;
  }
  for (int64_t j = 0; j < n / 8; ++j) {
    float* lo = data + 2 * (4 * j + 1);
    float* hi = data + 2 * (n - 4 * j - 4);
    const V p = LoadBlock(w + 8 * j), pn = LoadBlock(w + 8 * (j + 1));
    const V a = {NextLanes(p.re, pn.re), NextLanes(p.im, pn.im)};
    V b = LoadBlock(w + 2 * (n - 4 * j - 4));
    b = {Reverse(b.re), Reverse(b.im)};
    const __m128 A = Natural(table + 8 * j), B = Natural(table + 8 * j + 4);
    const __m128 s = _mm_add_ps(a.im, b.im), d = _mm_sub_ps(a.re, b.re);
    const __m128 U = _mm_sub_ps(_mm_mul_ps(B, s), _mm_mul_ps(A, d));
    const __m128 Vv = _mm_add_ps(_mm_mul_ps(A, s), _mm_mul_ps(B, d));
    const V xk = {_mm_add_ps(b.re, Vv), _mm_sub_ps(U, b.im)};
    const V xm = {_mm_sub_ps(a.re, Vv), _mm_sub_ps(U, a.im)};
    const bool last = j == n / 8 - 1;
    StorePoints(lo, xk, last ? 3 : 4);
    const V xmr = {Reverse(xm.re), Reverse(xm.im)};
    if (last) StorePoints(hi + 2, {_mm_shuffle_ps(xmr.re, xmr.re, _MM_SHUFFLE(0, 3, 2, 1)),
                                   _mm_shuffle_ps(xmr.im, xmr.im, _MM_SHUFFLE(0, 3, 2, 1))}, 3);
    else StorePoints(hi, xmr, 4);
  }
  // The point n/2 keeps its value, its imaginary part negated.
  data[n] = w[4 * n / 4];
  data[n + 1] = FlipSign(w[4 * n / 4 + 4]);
}

ZU_FFT_TARGET void SplitPrePass(const float* src, float* dst, int32_t n, const float* table) {
  const float mre = src[n], mim = src[n + 1];
  const float re2 = mre + mre, im2 = FlipSign(mim + mim);
  for (int64_t j = 0; j < n / 8; ++j) {
    const V a = LoadPoints(src + 2 * (4 * j + 1));
    V b = LoadPoints(src + 2 * (n - 4 * j - 4));
    b = {Reverse(b.re), Reverse(b.im)};
    const __m128 C = Natural(table + 8 * j), D = Natural(table + 8 * j + 4);
    const __m128 s = _mm_add_ps(a.re, b.re), d = _mm_sub_ps(a.re, b.re);
    const __m128 t = _mm_add_ps(a.im, b.im), e = _mm_sub_ps(a.im, b.im);
    const __m128 P = _mm_add_ps(_mm_mul_ps(D, t), _mm_mul_ps(C, d));
    const __m128 Q = _mm_sub_ps(_mm_mul_ps(D, d), _mm_mul_ps(C, t));
    const V xk = {_mm_add_ps(s, Q), _mm_add_ps(e, P)};
    const V xm = {_mm_sub_ps(s, Q), _mm_sub_ps(P, e)};
    const bool last = j == n / 8 - 1;
    float* lo = dst + 2 * (4 * j + 1);
    float* hi = dst + 2 * (n - 4 * j - 4);
    StorePoints(lo, xk, last ? 3 : 4);
    const V xmr = {Reverse(xm.re), Reverse(xm.im)};
    if (last) StorePoints(hi + 2, {_mm_shuffle_ps(xmr.re, xmr.re, _MM_SHUFFLE(0, 3, 2, 1)),
                                   _mm_shuffle_ps(xmr.im, xmr.im, _MM_SHUFFLE(0, 3, 2, 1))}, 3);
    else StorePoints(hi, xmr, 4);
  }
  dst[n] = re2;
  dst[n + 1] = im2;
}

// ---- Small kernels -----------------------------------------------------------------------

constexpr float kH = 0.70710677f, kC8 = 0.9238795f, kS8 = 0.38268343f;

template <bool Scaled>
void Real0(const float* src, float* dst, float f) { dst[0] = Scaled ? src[0] * f : src[0]; }

template <bool Scaled>
void Real1(const float* src, float* dst, float f) {
  const float x0 = src[0], x1 = src[1];
  float d = x0 - x1, s = x0 + x1;
  if (Scaled) d *= f, s *= f;
  dst[1] = d;
  dst[0] = s;
}

template <bool Scaled>
void Real2(const float* src, float* dst, float f) {
  const float x0 = src[0], x1 = src[1], x2 = src[2], x3 = src[3];
  float s0 = x0 + x2, s1 = x1 + x3, r = x0 - x2, i = x3 - x1;
  if (Scaled) s0 *= f, s1 *= f, r *= f, i *= f;
  dst[0] = s0 + s1;
  dst[1] = s0 - s1;
  dst[2] = r;
  dst[3] = i;
}

template <bool Scaled>
void Real3(const float* src, float* dst, float f) {
  float x[8];
  std::memcpy(x, src, sizeof x);
  float a0 = x[0] + x[4], a1 = x[0] - x[4], b0 = x[2] + x[6], b1 = x[2] - x[6];
  float c0 = x[1] + x[5], c1 = x[1] - x[5], f0 = x[3] + x[7], f1 = x[3] - x[7];
  if (Scaled) a0 *= f, a1 *= f, b0 *= f, b1 *= f, c0 *= f, c1 *= f, f0 *= f, f1 *= f;
  const float l = (c1 - f1) * kH, g = (c1 + f1) * -kH;
  dst[0] = (a0 + b0) + (c0 + f0);
  dst[1] = (a0 + b0) - (c0 + f0);
  dst[2] = a1 + l;
  dst[3] = g - b1;
  dst[4] = a0 - b0;
  dst[5] = f0 - c0;
  dst[6] = a1 - l;
  dst[7] = b1 + g;
}

template <bool Scaled>
void Real4(const float* src, float* dst, float f) {
  float x[16];
  std::memcpy(x, src, sizeof x);
  float s[8], d[4], e[8];
  for (int j = 0; j < 8; ++j) s[j] = x[j] + x[j + 8];
  for (int j = 0; j < 4; ++j) d[j] = x[j] - x[j + 8];
  for (int j = 4; j < 8; ++j) e[j] = x[j + 8] - x[j];
  if (Scaled) {
    for (float& v : s) v *= f;
    for (float& v : d) v *= f;
    for (int j = 4; j < 8; ++j) e[j] *= f;
  }
  const float a0 = s[0] + s[4], a1 = s[0] - s[4], b0 = s[2] + s[6], b1 = s[2] - s[6];
  const float c0 = s[1] + s[5], c1 = s[1] - s[5], f0 = s[3] + s[7], f1 = s[3] - s[7];
  const float G = c1 * kH, E = f1 * -kH;
  dst[0] = (a0 + b0) + (c0 + f0);
  dst[1] = (a0 + b0) - (c0 + f0);
  dst[8] = a0 - b0;
  dst[9] = f0 - c0;
  dst[4] = a1 + (G + E);
  dst[5] = (E - G) - b1;
  dst[12] = a1 - (G + E);
  dst[13] = b1 + (E - G);
  const float K = (d[2] + e[6]) * kH, O = (e[6] - d[2]) * kH;
  const float Lx = kC8 * d[1] + kS8 * e[5], Mx = kS8 * d[3] + kC8 * e[7];
  const float Ax = kC8 * e[5] - kS8 * d[1], Bx = kS8 * e[7] - kC8 * d[3];
  dst[2] = (d[0] + K) + (Lx + Mx);
  dst[3] = (e[4] + O) + (Ax + Bx);
  dst[14] = (d[0] + K) - (Lx + Mx);
  dst[15] = (Ax + Bx) - (e[4] + O);
  dst[6] = (d[0] - K) - (Ax - Bx);
  dst[7] = (Mx - Lx) - (e[4] - O);
  dst[10] = (d[0] - K) + (Ax - Bx);
  dst[11] = (Mx - Lx) + (e[4] - O);
}

// Inverse real kernels of orders 2 .. 4: N times the signal, evaluated in double.
template <int Order, bool Scaled>
void RealInverse(const float* src, float* dst, float f) {
  constexpr int N = 1 << Order;
  double in[N], out[N];
  for (int j = 0; j < N; ++j) in[j] = src[j];
  for (int j = 0; j < N; ++j) {
    double v = in[0] + ((j & 1) ? -in[1] : in[1]);
    for (int k = 1; k < N / 2; ++k)
      v += 2.0 * (in[2 * k] * double(FftTwiddleCos(FftSineTable1024, 10, Order, int64_t(j) * k)) +
                  in[2 * k + 1] * double(FftTwiddleNegSin(FftSineTable1024, 10, Order, int64_t(j) * k)));
    out[j] = v;
  }
  for (int j = 0; j < N; ++j) dst[j] = Scaled ? float(out[j] * double(f)) : float(out[j]);
}

// Complex DFT of 4 points in natural order, forward (-i) or inverse (+i).
template <bool Fwd>
inline void Dft4(const Cx* a, Cx* X, int stride) {
  const Cx p = a[0] + a[2 * stride], q = a[stride] + a[3 * stride];
  const Cx r = a[0] - a[2 * stride], s = a[stride] - a[3 * stride];
  const Cx is = Fwd ? Cx{s.im, -s.re} : Cx{-s.im, s.re}; // -i*s forward
  X[0] = p + q;
  X[2] = p - q;
  X[1] = r + is;
  X[3] = r - is;
}

template <bool Fwd>
inline Cx Twiddle(Cx b, int order, int64_t e) {
  if (e == 0) return b;
  const float wr = FftTwiddleCos(FftSineTable1024, 10, order, e), wi = FftTwiddleNegSin(FftSineTable1024, 10, order, e);
  if (Fwd) return {b.re * wr - b.im * wi, b.im * wr + b.re * wi};
  return {b.re * wr + b.im * wi, b.im * wr - b.re * wi};
}

// 16 or 32 points: a radix-4 first stage over the quarters with its twiddles, then the
// transforms of the quarters (4 points, or 8 by one radix-2 step) in natural order.
template <int Order, bool Fwd, bool Scaled>
void ComplexSmall(const float* src, float* dst, float f) {
  constexpr int n = 1 << Order, m = n / 4;
  Cx z[n], y[4][m], X[n];
  for (int j = 0; j < n; ++j) z[j] = Ld(src + 2 * j);
  for (int j = 0; j < m; ++j) {
    Cx quarter[4];
    Dft4<Fwd>(z + j, quarter, m);
    for (int q = 0; q < 4; ++q) y[q][j] = Twiddle<Fwd>(quarter[q], Order, int64_t(j) * q);
  }
  for (int q = 0; q < 4; ++q) {
    Cx out[m];
    if constexpr (m == 4) {
      Dft4<Fwd>(y[q], out, 1);
    } else {
      Cx u[4], v[4], U[4], W[4];
      for (int j = 0; j < 4; ++j) {
        u[j] = y[q][j] + y[q][j + 4];
        v[j] = Twiddle<Fwd>(y[q][j] - y[q][j + 4], 3, j);
      }
      Dft4<Fwd>(u, U, 1);
      Dft4<Fwd>(v, W, 1);
      for (int k = 0; k < 4; ++k) out[2 * k] = U[k], out[2 * k + 1] = W[k];
    }
    for (int k = 0; k < m; ++k) X[4 * k + q] = out[k];
  }
  for (int k = 0; k < n; ++k) {
    dst[2 * k] = Scaled ? X[k].re * f : X[k].re;
    dst[2 * k + 1] = Scaled ? X[k].im * f : X[k].im;
  }
}

// The twiddles of ComplexSmall as lanes: (j q) of the first stage for q = 1 .. 3 and the four
// j of a block, then those of the radix-2 step, each as FftTwiddleCos and FftTwiddleNegSin
// give them. Made once per process.
template <int Order>
struct SmallTwiddles {
  static constexpr int m = (1 << Order) / 4;
  alignas(16) float r[3][m], i[3][m], r8[4], i8[4];
  SmallTwiddles() {
    for (int q = 1; q <= 3; ++q)
      for (int j = 0; j < m; ++j) {
        r[q - 1][j] = FftTwiddleCos(FftSineTable1024, 10, Order, int64_t(j) * q);
        i[q - 1][j] = FftTwiddleNegSin(FftSineTable1024, 10, Order, int64_t(j) * q);
      }
    for (int j = 0; j < 4; ++j) r8[j] = FftTwiddleCos(FftSineTable1024, 10, 3, j), i8[j] = FftTwiddleNegSin(FftSineTable1024, 10, 3, j);
  }
  static const SmallTwiddles& Get() {
    static const SmallTwiddles t;
    return t;
  }
};

// Dft4 with one transform per lane.
template <bool Fwd>
ZU_FFT_TARGET inline void Dft4Lanes(V a0, V a1, V a2, V a3, V* X) {
  const V p = Add(a0, a2), q = Add(a1, a3), r = Sub(a0, a2), s = Sub(a1, a3);
  X[0] = Add(p, q);
  X[2] = Sub(p, q);
  X[1] = MinusI<Fwd>(r, s);
  X[3] = PlusI<Fwd>(r, s);
}

// Twiddle on four lanes; lane 0 of a block that starts at j = 0 has the exponent 0 and keeps
// its value untouched, as the scalar form does.
template <bool Fwd>
ZU_FFT_TARGET inline V TwiddleLanes(V b, const float* wr, const float* wi, bool firstZero) {
  const V t = Mul<Fwd>(b, _mm_load_ps(wr), _mm_load_ps(wi));
  if (!firstZero) return t;
  const __m128 lane0 = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0, -1));
  return {_mm_or_ps(_mm_and_ps(lane0, b.re), _mm_andnot_ps(lane0, t.re)),
          _mm_or_ps(_mm_and_ps(lane0, b.im), _mm_andnot_ps(lane0, t.im))};
}

ZU_FFT_TARGET inline void Transpose(V* v) {
  _MM_TRANSPOSE4_PS(v[0].re, v[1].re, v[2].re, v[3].re);
  _MM_TRANSPOSE4_PS(v[0].im, v[1].im, v[2].im, v[3].im);
}

// ComplexSmall with four j, then four quarters, to a register: the same operations on every
// element in the same order, so the same bits.
template <int Order, bool Fwd, bool Scaled>
ZU_FFT_TARGET void ComplexSmallLanes(const float* src, float* dst, float f) {
  constexpr int n = 1 << Order, m = n / 4, blocks = m / 4;
  const SmallTwiddles<Order>& tw = SmallTwiddles<Order>::Get();
  V y[4][blocks];  // y[q][b]: quarter q at j = 4b .. 4b + 3
  for (int b = 0; b < blocks; ++b) {
    const float* p = src + 8 * b;
    V quarter[4];
    Dft4Lanes<Fwd>(LoadPoints(p), LoadPoints(p + 2 * m), LoadPoints(p + 4 * m), LoadPoints(p + 6 * m), quarter);
    y[0][b] = quarter[0];
    for (int q = 1; q < 4; ++q) y[q][b] = TwiddleLanes<Fwd>(quarter[q], tw.r[q - 1] + 4 * b, tw.i[q - 1] + 4 * b, b == 0);
  }
  const __m128 scale = _mm_set1_ps(f);
  auto store = [&](float* at, V v) {
    if (Scaled) v = {_mm_mul_ps(v.re, scale), _mm_mul_ps(v.im, scale)};
    StoreInterleaved(at, v);
  };
  if constexpr (m == 4) {
    // Lanes j, one register per quarter: turned, the lanes are the quarters.
    V t[4] = {y[0][0], y[1][0], y[2][0], y[3][0]};
    Transpose(t);
    V X[4];
    Dft4Lanes<Fwd>(t[0], t[1], t[2], t[3], X);
    for (int k = 0; k < 4; ++k) store(dst + 8 * k, X[k]);
  } else {
    V u[4], v[4];
    for (int q = 0; q < 4; ++q) {
      u[q] = Add(y[q][0], y[q][1]);
      v[q] = TwiddleLanes<Fwd>(Sub(y[q][0], y[q][1]), tw.r8, tw.i8, true);
    }
    Transpose(u);
    Transpose(v);
    V U[4], W[4];
    Dft4Lanes<Fwd>(u[0], u[1], u[2], u[3], U);
    Dft4Lanes<Fwd>(v[0], v[1], v[2], v[3], W);
    for (int k = 0; k < 4; ++k) {
      store(dst + 16 * k, U[k]);
      store(dst + 16 * k + 8, W[k]);
    }
  }
}

template <int O> void CF(const float* s, float* d) { ComplexSmallLanes<O, true, false>(s, d, 1.0f); }
template <int O> void CFS(const float* s, float* d, float f) { ComplexSmallLanes<O, true, true>(s, d, f); }
template <int O> void CI(const float* s, float* d) { ComplexSmallLanes<O, false, false>(s, d, 1.0f); }
template <int O> void CIS(const float* s, float* d, float f) { ComplexSmallLanes<O, false, true>(s, d, f); }
template <int O> void RI(const float* s, float* d) { RealInverse<O, false>(s, d, 1.0f); }
template <int O> void RIS(const float* s, float* d, float f) { RealInverse<O, true>(s, d, f); }
void R0(const float* s, float* d) { Real0<false>(s, d, 1.0f); }
void R0S(const float* s, float* d, float f) { Real0<true>(s, d, f); }
void R1(const float* s, float* d) { Real1<false>(s, d, 1.0f); }
void R1S(const float* s, float* d, float f) { Real1<true>(s, d, f); }
void R2(const float* s, float* d) { Real2<false>(s, d, 1.0f); }
void R2S(const float* s, float* d, float f) { Real2<true>(s, d, f); }
void R3(const float* s, float* d) { Real3<false>(s, d, 1.0f); }
void R3S(const float* s, float* d, float f) { Real3<true>(s, d, f); }
void R4(const float* s, float* d) { Real4<false>(s, d, 1.0f); }
void R4S(const float* s, float* d, float f) { Real4<true>(s, d, f); }

const FftSmallKernelTable kForwardKernels = {
    {R0, R1, R2, R3, R4, nullptr},
    {R0S, R1S, R2S, R3S, R4S, nullptr},
    {nullptr, nullptr, nullptr, nullptr, CF<4>, CF<5>},
    {nullptr, nullptr, nullptr, nullptr, CFS<4>, CFS<5>},
};
const FftSmallKernelTable kInverseKernels = {
    {R0, R1, RI<2>, RI<3>, RI<4>, nullptr},
    {R0S, R1S, RIS<2>, RIS<3>, RIS<4>, nullptr},
    {nullptr, nullptr, nullptr, nullptr, CI<4>, CI<5>},
    {nullptr, nullptr, nullptr, nullptr, CIS<4>, CIS<5>},
};

// ---- Large orders ------------------------------------------------------------------------

// Rows x cols points from src (row stride in points) into the contiguous dst, and back.
inline void GatherBlock(const float* src, float* dst, int64_t stride, int64_t rows, int64_t cols) {
  for (int64_t j = 0; j < rows; ++j) std::memcpy(dst + 2 * j * cols, src + 2 * j * stride, size_t(cols) * 8);
}

ZU_FFT_TARGET inline void ScatterBlock(float* dst, const float* src, int64_t stride, int64_t rows, int64_t cols,
                                       bool convert) {
  for (int64_t j = 0; j < rows; ++j) {
    float* d = dst + 2 * j * stride;
    const float* s = src + 2 * j * cols;
    if (!convert) {
      std::memcpy(d, s, size_t(cols) * 8);
      continue;
    }
    for (int64_t p = 0; p < cols; p += 4) StoreInterleaved(d + 2 * p, LoadBlock(s + 2 * p));
  }
}

// One radix-4 pass over split blocks: groups of 4a points, legs a apart, the same
// twiddles (six vectors per four positions) for every group.
template <bool Fwd>
ZU_FFT_TARGET void Radix4Pass(float* data, int64_t a, int64_t groups, const float* tw) {
  for (int64_t g = 0; g < groups; ++g)
    for (int64_t q = 0; q < a; q += 4) {
      const float* t = tw + 6 * q;
      float* p0 = data + 2 * (g * 4 * a + q);
      const V x0 = LoadBlock(p0), x1 = LoadBlock(p0 + 2 * a), x2 = LoadBlock(p0 + 4 * a), x3 = LoadBlock(p0 + 6 * a);
      const V U = Mul<Fwd>(x1, _mm_load_ps(t + 8), _mm_load_ps(t + 12));
      const V Vv = Mul<Fwd>(x2, _mm_load_ps(t), _mm_load_ps(t + 4));
      const V Y = Mul<Fwd>(x3, _mm_load_ps(t + 16), _mm_load_ps(t + 20));
      const V s = Add(Vv, Y), d = Sub(Vv, Y), u = Add(x0, U), v = Sub(x0, U);
      StoreBlock(p0, Add(u, s));
      StoreBlock(p0 + 2 * a, MinusI<Fwd>(v, d));
      StoreBlock(p0 + 4 * a, Sub(u, s));
      StoreBlock(p0 + 6 * a, PlusI<Fwd>(v, d));
    }
}

template <bool Fwd>
ZU_FFT_TARGET void Radix2Pass(float* data, int64_t a, const float* tw) {
  for (int64_t q = 0; q < a; q += 4) {
    const float* t = tw + 2 * q;
    float* p0 = data + 2 * q;
    const V x0 = LoadBlock(p0), x1 = LoadBlock(p0 + 2 * a);
    const V T = Mul<Fwd>(x1, _mm_load_ps(t), _mm_load_ps(t + 4));
    StoreBlock(p0, Add(x0, T));
    StoreBlock(p0 + 2 * a, Sub(x0, T));
  }
}

// Sub-transforms and combine passes on 2^c bit-reversed points in place; the result is
// interleaved at depth 0 and stays in split blocks below.
template <int Lv, bool Fwd>
ZU_FFT_TARGET void LargeSplit(const FftRealSpec* record, float* data, int32_t c, int32_t depth, float* buffer) {
  const FftLevelPlan& plan = Level<Lv>::Plan();
  const int32_t s = plan.splitOrder[c], r = c - s, D = plan.blockOrder[c];
  const int64_t R = int64_t(1) << r, S = int64_t(1) << s, W = int64_t(1) << (D - s);
  const bool scale = Fwd ? record->scaleForward == 1 : record->scaleInverse == 1;
  for (int64_t j = 0; j < S; ++j) {
    float* row = data + 2 * j * R;
    if (r <= Level<Lv>::large - 1) {
      ComplexFromPermuted<Lv, Fwd>(row, int32_t(R), record->radixTwiddles, buffer, 0);
      if (scale) VecArrayTable[Lv]->MulConstInPlace(record->scaleFactor, row, int32_t(2 * R));
    } else {
      LargeSplit<Lv, Fwd>(record, row, r, depth + 1, buffer);
    }
  }
  const float* t = record->stageTwiddles[depth];
  for (int64_t col = 0; col < R; col += W) {
    GatherBlock(data + 2 * col, buffer, R, S, W);
    int64_t a = W;
    for (int32_t pass = 0; pass < s / 2; ++pass, a *= 4) {
      Radix4Pass<Fwd>(buffer, a, S * W / (4 * a), t);
      t += 6 * a;
    }
    if (s & 1) {
      Radix2Pass<Fwd>(buffer, a, t);
      t += 2 * a;
    }
    ScatterBlock(data + 2 * col, buffer, R, S, W, depth == 0);
  }
}

template <int Lv, bool Fwd>
ZU_FFT_TARGET void Large(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work) {
  const int64_t n = int64_t(1) << c;
  if (src != dst) VecArrayTable[Lv]->CopyBytes(src, dst, size_t(n) * 8);
  float* buffer = reinterpret_cast<float*>(work);
  if (c < Level<Lv>::large + 1) {
    BitReverseInPlace(dst, int32_t(n), record->bitReverseTable);
  } else {
    // 64 x 64 tiles: tile i (columns 64i .. 64i + 63 of 64 rows n/64 apart) trades places
    // with tile table[i]/64, its contents reversed over 12 bits.
    const int32_t* tiles = record->bitReverseTable;
    const int32_t* list = tiles + (int64_t(1) << (c - 12));
    float* t0 = buffer;
    float* t1 = buffer + 2 * 4096;
    for (int64_t i = 0; i < (int64_t(1) << (c - 12)); ++i) {
      const int64_t o = 64 * i, p = tiles[i];
      if (o > p) continue;
      GatherBlock(dst + 2 * o, t0, n / 64, 64, 64);
      BitReverseSwapList(t0, 4096, list);
      if (o == p) {
        ScatterBlock(dst + 2 * o, t0, n / 64, 64, 64, false);
        continue;
      }
      GatherBlock(dst + 2 * p, t1, n / 64, 64, 64);
      BitReverseSwapList(t1, 4096, list);
      ScatterBlock(dst + 2 * p, t0, n / 64, 64, 64, false);
      ScatterBlock(dst + 2 * o, t1, n / 64, 64, 64, false);
    }
  }
  LargeSplit<Lv, Fwd>(record, dst, c, 0, buffer);
}

// ---- Drivers -----------------------------------------------------------------------------

template <int Lv>
VecStatus Forward(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {
  if (const VecStatus st = FftCheckTransform(src, dst, record); st != VecStsOk) return st;
  const int32_t order = record->order;
  const bool scale = record->scaleForward == 1;
  if (order <= 4) {
    if (scale) kForwardKernels.realScaled[order](src, dst, record->scaleFactor);
    else kForwardKernels.real[order](src, dst);
    return VecStsOk;
  }
  FftWorkArea work;
  if (const VecStatus st = work.Acquire(record, buffer); st != VecStsOk) return st;
  float* const wk = reinterpret_cast<float*>(work.area);
  const int32_t c = order - 1, m = 1 << c, L = Level<Lv>::large;
  if (c <= 5) {
    if (scale) kForwardKernels.complexScaled[c](src, dst, record->scaleFactor);
    else kForwardKernels.complex[c](src, dst);
  } else if (c <= L - 2 && !scale) {
    // The transform stays in split blocks in the work area and the split pass reads it there.
    Transform<Lv, true>(src, nullptr, c, record->radixTwiddles, record->bitReverseTable, wk, Out::Split);
    SplitPostPassFromBlocks(wk, dst, m, record->splitForwardTable);
    return VecStsOk;
  } else if (c < L) {
    if (c <= L - 2) {
      ComplexWhole<Lv, true>(src, dst, m, record->radixTwiddles, record->bitReverseTable, wk);
    } else {
      if (src == dst) BitReverseInPlace(dst, m, record->bitReverseTable);
      else BitReverseCopy(src, dst, m, record->bitReverseTable);
      ComplexFromPermuted<Lv, true>(dst, m, record->radixTwiddles, wk, 1);
    }
    if (scale) VecArrayTable[Lv]->MulConstInPlace(record->scaleFactor, dst, 2 * m);
  } else {
    Large<Lv, true>(record, src, dst, c, work.area);
  }
  const float a = dst[0], b = dst[1];
  dst[0] = a + b;
  dst[1] = a - b;
  SplitPostPass(dst, m, record->splitForwardTable);
  return VecStsOk;
}

template <int Lv>
VecStatus Inverse(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {
  if (const VecStatus st = FftCheckTransform(src, dst, record); st != VecStsOk) return st;
  const int32_t order = record->order;
  const bool scale = record->scaleInverse == 1;
  if (order <= 4) {
    if (scale) kInverseKernels.realScaled[order](src, dst, record->scaleFactor);
    else kInverseKernels.real[order](src, dst);
    return VecStsOk;
  }
  FftWorkArea work;
  if (const VecStatus st = work.Acquire(record, buffer); st != VecStsOk) return st;
  float* const wk = reinterpret_cast<float*>(work.area);
  const int32_t c = order - 1, m = 1 << c, L = Level<Lv>::large;
  const float a = src[0], b = src[1];
  dst[0] = a + b;
  dst[1] = a - b;
  SplitPrePass(src, dst, m, record->splitInverseTable);
  if (c <= 5) {
    if (scale) kInverseKernels.complexScaled[c](dst, dst, record->scaleFactor);
    else kInverseKernels.complex[c](dst, dst);
  } else if (c < L) {
    if (c <= L - 2) {
      ComplexWhole<Lv, false>(dst, dst, m, record->radixTwiddles, record->bitReverseTable, wk);
    } else {
      BitReverseInPlace(dst, m, record->bitReverseTable);
      ComplexFromPermuted<Lv, false>(dst, m, record->radixTwiddles, wk, 1);
    }
    if (scale) VecArrayTable[Lv]->MulConstInPlace(record->scaleFactor, dst, 2 * m);
  } else {
    Large<Lv, false>(record, dst, dst, c, work.area);
  }
  return VecStsOk;
}

template <int Lv>
VecStatus GetSizes(int32_t order, int32_t flag, int32_t hint, int32_t* a, int32_t* b, int32_t* c) {
  return FftRealGetSizesFor(Level<Lv>::Plan(), order, flag, hint, a, b, c);
}
template <int Lv>
VecStatus Init(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint, uint8_t* block, uint8_t* temp) {
  return FftRealInitFor(Level<Lv>::Plan(), record, order, flag, hint, block, temp);
}

} // namespace fftsimd
} // namespace

// The named entries, kernel row and dispatch row of level Lv with name suffix S.
#define ZU_FFT_DEFINE_VECTOR_LEVEL(S, Lv)                                                                        \
  VecStatus FftRealGetSizes##S(int32_t order, int32_t flag, int32_t hint, int32_t* a, int32_t* b, int32_t* c) {  \
    return fftsimd::GetSizes<Lv>(order, flag, hint, a, b, c);                                                    \
  }                                                                                                              \
  VecStatus FftRealInit##S(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint, uint8_t* block,         \
                           uint8_t* temp) {                                                                      \
    return fftsimd::Init<Lv>(record, order, flag, hint, block, temp);                                              \
  }                                                                                                              \
  VecStatus FftRealForward##S(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {         \
    return fftsimd::Forward<Lv>(src, dst, record, buffer);                                                         \
  }                                                                                                              \
  VecStatus FftRealInverse##S(const float* src, float* dst, const FftRealSpec* record, uint8_t* buffer) {         \
    return fftsimd::Inverse<Lv>(src, dst, record, buffer);                                                         \
  }                                                                                                              \
  VecStatus FftRealForwardInPlace##S(float* data, const FftRealSpec* record, uint8_t* buffer) {                   \
    return FftRealForward##S(data, data, record, buffer);                                                          \
  }                                                                                                              \
  VecStatus FftRealInverseInPlace##S(float* data, const FftRealSpec* record, uint8_t* buffer) {                   \
    return FftRealInverse##S(data, data, record, buffer);                                                          \
  }                                                                                                              \
  void FftBitReverseInPlace##S(float* data, int32_t n, const int32_t* table) {                                  \
    fftsimd::BitReverseInPlace(data, n, table);                                                                  \
  }                                                                                                              \
  void FftBitReverseCopy##S(const float* src, float* dst, int32_t n, const int32_t* table) {                    \
    fftsimd::BitReverseCopy(src, dst, n, table);                                                                 \
  }                                                                                                              \
  void FftBitReverseSwapList##S(float* data, int32_t n, const int32_t* list) {                                  \
    fftsimd::BitReverseSwapList(data, n, list);                                                                  \
  }                                                                                                              \
  void FftComplexForward##S(const float* src, float* dst, int32_t n, const float* tw, const int32_t* table,      \
                            float* work) {                                                                       \
    fftsimd::ComplexWhole<Lv, true>(src, dst, n, tw, table, work);                                               \
  }                                                                                                              \
  void FftComplexInverse##S(const float* src, float* dst, int32_t n, const float* tw, const int32_t* table,      \
                            float* work) {                                                                       \
    fftsimd::ComplexWhole<Lv, false>(src, dst, n, tw, table, work);                                              \
  }                                                                                                              \
  void FftComplexForwardFromPermuted##S(float* data, int32_t n, const float* tw, float* work, int32_t final) {   \
    fftsimd::ComplexFromPermuted<Lv, true>(data, n, tw, work, final);                                            \
  }                                                                                                              \
  void FftComplexInverseFromPermuted##S(float* data, int32_t n, const float* tw, float* work, int32_t final) {   \
    fftsimd::ComplexFromPermuted<Lv, false>(data, n, tw, work, final);                                           \
  }                                                                                                              \
  void FftSplitPostPass##S(float* data, int32_t n, const float* table) { fftsimd::SplitPostPass(data, n, table); } \
  void FftSplitPrePass##S(const float* src, float* dst, int32_t n, const float* table) {                        \
    fftsimd::SplitPrePass(src, dst, n, table);                                                                   \
  }                                                                                                              \
  void FftLargeForward##S(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work) {     \
    fftsimd::Large<Lv, true>(record, src, dst, c, work);                                                           \
  }                                                                                                              \
  void FftLargeInverse##S(const FftRealSpec* record, const float* src, float* dst, int32_t c, uint8_t* work) {     \
    fftsimd::Large<Lv, false>(record, src, dst, c, work);                                                          \
  }                                                                                                              \
  extern const FftRealRow FftRealRow##S = {FftRealInitAlloc##S, FftRealGetSizes##S, FftRealInit##S,             \
                                           FftRealForward##S, FftRealInverse##S};                                \
  VecStatus FftRealInitAlloc##S(FftRealSpec** record, int32_t order, int32_t flag, int32_t hint) {                \
    return FftRealInitAllocFor(FftRealRow##S, record, order, flag, hint);                                          \
  }                                                                                                              \
  extern const FftSimdKernelRow FftSimdKernels##S = {                                                            \
      FftBitReverseInPlace##S,           FftBitReverseCopy##S,           FftBitReverseSwapList##S,              \
      FftComplexForward##S,              FftComplexInverse##S,           FftComplexForwardFromPermuted##S,       \
      FftComplexInverseFromPermuted##S,  FftSplitPostPass##S,            FftSplitPrePass##S,                     \
      FftLargeForward##S,                FftLargeInverse##S,             &fftsimd::kForwardKernels,              \
      &fftsimd::kInverseKernels,                                                                                 \
  };
