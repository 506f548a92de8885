// Complex-vector primitives: the product's stated roundings, magnitudes against hypot and
// phases against atan2 at every level, including the special values, very large, tiny and
// infinite components, partial groups and every destination offset.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/vecprim/ArrayTestSupport.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/VecComplex.h"

namespace {

constexpr int kLevels = VecLevelCount;
const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Distance in units in the last place of want (NaNs: 0 when both are NaN).
double Ulps(float got, float want) {
  if (std::isnan(got) || std::isnan(want)) return std::isnan(got) && std::isnan(want) ? 0 : 1e30;
  if (got == want) return 0;
  if (std::isinf(got) || std::isinf(want)) return 1e30;
  const float aw = std::fabs(want);
  const float ulp = aw >= std::numeric_limits<float>::min() ? std::nextafter(aw, kInf) - aw
                                                            : std::numeric_limits<float>::denorm_min();
  return std::fabs(double(got) - double(want)) / ulp;
}

// n floats at a chosen byte offset past a 64-byte boundary, with sentinels around them.
class Buffer {
 public:
  Buffer(size_t n, size_t offset) : raw_(n * 4 + 256, 0xA5), n_(n) {
    const uintptr_t base = (reinterpret_cast<uintptr_t>(raw_.data()) + 63 + 64) & ~uintptr_t(63);
    p_ = reinterpret_cast<float*>(base + offset);
  }
  float* get() { return p_; }
  bool GuardsIntact() const {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p_);
    for (int k = 1; k <= 32; ++k)
      if (b[-k] != 0xA5 || b[n_ * 4 + size_t(k) - 1] != 0xA5) return false;
    return true;
  }

 private:
  std::vector<unsigned char> raw_;
  float* p_;
  size_t n_;
};

std::vector<float> RandomComplex(size_t n, std::mt19937& rng, int minExp = -20, int maxExp = 20) {
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  std::vector<float> v(2 * n);
  for (auto& x : v) x = std::ldexp(d(rng), minExp + int(rng() % uint32_t(maxExp - minExp + 1)));
  return v;
}

TEST(VecComplex, StatusesAndNothingWrittenOnError) {
  float a[2] = {1, 2}, d[2] = {42, 42};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    EXPECT_EQ(VecMulComplex(nullptr, a, d, 1), VecStsNullPointer);
    EXPECT_EQ(VecMulComplex(a, nullptr, d, 1), VecStsNullPointer);
    EXPECT_EQ(VecMulComplex(a, a, nullptr, 0), VecStsNullPointer);
    EXPECT_EQ(VecMulComplex(a, a, d, 0), VecStsBadLength);
    EXPECT_EQ(VecMagnitude(nullptr, d, 1), VecStsNullPointer);
    EXPECT_EQ(VecMagnitude(a, nullptr, -1), VecStsNullPointer);
    EXPECT_EQ(VecMagnitude(a, d, -1), VecStsBadLength);
    EXPECT_EQ(VecPhase(nullptr, d, 0), VecStsNullPointer);
    EXPECT_EQ(VecPhase(a, nullptr, 1), VecStsNullPointer);
    EXPECT_EQ(VecPhase(a, d, 0), VecStsBadLength);
    EXPECT_EQ(d[0], 42.0f);
    EXPECT_EQ(d[1], 42.0f);
  }
}

TEST(VecComplex, ProductRoundsAsStated) {
  std::mt19937 rng(6);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    const float a[2] = {1, 2}, b[2] = {3, 4};
    float d[2];
    ASSERT_EQ(VecMulComplex(a, b, d, 1), 0);
    EXPECT_EQ(d[0], -5.0f);
    EXPECT_EQ(d[1], 10.0f);
  }
  for (size_t n = 1; n <= 21; ++n) {
    const std::vector<float> a = RandomComplex(n, rng), b = RandomComplex(n, rng);
    for (size_t off : {0, 4, 8, 12}) {
      Buffer pa(2 * n, off), pb(2 * n, (off + 8) % 16), pd(2 * n, (off * 3) % 16);
      std::memcpy(pa.get(), a.data(), 8 * n);
      std::memcpy(pb.get(), b.data(), 8 * n);
      for (int level = 0; level < kLevels; ++level) {
        LevelScope scope(level);
        SCOPED_TRACE(testing::Message() << "level " << level << " n " << n << " offset " << off);
        ASSERT_EQ(VecMulComplex(pa.get(), pb.get(), pd.get(), int32_t(n)), 0);
        ASSERT_TRUE(pd.GuardsIntact());
        for (size_t i = 0; i < n; ++i) {
          const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
          float re, im;
          if (level == 0) {  // once from double
            re = float(double(ar) * br - double(ai) * bi);
            im = float(double(ar) * bi + double(ai) * br);
          } else {  // every product rounded to float, then the sum
            const float p1 = ar * br, p2 = ai * bi, p3 = ai * br, p4 = ar * bi;
            re = p1 - p2;
            im = p3 + p4;
          }
          ASSERT_EQ(Bits(pd.get()[2 * i]), Bits(re)) << i;
          ASSERT_EQ(Bits(pd.get()[2 * i + 1]), Bits(im)) << i;
        }
        // In place, all three arrays the same: the squares.
        std::vector<float> sq = a, want(2 * n);
        ASSERT_EQ(VecMulComplex(a.data(), a.data(), want.data(), int32_t(n)), 0);
        ASSERT_EQ(VecMulComplex(sq.data(), sq.data(), sq.data(), int32_t(n)), 0);
        ASSERT_EQ(0, std::memcmp(sq.data(), want.data(), 8 * n));
      }
    }
  }
}

// Tolerances of the SIMD levels, in units in the last place: the estimates are good to
// 1.5 * 2^-12, so after one Newton step the relative error is below about 2e-7 for the
// magnitude (one estimate) and 3.5e-7 for the phase (two reciprocals and the rational).
constexpr double kMagnitudeUlps = 4.0;
constexpr double kPhaseUlps = 8.0;

// Magnitudes against hypot: the generic level within one unit in the last place, the SIMD
// levels within kMagnitudeUlps, over components from
// 2^-90 to 2^90, so that many squares underflow or overflow single precision.
TEST(VecComplex, MagnitudeAgreesWithHypot) {
  std::mt19937 rng(31);
  const std::vector<float> src = RandomComplex(4000, rng, -90, 90);
  std::vector<float> dst(4000);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    ASSERT_EQ(VecMagnitude(src.data(), dst.data(), 4000), 0);
    for (size_t i = 0; i < dst.size(); ++i) {
      const float want = float(std::hypot(double(src[2 * i]), double(src[2 * i + 1])));
      ASSERT_LE(Ulps(dst[i], want), level ? kMagnitudeUlps : 1.0) << "level " << level << " element " << i << ": "
                                                         << src[2 * i] << ", " << src[2 * i + 1];
    }
  }
}

TEST(VecComplex, MagnitudeSpecialValues) {
  struct Case {
    float re, im, want;
  };
  const Case cases[] = {
      {3, 4, 5},           {0, 0, 0},        {-0.0f, -0.0f, 0},   {1e20f, 0, 1e20f},    {0, -1e20f, 1e20f},
      {3e38f, 3e38f, kInf}, {kInf, 1, kInf}, {1, -kInf, kInf},     {1e-30f, 1e-30f, 1.41421356e-30f},
      {1e-45f, 0, 1e-45f}, {kNan, 1, kNan},  {1, kNan, kNan},
  };
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    for (const Case& c : cases) {
      // Alone, and as one of a group of eight.
      for (size_t n : {1, 8}) {
        std::vector<float> src(2 * n, 1.0f), dst(n);
        src[0] = c.re;
        src[1] = c.im;
        ASSERT_EQ(VecMagnitude(src.data(), dst.data(), int32_t(n)), 0);
        EXPECT_LE(Ulps(dst[0], c.want), level ? kMagnitudeUlps : 0.0) << "level " << level << ": " << c.re << ", " << c.im;
        if (c.want == 0) {
          EXPECT_EQ(Bits(dst[0]), 0u);
        }
      }
    }
  }
}

// One element whose square sum is zero, subnormal or overflowing sends its whole group of
// eight to the exact root, which equals the generic result; the partial last group and the
// single elements before an aligned destination are exercised by every length and offset.
TEST(VecComplex, MagnitudeGroupsAndTails) {
  std::mt19937 rng(17);
  for (size_t n = 1; n <= 27; ++n) {
    std::vector<float> src = RandomComplex(n, rng, -10, 10);
    if (n >= 5) src[2 * 4] = src[2 * 4 + 1] = 0.0f;
    std::vector<float> ref(n);
    {
      LevelScope scope(0);
      ASSERT_EQ(VecMagnitude(src.data(), ref.data(), int32_t(n)), 0);
    }
    for (size_t off : {0, 4, 8, 12}) {
      Buffer d(n, off);
      for (int level = 1; level < kLevels; ++level) {
        LevelScope scope(level);
        SCOPED_TRACE(testing::Message() << "level " << level << " n " << n << " offset " << off);
        ASSERT_EQ(VecMagnitude(src.data(), d.get(), int32_t(n)), 0);
        ASSERT_TRUE(d.GuardsIntact());
        // Up to three single elements bring the destination to 16 bytes; element 4, the
        // zero, then lies in the first group of eight.
        const size_t head = std::min(n, (16 - off) % 16 / 4);
        for (size_t i = 0; i < n; ++i) {
          const bool exactGroup = n >= 5 && i >= head && i - head < 8;
          if (exactGroup) {
            ASSERT_EQ(Bits(d.get()[i]), Bits(ref[i])) << i;
          } else {
            ASSERT_LE(Ulps(d.get()[i], ref[i]), kMagnitudeUlps) << i;
          }
        }
      }
    }
  }
}

TEST(VecComplex, PhaseSpecialValuesAtEveryLevel) {
  const float pi = FromBits(0x40490FDB), halfPi = FromBits(0x3FC90FDB), quarterPi = float(M_PI / 4);
  struct Case {
    float re, im, want;
  };
  const Case exact[] = {
      {0, 1, halfPi},     {0, -1, -halfPi},         {-1, 0, pi},       {-1, -0.0f, -pi},    {1, 0, 0},
      {1, -0.0f, -0.0f},  {0, 0, 0},                {0, -0.0f, -0.0f}, {-0.0f, 0, pi},      {-0.0f, -0.0f, -pi},
      {-0.0f, 5, halfPi}, {kInf, 1, 0},             {-kInf, 1, pi},    {-kInf, -1, -pi},    {1, kInf, halfPi},
      {1, -kInf, -halfPi}, {-1e30f, -kInf, -halfPi}, {1e-40f, 0, 0},   {-1e-40f, 0, pi},
  };
  const Case close[] = {
      {1, 1, quarterPi},           {-1, 1, 3 * quarterPi},         {-1, -1, -3 * quarterPi},
      {kInf, kInf, quarterPi},     {-kInf, kInf, 3 * quarterPi},   {kInf, -kInf, -quarterPi},
      {1e38f, 1e38f, quarterPi},   {-3e38f, 3e38f, 3 * quarterPi}, {1e-40f, 1e-40f, quarterPi},
      {-1e-40f, -2e-40f, -2.0344439f}, {1e38f, 1e-40f, 0.0f},
  };
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    for (size_t n : {1, 4, 9}) {  // partial group, one core group, the main loop
      for (const Case& c : exact) {
        std::vector<float> src(2 * n, 1.0f), dst(n);
        src[0] = c.re, src[1] = c.im;
        ASSERT_EQ(VecPhase(src.data(), dst.data(), int32_t(n)), 0);
        EXPECT_EQ(Bits(dst[0]), Bits(c.want)) << "level " << level << ": " << c.re << ", " << c.im;
      }
      for (const Case& c : close) {
        std::vector<float> src(2 * n, 1.0f), dst(n);
        src[0] = c.re, src[1] = c.im;
        ASSERT_EQ(VecPhase(src.data(), dst.data(), int32_t(n)), 0);
        const float want = float(std::atan2(double(c.im), double(c.re)));
        EXPECT_LE(Ulps(dst[0], want), kPhaseUlps) << "level " << level << ": " << c.re << ", " << c.im;
      }
      std::vector<float> src(2 * n, 1.0f), dst(n);
      src[0] = kNan;
      ASSERT_EQ(VecPhase(src.data(), dst.data(), int32_t(n)), 0);
      EXPECT_TRUE(std::isnan(dst[0]));
    }
  }
}

// Against atan2 over every octant and a wide range of magnitudes (tiny, huge and subnormal
// components included), with every length of the partial first and last groups and every
// destination offset; the SIMD levels agree with each other bit for bit.
TEST(VecComplex, PhaseAgreesWithAtan2) {
  std::mt19937 rng(123);
  const std::vector<float> wide = RandomComplex(5000, rng, -140, 127);
  std::vector<float> out(5000);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    ASSERT_EQ(VecPhase(wide.data(), out.data(), 5000), 0);
    for (size_t i = 0; i < out.size(); ++i) {
      const float want = float(std::atan2(double(wide[2 * i + 1]), double(wide[2 * i])));
      ASSERT_LE(Ulps(out[i], want), level ? kPhaseUlps : 0.0)
          << "level " << level << ": " << wide[2 * i] << ", " << wide[2 * i + 1];
    }
  }
  for (size_t n = 1; n <= 19; ++n) {
    const std::vector<float> src = RandomComplex(n, rng, -3, 3);
    for (size_t off : {0, 4, 8, 12}) {
      std::vector<uint32_t> first;
      Buffer d(n, off);
      for (int level = 1; level < kLevels; ++level) {
        LevelScope scope(level);
        SCOPED_TRACE(testing::Message() << "level " << level << " n " << n << " offset " << off);
        ASSERT_EQ(VecPhase(src.data(), d.get(), int32_t(n)), 0);
        ASSERT_TRUE(d.GuardsIntact());
        std::vector<uint32_t> bits(n);
        for (size_t i = 0; i < n; ++i) {
          bits[i] = Bits(d.get()[i]);
          ASSERT_LE(Ulps(d.get()[i], float(std::atan2(double(src[2 * i + 1]), double(src[2 * i])))), kPhaseUlps) << i;
        }
        if (first.empty()) first = bits;
        ASSERT_EQ(bits, first);
      }
    }
  }
}

}  // namespace
