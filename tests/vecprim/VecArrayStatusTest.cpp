// Status codes, the order of the argument checks, the shortcuts and the edge values of the
// array primitives, at every level and through the dispatch entries.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ArrayTestSupport.h"
#include "FakeCpu.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecDispatch.h"

namespace {

// Its exponent bits are all ones and its quiet bit (0x00400000) is clear. An SSE operation sets
// that bit, 0x7F800001 to 0x7FC00001, so comparing bits tells a copied value from a computed one.
constexpr uint32_t kSignalingNan = 0x7F800001u; // arithmetic would make it 0x7FC00001

// One primitive with its pointer arguments replaced by the given ones.
struct Case {
  const char* name;
  // How many of p[0] to p[2] the call hands on. The null test walks exactly this many, so a number
  // set too high would demand an error for a pointer the primitive never receives.
  int pointers;
  std::function<VecStatus(const VecArrayRow&, void* const* p, int32_t n)> call;
};

// AddConst and MulConstInPlace appear a second time with the constant 0, so their shortcut paths
// must pass the same argument checks. The image primitives also appear twice: once n is the width,
// once the number of rows, which makes both dimensions subject to the length check.
std::vector<Case> Cases() {
  using R = const VecArrayRow&;
  using P = void* const*;
  auto f = [](void* p) { return static_cast<float*>(p); };
  return {
      {"Zero32", 1, [](R r, P p, int32_t n) { return r.Zero32(p[0], n); }},
      {"Zero64", 1, [](R r, P p, int32_t n) { return r.Zero64(p[0], n); }},
      {"Set32", 1, [](R r, P p, int32_t n) { return r.Set32(7, p[0], n); }},
      {"Set64", 1, [](R r, P p, int32_t n) { return r.Set64(7, p[0], n); }},
      {"Copy32", 2, [](R r, P p, int32_t n) { return r.Copy32(p[0], p[1], n); }},
      {"Copy64", 2, [](R r, P p, int32_t n) { return r.Copy64(p[0], p[1], n); }},
      {"Move32", 2, [](R r, P p, int32_t n) { return r.Move32(p[0], p[1], n); }},
      {"AddConstInPlace", 1, [f](R r, P p, int32_t n) { return r.AddConstInPlace(1.0f, f(p[0]), n); }},
      {"AddConst", 2, [f](R r, P p, int32_t n) { return r.AddConst(f(p[0]), 1.0f, f(p[1]), n); }},
      {"AddConstZero", 2, [f](R r, P p, int32_t n) { return r.AddConst(f(p[0]), 0.0f, f(p[1]), n); }},
      {"Add", 3, [f](R r, P p, int32_t n) { return r.Add(f(p[0]), f(p[1]), f(p[2]), n); }},
      {"Sub", 3, [f](R r, P p, int32_t n) { return r.Sub(f(p[0]), f(p[1]), f(p[2]), n); }},
      {"AddInPlace", 2, [f](R r, P p, int32_t n) { return r.AddInPlace(f(p[0]), f(p[1]), n); }},
      {"MulConstInPlace", 1, [f](R r, P p, int32_t n) { return r.MulConstInPlace(2.0f, f(p[0]), n); }},
      {"MulConstInPlaceZero", 1, [f](R r, P p, int32_t n) { return r.MulConstInPlace(0.0f, f(p[0]), n); }},
      {"AddProduct", 3, [f](R r, P p, int32_t n) { return r.AddProduct(f(p[0]), f(p[1]), f(p[2]), n); }},
      {"Abs", 2, [f](R r, P p, int32_t n) { return r.Abs(f(p[0]), f(p[1]), n); }},
      {"AbsInPlace", 1, [f](R r, P p, int32_t n) { return r.AbsInPlace(f(p[0]), n); }},
      {"Sqr", 2, [f](R r, P p, int32_t n) { return r.Sqr(f(p[0]), f(p[1]), n); }},
      {"SqrInPlace", 1, [f](R r, P p, int32_t n) { return r.SqrInPlace(f(p[0]), n); }},
      {"ConvertInt16", 2,
       [f](R r, P p, int32_t n) { return r.ConvertInt16ToFloat(static_cast<int16_t*>(p[0]), f(p[1]), n); }},
      {"ConvertInt32", 2,
       [f](R r, P p, int32_t n) { return r.ConvertInt32ToFloat(static_cast<int32_t*>(p[0]), f(p[1]), n); }},
      {"ImgCopyPixels32", 2, [](R r, P p, int32_t n) { return r.ImgCopyPixels32(p[0], 64, p[1], 64, n, 1); }},
      {"ImgCopyPixels32Rows", 2, [](R r, P p, int32_t n) { return r.ImgCopyPixels32(p[0], 64, p[1], 64, 1, n); }},
      {"ImgFillPixels32", 2, [](R r, P p, int32_t n) { return r.ImgFillPixels32(p[0], p[1], 64, n, 1); }},
      {"ImgFillPixels32Rows", 2, [](R r, P p, int32_t n) { return r.ImgFillPixels32(p[0], p[1], 64, 1, n); }},
  };
}

// Fixes the precedence of the checks: a null pointer wins over a bad length, and a rejected call
// leaves the buffers as they were.
TEST(VecArrayStatus, NullBeforeCountAndNothingWritten) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : Cases()) {
      // The only accepted call uses n = 1, which touches at most 8 bytes (Zero64, Set64, Copy64),
      // so 64 bytes a buffer are ample.
      alignas(16) uint8_t buffers[3][64];
      std::memset(buffers, 0x5A, sizeof buffers);
      void* p[3] = {buffers[0], buffers[1], buffers[2]};
      // INT32_MIN is the extreme case: multiplied by 4 in 32 bits it wraps to 0, so the sign has
      // to be judged on the count itself and not on a byte size.
      for (int32_t n : {0, -1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(c.call(Row(level), p, n), VecStsBadLength) << c.name << " level " << level << " n " << n;
      // One pointer is nulled at a time, so each argument needs its own check. With n = 1 only the
      // pointer is wrong; with 0 and -1 both are, and the null status must still come back.
      for (int nulled = 0; nulled < c.pointers; ++nulled) {
        void* q[3] = {p[0], p[1], p[2]};
        q[nulled] = nullptr;
        for (int32_t n : {1, 0, -1})
          EXPECT_EQ(c.call(Row(level), q, n), VecStsNullPointer)
              << c.name << " level " << level << " pointer " << nulled << " n " << n;
      }
      // Has to stand before the n = 1 call below, which is meant to write.
      for (auto& b : buffers)
        for (uint8_t x : b) ASSERT_EQ(x, 0x5A) << c.name << " level " << level;
      EXPECT_EQ(c.call(Row(level), p, 1), VecStsOk) << c.name << " level " << level;
    }
}

// Calls the public entries instead of a table row, so it covers the selection of the row as well
// as the arithmetic.
TEST(VecArrayStatus, EntriesFollowTheForcedLevel) {
  for (int level = 0; level < VecLevelCount; ++level) {
    LevelScope scope(level);
    // Compares addresses, not results: every level gives the same numbers, so a wrong row would
    // otherwise go unnoticed.
    EXPECT_EQ(&VecArrayCurrent(), VecArrayTable[level]);
    float a[2] = {1, 2}, b[2] = {10, 20}, d[2];
    // The first operand is the one subtracted: 10 - 1 = 9 and 20 - 2 = 18.
    EXPECT_EQ(VecSub(a, b, d, 2), VecStsOk);
    EXPECT_EQ(d[0], 9.0f);
    EXPECT_EQ(d[1], 18.0f);
    EXPECT_EQ(VecAdd(nullptr, b, d, 0), VecStsNullPointer);
    EXPECT_EQ(VecAdd(a, b, d, 0), VecStsBadLength);
    EXPECT_EQ(VecZero32(nullptr, -3), VecStsNullPointer);
  }
}

TEST(VecArrayStatus, GenericLevelBeforeDispatchIsChosen) {
  // VecDispatchIndex starts at 0; forcing 0 stands for "before VecInitDispatch".
  LevelScope scope(0);
  // INT32_MIN is spelled as a difference because 2147483648 does not fit an int, so negating it
  // would yield a wider type, which the braces would have to narrow.
  const int32_t src[3] = {16777217, 2147483647, -2147483647 - 1};
  float d[3];
  EXPECT_EQ(VecConvertInt32ToFloat(src, d, 3), VecStsOk);
  // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218; the tie goes to the
  // even significand.
  EXPECT_EQ(d[0], 16777216.0f);
  EXPECT_EQ(VecConvertInt32ToFloat(src, nullptr, 0), VecStsNullPointer);
}

TEST(VecArrayStatus, Shortcuts) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const VecArrayRow& r = Row(level);
    // In order: a signalling NaN, -0, -3, +infinity, -infinity and 2.5. The first five are the
    // values for which real arithmetic with 0 or 1 could differ from a copy or a clear.
    const uint32_t in[6] = {kSignalingNan, 0x80000000u, Bits(-3.0f), 0x7F800000u, 0xFF800000u, Bits(2.5f)};
    float v[6];
    // Multiplying by 1 leaves everything, NaN and -0 included, untouched.
    std::memcpy(v, in, sizeof v);
    EXPECT_EQ(r.MulConstInPlace(1.0f, v, 6), VecStsOk);
    // memcmp is needed because == calls a NaN unequal to itself and -0 equal to +0.
    EXPECT_EQ(0, std::memcmp(v, in, sizeof v)) << level;
    // Multiplying by 0 or -0 clears: +0 everywhere, also for NaN, infinities and negatives.
    for (float zero : {0.0f, -0.0f}) {
      // Reloaded on each pass, since the previous multiplication has cleared v.
      std::memcpy(v, in, sizeof v);
      EXPECT_EQ(r.MulConstInPlace(zero, v, 6), VecStsOk);
      // A real multiplication would fail here: 0 times infinity is NaN and 0 times -3 is -0, whose
      // bits are 0x80000000.
      for (float x : v) EXPECT_EQ(Bits(x), 0u) << level;
    }
    // A NaN factor is multiplied.
    std::memcpy(v, in, sizeof v);
    // On x86 an unordered compare sets the zero flag just as equality does. A shortcut test that
    // looked at that flag alone would take the NaN for 0 or 1 and clear or skip the array.
    r.MulConstInPlace(FromBits(0x7FC00000u), v, 6);
    for (float x : v) EXPECT_TRUE(std::isnan(x));
    // Adding 0 or -0 in place changes nothing (a signalling NaN stays signalling).
    for (float zero : {0.0f, -0.0f}) {
      std::memcpy(v, in, sizeof v);
      EXPECT_EQ(r.AddConstInPlace(zero, v, 6), VecStsOk);
      // Arithmetic would show here too, as -0 + +0 gives +0 and loses the sign bit.
      EXPECT_EQ(0, std::memcmp(v, in, sizeof v)) << level;
    }
    // VecAddConst with 0 is a bit copy: -0 stays -0, the signalling NaN stays.
    for (float zero : {0.0f, -0.0f}) {
      float d[6];
      // Unlike the in-place form, a zero constant cannot mean "do nothing": d starts uninitialised
      // and must receive all six values.
      EXPECT_EQ(r.AddConst(reinterpret_cast<const float*>(in), zero, d, 6), VecStsOk);
      EXPECT_EQ(0, std::memcmp(d, in, sizeof d)) << level;
    }
    // A non-zero constant is arithmetic: -0 + 1 = 1 and the NaN is quieted.
    float d[6];
    r.AddConst(reinterpret_cast<const float*>(in), 1.0f, d, 6);
    EXPECT_TRUE(std::isnan(d[0]));
    EXPECT_EQ(d[1], 1.0f);
    EXPECT_EQ(d[5], 3.5f);
  }
}

TEST(VecArrayStatus, EdgeValues) {
  for (int level = 0; level < VecLevelCount; ++level) {
    const VecArrayRow& r = Row(level);
    const float a[2] = {1, 2}, b[2] = {10, 20};
    float d[2];
    r.Sub(a, b, d, 2);
    EXPECT_EQ(d[0], 9.0f);
    EXPECT_EQ(d[1], 18.0f);

    // 2147483647 needs 31 significant bits and a float holds 24, so it rounds up to 2^31.
    // INT32_MIN is a power of two and converts exactly.
    const int32_t i32[4] = {16777217, 2147483647, -2147483647 - 1, -16777219};
    float f[4];
    r.ConvertInt32ToFloat(i32, f, 4);
    EXPECT_EQ(f[0], 16777216.0f) << level;
    EXPECT_EQ(f[1], 2147483648.0f);
    EXPECT_EQ(f[2], -2147483648.0f);
    // -16777219 lies between -16777218 and -16777220, whose significands in steps of 2 are 8388609
    // and 8388610; the even one wins.
    EXPECT_EQ(f[3], -16777220.0f); // ties to even

    // All 16-bit values fit a float exactly, so no rounding is involved. The two extremes show
    // whether the sign is extended correctly when the integers are widened.
    const int16_t i16[3] = {-32768, 32767, 16384};
    r.ConvertInt16ToFloat(i16, f, 3);
    EXPECT_EQ(f[0], -32768.0f);
    EXPECT_EQ(f[1], 32767.0f);
    EXPECT_EQ(f[2], 16384.0f);

    const float s[4] = {-0.0f, -std::numeric_limits<float>::infinity(), FromBits(0xFFC12345u), -1.5f};
    r.Abs(s, f, 4);
    // Compared as bits because -0.0f == 0.0f would let an unchanged sign pass.
    EXPECT_EQ(Bits(f[0]), 0u);
    EXPECT_EQ(f[1], std::numeric_limits<float>::infinity());
    // Only the sign bit may go: 0xFFC12345 & 0x7FFFFFFF = 0x7FC12345.
    EXPECT_EQ(Bits(f[2]), 0x7FC12345u); // the NaN keeps its payload
    EXPECT_EQ(f[3], 1.5f);
  }
}

// Source and destination overlap in all but one element, the hardest case for the copy direction.
// The counts lie on both sides of 4, 16 and 32 elements.
TEST(VecArrayStatus, MoveShiftsUpAndDown) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (int n : {1, 2, 5, 16, 17, 33, 100}) {
      // Each move spans n + 1 elements, so the last of the n + 2 is a guard behind both.
      std::vector<int32_t> v(n + 2), want;
      for (int i = 0; i < n + 2; ++i) v[i] = i;
      std::vector<int32_t> up = v, down = v, same = v;
      // The destination lies one element above the source. A plain ascending copy would overwrite
      // element 1 before reading it and spread v[0] over the whole range.
      EXPECT_EQ(Row(level).Move32(up.data(), up.data() + 1, n), VecStsOk);
      // Here the destination is below the source, so a descending copy would be the destructive
      // one.
      EXPECT_EQ(Row(level).Move32(down.data() + 1, down.data(), n), VecStsOk);
      EXPECT_EQ(Row(level).Move32(same.data(), same.data(), n), VecStsOk);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(up[i + 1], i) << level;
        EXPECT_EQ(down[i], i + 1) << level;
      }
      // The upward move never writes element 0, and the downward one never reaches n + 1.
      EXPECT_EQ(up[0], 0);
      EXPECT_EQ(down[n + 1], n + 1);
      EXPECT_EQ(same, v);
    }
}

} // namespace
