// Real transforms of 2^6 .. 2^20 points at the process's level against FFTW in single
// precision, both ways, in place and out of place. FFTW is planned with MEASURE and with
// PATIENT (up to 2^16; its planning time grows too fast beyond), once with every codelet
// this processor runs (AVX included) and once with its SSE2 codelets only, the like for like
// of our 128-bit levels. Ours works in place only: its out-of-place row copies first. Compare the times of one run per size.
//
// The SSE2-only plans: FFTW asks fftwf_have_simd_avx, through its procedure linkage table,
// once per process before it registers its AVX codelets, so this program's definition answers
// instead. The SSE2-only rows run in a child process where it says no, beside our rows again
// (so that --benchmark_enable_random_interleaving mixes both in each process); every plan
// there is checked for AVX codelets, and every row's label names the codelets its plan uses.

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/vecprim/BenchChild.h"
#include "vecprim/fft/FftReal.h"

namespace {
constexpr const char* kSse2Only = "ZU_BENCH_FFTW_SSE2_ONLY";
}

extern "C" int fftwf_have_simd_avx(void) {
  if (BenchChildValue(kSse2Only)) return 0;
  using Query = int (*)(void);
  static const Query real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "fftwf_have_simd_avx"));
  return real ? real() : 0;
}

namespace {

std::vector<float> Signal(size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(n + 2);
  for (float& x : v) x = dist(rng);
  return v;
}

template <bool Forward, bool InPlace>
void Ours(benchmark::State& state) {
  const int order = int(state.range(0));
  FftRealSpec* record = nullptr;
  FftRealInitAlloc(&record, order, FftScaleNone, 1);
  int32_t size = 0;
  FftRealGetBufferSize(record, &size);
  std::vector<uint8_t> buffer(size_t(size) + 1);
  std::vector<float> data = Signal(size_t(1) << order), out(data.size());
  for (auto _ : state) {
    if (InPlace) {
      if (Forward) FftRealForwardInPlace(data.data(), record, buffer.data());
      else FftRealInverseInPlace(data.data(), record, buffer.data());
    } else {
      // Our transform works in place: out of place is a copy first.
      std::memcpy(out.data(), data.data(), data.size() * sizeof(float));
      if (Forward) FftRealForwardInPlace(out.data(), record, buffer.data());
      else FftRealInverseInPlace(out.data(), record, buffer.data());
    }
    benchmark::DoNotOptimize(data.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  FftRealFree(record);
}

// One plan per row and size, made at its first repetition and kept (PATIENT planning takes
// seconds at the larger sizes).
struct FftwPlan {
  fftwf_plan plan = nullptr;
  float *in = nullptr, *out = nullptr;
  bool avx = false;
};

// mode: 0 every codelet, 1 SSE2 codelets only.
template <bool Forward, bool InPlace, unsigned Flags, int Mode>
void Fftw(benchmark::State& state) {
  const int order = int(state.range(0));
  const int n = 1 << order;
  static std::map<int, FftwPlan> plans;
  FftwPlan& p = plans[order];
  if (!p.plan) {
    p.in = fftwf_alloc_real(size_t(n) + 2);
    p.out = InPlace ? p.in : fftwf_alloc_real(size_t(n) + 2);
    auto* cin = reinterpret_cast<fftwf_complex*>(p.in);
    auto* cout = reinterpret_cast<fftwf_complex*>(p.out);
    fftwf_forget_wisdom();
    p.plan = Forward ? fftwf_plan_dft_r2c_1d(n, p.in, cout, Flags) : fftwf_plan_dft_c2r_1d(n, cin, p.out, Flags);
    fftwf_forget_wisdom();
    char* text = fftwf_sprint_plan(p.plan);
    p.avx = std::strstr(text, "avx") != nullptr;
    std::free(text);
  }
  if (Mode == 1 && p.avx) state.SkipWithError("the SSE2-only plan holds an AVX codelet");
  state.SetLabel(p.avx ? "avx" : "sse2");
  const std::vector<float> x = Signal(size_t(n));
  std::copy(x.begin(), x.end(), p.in);
  for (auto _ : state) {
    // The complex-to-real plan may overwrite its input; the time is the same.
    fftwf_execute(p.plan);
    benchmark::DoNotOptimize(p.in);
    benchmark::DoNotOptimize(p.out);
    benchmark::ClobberMemory();
  }
}

const std::vector<int64_t> kOrders = {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20};
const std::vector<int64_t> kPatientOrders = {6, 7, 8, 9, 10, 11, 12, 13, 14, 16};

template <bool Forward, bool InPlace>
void Register(const std::string& dir, bool child) {
  const std::string place = InPlace ? "/inplace/" : "/outofplace/";
  auto add = [&](const std::string& what, void (*f)(benchmark::State&), const std::vector<int64_t>& orders) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark((dir + place + what).c_str(), f);
    for (int64_t o : orders) b->Arg(o);
  };
  add("ours", Ours<Forward, InPlace>, kOrders);
  if (child) {
    add("fftw-sse2-measure", Fftw<Forward, InPlace, FFTW_MEASURE, 1>, kOrders);
    add("fftw-sse2-patient", Fftw<Forward, InPlace, FFTW_PATIENT, 1>, kPatientOrders);
    return;
  }
  add("fftw-measure", Fftw<Forward, InPlace, FFTW_MEASURE, 0>, kOrders);
  add("fftw-patient", Fftw<Forward, InPlace, FFTW_PATIENT, 0>, kPatientOrders);
}

} // namespace

int main(int argc, char** argv) {
  const bool child = BenchChildValue(kSse2Only) != nullptr;
  std::vector<char*> args(argv, argv + argc + 1);  // Initialize takes its own flags out
  benchmark::Initialize(&argc, argv);
  Register<true, true>("Forward", child);
  Register<true, false>("Forward", child);
  Register<false, true>("Inverse", child);
  Register<false, false>("Inverse", child);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return child ? 0 : BenchRunChild(args.data(), kSse2Only, "1");
}
