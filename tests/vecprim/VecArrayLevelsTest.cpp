// Every element-wise primitive gives, at every SIMD level, the bits of the generic level:
// random data at every destination and source byte offset 0 .. 31, lengths around each
// kernel's head, blocks and tail and around the large-array switch points. With flush to
// zero on, the SIMD levels give 0 where the generic level keeps a denormal.

#include <gtest/gtest.h>

#include "ArrayTestSupport.h"
#include "FakeCpu.h"
#include "vecprim/VecProcessor.h"

namespace {

using Call = VecStatus (*)(const VecArrayRow&, const uint8_t* a, const uint8_t* b, uint8_t* d, int32_t n);

struct Prim {
  const char* name;
  Call call;
  int sources;     // 0, 1 or 2 source arrays
  int sourceBytes; // element size of the sources
};

#define F(p) reinterpret_cast<float*>(p)
#define CF(p) reinterpret_cast<const float*>(p)

const Prim kPrims[] = {
    {"Add", [](const VecArrayRow& r, const uint8_t* a, const uint8_t* b, uint8_t* d, int32_t n) { return r.Add(CF(a), CF(b), F(d), n); }, 2, 4},
    {"Sub", [](const VecArrayRow& r, const uint8_t* a, const uint8_t* b, uint8_t* d, int32_t n) { return r.Sub(CF(a), CF(b), F(d), n); }, 2, 4},
    {"AddConst", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.AddConst(CF(a), 1.375f, F(d), n); }, 1, 4},
    {"AddConstZero", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.AddConst(CF(a), -0.0f, F(d), n); }, 1, 4},
    {"AddConstTiny", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.AddConst(CF(a), -3.0e-39f, F(d), n); }, 1, 4},
    {"AddInPlace", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.AddInPlace(CF(a), F(d), n); }, 1, 4},
    {"AddConstInPlace", [](const VecArrayRow& r, const uint8_t*, const uint8_t*, uint8_t* d, int32_t n) { return r.AddConstInPlace(-7.5e3f, F(d), n); }, 0, 4},
    {"MulConstInPlace", [](const VecArrayRow& r, const uint8_t*, const uint8_t*, uint8_t* d, int32_t n) { return r.MulConstInPlace(0.7f, F(d), n); }, 0, 4},
    {"MulConstInPlaceTiny", [](const VecArrayRow& r, const uint8_t*, const uint8_t*, uint8_t* d, int32_t n) { return r.MulConstInPlace(1.0e-30f, F(d), n); }, 0, 4},
    {"Abs", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.Abs(CF(a), F(d), n); }, 1, 4},
    {"AbsInPlace", [](const VecArrayRow& r, const uint8_t*, const uint8_t*, uint8_t* d, int32_t n) { return r.AbsInPlace(F(d), n); }, 0, 4},
    {"Sqr", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.Sqr(CF(a), F(d), n); }, 1, 4},
    {"SqrInPlace", [](const VecArrayRow& r, const uint8_t*, const uint8_t*, uint8_t* d, int32_t n) { return r.SqrInPlace(F(d), n); }, 0, 4},
    {"ConvertInt16", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.ConvertInt16ToFloat(reinterpret_cast<const int16_t*>(a), F(d), n); }, 1, 2},
    {"ConvertInt32", [](const VecArrayRow& r, const uint8_t* a, const uint8_t*, uint8_t* d, int32_t n) { return r.ConvertInt32ToFloat(reinterpret_cast<const int32_t*>(a), F(d), n); }, 1, 4},
};

#undef F
#undef CF

void PrintTo(const Prim& p, std::ostream* os) { *os << p.name; }

// Runs one primitive at the generic level and at every SIMD level on the same inputs and
// compares the whole destination buffer (guards included). With flushToZero the SIMD levels
// may give a zero of the same sign where the generic result is denormal.
class Comparator {
 public:
  Comparator(const Prim& p, bool flushToZero) : p_(p), ftz_(flushToZero) {}

  void Run(int32_t n, size_t dstOff, size_t aOff, size_t bOff, const std::vector<uint32_t>& pool, size_t seed) {
    const size_t count = n > 0 ? size_t(n) : 0;
    const size_t srcBytes = count * size_t(p_.sourceBytes);
    Guarded a(srcBytes, aOff), b(srcBytes, bOff);
    std::memcpy(a.At(), reinterpret_cast<const uint8_t*>(pool.data()) + seed % 64, srcBytes);
    std::memcpy(b.At(), reinterpret_cast<const uint8_t*>(pool.data()) + (seed * 7) % 64 + srcBytes, srcBytes);
    Guarded d0(count * 4, dstOff);
    std::memcpy(d0.At(), reinterpret_cast<const uint8_t*>(pool.data()) + 2 * srcBytes + 128, count * 4);
    const std::vector<uint8_t> start = d0.Snapshot();

    const VecStatus s0 = Call(0, a, b, d0, n);
    const std::vector<uint8_t> expect = d0.Snapshot();
    for (int level = 1; level < VecLevelCount; ++level) {
      Guarded d(count * 4, dstOff);
      std::memcpy(d.Raw(), start.data(), start.size());
      const VecStatus s = Call(level, a, b, d, n);
      ASSERT_EQ(s, s0) << Where(level, n, dstOff, aOff);
      const std::vector<uint8_t> got = d.Snapshot();
      const size_t first = 128 + dstOff, last = first + count * 4;
      ASSERT_EQ(0, std::memcmp(got.data(), expect.data(), first)) << "guard before, " << Where(level, n, dstOff, aOff);
      ASSERT_EQ(0, std::memcmp(got.data() + last, expect.data() + last, got.size() - last))
          << "guard after, " << Where(level, n, dstOff, aOff);
      for (size_t i = 0; i < count; ++i) {
        uint32_t g, e;
        std::memcpy(&g, got.data() + first + 4 * i, 4);
        std::memcpy(&e, expect.data() + first + 4 * i, 4);
        if (g == e || (IsNan(g) && IsNan(e))) continue;
        // Flushed: a denormal, or (tininess is found before rounding) the smallest normal.
        if (ftz_ && (IsDenormal(e) || (e & 0x7FFFFFFFu) == 0x00800000u) && g == (e & 0x80000000u)) continue;
        FAIL() << "element " << i << " got " << std::hex << g << " want " << e << std::dec << ", "
               << Where(level, n, dstOff, aOff);
      }
    }
  }

 private:
  VecStatus Call(int level, Guarded& a, Guarded& b, Guarded& d, int32_t n) {
    const uint32_t saved = VecGetMxcsr();
    if (ftz_) VecSetFlushToZero(1, nullptr);
    const VecStatus s = p_.call(Row(level), a.At(), b.At(), d.At(), n);
    VecSetMxcsr(saved, ~0u);
    return s;
  }
  std::string Where(int level, int32_t n, size_t dstOff, size_t srcOff) const {
    return std::string(p_.name) + " level " + std::to_string(level) + " n " + std::to_string(n) + " dst+" +
           std::to_string(dstOff) + " src+" + std::to_string(srcOff);
  }
  const Prim& p_;
  bool ftz_;
};

const int32_t kLengths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                            19, 20, 21, 23, 24, 25, 27, 31, 32, 33, 35, 47, 48, 49, 63, 64, 65, 100, 257};

class EveryPrimitive : public ::testing::TestWithParam<Prim> {};

TEST_P(EveryPrimitive, BitIdenticalAtEveryOffsetAndLength) {
  const std::vector<uint32_t> pool = RandomWords(4096, 1234);
  Comparator c(GetParam(), false);
  size_t seed = 0;
  for (size_t dstOff = 0; dstOff < 32; ++dstOff)
    for (size_t srcOff = 0; srcOff < 32; ++srcOff)
      for (int32_t n : kLengths) {
        c.Run(n, dstOff, srcOff, (srcOff * 7 + 3) % 32, pool, seed++);
        if (::testing::Test::HasFatalFailure()) return;
      }
}

TEST_P(EveryPrimitive, FlushToZeroFlushesOnlyAtTheSimdLevels) {
  // Small magnitudes, so that sums, products and squares land among the denormals.
  std::vector<uint32_t> pool = RandomWords(4096, 99);
  std::mt19937 rng(5);
  for (auto& w : pool) w = (w & 0x807FFFFFu) | ((rng() % 24) << 23);
  Comparator c(GetParam(), true);
  for (size_t dstOff : {0, 1, 4, 8, 12})
    for (int32_t n : {1, 7, 11, 33, 100, 257}) {
      c.Run(n, dstOff, 4, 8, pool, size_t(n));
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(EveryPrimitive, LongArraysAroundTheLargeArraySwitchPoints) {
  const std::vector<uint32_t> pool = RandomWords(3 * 280000 + 1024, 77);
  Comparator c(GetParam(), false);
  // 5461 and 10922 blocks of 8 (non-temporal add and subtract), 131072 and 262144 elements
  // (non-temporal prefetch of the constant loops).
  for (int32_t n : {43687, 43688, 43696, 43697, 87376, 87384, 87385, 131071, 131080, 131089, 262144, 262160, 262169})
    for (size_t dstOff : {0, 4, 1})
      c.Run(n, dstOff, 8, 3, pool, size_t(n));
}

INSTANTIATE_TEST_SUITE_P(VecArray, EveryPrimitive, ::testing::ValuesIn(kPrims),
                         [](const ::testing::TestParamInfo<Prim>& info) { return std::string(info.param.name); });

TEST(VecArrayLevels, FlushToZeroGivesZeroAtSimdLevelsAndDenormalsAtGeneric) {
  const float a[4] = {1e-20f, -3e-20f, 1.5e-38f, 2.0f};
  const float b[4] = {1e-20f, 1e-20f, -1.4e-38f, 3.0f};
  const uint32_t saved = VecGetMxcsr();
  for (int level = 0; level < VecLevelCount; ++level) {
    float sq[4], prod[4], sum[4];
    VecSetFlushToZero(1, nullptr);
    Row(level).Sqr(a, sq, 4);
    std::memcpy(prod, a, sizeof prod);
    Row(level).MulConstInPlace(1e-20f, prod, 4);
    Row(level).Add(a, b, sum, 4);
    VecSetMxcsr(saved, ~0u);
    if (level == 0) {
      EXPECT_TRUE(IsDenormal(Bits(sq[0]))) << sq[0];
      EXPECT_TRUE(IsDenormal(Bits(prod[0])));
      EXPECT_TRUE(IsDenormal(Bits(prod[1])));
      EXPECT_TRUE(IsDenormal(Bits(sum[2])));
      EXPECT_EQ(sq[0], 1e-20f * 1e-20f); // what plain code gives with FZ off
    } else {
      EXPECT_EQ(Bits(sq[0]), 0u) << level;
      EXPECT_EQ(Bits(prod[0]), 0u) << level;
      EXPECT_EQ(Bits(prod[1]), 0x80000000u) << level;
      EXPECT_EQ(Bits(sum[2]), 0u) << level;
    }
    EXPECT_EQ(sq[3], 4.0f);
    EXPECT_EQ(sum[3], 5.0f);
  }
  EXPECT_EQ(VecGetMxcsr(), saved);
}

TEST(VecArrayLevels, GenericLevelRestoresTheCallersFlushToZeroMode) {
  const uint32_t saved = VecGetMxcsr();
  VecSetFlushToZero(1, nullptr);
  const uint32_t on = VecGetMxcsr();
  float v[3] = {1, 2, 3};
  Row(0).MulConstInPlace(2.0f, v, 3);
  const uint32_t after = VecGetMxcsr();
  VecSetMxcsr(saved, ~0u);
  EXPECT_EQ(after & (VecMxcsrFlushToZero | VecMxcsrDaz), on & (VecMxcsrFlushToZero | VecMxcsrDaz));
  EXPECT_EQ(v[2], 6.0f);
}

// VecAddProduct: the generic level rounds a*b+c once from double, the SIMD levels round
// the product to float first.
TEST(VecArrayLevels, AddProductRoundingOfEachLevel) {
  const std::vector<uint32_t> pool = RandomWords(3 * 300, 4321);
  std::vector<float> a(300), b(300), c(300);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-100.0f, 100.0f);
  for (int i = 0; i < 300; ++i) a[i] = u(rng), b[i] = u(rng), c[i] = u(rng);
  for (int level = 0; level < VecLevelCount; ++level)
    for (int off : {0, 1, 3}) {
      const int n = 300 - off;
      std::vector<float> v(c.begin() + off, c.end());
      ASSERT_EQ(Row(level).AddProduct(a.data() + off, b.data(), v.data(), n), VecStsOk);
      for (int i = 0; i < n; ++i) {
        const float want = level == 0 ? float(double(a[off + i]) * double(b[i]) + double(c[off + i]))
                                      : (a[off + i] * b[i]) + c[off + i];
        ASSERT_EQ(Bits(v[i]), Bits(want)) << level << " " << i;
      }
    }
}

} // namespace

namespace {

// The switch points of the loops whose large-array form changes only memory traffic. With a
// faked cache that the arrays exceed, they fall where the block counts say; with a cache
// that holds the arrays, or none known (this machine's vendor), never.
TEST(VecArrayLevels, LargeArraySwitchPointsWithAFakedCache) {
  std::vector<float> a(270000, 1.5f), b(270000, 2.5f);
  std::vector<float> d(270000 + 8);
  float* dst = d.data() + ((16 - reinterpret_cast<uintptr_t>(d.data()) % 16) % 16) / 4; // 16-byte aligned
  struct Case {
    int level;
    int32_t cache;
    int32_t below, above; // element counts either side of the switch
    bool switches;
  };
  const Case addCases[] = {
      {1, 524288, 43688, 43696, true},   {2, 1048576, 87376, 87384, true},  {5, 1048576, 87376, 87384, true},
      {1, 4194304, 43688, 43696, false}, {5, 4194304, 87376, 87384, false},
  };
  for (const Case& c : addCases) {
    FakeCpu cpu = FakeCpu::IntelWithCache(c.cache);
    FakeCpuScope scope(cpu);
    PathCounter paths;
    Row(c.level).Add(a.data(), b.data(), dst, c.below);
    Row(c.level).Sub(a.data(), b.data(), dst, c.below);
    EXPECT_EQ(paths.Count(VecPath::AddSubNonTemporal), 0) << c.level;
    Row(c.level).Add(a.data(), b.data(), dst, c.above);
    EXPECT_EQ(dst[c.above - 1], 4.0f);
    Row(c.level).Sub(a.data(), b.data(), dst, c.above);
    EXPECT_EQ(dst[c.above - 1], 1.0f);
    EXPECT_EQ(paths.Count(VecPath::AddSubNonTemporal), c.switches ? 2 : 0) << c.level << " " << c.cache;
    // A destination that is not 16-byte aligned never stores non-temporally.
    paths.Clear();
    Row(c.level).Add(a.data(), b.data(), dst + 1, c.above);
    EXPECT_EQ(paths.Count(VecPath::AddSubNonTemporal), 0);
  }
  const Case mulCases[] = {
      {1, 524288, 131072, 131080, true}, {2, 524288, 262144, 262152, true}, {5, 524288, 262144, 262152, true},
      {5, 4194304, 262144, 262152, false},
  };
  for (const Case& c : mulCases) {
    FakeCpu cpu = FakeCpu::IntelWithCache(c.cache);
    FakeCpuScope scope(cpu);
    PathCounter paths;
    Row(c.level).MulConstInPlace(1.0001f, dst, c.below);
    Row(c.level).AddConstInPlace(0.5f, dst, c.below);
    EXPECT_EQ(paths.Count(VecPath::MulConstPrefetchNta), 0) << c.level;
    Row(c.level).MulConstInPlace(1.0001f, dst, c.above);
    EXPECT_EQ(paths.Count(VecPath::MulConstPrefetchNta), c.switches ? 1 : 0) << c.level;
    if (c.level >= 2) {
      Row(c.level).AddConstInPlace(0.5f, dst, c.above);
      EXPECT_EQ(paths.Count(VecPath::AddConstInPlacePrefetchNta), c.switches ? 1 : 0) << c.level;
    }
  }
  // The real processor of this machine: whatever it is, the results are the same.
  for (int level = 1; level < VecLevelCount; ++level) {
    Row(level).Add(a.data(), b.data(), dst, 100000);
    EXPECT_EQ(dst[99999], 4.0f);
  }
}

} // namespace
