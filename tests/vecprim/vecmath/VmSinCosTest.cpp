// Sine and cosine at every level, and the reduction of large arguments: against mpmath and
// MPFR, the worked bit patterns, special inputs, and the block decisions.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "VmTestSupport.h"
#include "ZuTestSupport.h"
#include "vecprim/VecTesting.h"

namespace {

using namespace vmtest;

std::string Hex(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

// The remainder and quadrant of every copy of the reduction against mpmath: q exact, head +
// tail within 2^-70 of the exact remainder (relative); the copies agree bit for bit.
TEST(VmSinCosReduceLarge, AgainstMpmath) {
  const double xs[] = {131072.0,     -131072.0, 8388608.0, 1073741824.0, -1073741824.0, 1e10, double(FLT_MAX),
                       -double(FLT_MAX), 0x1.fffffep+22, 0x1.fffffep+29, 3e5, 123456789.0, 0x1p100, 7e30};
  std::string input;
  for (double x : xs) {
    double r[2];
    const int32_t q = Row(0).SinCosReduceLarge(x, r);
    for (int level = 1; level < VecLevelCount; ++level) {
      double s[2];
      EXPECT_EQ(Row(level).SinCosReduceLarge(x, s), q) << kLevelNames[level];
      EXPECT_EQ(std::memcmp(r, s, sizeof r), 0) << kLevelNames[level] << " " << x;
    }
    input += Hex(x) + " " + Hex(r[0]) + " " + Hex(r[1]) + " " + std::to_string(q) + "\n";
  }
  const std::string out = ZuTest::RunPython(R"(
import sys, mpmath
mpmath.mp.prec = 1500
for line in sys.stdin:
    x, h, t, q = line.split()
    x, h, t = (mpmath.mpf(float.fromhex(v)) for v in (x, h, t))
    k = mpmath.nint(x / (mpmath.pi / 2))
    rem = x - k * mpmath.pi / 2
    err = abs((h + t) - rem) / abs(rem)
    print(int(k) % 4 == int(q), float(mpmath.log(err, 2)) if err else -999)
)",
                                            input);
  std::istringstream lines(out);
  for (double x : xs) {
    std::string same;
    double log2Error = 0;
    ASSERT_TRUE(lines >> same >> log2Error) << out;
    EXPECT_EQ(same, "True") << "quadrant of " << x;
    EXPECT_LT(log2Error, -70) << "remainder of " << x;
  }
}

TEST(VmSinCosReduceLarge, WorkedValues) {
  struct Case {
    double x;
    int32_t q;
    uint64_t head;
  };
  const Case cases[] = {{131072.0, 3, 0x3FA58E8EC12C0AA8ull},     {-131072.0, 1, 0xBFA58E8EC12C0AA8ull},
                        {8388608.0, 2, 0xBFDC9B6498C1137Full},    {1073741824.0, 0, 0xBFE54A767D1830EEull},
                        {-1073741824.0, 0, 0x3FE54A767D1830EEull}, {1e10, 0, 0xBFE04B9EF621E213ull},
                        {3.4028234663852886e+38, 0, 0xBFE191CFE681DAF7ull}};
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : cases) {
      double r[2];
      EXPECT_EQ(Row(level).SinCosReduceLarge(c.x, r), c.q) << c.x;
      uint64_t head;
      std::memcpy(&head, &r[0], 8);
      EXPECT_EQ(head, c.head) << kLevelNames[level] << " " << c.x;
    }
}

// Angles: most within 10000 (the vector path), some beyond it up to the largest float.
std::vector<float> Angles(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> small(-10000.0f, 10000.0f), unit(-4.0f, 4.0f);
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    switch (i % 8) {
      case 0: v[i] = Float((rng() & 0x80000000u) | (0x00800000u + rng() % 0x7E800000u)); break;
      case 1: v[i] = unit(rng); break;
      default: v[i] = small(rng) * std::ldexp(1.0f, -int(rng() % 20)); break;
    }
  }
  return v;
}

TEST(VmSinCos, AgainstMpfrOnARandomSample) {
  const size_t n = kSanitized ? (1 << 14) : (1 << 20);
  for (int grouped : {0, 1}) {
    std::vector<float> x = Angles(n, 21 + grouped);
    if (grouped) // most groups of eight on the vector path
      for (float& v : x)
        if (std::fabs(v) > 10000.0f) v = std::fmod(v, 10000.0f);
    const std::vector<float> s0 = MpfrReference(n, [&](Mpfr& m, size_t i) { return m.Sin(x[i]); });
    const std::vector<float> c0 = MpfrReference(n, [&](Mpfr& m, size_t i) { return m.Cos(x[i]); });
    std::vector<float> s(n), c(n), simdS, simdC;
    for (int level = 0; level < VecLevelCount; ++level) {
      ASSERT_EQ(Row(level).SinCos(x.data(), s.data(), c.data(), int32_t(n)), VecStsOk);
      size_t off = 0;
      for (size_t i = 0; i < n; ++i) {
        ASSERT_LE(UlpDistance(s[i], s0[i]), 1) << kLevelNames[level] << " sin " << x[i];
        ASSERT_LE(UlpDistance(c[i], c0[i]), 1) << kLevelNames[level] << " cos " << x[i];
        off += (s[i] != s0[i]) + (c[i] != c0[i]);
      }
      EXPECT_LT(double(off) / double(2 * n), level == 0 ? 1e-4 : 0.05) << kLevelNames[level];
      if (level == 1) simdS = s, simdC = c;
      if (level > 1) {
        EXPECT_EQ(std::memcmp(s.data(), simdS.data(), n * 4), 0) << kLevelNames[level];
        EXPECT_EQ(std::memcmp(c.data(), simdC.data(), n * 4), 0) << kLevelNames[level];
      }
    }
  }
}

// The worked bit patterns, alone, in a group of eight of small angles, and in a group that
// also holds 10001 (so it goes to the table method); the tail of nine.
TEST(VmSinCos, WorkedBitPatternsInTheirGroups) {
  struct Case {
    float x;
    uint32_t sinAlone, sinGroup, sinTable, cos;
  };
  const Case cases[] = {
      {34.0f, 0x3F0771F6u, 0, 0x3F0771F7u, 0xBF593BE7u},
      {131072.0f, 0xBF7FC5ECu, 0xBF7FC5ECu, 0xBF7FC5ECu, 0x3D2C676Bu},
      {1e10f, 0xBEF99A64u, 0xBEF99A64u, 0xBEF99A64u, 0x3F5F84C5u},
      {FLT_MAX, 0xBF0599B3u, 0xBF0599B3u, 0xBF0599B3u, 0x3F5A5F96u},
      {-FLT_MAX, 0x3F0599B3u, 0x3F0599B3u, 0x3F0599B3u, 0x3F5A5F96u},
  };
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : cases) {
      const bool simd = level > 0;
      float s, co;
      Row(level).SinCos(&c.x, &s, &co, 1);
      EXPECT_EQ(Bits(s), simd ? c.sinAlone : c.sinTable) << kLevelNames[level] << " " << c.x;
      EXPECT_EQ(Bits(co), c.cos) << kLevelNames[level] << " " << c.x;
      float in[9] = {0.5f, 1, 2, 3, 4, 5, 6, 7, 8}, sv[9], cv[9];
      in[3] = c.x, in[8] = c.x;
      Row(level).SinCos(in, sv, cv, 9);
      if (c.sinGroup) {
        EXPECT_EQ(Bits(sv[3]), simd ? c.sinGroup : c.sinTable) << kLevelNames[level];
      }
      EXPECT_EQ(Bits(sv[8]), Bits(s)) << kLevelNames[level] << " tail";
      EXPECT_EQ(Bits(cv[3]), c.cos);
      in[6] = 10001.0f;
      Row(level).SinCos(in, sv, cv, 9);
      EXPECT_EQ(Bits(sv[3]), c.sinTable) << kLevelNames[level] << " group with 10001";
      EXPECT_EQ(Bits(cv[3]), c.cos);
    }
}

// 10000 keeps a group on the vector path, the next float sends it to the table method: the
// other elements of the group show which path they took.
TEST(VmSinCos, TheVectorPathEndsAtTenThousand) {
  std::vector<float> x(8);
  for (int i = 0; i < 8; ++i) x[i] = 0.37f + 1.7f * float(i * i);
  for (int level = 1; level < VecLevelCount; ++level) {
    std::vector<float> plain(8), pc(8), s(8), c(8);
    Row(level).SinCos(x.data(), plain.data(), pc.data(), 8);
    std::vector<float> y = x;
    y[2] = 10000.0f;
    Row(level).SinCos(y.data(), s.data(), c.data(), 8);
    EXPECT_EQ(std::memcmp(s.data() + 3, plain.data() + 3, 5 * 4), 0) << kLevelNames[level];
    y[2] = std::nextafter(10000.0f, 1e5f);
    Row(level).SinCos(y.data(), s.data(), c.data(), 8);
    for (int i : {0, 1, 3, 4, 5, 6, 7}) {
      float ts, tcos;
      Row(0).SinCos(&x[i], &ts, &tcos, 1); // the table method gives the generic level's bits
      EXPECT_EQ(Bits(s[i]), Bits(ts)) << kLevelNames[level] << " " << i;
      EXPECT_EQ(Bits(c[i]), Bits(tcos)) << kLevelNames[level] << " " << i;
    }
  }
}

TEST(VmSinCos, SpecialInputsAtEveryLevel) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const char* name = kLevelNames[level];
    for (int32_t n : {2, 9}) { // alone and inside a block
      float in[9] = {0.0f, -0.0f, 1, 1, 1, 1, 1, 1, 1}, s[9], c[9];
      EXPECT_EQ(Row(level).SinCos(in, s, c, n), VecStsOk);
      EXPECT_EQ(Bits(s[0]), 0u) << name;
      EXPECT_EQ(Bits(s[1]), 0x80000000u) << name;
      EXPECT_EQ(c[0], 1.0f);
      EXPECT_EQ(c[1], 1.0f);
    }
    for (float inf : {INFINITY, -INFINITY}) {
      CsrScope clean(kCsrDefault);
      ClearX87Flags();
      float in[2] = {inf, 1.0f}, s[2], c[2];
      EXPECT_EQ(Row(level).SinCos(in, s, c, 2), VmStsDomain) << name;
      EXPECT_EQ(Bits(s[0]), 0xFFC00000u);
      EXPECT_EQ(Bits(c[0]), 0xFFC00000u);
      EXPECT_EQ(s[1], std::sin(1.0f)) << name;
      EXPECT_TRUE(level >= VecLevelSse41 ? (_mm_getcsr() & kCsrInvalid) : (X87Flags() & 1)) << name;
    }
    for (const auto& [nan, quiet] : {std::pair{0x7FC00001u, 0x7FC00001u}, std::pair{0x7F800001u, 0x7FC00001u},
                                     std::pair{0xFFC12345u, 0xFFC12345u}}) {
      const float in = Float(nan);
      float s, c;
      EXPECT_EQ(Row(level).SinCos(&in, &s, &c, 1), VecStsOk);
      EXPECT_EQ(Bits(s), quiet) << name;
      EXPECT_EQ(Bits(c), quiet) << name;
    }
    // A denormal is its own sine, alone and in a block; with denormals-are-zero on, the
    // vector path and the levels 4 and 5 take it as a zero.
    for (bool daz : {false, true}) {
      CsrScope scope(kCsrDefault | (daz ? kCsrDaz : 0));
      float in[9] = {Float(0x000116C2u), 1, 2, 3, 4, 5, 6, 7, 8}, s[9], c[9];
      for (int32_t n : {1, 9}) {
        Row(level).SinCos(in, s, c, n);
        const bool zero = daz && level > 0; // both on the vector path
        EXPECT_EQ(Bits(s[0]), zero ? 0u : 0x000116C2u) << name << " daz " << daz << " n " << n;
        EXPECT_EQ(c[0], 1.0f);
      }
      in[5] = 1e6f; // the block goes to the element routine
      Row(level).SinCos(in, s, c, 9);
      EXPECT_EQ(Bits(s[0]), daz && level >= VecLevelSse41 ? 0u : 0x000116C2u) << name << " daz " << daz;
    }
  }
}

// Lengths around a block; src as either output; one array for both outputs holds cosines.
TEST(VmSinCos, LengthsAndSharedArrays) {
  const std::vector<float> x = Angles(23, 4);
  for (int level = 0; level < VecLevelCount; ++level)
    for (int32_t n : {1, 7, 8, 9, 16, 23}) {
      std::vector<float> s(n), c(n);
      Row(level).SinCos(x.data(), s.data(), c.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        float si, ci;
        Row(level).SinCos(&x[i], &si, &ci, 1);
        if (i >= n / 8 * 8) { // tail elements are decided alone
          EXPECT_EQ(Bits(s[i]), Bits(si)) << kLevelNames[level] << " n " << n << " i " << i;
          EXPECT_EQ(Bits(c[i]), Bits(ci)) << kLevelNames[level] << " n " << n << " i " << i;
        }
      }
      std::vector<float> a(x.begin(), x.begin() + n), b = a, both = a, other(n);
      Row(level).SinCos(a.data(), a.data(), other.data(), n);
      EXPECT_EQ(std::memcmp(a.data(), s.data(), n * 4), 0) << kLevelNames[level];
      Row(level).SinCos(b.data(), other.data(), b.data(), n);
      EXPECT_EQ(std::memcmp(b.data(), c.data(), n * 4), 0) << kLevelNames[level];
      Row(level).SinCos(both.data(), both.data(), both.data(), n);
      EXPECT_EQ(std::memcmp(both.data(), c.data(), n * 4), 0) << kLevelNames[level];
    }
}

TEST(VmSinCos, ArgumentChecks) {
  float v[1] = {1.0f}, s[1] = {5}, c[1] = {5};
  for (int level = 0; level < VecLevelCount; ++level) {
    EXPECT_EQ(Row(level).SinCos(nullptr, nullptr, nullptr, 0), VecStsBadLength);
    EXPECT_EQ(Row(level).SinCos(nullptr, s, c, 1), VecStsNullPointer);
    EXPECT_EQ(Row(level).SinCos(v, nullptr, c, 1), VecStsNullPointer);
    EXPECT_EQ(Row(level).SinCos(v, s, nullptr, 1), VecStsNullPointer);
    EXPECT_EQ(s[0], 5.0f);
    EXPECT_EQ(c[0], 5.0f);
  }
  VecSetDispatchIndex(VecLevelSse2);
  float s1, c1, s2, c2;
  EXPECT_EQ(VmSinCos(v, &s1, &c1, 1), Row(1).SinCos(v, &s2, &c2, 1));
  EXPECT_EQ(Bits(s1), Bits(s2));
  VecInitDispatch();
}

// The tables come from their rules: running the generator again gives the same text.
TEST(VmTables, TheGeneratorGivesTheCheckedInTables) {
  const std::string dir = std::string(ZU_SOURCE_DIR) + "/vecprim/vecmath/";
  const std::string generated = ZuTest::RunCommand(std::string(ZU_PYTHON) + " '" + dir + "VmTables.py'");
  EXPECT_TRUE(generated == ZuTest::ReadFile(dir + "VmTables.inc")) << "VmTables.inc is out of date";
}

} // namespace
