// Statistics primitives: the largest element and the range with the lane order of the SIMD
// levels (NaNs and signed zeros at every address offset), and the dot product's
// accumulation order, exactness on integer data and agreement between levels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tests/vecprim/ArrayTestSupport.h"
#include "tests/vecprim/FakeCpu.h"
#include "vecprim/VecStatistics.h"

namespace {

constexpr int kLevels = VecLevelCount;
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Floats placed at a chosen byte offset from a 64-byte boundary.
class Placed {
 public:
  Placed(const std::vector<float>& v, size_t offset) : raw_(v.size() * 4 + 128), n_(v.size()) {
    const uintptr_t base = (reinterpret_cast<uintptr_t>(raw_.data()) + 63) & ~uintptr_t(63);
    p_ = reinterpret_cast<unsigned char*>(base) + offset;
    if (!v.empty()) std::memcpy(p_, v.data(), v.size() * 4);
  }
  const float* get() const { return reinterpret_cast<const float*>(p_); }
  size_t size() const { return n_; }

 private:
  std::vector<unsigned char> raw_;
  unsigned char* p_;
  size_t n_;
};

// The lane rules of the SIMD levels: M(a, b) = a > b ? a : b, N(a, b) = a < b ? a : b.
float M(float a, float b) { return a > b ? a : b; }
float N(float a, float b) { return a < b ? a : b; }

// The order in which the SIMD maximum meets the elements, element by element.
float MaxLaneModel(const std::vector<float>& x, uintptr_t addr) {
  float l[4] = {x[0], x[0], x[0], x[0]}, r;
  size_t i = 0, left = x.size();
  auto four = [&](float* lanes) {
    for (int j = 0; j < 4; ++j) lanes[j] = M(lanes[j], x[i + j]);
    i += 4, left -= 4;
  };
  if (addr & 3) {
    while (left >= 4) four(l);
    goto fold;
  }
  while ((addr + 4 * i) & 15) {
    l[0] = M(l[0], x[i++]);
    if (--left == 0) return l[0];
  }
  if ((addr + 4 * i) & 16) {
    if (left < 4) {
      r = l[0];
      goto tail;
    }
    four(l);
    if (left == 0) goto fold;
  }
  {
    float g[4][4];
    for (auto& lanes : g) std::memcpy(lanes, l, sizeof l);
    while (left >= 16)
      for (auto& lanes : g) four(lanes);
    for (int j = 0; j < 4; ++j) l[j] = M(M(g[0][j], g[2][j]), M(g[1][j], g[3][j]));
    while (left >= 4) four(l);
  }
fold:
  r = M(M(l[0], l[2]), M(l[1], l[3]));
tail:
  while (left) r = M(r, x[i++]), --left;
  return r;
}

void MinMaxLaneModel(const std::vector<float>& x, float* mn, float* mx) {
  float h[4] = {x[0], x[0], x[0], x[0]}, g[4] = {x[0], x[0], x[0], x[0]};
  size_t i = 0;
  for (; x.size() - i >= 8; i += 8)
    for (int j = 0; j < 8; ++j) h[j % 4] = M(h[j % 4], x[i + j]), g[j % 4] = N(g[j % 4], x[i + j]);
  for (; i < x.size(); ++i) h[0] = M(h[0], x[i]), g[0] = N(g[0], x[i]);
  *mx = M(M(h[3], h[1]), M(h[2], h[0]));
  *mn = N(N(g[3], g[1]), N(g[2], g[0]));
}

std::vector<float> Awkward(size_t n, std::mt19937& rng) {
  const float pool[] = {kNan, 0.0f, -0.0f, 1.0f, -1.0f, 5.0f, -7.5f, 1e30f, -1e30f};
  std::vector<float> v(n);
  for (auto& x : v) x = pool[rng() % (sizeof pool / sizeof pool[0])];
  return v;
}

TEST(VecStats, StatusesAndNothingWrittenOnError) {
  const float x[2] = {1, 2};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    float a = 42, b = 42;
    EXPECT_EQ(VecMax(nullptr, 0, &a), VecStsNullPointer);
    EXPECT_EQ(VecMax(x, 2, nullptr), VecStsNullPointer);
    EXPECT_EQ(VecMax(x, 0, &a), VecStsBadLength);
    EXPECT_EQ(VecMinMax(x, 2, nullptr, &b), VecStsNullPointer);
    EXPECT_EQ(VecMinMax(x, 2, &a, nullptr), VecStsNullPointer);
    EXPECT_EQ(VecMinMax(nullptr, -1, &a, &b), VecStsNullPointer);
    EXPECT_EQ(VecMinMax(x, -1, &a, &b), VecStsBadLength);
    EXPECT_EQ(VecDotProduct(nullptr, x, 2, &a), VecStsNullPointer);
    EXPECT_EQ(VecDotProduct(x, nullptr, 2, &a), VecStsNullPointer);
    EXPECT_EQ(VecDotProduct(x, x, 0, nullptr), VecStsNullPointer);
    EXPECT_EQ(VecDotProduct(x, x, 0, &a), VecStsBadLength);
    EXPECT_EQ(a, 42.0f);
    EXPECT_EQ(b, 42.0f);
  }
}

TEST(VecStats, SmallCases) {
  const float one[1] = {-3.5f};
  const float four[4] = {3, -1, 7, -1};
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    float mx, mn, d;
    ASSERT_EQ(VecMax(one, 1, &mx), 0);
    EXPECT_EQ(mx, -3.5f);
    ASSERT_EQ(VecMinMax(one, 1, &mn, &mx), 0);
    EXPECT_EQ(mn, -3.5f);
    EXPECT_EQ(mx, -3.5f);
    ASSERT_EQ(VecMinMax(four, 4, &mn, &mx), 0);
    EXPECT_EQ(mn, -1.0f);
    EXPECT_EQ(mx, 7.0f);
    ASSERT_EQ(VecDotProduct(one, one, 1, &d), 0);
    EXPECT_EQ(d, 12.25f);
  }
}

// Without NaNs and signed zeros every level and every address gives the true extremes.
TEST(VecStats, ExtremesAtEveryOffsetAndLength) {
  std::mt19937 rng(9);
  for (size_t n = 1; n <= 70; ++n) {
    std::vector<float> v(n);
    for (auto& x : v) x = float(int(rng() % 2001) - 1000) / 8;
    const float lo = *std::min_element(v.begin(), v.end()), hi = *std::max_element(v.begin(), v.end());
    for (size_t off : {0, 4, 8, 12, 16, 20, 24, 28, 1, 2, 3}) {
      Placed p(v, off);
      for (int level = 0; level < kLevels; ++level) {
        LevelScope scope(level);
        float mx = 0, mn = 0, mx2 = 0;
        ASSERT_EQ(VecMax(p.get(), int32_t(n), &mx), 0);
        ASSERT_EQ(VecMinMax(p.get(), int32_t(n), &mn, &mx2), 0);
        ASSERT_EQ(mx, hi) << "level " << level << " n " << n << " offset " << off;
        ASSERT_EQ(mx2, hi) << "level " << level << " n " << n << " offset " << off;
        ASSERT_EQ(mn, lo) << "level " << level << " n " << n << " offset " << off;
      }
    }
  }
}

TEST(VecStats, NanExamples) {
  const std::vector<float> nanFirst = {kNan, 1, 2}, nanLast = {1, 2, kNan};
  Placed first(nanFirst, 0), last(nanLast, 0);
  for (int level = 0; level < kLevels; ++level) {
    LevelScope scope(level);
    SCOPED_TRACE(level);
    float a, b, c, d;
    ASSERT_EQ(VecMax(first.get(), 3, &a), 0);
    ASSERT_EQ(VecMax(last.get(), 3, &b), 0);
    ASSERT_EQ(VecMinMax(first.get(), 3, &c, &d), 0);
    if (level == 0) {
      // The generic level skips NaNs after the first element; a NaN first is the result.
      EXPECT_TRUE(std::isnan(a));
      EXPECT_EQ(b, 2.0f);
      EXPECT_TRUE(std::isnan(c));
      EXPECT_TRUE(std::isnan(d));
    } else {
      EXPECT_EQ(a, 2.0f);
      EXPECT_TRUE(std::isnan(b));
      EXPECT_EQ(c, 1.0f);
      EXPECT_EQ(d, 2.0f);
    }
  }
}

// NaNs and both signs of zero: the SIMD levels give what their lane order gives, bit for
// bit, at every address offset modulo 32 and off the 4-byte grid; the generic level what
// its left-to-right rule gives.
TEST(VecStats, NanAndSignedZeroFollowTheLaneOrder) {
  std::mt19937 rng(77);
  for (size_t n = 1; n <= 60; ++n) {
    for (int trial = 0; trial < 3; ++trial) {
      const std::vector<float> v = Awkward(n, rng);
      float gmax = v[0], gmin = v[0];
      for (float x : v) {
        if (gmax < x) gmax = x;
        if (x < gmin) gmin = x;
      }
      float mmin, mmax;
      MinMaxLaneModel(v, &mmin, &mmax);
      for (size_t off : {0, 4, 8, 12, 16, 20, 24, 28, 2}) {
        Placed p(v, off);
        const uintptr_t addr = reinterpret_cast<uintptr_t>(p.get());
        const float wantMax = MaxLaneModel(v, addr);
        for (int level = 0; level < kLevels; ++level) {
          LevelScope scope(level);
          SCOPED_TRACE(testing::Message() << "level " << level << " n " << n << " offset " << off);
          float mx, mn, mx2;
          ASSERT_EQ(VecMax(p.get(), int32_t(n), &mx), 0);
          ASSERT_EQ(VecMinMax(p.get(), int32_t(n), &mn, &mx2), 0);
          ASSERT_EQ(Bits(mx), Bits(level ? wantMax : gmax));
          ASSERT_EQ(Bits(mx2), Bits(level ? mmax : gmax));
          ASSERT_EQ(Bits(mn), Bits(level ? mmin : gmin));
        }
      }
    }
  }
}

// Small integers: every product and partial sum is exact, so any order must give the exact
// sum. Catches a dropped, doubled or misread element on every path (short, aligned, peeled,
// the per-level misaligned steps, off the 4-byte grid).
TEST(VecStats, DotProductIsExactOnIntegerDataEverywhere) {
  std::mt19937 rng(13);
  for (size_t n : {1, 2, 3, 7, 15, 16, 17, 19, 23, 28, 31, 32, 33, 47, 48, 50, 63, 64, 65, 100, 129, 257}) {
    std::vector<float> a(n), b(n);
    double exact = 0;
    for (size_t i = 0; i < n; ++i) {
      a[i] = float(int(rng() % 41) - 20);
      b[i] = float(int(rng() % 41) - 20);
      exact += double(a[i]) * b[i];
    }
    for (size_t oa : {0, 4, 8, 12, 2}) {
      for (size_t ob : {0, 4, 8, 12, 1}) {
        Placed pa(a, oa), pb(b, ob);
        for (int level = 0; level < kLevels; ++level) {
          LevelScope scope(level);
          float r = -1;
          ASSERT_EQ(VecDotProduct(pa.get(), pb.get(), int32_t(n), &r), 0);
          ASSERT_EQ(double(r), exact) << "level " << level << " n " << n << " offsets " << oa << "," << ob;
        }
      }
    }
  }
}

TEST(VecStats, DotProductAccumulationOrder) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
  // n = 3 at the SIMD levels: (p1 + p2) + p0 in single precision; the generic level sums
  // exactly and rounds once.
  {
    const float a[3] = {-1e8f, 1e8f, 1.0f}, b[3] = {1, 1, 1};
    for (int level = 0; level < kLevels; ++level) {
      LevelScope scope(level);
      float r;
      ASSERT_EQ(VecDotProduct(a, b, 3, &r), 0);
      EXPECT_EQ(r, level == 0 ? 1.0f : 0.0f) << level;
    }
  }
  // n <= 15 at any alignment: two running lanes, the odd last product added to the second.
  for (size_t n = 1; n <= 15; ++n) {
    std::vector<float> a(n), b(n);
    for (size_t i = 0; i < n; ++i) a[i] = d(rng), b[i] = d(rng);
    float s0 = 0, s1 = 0;
    size_t i = 0;
    for (; n - i >= 2; i += 2) s0 = s0 + a[i] * b[i], s1 = s1 + a[i + 1] * b[i + 1];
    float t = s1;
    if (n & 1) t = t + a[n - 1] * b[n - 1];
    const float want = t + s0;
    Placed pa(a, 4), pb(b, 8);
    for (int level = 1; level < kLevels; ++level) {
      LevelScope scope(level);
      float r;
      ASSERT_EQ(VecDotProduct(pa.get(), pb.get(), int32_t(n), &r), 0);
      ASSERT_EQ(Bits(r), Bits(want)) << "level " << level << " n " << n;
    }
  }
  // Both arrays 16-byte aligned: four accumulators of four lanes over steps of sixteen,
  // pairs and a single into the first, then (V1 + V3) + (V0 + V2).
  for (size_t n : {16, 17, 18, 19, 31, 32, 45, 64}) {
    std::vector<float> a(n), b(n);
    for (size_t i = 0; i < n; ++i) a[i] = d(rng), b[i] = d(rng);
    float acc[4][4] = {};
    size_t i = 0;
    for (; n - i >= 16; i += 16)
      for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k) acc[g][k] = acc[g][k] + a[i + 4 * g + k] * b[i + 4 * g + k];
    for (; n - i >= 2; i += 2) acc[0][0] = acc[0][0] + a[i] * b[i], acc[0][1] = acc[0][1] + a[i + 1] * b[i + 1];
    if (i < n) acc[0][0] = acc[0][0] + a[i] * b[i];
    float v[4];
    for (int k = 0; k < 4; ++k) v[k] = (acc[0][k] + acc[1][k]) + (acc[2][k] + acc[3][k]);
    const float want = (v[1] + v[3]) + (v[0] + v[2]);
    Placed pa(a, 16), pb(b, 32);
    for (int level = 1; level < kLevels; ++level) {
      LevelScope scope(level);
      float r;
      ASSERT_EQ(VecDotProduct(pa.get(), pb.get(), int32_t(n), &r), 0);
      ASSERT_EQ(Bits(r), Bits(want)) << "level " << level << " n " << n;
    }
  }
}

// Mixed signs and magnitudes at every alignment: the SIMD levels stay within the error of
// single-precision partial sums of the generic result: n * 2^-24 * sum |a[i] b[i]|.
TEST(VecStats, DotProductLevelsAgreeWithinRounding) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  for (size_t n : {16, 40, 99, 300}) {
    std::vector<float> a(n), b(n);
    double magnitude = 0;
    for (size_t i = 0; i < n; ++i) {
      a[i] = std::ldexp(d(rng), int(rng() % 12));
      b[i] = d(rng);
      magnitude += std::fabs(double(a[i]) * b[i]);
    }
    const double tol = double(n) * std::ldexp(magnitude, -24);
    for (size_t oa : {0, 4, 8, 12}) {
      for (size_t ob : {0, 4, 8, 12}) {
        Placed pa(a, oa), pb(b, ob);
        float ref;
        {
          LevelScope scope(0);
          ASSERT_EQ(VecDotProduct(pa.get(), pb.get(), int32_t(n), &ref), 0);
        }
        for (int level = 1; level < kLevels; ++level) {
          LevelScope scope(level);
          float r;
          ASSERT_EQ(VecDotProduct(pa.get(), pb.get(), int32_t(n), &r), 0);
          ASSERT_NEAR(r, ref, tol) << "level " << level << " n " << n << " offsets " << oa << "," << ob;
        }
      }
    }
  }
}

}  // namespace
