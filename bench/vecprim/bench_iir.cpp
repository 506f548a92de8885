// IIR biquad cascades: IirFilter64 at the generic, SSE2 and AVX levels against a plain
// double-precision transposed direct form II loop, for 2, 4 and 8 sections and blocks of
// 32, 512 and 4096 samples. The counters report nanoseconds per sample per section.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "vecprim/VecDispatch.h"
#include "vecprim/VecIir.h"
#include "vecprim/VecTesting.h"

namespace {

std::vector<double> Cascade(int sections) {
  std::vector<double> taps;
  for (int k = 0; k < sections; ++k) {
    const double r = 0.9 - 0.05 * k, a = 0.3 + 0.2 * k;
    const double row[6] = {0.5, 0.2, 0.1, 1.0, -2 * r * std::cos(a), r * r};
    taps.insert(taps.end(), row, row + 6);
  }
  return taps;
}

std::vector<float> Signal(size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = d(rng);
  return v;
}

void SetCounters(benchmark::State& state, int sections, int block) {
  const double samples = double(state.iterations()) * block;
  // An inverted rate: seconds per sample-section, printed with its SI prefix (n).
  state.counters["per_sample_section"] =
      benchmark::Counter(samples * sections, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: level, sections, block length.
void BM_IirFilter64(benchmark::State& state) {
  const int level = int(state.range(0)), sections = int(state.range(1)), block = int(state.range(2));
  VecSetDispatchIndex(level);
  const std::vector<double> taps = Cascade(sections);
  const std::vector<float> in = Signal(size_t(block));
  std::vector<float> out(in.size());
  IirState* st = nullptr;
  if (IirInitBiquad64(&st, taps.data(), sections, nullptr) != 0) {
    state.SkipWithError("IirInitBiquad64 failed");
    return;
  }
  for (auto _ : state) {
    IirFilter64(in.data(), out.data(), block, st);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  IirFree64(st);
  VecInitDispatch();
  SetCounters(state, sections, block);
}

// The plain loop: normalised taps, one state pair per section, sample after sample.
void BM_PlainTdf2(benchmark::State& state) {
  const int sections = int(state.range(1)), block = int(state.range(2));
  const std::vector<double> taps = Cascade(sections);
  std::vector<double> t, s(2 * size_t(sections), 0.0);
  for (int k = 0; k < sections; ++k) {
    const double* c = &taps[6 * size_t(k)];
    for (int j : {0, 1, 2, 4, 5}) t.push_back(c[j] / c[3]);
  }
  const std::vector<float> in = Signal(size_t(block));
  std::vector<float> out(in.size());
  for (auto _ : state) {
    for (int i = 0; i < block; ++i) {
      double x = in[size_t(i)];
      for (int k = 0; k < sections; ++k) {
        const double* c = &t[5 * size_t(k)];
        double* z = &s[2 * size_t(k)];
        const double y = c[0] * x + z[0];
        z[0] = c[1] * x + z[1] - c[3] * y;
        z[1] = c[2] * x - c[4] * y;
        x = y;
      }
      out[size_t(i)] = float(x);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, sections, block);
}

void Levels(benchmark::internal::Benchmark* b) {
  for (int level : {VecLevelGeneric, VecLevelSse2, VecLevelAvx})
    for (int sections : {2, 4, 8})
      for (int block : {32, 512, 4096}) b->Args({level, sections, block});
}

void Plain(benchmark::internal::Benchmark* b) {
  for (int sections : {2, 4, 8})
    for (int block : {32, 512, 4096}) b->Args({-1, sections, block});
}

}  // namespace

BENCHMARK(BM_IirFilter64)->Apply(Levels)->ArgNames({"level", "sections", "block"});
BENCHMARK(BM_PlainTdf2)->Apply(Plain)->ArgNames({"level", "sections", "block"});
