// Base-10 logarithm at every level: against MPFR on random samples, the special values and
// telling inputs, and blocks that hold a special element.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "VmTestSupport.h"

namespace {

using namespace vmtest;

// Positive floats over the whole range, denormals included, more of them near 1.
std::vector<float> PositiveSample(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t r = rng();
    if (i % 4 == 0)
      v[i] = Float(0x3F700000u + r % 0x200000u); // 0.94 to 1.06
    else
      v[i] = Float(1 + r % 0x7F7FFFFFu);
  }
  return v;
}

TEST(VmLog10, AgainstMpfrOnARandomSample) {
  const size_t n = kSanitized ? (1 << 14) : (1 << 21);
  const std::vector<float> in = PositiveSample(n, 11);
  const std::vector<float> exact = MpfrReference(n, [&](Mpfr& m, size_t i) { return m.Log10(in[i]); });
  std::vector<float> generic(n), simd(n), out(n);
  ASSERT_EQ(Row(0).Log10(in.data(), generic.data(), int32_t(n)), VecStsOk);
  ASSERT_EQ(Row(1).Log10(in.data(), simd.data(), int32_t(n)), VecStsOk);
  size_t genericOff = 0, simdOff = 0, apart = 0;
  for (size_t i = 0; i < n; ++i) {
    ASSERT_LE(UlpDistance(generic[i], exact[i]), 1) << "generic at " << in[i];
    ASSERT_LE(UlpDistance(simd[i], exact[i]), 1) << "simd at " << in[i];
    ASSERT_LE(UlpDistance(simd[i], generic[i]), 1) << in[i];
    genericOff += generic[i] != exact[i];
    simdOff += simd[i] != exact[i];
    apart += simd[i] != generic[i];
  }
  EXPECT_LT(double(genericOff) / double(n), 1e-3);
  EXPECT_LT(double(apart) / double(n), 0.1); // about one in forty
  // The SIMD levels run one code.
  for (int level = 2; level < VecLevelCount; ++level) {
    Row(level).Log10(in.data(), out.data(), int32_t(n));
    EXPECT_EQ(std::memcmp(out.data(), simd.data(), n * 4), 0) << kLevelNames[level];
  }
}

TEST(VmLog10, SpecialAndTellingValuesAtEveryLevel) {
  struct Case {
    uint32_t in;
    uint32_t out;     // the bits wanted, or
    bool nearMpfr;    // within one unit of the correctly rounded value
    VecStatus status;
  };
  const Case cases[] = {
      {Bits(1.0f), 0x00000000u, false, 0},        {Bits(10.0f), Bits(1.0f), false, 0},
      {Bits(100.0f), Bits(2.0f), false, 0},       {Bits(0.1f), Bits(-1.0f), false, 0},
      {Bits(1e-15f), Bits(-15.0f), false, 0},     {Bits(2.0f), Bits(0.30103001f), false, 0},
      {Bits(1.0f + 0x1p-20f), 0, true, 0},        {Bits(1.0f - 0x1p-20f), 0, true, 0},
      {0x00000001u, Bits(-44.85347f), false, 0},  {0x00800000u, Bits(-37.929779f), false, 0},
      {0x7F7FFFFFu, Bits(38.531841f), false, 0},  {0x00000000u, 0xFF800000u, false, VmStsSingularity},
      {0x80000000u, 0xFF800000u, false, VmStsSingularity}, {Bits(-1.0f), 0xFFC00000u, false, VmStsDomain},
      {0xFF800000u, 0xFFC00000u, false, VmStsDomain},      {0x80000001u, 0xFFC00000u, false, VmStsDomain},
      {0x7F800000u, 0x7F800000u, false, 0},       {0xFFC00123u, 0xFFC00123u, false, 0},
  };
  Mpfr mpfr;
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : cases) {
      // Alone (the element routine) and as element 3 of a block of eight of twos.
      float in[8] = {2, 2, 2, 2, 2, 2, 2, 2}, out[8];
      in[3] = Float(c.in);
      float single;
      EXPECT_EQ(Row(level).Log10(&in[3], &single, 1), c.status) << kLevelNames[level] << std::hex << " " << c.in;
      EXPECT_EQ(Row(level).Log10(in, out, 8), c.status) << kLevelNames[level];
      for (float got : {single, out[3]}) {
        if (c.nearMpfr) {
          EXPECT_LE(UlpDistance(got, mpfr.Log10(Float(c.in))), 1) << kLevelNames[level] << " " << Float(c.in);
          EXPECT_GT(std::fabs(got), 4.1e-7f);
          EXPECT_LT(std::fabs(got), 4.2e-7f);
        } else {
          EXPECT_EQ(Bits(got), c.out) << kLevelNames[level] << " input 0x" << std::hex << c.in << " got " << got;
        }
      }
    }
  // A signalling NaN keeps its bits at the SIMD levels; the generic level makes it quiet.
  for (int level = 0; level < VecLevelCount; ++level) {
    const float in = Float(0x7F800001u);
    float out;
    EXPECT_EQ(Row(level).Log10(&in, &out, 1), VecStsOk);
    EXPECT_EQ(Bits(out), level == 0 ? 0x7FC00001u : 0x7F800001u) << kLevelNames[level];
  }
}

// One special element in a block of eight leaves the other seven bit for bit as in a block
// without it, at every position; in place equals out of place; the tail equals the block.
TEST(VmLog10, BlocksWithASpecialElementAndTails) {
  std::mt19937 rng(5);
  const float specials[] = {0.0f, -1.0f, INFINITY, Float(0x7FC00000u), 1e-42f};
  for (int level = 0; level < VecLevelCount; ++level)
    for (int trial = 0; trial < 50; ++trial) {
      std::vector<float> base(17);
      for (float& f : base) f = Float(0x00800000u + rng() % 0x7E800000u);
      std::vector<float> plain(base.size());
      ASSERT_EQ(Row(level).Log10(base.data(), plain.data(), int32_t(base.size())), VecStsOk);
      for (float special : specials)
        for (size_t pos = 0; pos < 8; ++pos) {
          std::vector<float> in = base, out(base.size());
          in[pos] = special;
          Row(level).Log10(in.data(), out.data(), int32_t(in.size()));
          std::vector<float> inPlace = in;
          Row(level).Log10(inPlace.data(), inPlace.data(), int32_t(in.size()));
          EXPECT_EQ(std::memcmp(out.data(), inPlace.data(), out.size() * 4), 0) << kLevelNames[level];
          for (size_t i = 0; i < in.size(); ++i)
            if (i != pos) {
              ASSERT_EQ(Bits(out[i]), Bits(plain[i])) << kLevelNames[level] << " pos " << pos << " i " << i;
            }
        }
      // base[16] is the tail of 17; in a call from element 8 it sits in a block.
      std::vector<float> shifted(9);
      Row(level).Log10(base.data() + 8, shifted.data(), 8);
      EXPECT_EQ(Bits(shifted[7]), Bits(plain[15])) << kLevelNames[level];
      Row(level).Log10(base.data() + 9, shifted.data(), 8);
      EXPECT_EQ(Bits(shifted[7]), Bits(plain[16])) << kLevelNames[level];
    }
}

} // namespace
