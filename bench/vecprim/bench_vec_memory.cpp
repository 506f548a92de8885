// Copy and fill at the level this machine picks, against glibc's memcpy and memset, from
// 64 B to 64 MiB. The destination is 32-byte aligned; the "+1" runs misalign it by 1 byte
// for the copy and by 4 bytes (one element) for the fill; the "Overlap" runs move a block one
// element up onto itself. Compare in one run with --benchmark_enable_random_interleaving.
//
// glibc picks its string functions once, when the program starts; on this processor its
// default ones use 256-bit AVX. Our levels stay at 128 bits, so the glibc rows run twice:
// with glibc's default choice, and again in a child process started with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX_Fast_Unaligned_Load,-AVX2, where glibc takes its SSE2
// variants (rows named .../glibc-sse2; our rows run there again, so that
// --benchmark_enable_random_interleaving mixes both in each process).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/vecprim/BenchChild.h"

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

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kSse2 = "glibc.cpu.hwcaps=-AVX_Fast_Unaligned_Load,-AVX2";

struct Row {
  const char* name;
  void (*f)(benchmark::State&);
  bool glibc;
};

const Row kRows[] = {
    {"VecCopyBytes", BM_VecCopyBytes, false},
    {"VecCopy32", BM_VecCopy32, false},
    {"Memcpy", BM_Memcpy, true},
    {"VecCopyBytesMisaligned", BM_VecCopyBytesMisaligned, false},
    {"MemcpyMisaligned", BM_MemcpyMisaligned, true},
    {"VecCopy32Misaligned", BM_VecCopy32Misaligned, false},
    {"VecMove32", BM_VecMove32, false},
    {"Memmove", BM_Memmove, true},
    {"VecMove32Misaligned", BM_VecMove32Misaligned, false},
    {"MemmoveMisaligned", BM_MemmoveMisaligned, true},
    {"VecMove32Overlap", BM_VecMove32Overlap, false},
    {"MemmoveOverlap", BM_MemmoveOverlap, true},
    {"VecSet32", BM_VecSet32, false},
    {"VecZero32", BM_VecZero32, false},
    {"Memset", BM_Memset, true},
    {"MemsetZero", BM_MemsetZero, true},
    {"VecSet32Misaligned", BM_VecSet32Misaligned, false},
    {"MemsetMisaligned", BM_MemsetMisaligned, true},
    {"VecZero32Misaligned", BM_VecZero32Misaligned, false},
    {"MemsetZeroMisaligned", BM_MemsetZeroMisaligned, true},
};

} // namespace

int main(int argc, char** argv) {
  const char* tunables = BenchChildValue(kTunables);
  const bool child = tunables && std::string(tunables) == kSse2;
  std::vector<char*> args(argv, argv + argc + 1);  // Initialize takes its own flags out
  benchmark::Initialize(&argc, argv);
  for (const Row& r : kRows) {
    const std::string name = std::string("BM_") + r.name + (r.glibc ? (child ? "/glibc-sse2" : "/glibc-default") : "");
    benchmark::RegisterBenchmark(name.c_str(), r.f)->RangeMultiplier(4)->Range(64, 64 << 20);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return child ? 0 : BenchRunChild(args.data(), kTunables, kSse2);
}
