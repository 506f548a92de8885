// Real transforms of 2^6 .. 2^20 points, in place, at the process's level against FFTW
// (single precision, FFTW_MEASURE, in place as well). Compare the times of one run per size.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>
#include <vector>

#include "vecprim/fft/FftReal.h"

namespace {

std::vector<float> Signal(size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(n + 2);
  for (float& x : v) x = dist(rng);
  return v;
}

template <bool Forward>
void Ours(benchmark::State& state) {
  const int order = int(state.range(0));
  FftRealSpec* record = nullptr;
  FftRealInitAlloc(&record, order, FftScaleNone, 1);
  int32_t size = 0;
  FftRealGetBufferSize(record, &size);
  std::vector<uint8_t> buffer(size_t(size) + 1);
  std::vector<float> data = Signal(size_t(1) << order);
  for (auto _ : state) {
    if (Forward) FftRealForwardInPlace(data.data(), record, buffer.data());
    else FftRealInverseInPlace(data.data(), record, buffer.data());
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  FftRealFree(record);
}

template <bool Forward>
void Fftw(benchmark::State& state) {
  const int order = int(state.range(0));
  const int n = 1 << order;
  float* data = fftwf_alloc_real(size_t(n) + 2);
  fftwf_plan plan = Forward ? fftwf_plan_dft_r2c_1d(n, data, reinterpret_cast<fftwf_complex*>(data), FFTW_MEASURE)
                            : fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(data), data, FFTW_MEASURE);
  const std::vector<float> x = Signal(size_t(n));
  std::copy(x.begin(), x.end(), data);
  for (auto _ : state) {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(data);
}

void Orders(benchmark::internal::Benchmark* b) {
  for (int order = 6; order <= 20; ++order) b->Arg(order);
}

BENCHMARK(Ours<true>)->Name("Forward/ours")->Apply(Orders);
BENCHMARK(Fftw<true>)->Name("Forward/fftw")->Apply(Orders);
BENCHMARK(Ours<false>)->Name("Inverse/ours")->Apply(Orders);
BENCHMARK(Fftw<false>)->Name("Inverse/fftw")->Apply(Orders);

} // namespace
