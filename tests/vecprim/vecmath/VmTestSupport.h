#pragma once
// Shared pieces of the vector-math tests: the rows of every level, float distances, the MPFR
// references, the floating-point state, and a sweep over many inputs on every core.

#include <mpfr.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "vecprim/vecmath/VecMath.h"
#include "vecprim/vecmath/VmFrame.h"
#include "vecprim/vecmath/VmLevels.h"

namespace vmtest {

inline const char* const kLevelNames[VecLevelCount] = {"Generic", "Sse2", "Sse3", "Ssse3", "Sse41", "Avx"};

inline const VmRow& Row(int level) { return *VmTable[level]; }

using vm::Bits;
using vm::Float;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Distance in units in the last place between two finite floats (or infinities); the sign
// boundary counts zero once.
inline int64_t UlpDistance(float a, float b) {
  auto key = [](float f) {
    const int64_t u = Bits(f);
    return (u & 0x80000000) ? -(u & 0x7FFFFFFF) : u;
  };
  return std::llabs(key(a) - key(b));
}

// Correctly rounded single-precision results from MPFR, subnormals included: each function
// rounds straight to 24 bits in the single exponent range.
class Mpfr {
 public:
  Mpfr() { mpfr_inits2(24, x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
  ~Mpfr() { mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr)); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;

  float Log10(float x) {
    return Single(x, 0, [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr) { return mpfr_log10(r, a, MPFR_RNDN); });
  }
  float Pow(float x, float y) {
    return Single(x, y, [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { return mpfr_pow(r, a, b, MPFR_RNDN); });
  }
  float Sin(float x) {
    return Single(x, 0, [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr) { return mpfr_sin(r, a, MPFR_RNDN); });
  }
  float Cos(float x) {
    return Single(x, 0, [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr) { return mpfr_cos(r, a, MPFR_RNDN); });
  }

 private:
  template <class F>
  float Single(float x, float y, F f) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_set_flt(x_, x, MPFR_RNDN);
    mpfr_set_flt(y_, y, MPFR_RNDN);
    const int t = f(r_, x_, y_);
    mpfr_subnormalize(r_, t, MPFR_RNDN);
    const float result = mpfr_get_flt(r_, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
  }
  mpfr_t x_, y_, r_;
};

// Runs body(first, count) over [0, total) in chunks on every core.
inline void ParallelChunks(uint64_t total, uint64_t chunk, const std::function<void(uint64_t, uint64_t)>& body) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  std::atomic<uint64_t> next{0};
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      for (;;) {
        const uint64_t first = next.fetch_add(chunk);
        if (first >= total) return;
        body(first, std::min(chunk, total - first));
      }
    });
  for (auto& th : pool) th.join();
}

// out[i] = f(mpfr, i) for i in [0, n), on every core, each thread with its own Mpfr.
template <class F>
std::vector<float> MpfrReference(size_t n, F f) {
  std::vector<float> out(n);
  ParallelChunks(n, 4096, [&](uint64_t first, uint64_t count) {
    {
      Mpfr mpfr;
      for (uint64_t i = first; i < first + count; ++i) out[i] = f(mpfr, i);
    }
    mpfr_free_cache(); // the worker's constant caches (pi, log 2, ...) die with it
  });
  return out;
}

// The x87 status word's exception flags (invalid 0x01, zero divide 0x04).
inline uint16_t X87Flags() {
  uint16_t sw;
  asm volatile("fnstsw %0" : "=m"(sw));
  return sw & 0x3F;
}
inline void ClearX87Flags() { asm volatile("fnclex"); }
inline uint16_t X87Control() {
  uint16_t cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
inline void SetX87Control(uint16_t cw) { asm volatile("fldcw %0" ::"m"(cw)); }

// Sets the control and status register for its lifetime.
class CsrScope {
 public:
  explicit CsrScope(uint32_t csr) : saved_(_mm_getcsr()) { _mm_setcsr(csr); }
  ~CsrScope() { _mm_setcsr(saved_); }
  CsrScope(const CsrScope&) = delete;
  CsrScope& operator=(const CsrScope&) = delete;

 private:
  uint32_t saved_;
};

inline constexpr uint32_t kCsrDefault = 0x1F80; // masks on, round to nearest, no flags
inline constexpr uint32_t kCsrFtz = 0x8000;
inline constexpr uint32_t kCsrDaz = 0x0040;
inline constexpr uint32_t kCsrInvalid = 0x0001;
inline constexpr uint32_t kCsrZeroDivide = 0x0004;

} // namespace vmtest
