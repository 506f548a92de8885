// The frame of the vector mathematics: argument checks, statuses of element errors, the
// floating-point state a call leaves behind and the conditions it raises.

#include <gtest/gtest.h>

#include <cmath>

#include "VmTestSupport.h"
#include "vecprim/VecTesting.h"

namespace {

using namespace vmtest;

TEST(VmFrame, ArgumentChecksComeBeforeAnything) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const VmRow& row = Row(level);
    float in[1] = {4.0f}, out[1] = {-7.0f};
    for (int32_t n : {0, -1}) {
      EXPECT_EQ(row.Sqrt(nullptr, nullptr, n), VecStsBadLength);
      EXPECT_EQ(row.Log10(nullptr, nullptr, n), VecStsBadLength);
      EXPECT_EQ(row.Pow(nullptr, nullptr, nullptr, n), VecStsBadLength);
    }
    EXPECT_EQ(row.Sqrt(in, nullptr, 1), VecStsNullPointer);
    EXPECT_EQ(row.Sqrt(nullptr, out, 1), VecStsNullPointer);
    EXPECT_EQ(row.Log10(in, nullptr, 1), VecStsNullPointer);
    EXPECT_EQ(row.Log10(nullptr, out, 1), VecStsNullPointer);
    EXPECT_EQ(row.Pow(nullptr, in, out, 1), VecStsNullPointer);
    EXPECT_EQ(row.Pow(in, nullptr, out, 1), VecStsNullPointer);
    EXPECT_EQ(row.Pow(in, in, nullptr, 1), VecStsNullPointer);
    EXPECT_EQ(out[0], -7.0f) << "written on an error";
  }
}

TEST(VmFrame, TheLastErrorGivesTheStatus) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const VmRow& row = Row(level);
    float out[9];
    const float a[] = {-1.0f, 0.0f}, b[] = {0.0f, -1.0f}, c[] = {2.0f, 3.0f};
    EXPECT_EQ(row.Log10(a, out, 2), VmStsSingularity) << kLevelNames[level];
    EXPECT_EQ(row.Log10(b, out, 2), VmStsDomain) << kLevelNames[level];
    EXPECT_EQ(row.Log10(c, out, 2), VecStsOk) << kLevelNames[level];
    // The same inside a block of eight and in the tail behind it.
    const float block[] = {2, 3, 4, -1, 5, 6, 0, 7, 8};
    EXPECT_EQ(row.Log10(block, out, 9), VmStsSingularity) << kLevelNames[level];
    const float tail[] = {2, 3, 4, 0, 5, 6, 7, 8, -8};
    EXPECT_EQ(row.Log10(tail, out, 9), VmStsDomain) << kLevelNames[level];
  }
}

// With flush to zero (and a rounding mode) set at entry the call computes with neither and
// gives back the caller's register, flags as at entry. With a clean register the call leaves
// the flags it raised. The x87 control word comes back as it was.
TEST(VmFrame, FloatingPointStateAfterTheCall) {
  const float in[9] = {0.0f, 1e-40f, 2.0f, -3.0f, 10.0f, 0.5f, 100.0f, 1e-30f, 7.0f};
  for (int level = 0; level < VecLevelCount; ++level) {
    const VmRow& row = Row(level);
    float ref[4][9], got[9], cosines[9];
    {
      CsrScope clean(kCsrDefault);
      row.Sqrt(in, ref[0], 9);
      row.Log10(in, ref[1], 9);
      row.Pow(in, in, ref[2], 9);
      row.SinCos(in, ref[3], cosines, 9);
    }
    for (uint32_t entry : {kCsrDefault | kCsrFtz, kCsrDefault | kCsrFtz | 0x6000u, kCsrDefault | 0x2000u,
                           kCsrDefault | kCsrFtz | kCsrDaz}) {
      const uint16_t cw = X87Control();
      SetX87Control(uint16_t((cw & ~0x0F00) | 0x0F00)); // extended precision, round to zero
      uint32_t after[4];
      {
        CsrScope scope(entry);
        row.Sqrt(in, got, 9);
        after[0] = _mm_getcsr();
        for (int i = 0; i < 9; ++i)
          if (!(entry & kCsrDaz) || i != 1) {
            EXPECT_EQ(Bits(got[i]), Bits(ref[0][i])) << kLevelNames[level] << " sqrt " << i << " csr " << entry;
          }
        row.Log10(in, got, 9);
        after[1] = _mm_getcsr();
        for (int i = 0; i < 9; ++i)
          if (!(entry & kCsrDaz) || i != 1) {
            EXPECT_EQ(Bits(got[i]), Bits(ref[1][i])) << kLevelNames[level] << " log10 " << i << " csr " << entry;
          }
        row.Pow(in, in, got, 9);
        after[2] = _mm_getcsr();
        for (int i = 0; i < 9; ++i)
          if (!(entry & kCsrDaz) || i != 1) {
            EXPECT_EQ(Bits(got[i]), Bits(ref[2][i])) << kLevelNames[level] << " pow " << i << " csr " << entry;
          }
        row.SinCos(in, got, cosines, 9);
        after[3] = _mm_getcsr();
        for (int i = 0; i < 9; ++i)
          if (!(entry & kCsrDaz) || i != 1) {
            EXPECT_EQ(Bits(got[i]), Bits(ref[3][i])) << kLevelNames[level] << " sin " << i << " csr " << entry;
          }
      }
      EXPECT_EQ(X87Control() & 0x0F00, 0x0F00) << kLevelNames[level];
      SetX87Control(cw);
      for (uint32_t a : after) {
        if (level == 0) // the generic level keeps its flags; the control bits come back
          EXPECT_EQ(a & ~0x3Fu, entry) << kLevelNames[level];
        else
          EXPECT_EQ(a, entry) << kLevelNames[level];
      }
    }
  }
}

// A state scope sets for its life what each entry would set for its call, so the entries inside
// compute as in a clean state and change nothing; the caller's register and control word come
// back when it ends.
TEST(VmFrame, StateScopeHoldsTheCallStateForARowOfCalls) {
  const float in[9] = {0.0f, 1e-40f, 2.0f, -3.0f, 10.0f, 0.5f, 100.0f, 1e-30f, 7.0f};
  float ref[3][9], got[3][9];
  {
    CsrScope clean(kCsrDefault);
    VmSqrt(in, ref[0], 9);
    VmLog10(in, ref[1], 9);
    VmPow(in, in, ref[2], 9);
  }
  for (uint32_t entry : {kCsrDefault, kCsrDefault | kCsrFtz | 0x6000u, kCsrDefault | kCsrFtz | kCsrDaz}) {
    const uint16_t cw = X87Control();
    SetX87Control(uint16_t((cw & ~0x0F00) | 0x0F00));
    uint32_t inside = 0, afterCalls = 0, after = 0;
    uint16_t insideControl = 0;
    {
      CsrScope scope(entry);
      {
        VmStateScope state;
        inside = _mm_getcsr();
        insideControl = X87Control();
        VmSqrt(in, got[0], 9);
        VmLog10(in, got[1], 9);
        VmPow(in, in, got[2], 9);
        afterCalls = _mm_getcsr();
      }
      after = _mm_getcsr();
    }
    EXPECT_EQ(inside & (kCsrFtz | 0x6000u), 0u) << entry;
    EXPECT_EQ(inside & kCsrDaz, entry & kCsrDaz) << entry;
    EXPECT_EQ(insideControl & 0x0F00, 0x0200) << entry;
    EXPECT_EQ(afterCalls & ~0x3Fu, inside & ~0x3Fu) << "an entry changed the scope's state, " << entry;
    // As after a single call: a register that had to change comes back as it was, a clean one
    // keeps the flags the calls raised.
    EXPECT_EQ(entry & (kCsrFtz | 0x6000u) ? after : after & ~0x3Fu, entry);
    EXPECT_EQ(X87Control() & 0x0F00, 0x0F00);
    SetX87Control(cw);
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 9; ++i)
        if (!(entry & kCsrDaz) || i != 1) {
          EXPECT_EQ(Bits(got[k][i]), Bits(ref[k][i])) << k << " " << i << " csr " << entry;
        }
  }
}

// The condition of an element error: at the SSE4.1 and AVX levels in the SSE flags, at the
// others in the x87 flags; a zero gives division by zero, a negative input invalid.
TEST(VmFrame, ElementErrorsRaiseTheirCondition) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const VmRow& row = Row(level);
    for (const auto& [input, kind, csrFlag, x87Flag] :
         {std::tuple{0.0f, VmStsSingularity, kCsrZeroDivide, 0x04}, std::tuple{-2.0f, VmStsDomain, kCsrInvalid, 0x01}}) {
      CsrScope clean(kCsrDefault);
      ClearX87Flags();
      float out;
      EXPECT_EQ(row.Log10(&input, &out, 1), kind);
      if (level >= VecLevelSse41)
        EXPECT_TRUE(_mm_getcsr() & csrFlag) << kLevelNames[level];
      else
        EXPECT_TRUE(X87Flags() & x87Flag) << kLevelNames[level];
    }
    {
      CsrScope clean(kCsrDefault);
      ClearX87Flags();
      row.SignalError(VmStsDomain);
      row.SignalError(VmStsSingularity);
      if (level >= VecLevelSse41)
        EXPECT_EQ(_mm_getcsr() & 0x3F & (kCsrInvalid | kCsrZeroDivide), kCsrInvalid | kCsrZeroDivide);
      else
        EXPECT_EQ(X87Flags() & 0x05, 0x05);
    }
    {
      // No error, no condition (ordinary inputs at the SIMD levels raise at most inexact).
      CsrScope clean(kCsrDefault);
      ClearX87Flags();
      const float in[9] = {2, 3, 4, 5, 6, 7, 8, 9, 10};
      float out[9];
      EXPECT_EQ(row.Sqrt(in, out, 9), VecStsOk);
      EXPECT_EQ(row.Log10(in, out, 9), VecStsOk);
      EXPECT_EQ(row.Pow(in, in, out, 9), VecStsOk);
      EXPECT_EQ(_mm_getcsr() & (kCsrInvalid | kCsrZeroDivide), 0u) << kLevelNames[level];
      EXPECT_EQ(X87Flags() & 0x05, 0) << kLevelNames[level];
    }
  }
}

TEST(VmFrame, EntriesFollowTheDispatchLevel) {
  const float in[3] = {4.0f, 100.0f, 0.5f};
  for (int level = 0; level < VecLevelCount; ++level) {
    VecSetDispatchIndex(level);
    float a[3], b[3];
    EXPECT_EQ(VmSqrt(in, a, 3), Row(level).Sqrt(in, b, 3));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(VmLog10(in, a, 3), Row(level).Log10(in, b, 3));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(VmPow(in, in, a, 3), Row(level).Pow(in, in, b, 3));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  }
  VecInitDispatch();
}

} // namespace
