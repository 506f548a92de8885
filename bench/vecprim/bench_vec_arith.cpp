// Element-wise arithmetic at the level this machine picks, against plain loops compiled at
// -O3 (plain/PlainLoops.cpp). Arrays are 32-byte aligned; the sizes run from 16 floats (the
// cost of one call) to memory.

#include <benchmark/benchmark.h>

#include <vector>

#include "plain/PlainLoops.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecMemory.h"
#include "vecprim/ZuFloatVector.h"

namespace {

// The three arrays lie in one block, 1 KiB apart modulo 4 KiB, so that no run suffers
// from 4 KiB aliasing between loads and stores more than another.
struct Arrays {
  explicit Arrays(int32_t n) {
    // Rounds the array's bytes up to whole 4 KiB pages, then adds 1 KiB: 16 floats (64 bytes) give
    // 4096 + 1024 = 5120. Being a multiple of 32, the stride gives b and d the block's own 32-byte
    // alignment.
    const size_t stride = (size_t(4) * n + 4095) / 4096 * 4096 + 1024;
    block = static_cast<char*>(VecMalloc(int32_t(3 * stride)));
    a = reinterpret_cast<float*>(block);
    b = reinterpret_cast<float*>(block + stride);
    d = reinterpret_cast<float*>(block + 2 * stride);
    // Small nonzero values (a cycles 1 to 7, b 0.5 to 2.5) keep denormals out of the timing, and
    // the writes touch each page before the clock starts.
    for (int32_t i = 0; i < n; ++i) a[i] = 1.0f + i % 7, b[i] = 0.5f + i % 3, d[i] = 1.0f;
  }
  ~Arrays() { VecFree(block); }
  char* block;
  float *a, *b, *d;
};

// The arrays argument counts float streams per element, reads and writes apart, and only scales
// the reported bytes: 3 for an addition over 1024 floats reports 12288 bytes per iteration.
template <class F>
void Run(benchmark::State& state, int arrays, F f) {
  const int32_t n = int32_t(state.range(0));
  Arrays x(n);
  for (auto _ : state) {
    f(x, n);
    benchmark::DoNotOptimize(x.d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * n * 4 * arrays);
}

void BM_VecAdd(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { VecAdd(x.a, x.b, x.d, n); }); }
void BM_PlainAdd(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { PlainAdd(x.a, x.b, x.d, n); }); }
void BM_VecAddInPlace(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { VecAddInPlace(x.a, x.d, n); }); }
// d carries over between iterations and grows, but stays finite: rounding absorbs the addend in
// the end, as where a is 1 and d stops at 2^24.
void BM_PlainAddInPlace(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { PlainAddInPlace(x.a, x.d, n); }); }
// Alternating factors keep the values bounded.
void BM_VecMulConstInPlace(benchmark::State& s) {
  // Declared outside the lambda so that it survives from one iteration to the next: d goes 1, 2,
  // 1, and powers of two add no rounding error.
  bool up = false;
  Run(s, 2, [&](Arrays& x, int32_t n) { VecMulConstInPlace((up = !up) ? 2.0f : 0.5f, x.d, n); });
}
void BM_PlainMulConst(benchmark::State& s) {
  bool up = false;
  Run(s, 2, [&](Arrays& x, int32_t n) { PlainMulConst((up = !up) ? 2.0f : 0.5f, x.d, n); });
}
void BM_ZuScaleCopy(benchmark::State& s) {
  Run(s, 2, [](Arrays& x, int32_t n) { ZuFloatVector::ScaleCopy(x.d, x.a, n, 0.7f); });
}
void BM_PlainScaleCopy(benchmark::State& s) { Run(s, 2, [](Arrays& x, int32_t n) { PlainScaleCopy(x.d, x.a, n, 0.7f); }); }
void BM_ZuScale(benchmark::State& s) {
  bool up = false;
  Run(s, 2, [&](Arrays& x, int32_t n) { ZuFloatVector::Scale(x.d, n, (up = !up) ? 2.0f : 0.5f); });
}
void BM_VectorMultiply(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { VectorMultiply(x.d, x.a, x.b, n); }); }
void BM_PlainMultiply(benchmark::State& s) { Run(s, 3, [](Arrays& x, int32_t n) { PlainMultiply(x.d, x.a, x.b, n); }); }
void BM_VecSqr(benchmark::State& s) { Run(s, 2, [](Arrays& x, int32_t n) { VecSqr(x.a, x.d, n); }); }
void BM_PlainSqr(benchmark::State& s) { Run(s, 2, [](Arrays& x, int32_t n) { PlainSqr(x.a, x.d, n); }); }

// Starts with an arrow to chain onto the pointer BENCHMARK yields. The largest size, 1 << 22
// floats, is 16 MiB per array, so about 48 MiB for the block.
#define SIZES \
  ->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Arg(262144)->Arg(1 << 20)->Arg(1 << 22)
BENCHMARK(BM_VecAdd) SIZES;
BENCHMARK(BM_PlainAdd) SIZES;
BENCHMARK(BM_VecAddInPlace) SIZES;
BENCHMARK(BM_PlainAddInPlace) SIZES;
BENCHMARK(BM_VecMulConstInPlace) SIZES;
BENCHMARK(BM_PlainMulConst) SIZES;
BENCHMARK(BM_ZuScale) SIZES;
BENCHMARK(BM_ZuScaleCopy) SIZES;
BENCHMARK(BM_PlainScaleCopy) SIZES;
BENCHMARK(BM_VectorMultiply) SIZES;
BENCHMARK(BM_PlainMultiply) SIZES;
BENCHMARK(BM_VecSqr) SIZES;
BENCHMARK(BM_PlainSqr) SIZES;

} // namespace
