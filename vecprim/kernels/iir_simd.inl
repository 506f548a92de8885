// The IIR block kernels of the SIMD levels, written once and compiled by each level's file
// (iir_sse2.cpp ... iir_avx.cpp) with its own target attribute ZU_KERNEL_TARGET. The code
// uses SSE2 instructions only, so every SIMD level gives bit-identical results.
//
// A chunk of N samples (at most IirWorkLength) through a cascade of n sections:
//   N <= 4n: every sample through every section (BiquadSampleSteps, as a wavefront from
//   kWaveMin samples on);
//   else, section by section over the whole chunk: the feed-forward sums into work1, the
//   first two outputs from the carried state, the recursion four outputs per dependent
//   step from the look-ahead table into work2 (the float output for the last section),
//   and the new state from the chunk's last inputs and outputs. Sections run in pairs
//   whose two recursions share one loop (BiquadPair), the second one step behind the first,
//   with the same arithmetic.
// Everything between sections stays double; only the last section rounds to float.

#ifndef ZU_KERNEL_TARGET
#error "Define ZU_KERNEL_TARGET before including iir_simd.inl"
#endif

#include <emmintrin.h>

#include <cstdint>
#include <utility>

#include "vecprim/VecInternal.h"
#include "vecprim/kernels/iir_levels.h"

namespace {
namespace iir {

// The helpers of a kernel share its registers only when inlined into it.
#ifndef ZU_IIR_INLINE
#define ZU_IIR_INLINE __attribute__((always_inline))
#endif

// Two floats at p (any 4-byte aligned address) widened to two doubles.
ZU_KERNEL_TARGET inline __m128d Load2f(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

ZU_KERNEL_TARGET inline __m128d Lo(__m128d v) { return _mm_unpacklo_pd(v, v); }
ZU_KERNEL_TARGET inline __m128d Hi(__m128d v) { return _mm_unpackhi_pd(v, v); }

// w[k] = (b0*x[k+2] + b1*x[k+1]) + b2*x[k] for k = 0 .. K-1, from floats; w 16-byte aligned.
ZU_KERNEL_TARGET void FirFloatBlock(const float* x, double* w, int32_t K, const double* fir) {
  const __m128d B0 = _mm_load_pd(fir), B1 = _mm_load_pd(fir + 2), B2 = _mm_load_pd(fir + 4);
  int32_t k = 0;
  for (; k + 8 <= K; k += 8) {
    for (int j = 0; j < 8; j += 4) {
      const __m128 x0 = _mm_loadu_ps(x + k + j), x1 = _mm_loadu_ps(x + k + j + 1), x2 = _mm_loadu_ps(x + k + j + 2);
      const __m128d lo = _mm_add_pd(_mm_add_pd(_mm_mul_pd(B0, _mm_cvtps_pd(x2)), _mm_mul_pd(B1, _mm_cvtps_pd(x1))),
                                    _mm_mul_pd(B2, _mm_cvtps_pd(x0)));
      const __m128d hi = _mm_add_pd(_mm_add_pd(_mm_mul_pd(B0, _mm_cvtps_pd(_mm_movehl_ps(x2, x2))),
                                               _mm_mul_pd(B1, _mm_cvtps_pd(_mm_movehl_ps(x1, x1)))),
                                    _mm_mul_pd(B2, _mm_cvtps_pd(_mm_movehl_ps(x0, x0))));
      _mm_store_pd(w + k + j, lo);
      _mm_store_pd(w + k + j + 2, hi);
    }
  }
  for (; k + 2 <= K; k += 2) {
    const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(B0, Load2f(x + k + 2)), _mm_mul_pd(B1, Load2f(x + k + 1))),
                                 _mm_mul_pd(B2, Load2f(x + k)));
    _mm_store_pd(w + k, v);
  }
  if (k < K) w[k] = (fir[0] * double(x[k + 2]) + fir[2] * double(x[k + 1])) + fir[4] * double(x[k]);
}

// The same over doubles (x at any 8-byte aligned address).
ZU_KERNEL_TARGET void FirDoubleBlock(const double* x, double* w, int32_t K, const double* fir) {
  const __m128d B0 = _mm_load_pd(fir), B1 = _mm_load_pd(fir + 2), B2 = _mm_load_pd(fir + 4);
  int32_t k = 0;
  for (; k + 8 <= K; k += 8) {
    for (int j = 0; j < 8; j += 2) {
      const __m128d v = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(B0, _mm_loadu_pd(x + k + j + 2)), _mm_mul_pd(B1, _mm_loadu_pd(x + k + j + 1))),
          _mm_mul_pd(B2, _mm_loadu_pd(x + k + j)));
      _mm_store_pd(w + k + j, v);
    }
  }
  for (; k + 2 <= K; k += 2) {
    const __m128d v = _mm_add_pd(
        _mm_add_pd(_mm_mul_pd(B0, _mm_loadu_pd(x + k + 2)), _mm_mul_pd(B1, _mm_loadu_pd(x + k + 1))),
        _mm_mul_pd(B2, _mm_loadu_pd(x + k)));
    _mm_store_pd(w + k, v);
  }
  if (k < K) w[k] = (fir[0] * x[k + 2] + fir[2] * x[k + 1]) + fir[4] * x[k];
}

// One step of the recursion: (y[n], y[n+1]) into R0 and (y[n+2], y[n+3]) into R1 from
// Y1 = y[n-1] and Y2 = y[n-2] in both lanes and the feed-forward pairs (w[n], w[n+1]),
// (w[n+2], w[n+3]); then Y1, Y2 move on to y[n+3], y[n+2].
struct LookAhead {
  __m128d g1lo, g1hi, g2lo, g2hi, h01, h23, h12;
};

ZU_KERNEL_TARGET inline LookAhead LoadLookAhead(const double* la) {
  return {_mm_load_pd(la),     _mm_load_pd(la + 2),  _mm_load_pd(la + 4), _mm_load_pd(la + 6),
          _mm_load_pd(la + 8), _mm_load_pd(la + 10), _mm_loadu_pd(la + 9)};
}

ZU_KERNEL_TARGET inline void Step(const LookAhead& c, __m128d W01, __m128d W23, __m128d& Y1, __m128d& Y2,
                                  __m128d& R0, __m128d& R1) {
  // (+0, w[n+1]) and (+0, w[n+3]) by a mask, off the shuffle units.
  const __m128d high = _mm_castsi128_pd(_mm_set_epi64x(-1, 0));
  const __m128d W0 = Lo(W01), W1 = Hi(W01), W2 = Lo(W23);
  R0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y1, c.g1lo), _mm_mul_pd(Y2, c.g2lo)),
                  _mm_add_pd(_mm_and_pd(W01, high), _mm_mul_pd(W0, c.h01)));
  R1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y2, c.g2hi), _mm_mul_pd(Y1, c.g1hi)),
                  _mm_add_pd(_mm_add_pd(_mm_mul_pd(W1, c.h12), _mm_mul_pd(W0, c.h23)),
                             _mm_add_pd(_mm_mul_pd(W2, c.h01), _mm_and_pd(W23, high))));
  Y1 = Hi(R1);
  Y2 = Lo(R1);
}

// y[2+k] = w[k] + c1*y[1+k] + c2*y[k] for k = 0 .. K-1, with y[0], y[1] given; four outputs
// per step computed from the previous step's last two. ToFloat also rounds y[2+k] into
// out[2+k] and keeps in y only the chunk's last two outputs (all a later step reads).
template <bool ToFloat>
ZU_KERNEL_TARGET void Recurse(const double* w, double* y, int32_t K, const double* la, float* out) {
  const double c1 = la[0], c2 = la[4];
  double ym1 = y[1], ym2 = y[0];
  int32_t k = 0;
  if (K >= 4) {
    const LookAhead c = LoadLookAhead(la);
    __m128d Y1 = _mm_set1_pd(ym1), Y2 = _mm_set1_pd(ym2);
    __m128d R0, R1 = _mm_setzero_pd();
    for (; k + 4 <= K; k += 4) {
      Step(c, _mm_load_pd(w + k), _mm_load_pd(w + k + 2), Y1, Y2, R0, R1);
      if constexpr (ToFloat) {
        _mm_storeu_ps(out + 2 + k, _mm_movelh_ps(_mm_cvtpd_ps(R0), _mm_cvtpd_ps(R1)));
      } else {
        _mm_store_pd(y + 2 + k, R0);
        _mm_store_pd(y + 4 + k, R1);
      }
    }
    if constexpr (ToFloat) _mm_store_pd(y + k, R1);
    ym1 = _mm_cvtsd_f64(Y1);
    ym2 = _mm_cvtsd_f64(Y2);
  }
  for (; k < K; ++k) {
    const double v = (c1 * ym1 + w[k]) + c2 * ym2;
    y[2 + k] = v;
    if constexpr (ToFloat) out[2 + k] = float(v);
    ym2 = ym1;
    ym1 = v;
  }
}

// Each sample in turn through every section, with the per-sample table (b0, b0), (b1, b2),
// (-a1, -a2); the arithmetic SampleWave repeats, for chunks too short to fill a wavefront.
ZU_KERNEL_TARGET void SampleBySample(const float* src, float* dst, int32_t N, IirState* s) {
  const double* const table = s->perSample;
  double* const delay = s->delay;
  const int32_t sections = s->sections;
  const __m128d zero = _mm_setzero_pd();
  for (int32_t i = 0; i < N; ++i) {
    const double* ps = table;
    double* d = delay;
    __m128d v = _mm_set1_pd(double(VecLoadF(src + i)));
    for (int32_t k = 0; k < sections; ++k, ps += 6, d += 2) {
      const __m128d S = _mm_load_pd(d);
      const __m128d Y = _mm_add_pd(_mm_mul_pd(v, _mm_load_pd(ps)), _mm_unpacklo_pd(S, S));
      const __m128d T = _mm_add_pd(_mm_mul_pd(Y, _mm_load_pd(ps + 4)), _mm_unpackhi_pd(S, zero));
      _mm_store_pd(d, _mm_add_pd(_mm_mul_pd(v, _mm_load_pd(ps + 2)), T));
      v = Y;
    }
    VecStoreF(dst + i, float(_mm_cvtsd_f64(v)));
  }
}

// Sections k0 .. k0+G-1 of the cascade over a chunk of N >= G - 1 samples, each sample
// through every one of them, as a wavefront: at step t the group's section j takes sample
// t - j from what section j - 1 produced one step earlier, so the sections of one step are
// independent and a step costs about one section's latency instead of G of them. Pair p
// holds sections 2p (low lane) and 2p + 1 (high lane) with the per-sample table (b0, b1,
// b2, -a1, -a2) split by lane, and each section does exactly the operations, in the order,
// of one section with the table ((b0, b0), (b1, b2), (-a1, -a2)):
//   y = v*b0 + s1;  s1 = v*b1 + (y*-a1 + s2);  s2 = v*b2 + (y*-a2 + 0)
// G = 2P, or 2P - 1 when Odd: the missing section then sees a zero input, zero taps and a
// zero state, and so keeps it. The first G - 1 steps run only the sections that have a sample already, the
// last G - 1 only those that have one left. out may be in: every step writes a sample the
// group has read already.
template <int P, bool Odd, class In, class Out>
ZU_KERNEL_TARGET void SampleWave(const In* in, Out* out, int32_t N, IirState* s, int32_t k0) {
  constexpr int G = 2 * P - (Odd ? 1 : 0);
  const __m128d zero = _mm_setzero_pd();
  alignas(16) double c[P][5][2];  // b0, b1, b2, -a1, -a2 of the two lanes
  __m128d S1[P], S2[P], Y[P];
  for (int p = 0; p < P; ++p) {
    const int32_t j = k0 + 2 * p;
    const double* lo = s->perSample + 6 * j;
    const double* hi = lo + 6;
    const bool pair = !Odd || p + 1 < P;
    const __m128d b0 = _mm_load_pd(lo), b12 = _mm_load_pd(lo + 2), c12 = _mm_load_pd(lo + 4);
    const __m128d b0h = pair ? _mm_load_pd(hi) : zero, b12h = pair ? _mm_load_pd(hi + 2) : zero,
                  c12h = pair ? _mm_load_pd(hi + 4) : zero;
    _mm_store_pd(c[p][0], _mm_unpacklo_pd(b0, b0h));
    _mm_store_pd(c[p][1], _mm_unpacklo_pd(b12, b12h));
    _mm_store_pd(c[p][2], _mm_unpackhi_pd(b12, b12h));
    _mm_store_pd(c[p][3], _mm_unpacklo_pd(c12, c12h));
    _mm_store_pd(c[p][4], _mm_unpackhi_pd(c12, c12h));
    const __m128d d0 = _mm_load_pd(s->delay + 2 * j), d1 = pair ? _mm_load_pd(s->delay + 2 * j + 2) : zero;
    S1[p] = _mm_unpacklo_pd(d0, d1);
    S2[p] = _mm_unpackhi_pd(d0, d1);
    Y[p] = zero;
  }
  const __m128d lowLane = _mm_castsi128_pd(_mm_set_epi64x(0, -1));

  auto load = [&](int32_t t) ZU_IIR_INLINE {
    if constexpr (sizeof(In) == sizeof(float))
      return _mm_set_sd(double(VecLoadF(in + t)));
    else
      return _mm_load_sd(in + t);
  };
  // The last section's output of step t, sample i = t - (G - 1).
  auto emit = [&](int32_t i) ZU_IIR_INLINE {
    const __m128d last = Odd ? Y[P - 1] : _mm_unpackhi_pd(Y[P - 1], Y[P - 1]);
    if constexpr (sizeof(Out) == sizeof(float))
      VecStoreF(out + i, float(_mm_cvtsd_f64(last)));
    else
      _mm_store_sd(out + i, last);
  };
  // One step of sections First .. Last; the others keep their state (and what they pass on
  // is never read).
  auto step = [&]<int First, int Last>(__m128d X) ZU_IIR_INLINE {
    __m128d V[P];
    V[0] = _mm_unpacklo_pd(X, Y[0]);
    for (int p = 1; p < P; ++p) V[p] = _mm_shuffle_pd(Y[p - 1], Y[p], 1);
    if constexpr (Odd) V[P - 1] = _mm_and_pd(V[P - 1], lowLane);
    [&]<int... p>(std::integer_sequence<int, p...>) ZU_IIR_INLINE {
      (
          [&]() ZU_IIR_INLINE {
            constexpr int j = 2 * p;
            if constexpr (j + 1 >= First && j <= Last) {
              const __m128d y = _mm_add_pd(_mm_mul_pd(V[p], _mm_load_pd(c[p][0])), S1[p]);
              const __m128d t1 = _mm_add_pd(_mm_mul_pd(y, _mm_load_pd(c[p][3])), S2[p]);
              const __m128d t2 = _mm_add_pd(_mm_mul_pd(y, _mm_load_pd(c[p][4])), zero);
              const __m128d n1 = _mm_add_pd(_mm_mul_pd(V[p], _mm_load_pd(c[p][1])), t1);
              const __m128d n2 = _mm_add_pd(_mm_mul_pd(V[p], _mm_load_pd(c[p][2])), t2);
              if constexpr (j < First) {  // the high lane only
                S1[p] = _mm_move_sd(n1, S1[p]);
                S2[p] = _mm_move_sd(n2, S2[p]);
              } else if constexpr (j == Last && j + 1 < G) {  // the low lane only
                S1[p] = _mm_move_sd(S1[p], n1);
                S2[p] = _mm_move_sd(S2[p], n2);
              } else {
                S1[p] = n1;
                S2[p] = n2;
              }
              Y[p] = y;
            }
          }(),
          ...);
    }(std::make_integer_sequence<int, P>{});
  };

  // Steps 0 .. G-2: sections 0 .. t.
  [&]<int... t>(std::integer_sequence<int, t...>) ZU_IIR_INLINE {
    (step.template operator()<0, t>(load(t)), ...);
  }(std::make_integer_sequence<int, G - 1>{});
  for (int32_t t = G - 1; t < N; ++t) {
    step.template operator()<0, G - 1>(load(t));
    emit(t - (G - 1));
  }
  // Steps N-1+e for e = 1 .. G-1: sections e .. G-1.
  [&]<int... e>(std::integer_sequence<int, e...>) ZU_IIR_INLINE {
    ((step.template operator()<e + 1, G - 1>(zero), emit(N - G + e + 1)), ...);
  }(std::make_integer_sequence<int, G - 1>{});

  for (int p = 0; p < P; ++p) {
    double* d = s->delay + 2 * (k0 + 2 * p);
    _mm_store_pd(d, _mm_unpacklo_pd(S1[p], S2[p]));
    if (!Odd || p + 1 < P) _mm_store_pd(d + 2, _mm_unpackhi_pd(S1[p], S2[p]));
  }
}

template <class In, class Out>
ZU_KERNEL_TARGET void SampleWaveOf(const In* in, Out* out, int32_t N, IirState* s, int32_t k0, int32_t G) {
  switch (G) {
    case 1: return SampleWave<1, true>(in, out, N, s, k0);
    case 2: return SampleWave<1, false>(in, out, N, s, k0);
    case 3: return SampleWave<2, true>(in, out, N, s, k0);
    case 4: return SampleWave<2, false>(in, out, N, s, k0);
    case 5: return SampleWave<3, true>(in, out, N, s, k0);
    case 6: return SampleWave<3, false>(in, out, N, s, k0);
    case 7: return SampleWave<4, true>(in, out, N, s, k0);
    default: return SampleWave<4, false>(in, out, N, s, k0);
  }
}

// Each sample in turn through every section. From kWaveMin samples on, the cascade is cut
// into groups of about equal size, at most eight sections (four pairs are enough
// independent work per step); the groups after the first take doubles from work1 and the
// ones before the last leave theirs there, in place. Shorter chunks lose more to the
// wavefront's ramps than they gain.
inline constexpr int32_t kWaveMin = 8;
static_assert(kWaveMin >= 8 - 1, "SampleWave needs N >= G - 1 for groups of up to eight");

ZU_KERNEL_TARGET void BiquadSampleSteps(const float* src, float* dst, int32_t N, IirState* s) {
  if (N < kWaveMin) {
    SampleBySample(src, dst, N, s);
    return;
  }
  const int32_t sections = s->sections;
  const int32_t groups = (sections + 7) / 8;
  double* w = s->work1;
  for (int32_t g = 0, k = 0; g < groups; ++g) {
    const int32_t G = sections / groups + (g < sections % groups ? 1 : 0);
    const bool first = g == 0, last = g + 1 == groups;
    if (first && last)
      SampleWaveOf(src, dst, N, s, k, G);
    else if (first)
      SampleWaveOf(src, w, N, s, k, G);
    else if (last)
      SampleWaveOf(static_cast<const double*>(w), dst, N, s, k, G);
    else
      SampleWaveOf(static_cast<const double*>(w), w, N, s, k, G);
    k += G;
  }
}

// Two consecutive sections A and B over a chunk of N > 4 samples, with exactly the
// arithmetic of running them one after the other: A's feed-forward pass first, then one
// loop that advances A's recursion and, from the outputs A has just produced, B's
// feed-forward sums and recursion. The two recursions are independent chains, so the
// processor overlaps them. A's outputs replace its feed-forward sums in work1 (shifted by
// two); B's go to work2 and, when B is the last section, rounded to dst.
template <class In>
ZU_KERNEL_TARGET void BiquadPair(const In* u, float* dst, int32_t N, IirState* s, int32_t k) {
  const int32_t K = N - 2;
  double* w = s->work1;
  double* y = s->work2;
  const double* ta = s->taps + 5 * k;
  const double* tb = ta + 5;
  const double* firA = s->firTaps + 6 * k;
  const double* laA = s->lookAhead + IirLookAheadLength * k;
  const double* laB = laA + IirLookAheadLength;
  double* da = s->delay + 2 * k;
  double* db = da + 2;
  const double b0A = ta[0], b1A = ta[1], b2A = ta[2], a1A = ta[3], c1A = laA[0], c2A = laA[4];
  const double b0B = tb[0], b1B = tb[1], b2B = tb[2], a1B = tb[3], c1B = laB[0], c2B = laB[4];

  // A's feed-forward sums come from the input inside the loop; those of the outputs after
  // the last step go to work1 first, while the input is intact (it may be dst, or work2,
  // which the loop overwrites behind its reads).
  const int32_t jEnd = K >= 4 ? K & ~3 : 0;
  for (int32_t i = jEnd; i < K; ++i)
    w[i] = (firA[0] * double(u[i + 2]) + firA[2] * double(u[i + 1])) + firA[4] * double(u[i]);
  const double u0 = u[0], u1 = u[1], uN2 = u[N - 2], uN1 = u[N - 1];
  const double yA0 = b0A * u0 + da[0];
  const double yA1 = ((da[1] - a1A * yA0) + b0A * u1) + b1A * u0;
  const double s1A = b2A * uN2 + b1A * uN1;
  const double s2A = b2A * uN1;
  const double yB0 = b0B * yA0 + db[0];
  const double yB1 = ((db[1] - a1B * yB0) + b0B * yA1) + b1B * yA0;
  y[0] = yB0;
  y[1] = yB1;
  if (dst) {
    dst[0] = float(yB0);
    dst[1] = float(yB1);
  }

  int32_t j = 0;
  double ymA1 = yA1, ymA2 = yA0, ymB1 = yB1, ymB2 = yB0;
  if (K >= 4) {
    const LookAhead A = LoadLookAhead(laA), B = LoadLookAhead(laB);
    const __m128d FA0 = _mm_load_pd(firA), FA1 = _mm_load_pd(firA + 2), FA2 = _mm_load_pd(firA + 4);
    const __m128d F0 = _mm_load_pd(s->firTaps + 6 * (k + 1)), F1 = _mm_load_pd(s->firTaps + 6 * (k + 1) + 2),
                  F2 = _mm_load_pd(s->firTaps + 6 * (k + 1) + 4);
    __m128d YA1 = _mm_set1_pd(yA1), YA2 = _mm_set1_pd(yA0), YB1 = _mm_set1_pd(yB1), YB2 = _mm_set1_pd(yB0);
    __m128d prevA = _mm_set_pd(yA1, yA0);
    __m128d prevU = _mm_set_pd(u1, u0);  // u[j], u[j+1]
    // A's step at j; B runs one step behind, on outputs A produced in the iteration before,
    // so that the two recursions of one iteration do not wait for each other.
    auto stepA = [&](int32_t at, __m128d& RA0, __m128d& RA1) ZU_IIR_INLINE {
      // u[at+2 .. at+5], read before anything behind them is stored.
      __m128d U01, U23;
      if constexpr (sizeof(In) == sizeof(float)) {
        const __m128 x = _mm_loadu_ps(u + at + 2);
        U01 = _mm_cvtps_pd(x);
        U23 = _mm_cvtps_pd(_mm_movehl_ps(x, x));
      } else {
        U01 = _mm_loadu_pd(u + at + 2);
        U23 = _mm_loadu_pd(u + at + 4);
      }
      // A's feed-forward sums, grouped as FirFloatBlock and FirDoubleBlock do.
      const __m128d WA01 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(FA0, U01), _mm_mul_pd(FA1, _mm_shuffle_pd(prevU, U01, 1))), _mm_mul_pd(FA2, prevU));
      const __m128d WA23 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(FA0, U23), _mm_mul_pd(FA1, _mm_shuffle_pd(U01, U23, 1))), _mm_mul_pd(FA2, U01));
      prevU = U23;
      Step(A, WA01, WA23, YA1, YA2, RA0, RA1);
      _mm_store_pd(w + at, RA0);
      _mm_store_pd(w + at + 2, RA1);
    };
    auto stepB = [&](int32_t at, __m128d RA0, __m128d RA1) ZU_IIR_INLINE {
      // B's feed-forward sums for the same four outputs, grouped as FirDoubleBlock does.
      const __m128d WB01 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(F0, RA0), _mm_mul_pd(F1, _mm_shuffle_pd(prevA, RA0, 1))), _mm_mul_pd(F2, prevA));
      const __m128d WB23 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(F0, RA1), _mm_mul_pd(F1, _mm_shuffle_pd(RA0, RA1, 1))), _mm_mul_pd(F2, RA0));
      prevA = RA1;
      __m128d RB0, RB1;
      Step(B, WB01, WB23, YB1, YB2, RB0, RB1);
      _mm_store_pd(y + 2 + at, RB0);
      _mm_store_pd(y + 4 + at, RB1);
      if (dst) _mm_storeu_ps(dst + 2 + at, _mm_movelh_ps(_mm_cvtpd_ps(RB0), _mm_cvtpd_ps(RB1)));
    };
    __m128d QA0, QA1;
    stepA(0, QA0, QA1);
    for (j = 4; j + 4 <= K; j += 4) {
      __m128d RA0, RA1;
      stepA(j, RA0, RA1);
      stepB(j - 4, QA0, QA1);
      QA0 = RA0;
      QA1 = RA1;
    }
    stepB(j - 4, QA0, QA1);
    ymA1 = _mm_cvtsd_f64(YA1);
    ymA2 = _mm_cvtsd_f64(YA2);
    ymB1 = _mm_cvtsd_f64(YB1);
    ymB2 = _mm_cvtsd_f64(YB2);
  }
  // A's output m, wherever it is kept now.
  auto yA = [&](int32_t m) { return m == 0 ? yA0 : m == 1 ? yA1 : w[m - 2]; };
  for (int32_t i = j; i < K; ++i) {
    const double v = (c1A * ymA1 + w[i]) + c2A * ymA2;
    w[i] = v;
    ymA2 = ymA1;
    ymA1 = v;
  }
  for (int32_t i = j; i < K; ++i) {
    const double wb = (b0B * yA(i + 2) + b1B * yA(i + 1)) + b2B * yA(i);
    const double v = (c1B * ymB1 + wb) + c2B * ymB2;
    y[2 + i] = v;
    if (dst) dst[2 + i] = float(v);
    ymB2 = ymB1;
    ymB1 = v;
  }
  const double aN2 = yA(N - 2), aN1 = yA(N - 1);
  da[0] = (c2A * aN2 + c1A * aN1) + s1A;
  da[1] = c2A * aN1 + s2A;
  const double s1B = b2B * aN2 + b1B * aN1;
  const double s2B = b2B * aN1;
  db[0] = (c2B * y[N - 2] + c1B * y[N - 1]) + s1B;
  db[1] = c2B * y[N - 1] + s2B;
}

// One section over a chunk of N > 4 samples: the feed-forward pass, the first two outputs
// from the carried state, the recursion, the new state.
ZU_KERNEL_TARGET void BiquadSection(const float* src, float* dst, int32_t N, IirState* s, int32_t k) {
  const int32_t K = N - 2;
  double* w = s->work1;
  double* y = s->work2;
  const int32_t sections = s->sections;
  const double* t = s->taps + 5 * k;
  const double* fir = s->firTaps + 6 * k;
  const double* la = s->lookAhead + IirLookAheadLength * k;
  const double b0 = t[0], b1 = t[1], b2 = t[2], a1 = t[3], c1 = la[0], c2 = la[4];
  double* d = s->delay + 2 * k;
  const bool last = k == sections - 1;
  double u0, u1, uN2, uN1;
  if (k == 0) {
    FirFloatBlock(src, w, K, fir);
    u0 = src[0], u1 = src[1], uN2 = src[N - 2], uN1 = src[N - 1];
  } else {
    FirDoubleBlock(y, w, K, fir);
    u0 = y[0], u1 = y[1], uN2 = y[N - 2], uN1 = y[N - 1];
  }
  // Everything read from the input before the outputs overwrite it (dst may be src,
  // and work2 is both input and output of the later sections).
  const double y0 = b0 * u0 + d[0];
  const double y1 = ((d[1] - a1 * y0) + b0 * u1) + b1 * u0;
  const double s1 = b2 * uN2 + b1 * uN1;
  const double s2 = b2 * uN1;
  y[0] = y0;
  y[1] = y1;
  if (last) {
    dst[0] = float(y0);
    dst[1] = float(y1);
    Recurse<true>(w, y, K, la, dst);
  } else {
    Recurse<false>(w, y, K, la, nullptr);
  }
  d[0] = (c2 * y[N - 2] + c1 * y[N - 1]) + s1;
  d[1] = c2 * y[N - 1] + s2;
}

// One chunk of 1 .. IirWorkLength samples.
ZU_KERNEL_TARGET void BiquadBlock(const float* src, float* dst, int32_t N, IirState* s) {
  const int32_t sections = s->sections;
  if (int64_t(4) * sections >= N) {
    BiquadSampleSteps(src, dst, N, s);
    return;
  }
  // Sections in pairs (the overlapped form), a last odd one alone.
  int32_t k = 0;
  for (; k + 1 < sections; k += 2) {
    float* out = k + 2 == sections ? dst : nullptr;
    if (k == 0)
      BiquadPair(src, out, N, s, k);
    else
      BiquadPair(static_cast<const double*>(s->work2), out, N, s, k);
  }
  if (k < sections) BiquadSection(src, dst, N, s, k);
}

ZU_KERNEL_TARGET VecStatus Filter(const float* src, float* dst, int32_t n, IirState* state) {
  if (VecStatus st = IirCheckFilter(src, dst, n, state)) return st;
  if (!state->firTaps) {
    // A state made at the generic level has no tables for the block method.
    IirFilterReference(src, dst, n, state);
    return VecStsOk;
  }
  for (int32_t done = 0; done < n;) {
    const int32_t N = n - done < IirWorkLength ? n - done : IirWorkLength;
    BiquadBlock(src + done, dst + done, N, state);
    done += N;
  }
  return VecStsOk;
}

// Chains of one-section states, each float output plus a guard g before the next section
// reads it: the results of IirFilter64 on every state in turn with g added to its output in
// between, in one pass over a chunk per pair of sections.

// A one-section state that takes the block method.
ZU_KERNEL_TARGET inline bool Chainable(const IirState* s) { return s && s->firTaps && s->sections == 1; }

// Rounds the two doubles to float, adds g and widens them again: what the next section
// reads of them.
ZU_KERNEL_TARGET inline __m128d Guarded(__m128d v, __m128 g) { return _mm_cvtps_pd(_mm_add_ps(_mm_cvtpd_ps(v), g)); }
ZU_KERNEL_TARGET inline double Guarded(double v, float g) { return double(float(v) + g); }

// A then B over a chunk of N > 4 samples from u (which may be dst) into dst, with exactly the
// arithmetic of BiquadSection on each: A's feed-forward sums inside its recursion, B one step
// behind on A's guarded outputs, which stay in registers (and A's work1, for B's ends).
ZU_KERNEL_TARGET void ChainPair(const float* u, float* dst, int32_t N, IirState* a, IirState* b, float g) {
  const int32_t K = N - 2;
  double* w = a->work1;  // A's feed-forward sums of the tail, then A's guarded outputs, shifted by two
  const double* ta = a->taps;
  const double* tb = b->taps;
  const double* firA = a->firTaps;
  const double* firB = b->firTaps;
  const double* laA = a->lookAhead;
  const double* laB = b->lookAhead;
  double* da = a->delay;
  double* db = b->delay;
  const double b0A = ta[0], b1A = ta[1], b2A = ta[2], a1A = ta[3], c1A = laA[0], c2A = laA[4];
  const double b0B = tb[0], b1B = tb[1], b2B = tb[2], a1B = tb[3], c1B = laB[0], c2B = laB[4];
  const __m128 G = _mm_set1_ps(g);

  const int32_t jEnd = K >= 4 ? K & ~3 : 0;
  for (int32_t i = jEnd; i < K; ++i)
    w[i] = (firA[0] * double(u[i + 2]) + firA[2] * double(u[i + 1])) + firA[4] * double(u[i]);
  const double u0 = u[0], u1 = u[1], uN2 = u[N - 2], uN1 = u[N - 1];
  const double yA0 = b0A * u0 + da[0];
  const double yA1 = ((da[1] - a1A * yA0) + b0A * u1) + b1A * u0;
  const double s1A = b2A * uN2 + b1A * uN1;
  const double s2A = b2A * uN1;
  const double v0 = Guarded(yA0, g), v1 = Guarded(yA1, g);
  const double yB0 = b0B * v0 + db[0];
  const double yB1 = ((db[1] - a1B * yB0) + b0B * v1) + b1B * v0;
  dst[0] = float(yB0) + g;
  dst[1] = float(yB1) + g;

  int32_t j = 0;
  double ymA1 = yA1, ymA2 = yA0, ymB1 = yB1, ymB2 = yB0;
  if (K >= 4) {
    const LookAhead A = LoadLookAhead(laA), B = LoadLookAhead(laB);
    const __m128d FA0 = _mm_load_pd(firA), FA1 = _mm_load_pd(firA + 2), FA2 = _mm_load_pd(firA + 4);
    const __m128d F0 = _mm_load_pd(firB), F1 = _mm_load_pd(firB + 2), F2 = _mm_load_pd(firB + 4);
    __m128d YA1 = _mm_set1_pd(yA1), YA2 = _mm_set1_pd(yA0), YB1 = _mm_set1_pd(yB1), YB2 = _mm_set1_pd(yB0);
    __m128d prevV = _mm_set_pd(v1, v0);  // B's inputs at j, j+1
    __m128d prevU = _mm_set_pd(u1, u0);  // A's inputs at j, j+1
    auto stepA = [&](int32_t at, __m128d& V0, __m128d& V1) ZU_IIR_INLINE {
      const __m128 x = _mm_loadu_ps(u + at + 2);
      const __m128d U01 = _mm_cvtps_pd(x), U23 = _mm_cvtps_pd(_mm_movehl_ps(x, x));
      const __m128d WA01 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(FA0, U01), _mm_mul_pd(FA1, _mm_shuffle_pd(prevU, U01, 1))), _mm_mul_pd(FA2, prevU));
      const __m128d WA23 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(FA0, U23), _mm_mul_pd(FA1, _mm_shuffle_pd(U01, U23, 1))), _mm_mul_pd(FA2, U01));
      prevU = U23;
      __m128d RA0, RA1;
      Step(A, WA01, WA23, YA1, YA2, RA0, RA1);
      V0 = Guarded(RA0, G);
      V1 = Guarded(RA1, G);
    };
    auto stepB = [&](int32_t at, __m128d V0, __m128d V1) ZU_IIR_INLINE {
      _mm_store_pd(w + at, V0);
      _mm_store_pd(w + at + 2, V1);
      const __m128d WB01 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(F0, V0), _mm_mul_pd(F1, _mm_shuffle_pd(prevV, V0, 1))), _mm_mul_pd(F2, prevV));
      const __m128d WB23 = _mm_add_pd(
          _mm_add_pd(_mm_mul_pd(F0, V1), _mm_mul_pd(F1, _mm_shuffle_pd(V0, V1, 1))), _mm_mul_pd(F2, V0));
      prevV = V1;
      __m128d RB0, RB1;
      Step(B, WB01, WB23, YB1, YB2, RB0, RB1);
      _mm_storeu_ps(dst + 2 + at, _mm_add_ps(_mm_movelh_ps(_mm_cvtpd_ps(RB0), _mm_cvtpd_ps(RB1)), G));
    };
    __m128d QA0, QA1;
    stepA(0, QA0, QA1);
    for (j = 4; j + 4 <= K; j += 4) {
      __m128d VA0, VA1;
      stepA(j, VA0, VA1);
      stepB(j - 4, QA0, QA1);
      QA0 = VA0;
      QA1 = VA1;
    }
    stepB(j - 4, QA0, QA1);
    ymA1 = _mm_cvtsd_f64(YA1);
    ymA2 = _mm_cvtsd_f64(YA2);
    ymB1 = _mm_cvtsd_f64(YB1);
    ymB2 = _mm_cvtsd_f64(YB2);
  }
  for (int32_t i = j; i < K; ++i) {
    const double v = (c1A * ymA1 + w[i]) + c2A * ymA2;
    w[i] = Guarded(v, g);
    ymA2 = ymA1;
    ymA1 = v;
  }
  // B's input m.
  auto vB = [&](int32_t m) { return m == 0 ? v0 : m == 1 ? v1 : w[m - 2]; };
  for (int32_t i = j; i < K; ++i) {
    const double wb = (firB[0] * vB(i + 2) + firB[2] * vB(i + 1)) + firB[4] * vB(i);
    const double v = (c1B * ymB1 + wb) + c2B * ymB2;
    dst[2 + i] = float(v) + g;
    ymB2 = ymB1;
    ymB1 = v;
  }
  da[0] = (c2A * ymA2 + c1A * ymA1) + s1A;
  da[1] = c2A * ymA1 + s2A;
  const double vN2 = vB(N - 2), vN1 = vB(N - 1);
  const double s1B = b2B * vN2 + b1B * vN1;
  const double s2B = b2B * vN1;
  db[0] = (c2B * ymB2 + c1B * ymB1) + s1B;
  db[1] = c2B * ymB1 + s2B;
}

// Adds g to n floats in place, as the array primitive does.
ZU_KERNEL_TARGET void AddGuard(float* v, int32_t n, float g) {
  if (g == 0.0f) return;
  const __m128 G = _mm_set1_ps(g);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(v + i, _mm_add_ps(_mm_loadu_ps(v + i), G));
  for (; i < n; ++i) v[i] = v[i] + g;
}

ZU_KERNEL_TARGET void CopyFloats(const float* src, float* dst, int32_t n) {
  if (src == dst) return;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(dst + i, _mm_loadu_ps(src + i));
  for (; i < n; ++i) dst[i] = src[i];
}

ZU_KERNEL_TARGET VecStatus FilterChain(const float* src, float* dst, int32_t n, IirState* const* states, int32_t count,
                                       float g) {
  if (VecStatus st = IirCheckChain(src, dst, n, states, count)) return st;
  bool block = g != 0.0f;  // a zero guard adds nothing, not even to -0
  for (int32_t k = 0; k < count; ++k) {
    block = block && Chainable(states[k]);
    // A state named twice filters the whole call each time.
    for (int32_t i = 0; i < k && block; ++i) block = states[i] != states[k];
  }
  if (!block) {
    // Some state has no block tables, more than one section or a second place in the chain:
    // each in turn over the call.
    for (int32_t k = 0; k < count; ++k) {
      const float* in = k == 0 ? src : dst;
      if (states[k]) Filter(in, dst, n, states[k]);
      else CopyFloats(in, dst, n);
      AddGuard(dst, n, g);
    }
    return VecStsOk;
  }
  for (int32_t done = 0; done < n;) {
    const int32_t N = n - done < IirWorkLength ? n - done : IirWorkLength;
    const float* in = src + done;
    float* out = dst + done;
    if (N <= 4) {
      for (int32_t k = 0; k < count; ++k) {
        SampleBySample(k == 0 ? in : out, out, N, states[k]);
        AddGuard(out, N, g);
      }
    } else {
      int32_t k = 0;
      for (; k + 1 < count; k += 2) ChainPair(k == 0 ? in : out, out, N, states[k], states[k + 1], g);
      if (k < count) {
        BiquadSection(k == 0 ? in : out, out, N, states[k], 0);
        AddGuard(out, N, g);
      }
    }
    done += N;
  }
  return VecStsOk;
}

}  // namespace iir
}  // namespace
