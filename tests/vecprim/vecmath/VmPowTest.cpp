// Power at every level: against MPFR on random samples, the special-operand table, the
// worked values in their block contexts, and in-place calls.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "VmTestSupport.h"

namespace {

using namespace vmtest;

constexpr float kNearestE = 2.71828175f;

// Bases and exponents whose powers mostly stay in the float range, with some that leave it,
// negative bases with integer exponents, and denormal bases.
void Sample(size_t n, uint32_t seed, std::vector<float>* x, std::vector<float>* y) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  x->resize(n), y->resize(n);
  for (size_t i = 0; i < n; ++i) {
    float b = Float(0x00800000u + rng() % 0x7E800000u);
    const float lb = std::fabs(std::log2(b));
    float e = unit(rng) * (i % 8 == 0 ? 300.0f : 140.0f) / std::max(lb, 0.01f);
    switch (i % 16) {
      case 3: b = -b, e = std::nearbyint(e); break;    // negative base, integer exponent
      case 5: b = Float(1 + rng() % 0x7FFFFFu); e = unit(rng) * 2; break; // denormal base
      case 7: b = 10.0f, e = unit(rng) * 4; break;    // the dynamics curve's use
      case 9: b = 1.0f + unit(rng) * 0x1p-12f; e = unit(rng) * 1e5f; break;
      default: break;
    }
    (*x)[i] = b, (*y)[i] = e;
  }
}

TEST(VmPow, AgainstMpfrOnARandomSample) {
  const size_t n = kSanitized ? (1 << 14) : (1 << 20);
  std::vector<float> x, y;
  Sample(n, 3, &x, &y);
  const std::vector<float> exact = MpfrReference(n, [&](Mpfr& m, size_t i) { return m.Pow(x[i], y[i]); });
  std::vector<float> simd(n), out(n);
  for (int level = 0; level < VecLevelCount; ++level) {
    ASSERT_EQ(Row(level).Pow(x.data(), y.data(), out.data(), int32_t(n)), VecStsOk) << kLevelNames[level];
    size_t off = 0;
    for (size_t i = 0; i < n; ++i) {
      ASSERT_LE(UlpDistance(out[i], exact[i]), 1)
          << kLevelNames[level] << " " << x[i] << " ^ " << y[i] << " = " << out[i] << " not " << exact[i];
      off += Bits(out[i]) != Bits(exact[i]);
    }
    EXPECT_LT(double(off) / double(n), level == 0 ? 1e-4 : 0.03) << kLevelNames[level];
    if (level == 1) simd = out;
    if (level > 1) {
      EXPECT_EQ(std::memcmp(out.data(), simd.data(), n * 4), 0) << kLevelNames[level];
    }
  }
}

struct PowCase {
  float x, y;
  uint32_t want;
  VecStatus status;
};

// The special operands (rows of the table in order) and the range ends: the same at every
// level, alone, as the tail of nine, and inside a block of eight.
TEST(VmPow, SpecialOperandsAtEveryLevel) {
  const float nan = Float(0x7FC00000u), inf = INFINITY;
  const PowCase cases[] = {
      {nan, 0.0f, Bits(1.0f), 0},            {3.0f, -0.0f, Bits(1.0f), 0},
      {1.0f, nan, Bits(1.0f), 0},            {1.0f, -inf, Bits(1.0f), 0},
      {-1.0f, inf, Bits(1.0f), 0},           {-1.0f, -inf, Bits(1.0f), 0},
      {0.0f, -inf, 0x7F800000u, VmStsDomain}, {-0.0f, -inf, 0x7F800000u, VmStsDomain},
      {2.0f, inf, 0x7F800000u, 0},           {-3.0f, -inf, 0u, 0},
      {0.5f, inf, 0u, 0},                    {-0.0f, inf, 0u, 0},  {0.25f, -inf, 0x7F800000u, 0},
      {inf, 0.5f, 0x7F800000u, 0},           {inf, -2.0f, 0u, 0},
      {-inf, 3.0f, 0xFF800000u, 0},          {-inf, 2.0f, 0x7F800000u, 0}, {-inf, 0.5f, 0x7F800000u, 0},
      {-inf, -3.0f, 0x80000000u, 0},         {-inf, -0.5f, 0u, 0},
      {0.0f, 2.0f, 0u, 0},                   {0.0f, -0.5f, 0x7F800000u, VmStsDomain},
      {-0.0f, 3.0f, 0x80000000u, 0},         {-0.0f, 8388609.0f, 0x80000000u, 0},
      {-0.0f, 16777216.0f, 0u, 0},           {-0.0f, 0.5f, 0u, 0},
      {-0.0f, -1.0f, 0xFF800000u, VmStsDomain}, {-0.0f, -2.0f, 0x7F800000u, VmStsDomain},
      {-2.0f, 0.5f, 0xFFC00000u, VmStsDomain}, {-2.0f, 1.5f, 0xFFC00000u, VmStsDomain},
      {-2.0f, 1e-45f, 0xFFC00000u, VmStsDomain}, {-1.0f, 0.5f, 0xFFC00000u, VmStsDomain},
      {-2.0f, 3.0f, Bits(-8.0f), 0},         {-1.0f, 3.0f, Bits(-1.0f), 0},  {-1.0f, 4.0f, Bits(1.0f), 0},
      {-2.0f, 16777216.0f, 0x7F800000u, 0},
      {0.5f, 149.0f, 0x00000001u, 0},        {0.5f, 150.0f, 0u, 0},
      {2.0f, 128.0f, 0x7F800000u, 0},        {2.0f, 127.99f, Bits(3.37931372e38f), 0},
      {Float(0x00000100u), -0.5f, Bits(1.66960865e21f), 0},
      {2.0f, 1e-30f, Bits(1.0f), 0},         {2.0f, 1e10f, 0x7F800000u, 0}, {2.0f, -1e10f, 0u, 0},
  };
  for (int level = 0; level < VecLevelCount; ++level)
    for (const PowCase& c : cases) {
      float xs[9] = {3, 3, 3, 3, 3, 3, 3, 3, 3}, ys[9] = {2, 2, 2, 2, 2, 2, 2, 2, 2}, out[9];
      xs[5] = xs[8] = c.x, ys[5] = ys[8] = c.y;
      float single;
      EXPECT_EQ(Row(level).Pow(&c.x, &c.y, &single, 1), c.status) << kLevelNames[level] << " " << c.x << "^" << c.y;
      EXPECT_EQ(Row(level).Pow(xs, ys, out, 9), c.status) << kLevelNames[level];
      for (float got : {single, out[5], out[8]})
        EXPECT_EQ(Bits(got), c.want) << kLevelNames[level] << " " << c.x << " ^ " << c.y << " gave " << got;
      EXPECT_EQ(out[0], 9.0f);
    }
}

// NaN operands: the SIMD levels store the NaN operand's bits unchanged, the generic level the
// quiet NaN that x + y gives.
TEST(VmPow, NanOperands) {
  struct Case {
    uint32_t x, y, simd, generic;
  };
  const Case cases[] = {
      {0x7FC00001u, Bits(2.0f), 0x7FC00001u, 0x7FC00001u},
      {0x7F800001u, Bits(1.0f), 0x7F800001u, 0x7FC00001u},
      {Bits(-1.0f), 0x7FC00005u, 0x7FC00005u, 0x7FC00005u},
      {Bits(3.0f), 0xFF800003u, 0xFF800003u, 0xFFC00003u},
  };
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : cases) {
      const float x = Float(c.x), y = Float(c.y);
      float out;
      EXPECT_EQ(Row(level).Pow(&x, &y, &out, 1), VecStsOk);
      EXPECT_EQ(Bits(out), level == 0 ? c.generic : c.simd) << kLevelNames[level] << std::hex << " " << c.x;
    }
}

// Worked values: a mixed block; 10^0.98, whose last bit depends on the block's path; the
// largest float's root; powers of e on both sides of the vector path's range.
TEST(VmPow, WorkedValuesInTheirBlocks) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const float x[] = {2, 10, 0.5f, -2}, y[] = {3, 0.5f, -1, 3};
    float out[4];
    EXPECT_EQ(Row(level).Pow(x, y, out, 4), VecStsOk);
    EXPECT_EQ(out[0], 8.0f);
    EXPECT_EQ(out[1], 3.16227770f);
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_EQ(out[3], -8.0f);

    float tens[9] = {10, 10, 10, 10, 10, 10, 10, 10, 10}, e98[9];
    for (float& v : e98) v = 0.98f;
    float r[9];
    Row(level).Pow(tens, e98, r, 9);
    const float vectorPath = level == 0 ? 9.54992580f : 9.54992676f;
    EXPECT_EQ(r[0], vectorPath) << kLevelNames[level];
    EXPECT_EQ(r[8], vectorPath) << kLevelNames[level] << " tail";
    tens[6] = 0.0f;
    Row(level).Pow(tens, e98, r, 9);
    EXPECT_EQ(r[0], 9.54992580f) << kLevelNames[level] << " block with a zero base";
    EXPECT_EQ(r[6], 0.0f);

    const float big = FLT_MAX, half = 0.5f;
    float root;
    Row(level).Pow(&big, &half, &root, 1);
    EXPECT_EQ(root, level == 0 ? 1.84467430e19f : 0x1p64f) << kLevelNames[level];
  }
  // Powers of e: exponents on both sides of the vector path's limit |z| < 87.3338.
  Mpfr mpfr;
  for (int level = 0; level < VecLevelCount; ++level)
    for (float z = 87.3300f; z < 87.3400f; z = std::nextafter(z, 100.0f))
      for (float y : {z, -z}) {
        float xs[8], ys[8], out[8];
        for (int i = 0; i < 8; ++i) xs[i] = kNearestE, ys[i] = y;
        Row(level).Pow(xs, ys, out, 8);
        ASSERT_LE(UlpDistance(out[0], mpfr.Pow(kNearestE, y)), 1) << kLevelNames[level] << " e^" << y;
      }
}

TEST(VmPow, InPlaceOverEitherOperand) {
  std::vector<float> x, y;
  Sample(203, 9, &x, &y);
  x[17] = 0.0f; // one block through the element routine
  for (int level = 0; level < VecLevelCount; ++level) {
    std::vector<float> out(x.size()), overX = x, overY = y;
    const int32_t n = int32_t(x.size());
    const VecStatus status = Row(level).Pow(x.data(), y.data(), out.data(), n);
    EXPECT_EQ(Row(level).Pow(overX.data(), y.data(), overX.data(), n), status);
    EXPECT_EQ(Row(level).Pow(x.data(), overY.data(), overY.data(), n), status);
    EXPECT_EQ(std::memcmp(out.data(), overX.data(), out.size() * 4), 0) << kLevelNames[level];
    EXPECT_EQ(std::memcmp(out.data(), overY.data(), out.size() * 4), 0) << kLevelNames[level];
  }
}

} // namespace

// Blocks whose bases all equal the first base (ten to the exponents, as a gain curve asks)
// give the bits of the same blocks when the call's first base differs, so that every block
// takes its own logarithms; also for special first bases (zero, negative, denormal, NaN,
// infinity), blocks with an exponent beyond the range, and a tail.
TEST(VmPow, OneBaseForTheWholeCallGivesTheBitsOfTheGeneralPath) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float bases[] = {10.0f, 2.0f, kNearestE, 0.5f, 0.0f, -10.0f, 1e-40f, Float(0x7FC00000u), INFINITY};
  for (int level = 0; level < VecLevelCount; ++level)
    for (float base : bases) {
      const size_t n = 61;
      std::vector<float> x(n, base), y(n), same(n), general(n);
      for (size_t i = 0; i < n; ++i) y[i] = i == 45 ? 300.0f : 7.0f * unit(rng);
      x[20] = 3.0f; // the third block mixes bases
      Row(level).Pow(x.data(), y.data(), same.data(), int32_t(n));
      x[0] = 3.0f;
      Row(level).Pow(x.data(), y.data(), general.data(), int32_t(n));
      for (size_t i = 1; i < n; ++i)
        EXPECT_EQ(Bits(same[i]), Bits(general[i])) << kLevelNames[level] << " base " << base << " element " << i;
    }
}
