// The SSE kernels and the float-vector helpers on both their paths.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <limits>

#include "ArrayTestSupport.h"
#include "vecprim/SseKernels.h"
#include "vecprim/ZuFloatVector.h"

namespace {

// Runs a block with the SSE flag forced, then puts the machine's flags back.
class SseFlag {
 public:
  // The old flag is read before the store. The flag is global, so code on other threads would see
  // the forced value too.
  explicit SseFlag(bool on) : saved_(ZuProcessorFeatures.sse.load()) { ZuProcessorFeatures.sse.store(on ? 1 : 0); }
  ~SseFlag() { ZuProcessorFeatures.sse.store(saved_); }

 private:
  uint8_t saved_;
};

// The generator is seeded by the caller, so a failing case can be repeated with the same data.
std::vector<float> RandomFloats(size_t n, uint32_t seed, float lo = -10.0f, float hi = 10.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(lo, hi);
  std::vector<float> v(n);
  for (auto& x : v) x = u(rng);
  return v;
}

TEST(SseKernels, ProcessorFlagsFollowLeaf1) {
  const uint32_t edx = ProbeCpuFeaturesEdx();
  ZuInitProcessorFeatures();
  // Bits 25 and 26 of EDX in CPUID leaf 1 report SSE and SSE2.
  EXPECT_EQ(ZuHasSse(), ((edx >> 25) & 1) == 1);
  EXPECT_EQ(ZuHasSse2(), ((edx >> 26) & 1) == 1);
}

TEST(SseKernels, ElementWiseKernelsMatchScalarFormulasAtEveryAlignment) {
  const std::vector<float> a = RandomFloats(400, 1), b = RandomFloats(400, 2), c0 = RandomFloats(400, 3);
  const float k = 0.37f, k2 = -1.9f;
  // Four float offsets cover every position inside a 16-byte vector, for source and destination
  // independently; the second source stays at offset 1. The longest run, 333 plus an offset of 3,
  // still fits in 400 elements.
  for (size_t ao = 0; ao < 4; ++ao)
    for (size_t doff = 0; doff < 4; ++doff)
      for (int n : {0, 1, 3, 4, 15, 16, 17, 21, 35, 64, 100, 333}) {
        std::vector<float> d(c0), w(c0);
        const float* pa = a.data() + ao;
        const float* pb = b.data() + 1;
        float* pd = d.data() + doff;
        float* pw = w.data() + doff;
        // Compares the whole buffer, so a write before or after the n elements is found as well,
        // then restores both copies for the next kernel. A failed ASSERT leaves only this lambda:
        // the restore is skipped and the following kernels still run, so read the first failure
        // first.
        auto check = [&](const char* what) {
          for (size_t i = 0; i < d.size(); ++i)
            ASSERT_EQ(Bits(d[i]), Bits(w[i])) << what << " n " << n << " i " << i << " +" << ao << " +" << doff;
          d = c0;
          w = c0;
        };
        SseScale(pd, n, k);
        for (int i = 0; i < n; ++i) pw[i] = pw[i] * k;
        check("Scale");
        SseScaleCopy(pd, pa, n, k);
        for (int i = 0; i < n; ++i) pw[i] = pa[i] * k;
        check("ScaleCopy");
        SseAddScaled(pd, pa, n, k);
        // The scalar loops fix the order of operations as well as the result. Since bits are
        // compared, regrouping the terms here could round differently and fail.
        for (int i = 0; i < n; ++i) pw[i] = pa[i] * k + pw[i];
        check("AddScaled");
        SseMultiply(pd, pa, pb, n);
        for (int i = 0; i < n; ++i) pw[i] = pa[i] * pb[i];
        check("Multiply");
        SseMultiplyScaled(pd, pa, pb, n, k);
        for (int i = 0; i < n; ++i) pw[i] = (pa[i] * pb[i]) * k;
        check("MultiplyScaled");
        SseMix(pd, pa, k, pb, k2, n);
        for (int i = 0; i < n; ++i) pw[i] = pa[i] * k + pb[i] * k2;
        check("Mix");
        SseAddMultiplyScaled(pd, pa, pb, n, k);
        for (int i = 0; i < n; ++i) pw[i] = (pa[i] * pb[i]) * k + pw[i];
        check("AddMultiplyScaled");
        SseClip(pd, n, -3.0f, 4.5f);
        for (int i = 0; i < n; ++i) pw[i] = std::min(std::max(pw[i], -3.0f), 4.5f);
        check("Clip");
        // In place: dst equal to the source.
        SseAddScaled(pd, pd, n, k);
        for (int i = 0; i < n; ++i) pw[i] = pw[i] * k + pw[i];
        check("AddScaled in place");
      }
}

TEST(SseKernels, ClipEdges) {
  float v[4] = {-2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 3.0f};
  SseClip(v, 4, -1.0f, 1.0f);
  EXPECT_EQ(v[0], -1.0f);
  // NaN comes out as the lower limit, which depends on the operand order of the SSE maximum.
  EXPECT_EQ(v[1], -1.0f);
  EXPECT_EQ(v[2], 0.5f);
  EXPECT_EQ(v[3], 1.0f);
  float w[4] = {-2.0f, 0.0f, 0.5f, 3.0f};
  // With the limits reversed the upper one is applied last and wins: -2 is raised to 1, then
  // lowered to -1.
  SseClip(w, 4, 1.0f, -1.0f);
  for (float x : w) EXPECT_EQ(x, -1.0f);
}

TEST(SseKernels, Reductions) {
  const float m[4] = {-5, 1, 2, 3};
  float out = 0;
  SseMaxAbs(m, 4, &out);
  EXPECT_EQ(out, 5.0f);
  const float m5[5] = {-3, 1, 2, -7, 5};
  SseMaxAbs(m5, 5, &out);
  EXPECT_EQ(out, 7.0f);
  SseSum(m, 0, &out);
  EXPECT_EQ(out, 0.0f);
  // Four lanes: combined as (L0 + L2) + (L1 + L3); exact for integers.
  std::vector<float> v(103);
  // Small whole numbers from -8 to 8 keep every partial sum exact, so the lane order cannot change
  // the total and a plain loop can serve as reference.
  for (size_t i = 0; i < v.size(); ++i) v[i] = float(int(i % 17) - 8);
  for (size_t off = 0; off < 4; ++off) {
    const int n = int(v.size() - off);
    SseSum(v.data() + off, n, &out);
    float want = 0;
    for (int i = 0; i < n; ++i) want += v[off + i];
    EXPECT_EQ(out, want);
    SseMaxAbs(v.data() + off, n, &out);
    EXPECT_EQ(out, 8.0f);
  }
}

TEST(SseKernels, RampsInDoublePrecision) {
  // Coefficients run from the highest power down, so this is x squared, evaluated at 0, 0.5 and 1.
  const double quad[3] = {1, 0, 0};
  double out[3];
  const double x0 = 0, dx = 0.5;
  SseQuadraticRampDouble(quad, out, &x0, &dx, 3);
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], 0.25);
  EXPECT_EQ(out[2], 1.0);
  // The start is passed by pointer and must not be advanced by the kernel.
  EXPECT_EQ(x0, 0.0);
  const double cubic[4] = {0.5, -1, 2, 3}, quartic[5] = {0.1, 0.5, -1, 2, 3}, shape[4] = {0.1, 0.2, 0.9, 1.3};
  const double start = -0.3, step = 0.013;
  double dc[50], dq[50], db[50];
  float fc[50], fq[50], fb[50], f2[50];
  SseCubicRampDouble(cubic, dc, &start, &step, 50);
  SseCubicRampFloat(cubic, fc, &start, &step, 50);
  SseQuarticRampDouble(quartic, dq, &start, &step, 50);
  SseQuarticRampFloat(quartic, fq, &start, &step, 50);
  // Skipping the first cubic coefficient leaves the quadratic -1, 2, 3, which the Bezier kernels
  // evaluate at a remapped position.
  SseBezierRampDouble(cubic + 1, shape, db, &start, &step, 50);
  SseBezierRampFloat(cubic + 1, shape, fb, &start, &step, 50);
  SseQuadraticRampFloat(cubic + 1, f2, &start, &step, 50);
  // x grows by repeated addition, as the exact comparisons require; start + i * step would round
  // differently.
  double x = start;
  for (int i = 0; i < 50; ++i, x += step) {
    const double x2 = x * x, x3 = x2 * x;
    const double c = ((x * 2 + 3) + x3 * 0.5) + x2 * -1;
    const double q = (((x * 2 + 3) + x2 * -1) + (x3 * x) * 0.1) + x3 * 0.5;
    // The maximum keeps the root's argument from going negative: at x = -0.3 it is -0.27 + 0.2 =
    // -0.07, so t is just 0.1.
    const double t = std::sqrt(std::max(x * 0.9 + 0.2, 0.0)) * 1.3 + 0.1;
    const double bz = (t * 2 + 3) + (t * t) * -1;
    EXPECT_EQ(dc[i], c);
    // The float kernels work in double and round once, on storing.
    EXPECT_EQ(fc[i], float(c));
    EXPECT_EQ(dq[i], q);
    EXPECT_EQ(fq[i], float(q));
    EXPECT_EQ(db[i], bz);
    EXPECT_EQ(fb[i], float(bz));
    EXPECT_EQ(f2[i], float((x * 2 + 3) + x2 * -1));
  }
}

TEST(ZuFloatVector, BothPathsAgreeAndTouchOnlyTheirRange) {
  const std::vector<float> a = RandomFloats(64, 4), b = RandomFloats(64, 5), c0 = RandomFloats(64, 6);
  for (int n : {0, 1, 3, 4, 5, 7, 8, 21, 50}) {
    std::vector<float> out[2];
    for (int sse = 0; sse < 2; ++sse) {
      SseFlag flag(sse == 1);
      std::vector<float> d(c0);
      // Starting one element in leaves a guard on both sides, checked below at index 0 and n + 1.
      float* p = d.data() + 1;
      ZuFloatVector::Scale(p, n, 0.5f);
      ZuFloatVector::ScaleCopy(p, a.data(), n, 3.0f);
      VectorMultiply(p, p, b.data(), n);
      out[sse] = d;
      EXPECT_EQ(d[0], c0[0]);
      EXPECT_EQ(d[size_t(n) + 1], c0[size_t(n) + 1]);
    }
    // Single-operation helpers give the same floats on both paths.
    EXPECT_EQ(out[0], out[1]) << n;
    for (int sse = 0; sse < 2; ++sse) {
      SseFlag flag(sse == 1);
      std::vector<float> d(c0);
      ZuFloatVector::AddScaled(d.data(), a.data(), n, 0.3f);
      ZuFloatVector::MultiplyScaled(d.data() + 10, a.data(), b.data(), n, 1.7f);
      ZuFloatVector::Mix(d.data(), a.data(), 0.25f, b.data(), -2.0f, n);
      ZuFloatVector::AddMultiplyScaled(d.data(), a.data(), b.data(), n, 0.1f);
      out[sse] = d;
    }
    // Helpers with several operations may round at different points on the two paths, so they are
    // held to a relative tolerance instead of equal bits.
    for (size_t i = 0; i < c0.size(); ++i) EXPECT_NEAR(out[0][i], out[1][i], 1e-5f * (1 + std::fabs(out[1][i])));
  }
}

TEST(ZuFloatVector, SumAndMaxAbs) {
  for (int sse = 0; sse < 2; ++sse) {
    SseFlag flag(sse == 1);
    const float m2[2] = {-0.9f, 0.1f};
    EXPECT_EQ(VectorMaxAbs(m2, 2), 0.9f);
    const float m5[5] = {-3, 1, 2, -7, 5};
    EXPECT_EQ(VectorMaxAbs(m5, 5), 7.0f);
    // Zero and negative lengths are accepted and give 0.
    EXPECT_EQ(VectorMaxAbs(m5, 0), 0.0f);
    EXPECT_EQ(VectorMaxAbs(m5, -3), 0.0f);
    EXPECT_EQ(VectorSum(m5, 0), 0.0f);
    EXPECT_EQ(VectorSum(m5, 5), -2.0f);
  }
  SseFlag off(false);
  // The fallback sums in order, rounding after every addition.
  const float v[3] = {1e8f, 1.0f, -1e8f};
  // Floats near 1e8 are 8 apart, so adding 1 is lost and the sum is 0; a double accumulator would
  // give 1.
  EXPECT_EQ(VectorSum(v, 3), 0.0f);
}

TEST(ZuFloatVector, MixCopiesAndAddScaledInPlace) {
  for (int sse = 0; sse < 2; ++sse) {
    SseFlag flag(sse == 1);
    const std::vector<float> a = RandomFloats(19, 8);
    std::vector<float> b = RandomFloats(19, 9);
    // The destination is also the second source. Weights 1 and 0 must then reproduce the first
    // source exactly.
    ZuFloatVector::Mix(b.data(), a.data(), 1.0f, b.data(), 0.0f, 19);
    EXPECT_EQ(b, a);
    std::vector<float> d = a;
    ZuFloatVector::AddScaled(d.data(), d.data(), 19, 0.5f);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(d[i], a[i] * 0.5f + a[i]);
  }
}

TEST(ZuFloatVector, FallbackKeepsDenormalsUnderFlushToZero) {
  SseFlag off(false);
  const uint32_t saved = _mm_getcsr();
  // 0x8000 is the flush-to-zero bit of MXCSR. The product 1e-40 is below the smallest normal
  // float, so an SSE multiplication under this mode would give 0.
  _mm_setcsr(saved | 0x8000);
  float v[5] = {1e-20f, 1e-20f, 1e-20f, 1e-20f, 1e-20f};
  ZuFloatVector::Scale(v, 5, 1e-20f);
  // The caller's mode is restored before the checks, so that a failure cannot leave it set for
  // later tests.
  _mm_setcsr(saved);
  for (float x : v) EXPECT_TRUE(IsDenormal(Bits(x)));
}

TEST(ZuFloatVector, Conversions) {
  const int16_t s16[3] = {-32768, 16384, 0};
  float d[3];
  ZuFloatVector::ConvertInt16(d, s16, 3, 1.0f / 32768);
  EXPECT_EQ(d[0], -1.0f);
  EXPECT_EQ(d[1], 0.5f);
  EXPECT_EQ(d[2], 0.0f);
  const int32_t s32[2] = {1 << 30, -(1 << 29)};
  // The scale is 1 / 2^31, so 2^30 becomes 0.5 and -2^29 becomes -0.25, both exact in float.
  ZuFloatVector::ConvertInt32(d, s32, 2, 1.0f / 2147483648.0f);
  EXPECT_EQ(d[0], 0.5f);
  EXPECT_EQ(d[1], -0.25f);
  ZuFloatVector::Copy(d, d + 1, 1);
  EXPECT_EQ(d[0], -0.25f);
}

} // namespace
