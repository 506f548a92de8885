// Square root at every level: all 2^32 inputs against the processor's square root, the
// special values, denormals, and blocks that hold a special element.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "VmTestSupport.h"

namespace {

using namespace vmtest;

// Levels whose roots are correctly rounded, and those that refine an estimate.
bool Exact(int level) { return level == 0 || level >= VecLevelSse41; }

// Every bit pattern at the levels that must equal sqrtf, bit for bit; every fifth at the
// estimate levels, which are within one unit of it for positive finite inputs and equal it
// elsewhere. Under the sanitizers a strided sweep.
TEST(VmSqrt, EveryInputAtEveryLevel) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const uint64_t stride = (kSanitized ? 61 : 1) * (Exact(level) ? 1 : 5);
    const uint64_t total = ((uint64_t(1) << 32) + stride - 1) / stride;
    std::atomic<uint64_t> mismatches{0}, inexact{0}, positives{0};
    std::atomic<uint32_t> firstBad{0};
    ParallelChunks(total, 1 << 16, [&](uint64_t first, uint64_t count) {
      thread_local std::vector<float> in, out, want;
      in.resize(count + 3), out.resize(count), want.resize(count + 3);
      for (uint64_t i = 0; i < count; ++i) in[i] = Float(uint32_t((first + i) * stride));
      Row(level).Sqrt(in.data(), out.data(), int32_t(count));
      for (uint64_t i = 0; i < count; i += 4) _mm_storeu_ps(&want[i], _mm_sqrt_ps(_mm_loadu_ps(&in[i])));
      uint64_t bad = 0, off = 0, pos = 0;
      for (uint64_t i = 0; i < count; ++i) {
        const bool positive = Bits(in[i]) > 0 && Bits(in[i]) < 0x7F800000u;
        pos += positive;
        if (Bits(out[i]) == Bits(want[i])) continue;
        if (!Exact(level) && positive && UlpDistance(out[i], want[i]) <= 1) {
          ++off;
          continue;
        }
        if (!bad) firstBad = Bits(in[i]);
        ++bad;
      }
      mismatches += bad;
      inexact += off;
      positives += pos;
    });
    EXPECT_EQ(mismatches.load(), 0u) << kLevelNames[level] << " first at input 0x" << std::hex << firstBad.load();
    if (!Exact(level)) {
      // About one in twenty (SSE2) or one in six hundred (SSE3, SSSE3) positive inputs.
      const double share = double(inexact.load()) / double(positives.load());
      EXPECT_LT(share, level == VecLevelSse2 ? 0.2 : 0.02) << kLevelNames[level];
      EXPECT_GT(share, 0.0) << kLevelNames[level];
    }
  }
}

TEST(VmSqrt, SpecialValuesAndStatusAtEveryLevel) {
  struct Case {
    uint32_t in, out;
  };
  const Case cases[] = {
      {0x00000000u, 0x00000000u},                  // +0
      {0x80000000u, 0x80000000u},                  // -0 keeps its sign
      {0x7F800000u, 0x7F800000u},                  // +inf
      {0x40800000u, 0x40000000u},                  // 4 -> 2
      {0x40000000u, 0x3FB504F3u},                  // 2 -> 1.41421354
      {0x00000001u, Bits(3.7433921e-23f)},         // smallest denormal
      {0x007FFFFFu, Bits(1.0842021e-19f)},         // largest denormal
      {0x7FC00001u, 0x7FC00001u},                  // quiet NaN
      {0x7F800001u, 0x7FC00001u},                  // signalling NaN made quiet
      {0xFFA00000u, 0xFFE00000u},                  // negative signalling NaN made quiet
  };
  for (int level = 0; level < VecLevelCount; ++level) {
    for (const Case& c : cases) {
      float out = 0;
      const float in = Float(c.in);
      EXPECT_EQ(Row(level).Sqrt(&in, &out, 1), VecStsOk) << kLevelNames[level] << " " << std::hex << c.in;
      EXPECT_EQ(Bits(out), c.out) << kLevelNames[level] << " input 0x" << std::hex << c.in;
    }
    // Domain errors: the default NaN and status 19, the other elements computed.
    const float in[] = {9.0f, -1.0f, 16.0f, -INFINITY, -1e-45f, 25.0f};
    float out[6];
    EXPECT_EQ(Row(level).Sqrt(in, out, 6), VmStsDomain) << kLevelNames[level];
    const uint32_t want[] = {Bits(3.0f), 0xFFC00000u, Bits(4.0f), 0xFFC00000u, 0xFFC00000u, Bits(5.0f)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Bits(out[i]), want[i]) << kLevelNames[level] << " element " << i;
  }
}

// One special element in a block of eight leaves the other seven as a block without it gives,
// at every position and for a zero (which the estimate levels keep on the vector path), a
// negative number, an infinity and a NaN; also in place, with a tail behind the block.
TEST(VmSqrt, ASpecialElementLeavesTheRestOfItsBlockAlone) {
  std::vector<float> base(11);
  for (size_t i = 0; i < base.size(); ++i) base[i] = 1.0f + 0.3713f * float(i * i) + 1e-3f * float(i);
  const float specials[] = {0.0f, -0.0f, -2.0f, INFINITY, Float(0x7FC00000u), 1e-40f};
  for (int level = 0; level < VecLevelCount; ++level) {
    std::vector<float> plain(base.size());
    ASSERT_EQ(Row(level).Sqrt(base.data(), plain.data(), int32_t(base.size())), VecStsOk);
    for (float special : specials)
      for (size_t pos = 0; pos < 8; ++pos) {
        std::vector<float> in = base;
        in[pos] = special;
        std::vector<float> inPlace = in, out(in.size());
        Row(level).Sqrt(in.data(), out.data(), int32_t(in.size()));
        Row(level).Sqrt(inPlace.data(), inPlace.data(), int32_t(in.size()));
        for (size_t i = 0; i < in.size(); ++i) {
          EXPECT_EQ(Bits(out[i]), Bits(inPlace[i])) << kLevelNames[level] << " in place, element " << i;
          if (i != pos) {
            EXPECT_EQ(Bits(out[i]), Bits(plain[i])) << kLevelNames[level] << " pos " << pos << " i " << i;
          }
        }
        if (special == 0.0f) {
          EXPECT_EQ(Bits(out[pos]), Bits(special)) << kLevelNames[level];
        }
      }
  }
}

// A tail element (the ninth of nine) gets the bits the block would give it.
TEST(VmSqrt, TailElementsMatchTheBlockPath) {
  std::mt19937 rng(7);
  for (int level = 0; level < VecLevelCount; ++level)
    for (int trial = 0; trial < 2000; ++trial) {
      float in[16];
      for (float& f : in) f = Float(0x00800000u + rng() % 0x7E800000u);
      float block[16], tail[9];
      Row(level).Sqrt(in, block, 16);
      Row(level).Sqrt(in + 7, tail, 9); // in[15] is a tail element here, in a block above
      ASSERT_EQ(Bits(tail[8]), Bits(block[15])) << kLevelNames[level] << " " << in[15];
      ASSERT_EQ(Bits(tail[0]), Bits(block[7])) << kLevelNames[level] << " " << in[7];
    }
}

} // namespace
