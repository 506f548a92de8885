// The vector mathematics at the level this machine picks, against glibc's scalar functions in
// a loop and glibc's 4-lane SSE vector functions (libmvec). Inputs are the dynamics
// processor's: detector levels for the logarithm and the root, ten to the curve's output
// for the power; the signal generator's phases times 2 pi for the sine and cosine. Arrays are 32-byte aligned, the sizes stay in the caches.

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <random>
#include <vector>

#include "vecprim/VecMemory.h"
#include "vecprim/vecmath/VecMath.h"

extern "C" {
__m128 _ZGVbN4v_log10f(__m128);
__m128 _ZGVbN4vv_powf(__m128, __m128);
__m128 _ZGVbN4v_sinf(__m128);
__m128 _ZGVbN4v_cosf(__m128);
}

namespace {

struct Arrays {
  explicit Arrays(int32_t n, float lo, float hi, bool logScale) : n(n) {
    a = static_cast<float*>(VecMalloc(n * 4)), b = static_cast<float*>(VecMalloc(n * 4));
    d = static_cast<float*>(VecMalloc(n * 4));
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(lo, hi);
    for (int32_t i = 0; i < n; ++i) a[i] = logScale ? std::pow(10.0f, u(rng)) : u(rng), b[i] = u(rng), d[i] = 0;
  }
  ~Arrays() { VecFree(a), VecFree(b), VecFree(d); }
  int32_t n;
  float *a, *b, *d;
};

__attribute__((noinline)) void ScalarLog10(const float* s, float* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = log10f(s[i]);
}
__attribute__((noinline)) void ScalarSqrt(const float* s, float* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = sqrtf(s[i]);
}
__attribute__((noinline)) void ScalarPow(const float* x, const float* y, float* d, int32_t n) {
  for (int32_t i = 0; i < n; ++i) d[i] = powf(x[i], y[i]);
}
__attribute__((noinline)) void MvecLog10(const float* s, float* d, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(d + i, _ZGVbN4v_log10f(_mm_loadu_ps(s + i)));
  for (; i < n; ++i) d[i] = log10f(s[i]);
}
__attribute__((noinline)) void MvecPow(const float* x, const float* y, float* d, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(d + i, _ZGVbN4vv_powf(_mm_loadu_ps(x + i), _mm_loadu_ps(y + i)));
  for (; i < n; ++i) d[i] = powf(x[i], y[i]);
}
// There is no vector square root in libmvec: the instruction on four lanes stands for it.
__attribute__((noinline)) void PackedSqrt(const float* s, float* d, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(d + i, _mm_sqrt_ps(_mm_loadu_ps(s + i)));
  for (; i < n; ++i) d[i] = sqrtf(s[i]);
}

__attribute__((noinline)) void ScalarSinCos(const float* s, float* sn, float* cs, int32_t n) {
  for (int32_t i = 0; i < n; ++i) sincosf(s[i], sn + i, cs + i);
}
__attribute__((noinline)) void MvecSinCos(const float* s, float* sn, float* cs, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(s + i);
    _mm_storeu_ps(sn + i, _ZGVbN4v_sinf(x));
    _mm_storeu_ps(cs + i, _ZGVbN4v_cosf(x));
  }
  for (; i < n; ++i) sincosf(s[i], sn + i, cs + i);
}

template <class F>
void Run(benchmark::State& state, float lo, float hi, bool logScale, F f) {
  Arrays x(int32_t(state.range(0)), lo, hi, logScale);
  for (auto _ : state) {
    f(x);
    benchmark::DoNotOptimize(x.d);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * x.n);
}

// Detector levels from -120 dB to +6 dB.
void BM_VmLog10(benchmark::State& s) { Run(s, -6, 0.3f, true, [](Arrays& x) { VmLog10(x.a, x.d, x.n); }); }
void BM_ScalarLog10f(benchmark::State& s) { Run(s, -6, 0.3f, true, [](Arrays& x) { ScalarLog10(x.a, x.d, x.n); }); }
void BM_MvecLog10f(benchmark::State& s) { Run(s, -6, 0.3f, true, [](Arrays& x) { MvecLog10(x.a, x.d, x.n); }); }

void BM_VmSqrt(benchmark::State& s) { Run(s, 0, 4, false, [](Arrays& x) { VmSqrt(x.a, x.d, x.n); }); }
void BM_ScalarSqrtf(benchmark::State& s) { Run(s, 0, 4, false, [](Arrays& x) { ScalarSqrt(x.a, x.d, x.n); }); }
void BM_PackedSqrt(benchmark::State& s) { Run(s, 0, 4, false, [](Arrays& x) { PackedSqrt(x.a, x.d, x.n); }); }

// Ten to the power of curve outputs from -6 to 0.3 (b), as the logarithmic domain does.
template <class F>
void RunPow(benchmark::State& state, F f) {
  Run(state, -6, 0.3f, false, [&](Arrays& x) {
    for (int32_t i = 0; i < x.n; ++i) x.a[i] = 10.0f;
    f(x);
  });
}
void BM_VmPow(benchmark::State& s) { RunPow(s, [](Arrays& x) { VmPow(x.a, x.b, x.d, x.n); }); }
void BM_ScalarPowf(benchmark::State& s) { RunPow(s, [](Arrays& x) { ScalarPow(x.a, x.b, x.d, x.n); }); }
void BM_MvecPowf(benchmark::State& s) { RunPow(s, [](Arrays& x) { MvecPow(x.a, x.b, x.d, x.n); }); }

// Phases of harmonics times 2 pi (b holds the cosines).
void BM_VmSinCos(benchmark::State& s) { Run(s, 0, 6.2831855f, false, [](Arrays& x) { VmSinCos(x.a, x.d, x.b, x.n); }); }
void BM_ScalarSinCosf(benchmark::State& s) {
  Run(s, 0, 6.2831855f, false, [](Arrays& x) { ScalarSinCos(x.a, x.d, x.b, x.n); });
}
void BM_MvecSinCosf(benchmark::State& s) {
  Run(s, 0, 6.2831855f, false, [](Arrays& x) { MvecSinCos(x.a, x.d, x.b, x.n); });
}

#define SIZES ->Arg(256)->Arg(4096)->Arg(65536)
BENCHMARK(BM_VmLog10) SIZES;
BENCHMARK(BM_ScalarLog10f) SIZES;
BENCHMARK(BM_MvecLog10f) SIZES;
BENCHMARK(BM_VmSqrt) SIZES;
BENCHMARK(BM_ScalarSqrtf) SIZES;
BENCHMARK(BM_PackedSqrt) SIZES;
BENCHMARK(BM_VmPow) SIZES;
BENCHMARK(BM_ScalarPowf) SIZES;
BENCHMARK(BM_MvecPowf) SIZES;
BENCHMARK(BM_VmSinCos) SIZES;
BENCHMARK(BM_ScalarSinCosf) SIZES;
BENCHMARK(BM_MvecSinCosf) SIZES;

} // namespace
