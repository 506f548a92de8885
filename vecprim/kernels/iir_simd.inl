// The IIR block kernels of the SIMD levels, written once and compiled by each level's file
// (iir_sse2.cpp ... iir_avx.cpp) with its own target attribute ZU_KERNEL_TARGET. The code
// uses SSE2 instructions only, so every SIMD level gives bit-identical results.
//
// A chunk of N samples (at most IirWorkLength) through a cascade of n sections:
//   N <= 4n: every sample through every section (IirBiquadSampleStep);
//   else, section by section over the whole chunk: the feed-forward sums into work1, the
//   first two outputs from the carried state, the recursion four outputs per dependent
//   step from the look-ahead table into work2 (the float output for the last section),
//   and the new state from the chunk's last inputs and outputs.
// Everything between sections stays double; only the last section rounds to float.

#ifndef ZU_KERNEL_TARGET
#error "Define ZU_KERNEL_TARGET before including iir_simd.inl"
#endif

#include <emmintrin.h>

#include <cstdint>

#include "vecprim/VecInternal.h"
#include "vecprim/kernels/iir_levels.h"

namespace {
namespace iir {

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

// y[2+k] = w[k] + c1*y[1+k] + c2*y[k] for k = 0 .. K-1, with y[0], y[1] given; four outputs
// per step computed from the previous step's last two. ToFloat also rounds y[2+k] into
// out[2+k] and keeps in y only the chunk's last two outputs (all a later step reads).
template <bool ToFloat>
ZU_KERNEL_TARGET void Recurse(const double* w, double* y, int32_t K, const double* la, float* out) {
  const double c1 = la[0], c2 = la[4];
  double ym1 = y[1], ym2 = y[0];
  int32_t k = 0;
  if (K >= 4) {
    const __m128d G1lo = _mm_load_pd(la), G1hi = _mm_load_pd(la + 2);
    const __m128d G2lo = _mm_load_pd(la + 4), G2hi = _mm_load_pd(la + 6);
    const __m128d H01 = _mm_load_pd(la + 8), H23 = _mm_load_pd(la + 10);
    const __m128d H12 = _mm_loadu_pd(la + 9);
    const __m128d zero = _mm_setzero_pd();
    __m128d Y1 = _mm_set1_pd(ym1), Y2 = _mm_set1_pd(ym2);
    __m128d R1 = zero;
    for (; k + 4 <= K; k += 4) {
      const __m128d W01 = _mm_load_pd(w + k), W23 = _mm_load_pd(w + k + 2);
      const __m128d W0 = Lo(W01), W1 = Hi(W01), W2 = Lo(W23);
      const __m128d R0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y1, G1lo), _mm_mul_pd(Y2, G2lo)),
                                    _mm_add_pd(_mm_unpackhi_pd(zero, W01), _mm_mul_pd(W0, H01)));
      R1 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(Y2, G2hi), _mm_mul_pd(Y1, G1hi)),
                      _mm_add_pd(_mm_add_pd(_mm_mul_pd(W1, H12), _mm_mul_pd(W0, H23)),
                                 _mm_add_pd(_mm_mul_pd(W2, H01), _mm_unpackhi_pd(zero, W23))));
      if constexpr (ToFloat) {
        _mm_storeu_ps(out + 2 + k, _mm_movelh_ps(_mm_cvtpd_ps(R0), _mm_cvtpd_ps(R1)));
      } else {
        _mm_store_pd(y + 2 + k, R0);
        _mm_store_pd(y + 4 + k, R1);
      }
      Y1 = Hi(R1);
      Y2 = Lo(R1);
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

// One sample through every section, with the per-sample table (b0, b0), (b1, b2), (-a1, -a2).
ZU_KERNEL_TARGET inline float BiquadSampleStep(float x, IirState* s) {
  const double* ps = s->perSample;
  double* d = s->delay;
  const __m128d zero = _mm_setzero_pd();
  __m128d v = _mm_set1_pd(double(x));
  for (int32_t k = 0; k < s->sections; ++k, ps += 6, d += 2) {
    const __m128d S = _mm_load_pd(d);
    const __m128d Y = _mm_add_pd(_mm_mul_pd(v, _mm_load_pd(ps)), _mm_unpacklo_pd(S, S));
    const __m128d T = _mm_add_pd(_mm_mul_pd(Y, _mm_load_pd(ps + 4)), _mm_unpackhi_pd(S, zero));
    _mm_store_pd(d, _mm_add_pd(_mm_mul_pd(v, _mm_load_pd(ps + 2)), T));
    v = Y;
  }
  return float(_mm_cvtsd_f64(v));
}

// One chunk of 1 .. IirWorkLength samples.
ZU_KERNEL_TARGET void BiquadBlock(const float* src, float* dst, int32_t N, IirState* s) {
  const int32_t sections = s->sections;
  if (int64_t(4) * sections >= N) {
    for (int32_t i = 0; i < N; ++i) dst[i] = BiquadSampleStep(src[i], s);
    return;
  }
  const int32_t K = N - 2;
  double* w = s->work1;
  double* y = s->work2;
  for (int32_t k = 0; k < sections; ++k) {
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

}  // namespace iir
}  // namespace
