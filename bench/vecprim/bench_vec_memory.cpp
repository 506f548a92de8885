// Copy and fill at the level this machine picks, against glibc's memcpy and memset, from
// 64 B to 64 MiB. The destination is 32-byte aligned; the "+1" runs misalign it by 1 byte
// for the copy and by 4 bytes (one element) for the fill; the "Overlap" runs move a block one
// element up onto itself. Compare in one run with --benchmark_enable_random_interleaving.

#include <benchmark/benchmark.h>

#include <cstring>

#include "vecprim/VecArray.h"
#include "vecprim/VecMemory.h"
#include "vecprim/array/VecArrayLevels.h"

namespace {

// Source and destination in one block, 2 KiB apart modulo 4 KiB (no 4 KiB aliasing).
struct Buffers {
  explicit Buffers(int64_t bytes) {
    const size_t stride = (size_t(bytes) + 64 + 4095) / 4096 * 4096 + 2048;
    block = static_cast<unsigned char*>(VecMalloc(int32_t(2 * stride)));
    src = block;
    dst = block + stride;
    std::memset(src, 1, stride);
    std::memset(dst, 2, stride);
  }
  ~Buffers() { VecFree(block); }
  unsigned char *block, *src, *dst;
};

template <class F>
void Run(benchmark::State& state, F f) {
  const int64_t bytes = state.range(0);
  Buffers b(bytes);
  for (auto _ : state) {
    f(b, size_t(bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_VecCopyBytes(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecArrayCurrent().CopyBytes(b.src, b.dst, n); });
}
void BM_VecCopy32(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecCopy32(b.src, b.dst, int32_t(n / 4)); });
}
void BM_Memcpy(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memcpy(b.dst, b.src, n); });
}
void BM_VecCopyBytesMisaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecArrayCurrent().CopyBytes(b.src + 3, b.dst + 1, n); });
}
void BM_MemcpyMisaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memcpy(b.dst + 1, b.src + 3, n); });
}
void BM_VecCopy32Misaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecCopy32(b.src + 3, b.dst + 1, int32_t(n / 4)); });
}
// The movers between two blocks that do not overlap, and one element up within one block.
void BM_VecMove32(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecMove32(b.src, b.dst, int32_t(n / 4)); });
}
void BM_Memmove(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memmove(b.dst, b.src, n); });
}
void BM_VecMove32Misaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecMove32(b.src + 3, b.dst + 1, int32_t(n / 4)); });
}
void BM_MemmoveMisaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memmove(b.dst + 1, b.src + 3, n); });
}
void BM_VecMove32Overlap(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecMove32(b.dst, b.dst + 4, int32_t(n / 4)); });
}
void BM_MemmoveOverlap(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memmove(b.dst + 4, b.dst, n); });
}
void BM_VecSet32(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecSet32(0x01010101u, b.dst, int32_t(n / 4)); });
}
void BM_VecZero32(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecZero32(b.dst, int32_t(n / 4)); });
}
void BM_Memset(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memset(b.dst, 1, n); });
}
void BM_MemsetZero(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memset(b.dst, 0, n); });
}
void BM_VecSet32Misaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecSet32(0x01010101u, b.dst + 4, int32_t(n / 4)); });
}
void BM_MemsetMisaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memset(b.dst + 4, 1, n); });
}
void BM_VecZero32Misaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { VecZero32(b.dst + 4, int32_t(n / 4)); });
}
void BM_MemsetZeroMisaligned(benchmark::State& s) {
  Run(s, [](Buffers& b, size_t n) { std::memset(b.dst + 4, 0, n); });
}

#define SIZES ->RangeMultiplier(4)->Range(64, 64 << 20)
BENCHMARK(BM_VecCopyBytes) SIZES;
BENCHMARK(BM_VecCopy32) SIZES;
BENCHMARK(BM_Memcpy) SIZES;
BENCHMARK(BM_VecCopyBytesMisaligned) SIZES;
BENCHMARK(BM_MemcpyMisaligned) SIZES;
BENCHMARK(BM_VecCopy32Misaligned) SIZES;
BENCHMARK(BM_VecMove32) SIZES;
BENCHMARK(BM_Memmove) SIZES;
BENCHMARK(BM_VecMove32Misaligned) SIZES;
BENCHMARK(BM_MemmoveMisaligned) SIZES;
BENCHMARK(BM_VecMove32Overlap) SIZES;
BENCHMARK(BM_MemmoveOverlap) SIZES;
BENCHMARK(BM_VecSet32) SIZES;
BENCHMARK(BM_VecZero32) SIZES;
BENCHMARK(BM_Memset) SIZES;
BENCHMARK(BM_MemsetZero) SIZES;
BENCHMARK(BM_VecSet32Misaligned) SIZES;
BENCHMARK(BM_MemsetMisaligned) SIZES;
BENCHMARK(BM_VecZero32Misaligned) SIZES;
BENCHMARK(BM_MemsetZeroMisaligned) SIZES;

} // namespace
