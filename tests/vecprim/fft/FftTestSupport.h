#pragma once
// Shared pieces of the real-FFT tests: records per level, random signals and the FFTW
// double-precision reference.

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "vecprim/VecMemory.h"
#include "vecprim/VecTesting.h"
#include "vecprim/fft/FftInternal.h"

namespace ffttest {

// Runs the public entries at one level for the scope's life.
struct LevelScope {
  int32_t saved;
  explicit LevelScope(int32_t level) : saved(VecCurrentLevel()) { VecSetDispatchIndex(level); }
  ~LevelScope() { VecSetDispatchIndex(saved); }
};

// A record of one level that frees itself.
struct FftRecord {
  FftRealSpec* record = nullptr;
  VecStatus status = 0;
  FftRecord(int level, int32_t order, int32_t flag, int32_t hint = 0) {
    status = FftRealTable[level]->InitAlloc(&record, order, flag, hint);
  }
  ~FftRecord() {
    if (record) FftRealFree(record);
  }
  FftRecord(const FftRecord&) = delete;
  FftRecord& operator=(const FftRecord&) = delete;
};

inline std::vector<float> RandomSignal(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

// The packed spectrum of x, in double precision.
inline std::vector<double> ReferenceForward(const std::vector<float>& x) {
  const int n = int(x.size());
  std::vector<double> in(x.begin(), x.end());
  std::vector<std::complex<double>> out(n / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  std::vector<double> packed(n);
  packed[0] = out[0].real();
  if (n == 1) return packed;
  packed[1] = out[n / 2].real();
  for (int k = 1; k < n / 2; ++k) {
    packed[2 * k] = out[k].real();
    packed[2 * k + 1] = out[k].imag();
  }
  return packed;
}

// The unscaled inverse of a packed spectrum, in double precision.
inline std::vector<double> ReferenceInverse(const std::vector<float>& packed) {
  const int n = int(packed.size());
  if (n == 1) return {double(packed[0])};
  std::vector<std::complex<double>> in(n / 2 + 1);
  in[0] = packed[0];
  in[n / 2] = packed[1];
  for (int k = 1; k < n / 2; ++k) in[k] = {double(packed[2 * k]), double(packed[2 * k + 1])};
  std::vector<double> out(n);
  fftw_plan plan = fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(in.data()), out.data(), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

// Largest error relative to the largest reference value.
inline double RelativeError(const float* got, const std::vector<double>& want, double scale = 1.0) {
  double err = 0, peak = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    err = std::max(err, std::fabs(double(got[i]) - want[i] * scale));
    peak = std::max(peak, std::fabs(want[i] * scale));
  }
  return peak > 0 ? err / peak : err;
}

// A few float ulps per stage.
inline double Tolerance(int32_t order) { return 4.0 * 1.1920929e-7 * std::max(1, int(order)); }

inline const char* LevelName(int level) {
  static const char* const names[] = {"generic", "SSE2", "SSE3", "SSSE3", "SSE4.1", "AVX"};
  return names[level];
}

} // namespace ffttest
