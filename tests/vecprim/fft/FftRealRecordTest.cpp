// Records of the real FFT: statuses and their order, scaling fields, work sizes of every
// level, the tables' placement, and the table builders' contents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/vecprim/fft/FftTestSupport.h"
#include "vecprim/VecTesting.h"

namespace {

using namespace ffttest;

TEST(FftRealRecord, InitAllocStatusesInTheirOrder) {
  struct Case {
    int32_t order, flag;
    VecStatus want;
  };
  // The cases fix three steps. An order outside 0 to 30 is refused first, then a bad flag, and
  // only then a length that is too great. So 31 with flag 3 is a bad order, while 28 with flag 3
  // is a bad flag, though 28 with a good flag is a bad order.
  const Case cases[] = {
      {-1, 8, FftStsBadOrder}, {31, 8, FftStsBadOrder}, {31, 3, FftStsBadOrder},  // order before flag
      {28, 8, FftStsBadOrder}, {29, 1, FftStsBadOrder}, {30, 2, FftStsBadOrder},  // 2^order too long
      {28, 3, FftStsBadScaleFlag}, {10, 0, FftStsBadScaleFlag}, {10, 16, FftStsBadScaleFlag},
      {0, 8, VecStsOk}, {5, 1, VecStsOk}, {12, 4, VecStsOk},
  };
  for (int level = 0; level < VecLevelCount; ++level)
    for (const Case& c : cases) {
      // The value is a marker and is never dereferenced. It must still be there after a failure,
      // so a caller's pointer is replaced only when a record was really made.
      FftRealSpec* record = reinterpret_cast<FftRealSpec*>(uintptr_t(0x40));
      EXPECT_EQ(FftRealTable[level]->InitAlloc(&record, c.order, c.flag, 0), c.want)
          << LevelName(level) << " order " << c.order << " flag " << c.flag;
      if (c.want == VecStsOk) EXPECT_EQ(FftRealFree(record), VecStsOk);
      else EXPECT_EQ(record, reinterpret_cast<FftRealSpec*>(uintptr_t(0x40))) << "out pointer written on failure";
      // A null out pointer is reported ahead of a bad order or flag, since this runs for the
      // failing cases too.
      EXPECT_EQ(FftRealTable[level]->InitAlloc(nullptr, c.order, c.flag, 0), VecStsNullPointer);
    }
}

// Allocations fail from the n-th on (counting from 0); the rest go to the C heap.
int gAllocationsLeft = 0;
void* LimitedAllocate(size_t size) {
  // The counter is tested before it is lowered: with 1 left the first call succeeds and the second
  // fails.
  if (gAllocationsLeft-- <= 0) return nullptr;
  return std::malloc(size);
}

TEST(FftRealRecord, ExhaustedMemoryLeavesEverythingAsItWas) {
  const VecAllocHooksTable saved = VecAllocHooks;
  for (int level = 0; level < VecLevelCount; ++level) {
    // The record block, then the temporary block of an order above 10.
    for (int allowed : {0, 1}) {
      // Order 12 needs two blocks, so 0 makes the first allocation fail and 1 the second. In both
      // cases the caller sees the same status and an untouched pointer.
      VecAllocHooks.allocate = LimitedAllocate;
      gAllocationsLeft = allowed;
      FftRealSpec* record = reinterpret_cast<FftRealSpec*>(uintptr_t(0x40));
      EXPECT_EQ(FftRealTable[level]->InitAlloc(&record, 12, 8, 0), VecStsNoMemory) << LevelName(level);
      EXPECT_EQ(record, reinterpret_cast<FftRealSpec*>(uintptr_t(0x40)));
      // The real hooks return before the next step, because the record for order 16 below has to
      // be allocated normally.
      VecAllocHooks = saved;
    }
    // A transform without a buffer whose work area cannot be made touches nothing.
    FftRecord s(level, 16, FftScaleNone);
    ASSERT_EQ(s.status, VecStsOk);
    // With a work size of 0 the transforms would need no allocation, would run to the end and
    // change the data, so the failure under test would never occur.
    ASSERT_GT(s.record->workSize, 0);
    const std::vector<float> x = RandomSignal(1 << 16, 9);
    std::vector<float> data = x;
    VecAllocHooks.allocate = LimitedAllocate;
    gAllocationsLeft = 0;
    EXPECT_EQ(FftRealTable[level]->Forward(data.data(), data.data(), s.record, nullptr), VecStsNoMemory);
    EXPECT_EQ(FftRealTable[level]->Inverse(data.data(), data.data(), s.record, nullptr), VecStsNoMemory);
    VecAllocHooks = saved;
    EXPECT_EQ(data, x) << LevelName(level);
  }
}

TEST(FftRealRecord, LargestOrderIsSized) {
  for (int level = 0; level < VecLevelCount; ++level) {
    int32_t record = 0, temp = 0, work = 0;
    EXPECT_EQ(FftRealTable[level]->GetSizes(27, 8, 0, &record, &temp, &work), VecStsOk);
    // The sizes are 32-bit, and the record for order 27 already exceeds 2^28 bytes. A size that
    // wrapped to a negative number would fail these lower bounds.
    EXPECT_GT(record, 1 << 28);
    EXPECT_GT(temp, 1 << 27);
    EXPECT_EQ(FftRealTable[level]->GetSizes(27, 8, 0, nullptr, &temp, &work), VecStsNullPointer);
  }
}

TEST(FftRealRecord, ScalingFields) {
  struct Case {
    int32_t flag, order;
    int32_t forward, inverse;
    float factor;
  };
  // For N = 2^order, flag 1 scales the forward transform by 1/N, flag 2 the inverse by 1/N, and
  // flag 4 both by 1/sqrt(N). Order 10 gives 1/1024 or 1/32, and order 3 gives 1/8 or 1/sqrt(8).
  // Flag 8 scales neither and leaves the factor at 0.
  const Case cases[] = {
      {1, 10, 1, 0, 1.0f / 1024}, {2, 3, 0, 1, 0.125f}, {4, 10, 1, 1, 0.03125f}, {4, 3, 1, 1, float(1 / std::sqrt(8.0))},
      {8, 10, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    FftRecord s(0, c.order, c.flag, 7);
    ASSERT_EQ(s.status, VecStsOk);
    EXPECT_EQ(s.record->kind, FftRealKind);
    EXPECT_EQ(s.record->scaleForward, c.forward);
    EXPECT_EQ(s.record->scaleInverse, c.inverse);
    EXPECT_EQ(s.record->scaleFactor, c.factor);
    EXPECT_EQ(s.record->hint, 7);
    EXPECT_EQ(s.record->ownsMemory, 1);
  }
}

TEST(FftRealRecord, WrongKindNullPointersAndDoubleFree) {
  FftRecord good(0, 8, 8);
  ASSERT_EQ(good.status, VecStsOk);
  alignas(32) unsigned char copy[sizeof(FftRealSpec)];
  // Only the copy is damaged, so the good record can still be used and freed. The copy shares the
  // original's table pointers and lies on the stack, so FftRealFree must refuse it before
  // releasing anything.
  std::memcpy(copy, good.record, sizeof copy);
  auto* wrong = reinterpret_cast<FftRealSpec*>(copy);
  wrong->kind = 5;
  float data[256] = {};
  int32_t size = -1;
  EXPECT_EQ(FftRealGetBufferSize(wrong, &size), VecStsWrongKind);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(FftRealForwardInPlace(data, wrong, nullptr), VecStsWrongKind);
  EXPECT_EQ(FftRealInverseInPlace(data, wrong, nullptr), VecStsWrongKind);
  EXPECT_EQ(FftRealForwardInPlace(nullptr, wrong, nullptr), VecStsWrongKind);  // kind before data
  EXPECT_EQ(FftRealFree(wrong), VecStsWrongKind);
  EXPECT_EQ(wrong->kind, 5);

  EXPECT_EQ(FftRealFree(nullptr), VecStsNullPointer);
  EXPECT_EQ(FftRealGetBufferSize(nullptr, &size), VecStsNullPointer);
  EXPECT_EQ(FftRealGetBufferSize(good.record, nullptr), VecStsNullPointer);
  EXPECT_EQ(FftRealForwardInPlace(data, nullptr, nullptr), VecStsNullPointer);
  EXPECT_EQ(FftRealForwardInPlace(nullptr, good.record, nullptr), VecStsNullPointer);
  EXPECT_EQ(FftRealInverseInPlace(nullptr, good.record, nullptr), VecStsNullPointer);

  // A record in a caller's block: freeing it twice is refused the second time.
  for (int level = 0; level < VecLevelCount; ++level) {
    const FftRealRow& row = *FftRealTable[level];
    int32_t specSize = 0, temp = 0, work = 0;
    ASSERT_EQ(row.GetSizes(9, 8, 0, &specSize, &temp, &work), VecStsOk);
    std::vector<uint8_t> block(static_cast<size_t>(specSize));
    FftRealSpec* record = nullptr;
    // No temporary block is passed because order 9 needs none; that starts above order 10.
    ASSERT_EQ(row.Init(&record, 9, 8, 0, block.data(), nullptr), VecStsOk);
    EXPECT_EQ(record->ownsMemory, 0);
    EXPECT_EQ(FftRealFree(record), VecStsOk);
    // Reading the record after freeing it is valid here, since ownsMemory is 0 and the storage
    // belongs to the vector. Freeing only cleared kind, and that is how the second call recognises
    // a dead record.
    EXPECT_EQ(record->kind, 0);
    EXPECT_EQ(FftRealFree(record), VecStsWrongKind);
    EXPECT_EQ(FftRealForwardInPlace(nullptr, record, nullptr), VecStsWrongKind);
    // A bad flag found by the initialisation leaves the record invalid.
    EXPECT_EQ(row.Init(&record, 9, 3, 0, block.data(), nullptr), FftStsBadScaleFlag);
    // Init places the record at the first 32-byte boundary in the caller's block, so it is looked
    // up there and not through the pointer from the earlier call.
    EXPECT_EQ(reinterpret_cast<FftRealSpec*>(FftAlign32(block.data()))->kind, 0);
    EXPECT_EQ(row.Init(&record, 9, 8, 0, nullptr, nullptr), VecStsNullPointer);
    // The block was sized for order 9, so the missing temporary block has to be noticed before any
    // table of order 12 is written.
    EXPECT_EQ(row.Init(&record, 12, 8, 0, block.data(), nullptr), VecStsNullPointer); // needs the sine table
  }
}

// Work bytes by order 0 .. 20 (the buffer size is these plus 32 when above 0).
int64_t ExpectedWork(int level, int order) {
  static const int64_t generic[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2048, 2048, 4096, 8192, 8192, 8192, 32768};
  if (level == 0) return generic[order];
  // A real transform of 2^order points runs as a complex one of half the length, so the limits
  // below are counted in c = order - 1.
  const int c = order - 1;
  const int threshold = level == 1 ? 16 : level == 2 ? 17 : 18; // first complex order of the large path
  if (c < 6) return 0;
  // This is room for 2^c complex values of 8 bytes: order 10 gives 8 << 9 = 4096. The tables below
  // are read only from the threshold on, so their leading zeros are never returned. At level 1 the
  // first order read is 17, with 32768.
  if (c < threshold) return int64_t(8) << c;
  static const int64_t sse2[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32768, 65536, 131072, 131072};
  static const int64_t sse3[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 131072, 131072, 262144};
  static const int64_t avx[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 131072, 262144};
  return (level == 1 ? sse2 : level == 2 ? sse3 : avx)[order];
}

TEST(FftRealRecord, BufferSizesOfEveryLevel) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (int order = 0; order <= 20; ++order) {
      const FftRealRow& row = *FftRealTable[level];
      int32_t specSize = 0, tempSize = 0, workSize = 0;
      ASSERT_EQ(row.GetSizes(order, 8, 1, &specSize, &tempSize, &workSize), VecStsOk);
      const int64_t want = ExpectedWork(level, order);
      // The 32 bytes are added only when there is a work area at all. Order 7 at level 1 needs 8
      // << 6 = 512 and reports 544, while order 6 reports 0.
      EXPECT_EQ(workSize, want > 0 ? want + 32 : 0) << LevelName(level) << " order " << order;
      EXPECT_EQ(tempSize > 0, order > 10) << LevelName(level) << " order " << order;
      // The record a level lays out itself holds the same size.
      auto* block = static_cast<uint8_t*>(VecMalloc(specSize));
      auto* temp = static_cast<uint8_t*>(tempSize ? VecMalloc(tempSize) : nullptr);
      FftRealSpec* record = nullptr;
      ASSERT_EQ(row.Init(&record, order, 8, 1, block, temp), VecStsOk);
      int32_t size = -1;
      EXPECT_EQ(FftRealGetBufferSize(record, &size), VecStsOk);
      EXPECT_EQ(size, workSize);
      // Every table lies 32-byte aligned inside the record's block.
      const float* tables[] = {reinterpret_cast<const float*>(record->bitReverseTable), record->radixTwiddles,
                               record->auxTwiddles, record->splitForwardTable, record->splitInverseTable,
                               record->outerRadixTables[0], record->outerRadixTables[1], record->stageTwiddles[0],
                               record->stageTwiddles[1]};
      for (const float* t : tables) {
        // A null entry is a table that this level and order do not use; which ones may be null is
        // checked after the loop.
        if (!t) continue;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t) % 32, 0u) << LevelName(level) << " order " << order;
        EXPECT_GE(reinterpret_cast<const uint8_t*>(t), block + sizeof(FftRealSpec));
        EXPECT_LT(reinterpret_cast<const uint8_t*>(t), block + specSize);
      }
      // Up to this order there is no split table: order 5 at level 0, order 4 at the vector
      // levels. Both this limit and the ones below must move together with the layout code.
      const int wholeLimit = level == 0 ? 5 : 4;
      EXPECT_EQ(record->splitForwardTable != nullptr, order > wholeLimit);
      EXPECT_EQ(record->bitReverseTable != nullptr, order >= 7);
      EXPECT_EQ(record->auxTwiddles != nullptr, level == 0 && (order == 12 || order == 13));
      // The record does not own its memory, so both blocks are released here. For orders up to 10
      // temp is null, which VecFree accepts.
      VecFree(temp);
      VecFree(block);
    }
}

TEST(FftRealRecord, HintChangesNothing) {
  const std::vector<float> x = RandomSignal(1 << 12, 5);
  // Transforms really run here, so the loop stops at the level this processor supports, unlike the
  // tests that only lay out records.
  for (int level = 0; level <= VecCurrentLevel(); ++level) {
    LevelScope scope(level);
    std::vector<float> a = x, b = x;
    FftRecord s1(level, 12, 8, 0), s2(level, 12, 8, 12345);
    ASSERT_EQ(FftRealForwardInPlace(a.data(), s1.record, nullptr), VecStsOk);
    ASSERT_EQ(FftRealForwardInPlace(b.data(), s2.record, nullptr), VecStsOk);
    // The bytes are compared, so even a difference in the sign of a zero would count.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * 4), 0) << LevelName(level);
  }
}

TEST(FftRealTables, BitReverseTablesAndSwapLists) {
  int32_t t[64] = {};
  FftBuildBitReverseTable(6, t);
  // Entry i is i reversed over five bits: 1 gives 16, 3 gives 24 and 15 gives 30. The seventeenth
  // value checks that the slot after the table still reads 0.
  const int32_t c6[17] = {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30, 0};
  EXPECT_EQ(std::memcmp(t, c6, sizeof c6), 0);

  struct Case {
    int32_t bits;
    std::vector<int32_t> want;
  };
  // Offsets are multiples of 4 whose quotients are reversed over bits - 2 bits. First come the
  // pairs that trade places, then a 0, then the offsets that map to themselves, with offset 0
  // last. For 4 bits, 4 and 8 swap (01 and 10), and 12 stays.
  const Case lists[] = {
      {2, {0, 0}},
      {3, {0, 4, 0}},
      {4, {4, 8, 0, 12, 0}},
      {6, {4, 32, 8, 16, 12, 48, 20, 40, 28, 56, 44, 52, 0, 60, 36, 24, 0}},
  };
  for (const Case& c : lists) {
    std::fill(std::begin(t), std::end(t), -1);
    FftBuildSwapList(c.bits, t);
    EXPECT_EQ(std::vector<int32_t>(t, t + c.want.size()), c.want) << c.bits << " bits";
  }
  std::fill(std::begin(t), std::end(t), -1);
  // One bit leaves nothing to swap, so the builder returns its starting address and writes
  // nothing, as the surviving -1 shows.
  EXPECT_EQ(FftBitReversePairTableBuild(1, t), reinterpret_cast<uint8_t*>(t));
  EXPECT_EQ(t[0], -1);

  // Tile table: 2^(c-12) offsets, then the 12-bit swap list.
  std::vector<int32_t> tile(2 + 1025 + 8), list(1025 + 8);
  FftTileTableBuild(13, 6, tile.data());
  FftBitReversePairTableBuild(12, list.data());
  EXPECT_EQ(tile[0], 0);
  EXPECT_EQ(tile[1], 64);
  EXPECT_TRUE(std::equal(list.begin(), list.begin() + 1025, tile.begin() + 2));
  std::vector<int32_t> tile12(1025 + 8);
  FftTileTableBuild(12, 6, tile12.data());
  EXPECT_EQ(tile12[0], 0);
  EXPECT_TRUE(std::equal(list.begin(), list.begin() + 1025, tile12.begin() + 1));
  std::vector<int32_t> tile16(16 + 1025 + 8);
  FftTileTableBuild(16, 6, tile16.data());
  // The tile number is reversed over c - 12 = 4 bits and multiplied by 64, so tile 1 starts at 8 *
  // 64 = 512.
  for (uint32_t m = 0; m < 16; ++m) EXPECT_EQ(tile16[m], int32_t(FftReverseBits(m, 4) * 64));
}

TEST(FftRealTables, SineTablesAndTwiddleReads) {
  EXPECT_EQ(FftSineTable1024[0], 0.0f);
  EXPECT_EQ(FftSineTable1024[1], 0.00613588467f);
  EXPECT_EQ(FftSineTable1024[256], 1.0f);
  // The table holds a quarter wave including both ends, hence 257 values, and each must be the
  // correctly rounded float of the libm result. The table built at run time below is held only to
  // a tolerance.
  for (int k = 0; k <= 256; ++k) EXPECT_EQ(FftSineTable1024[k], float(std::sin(2 * M_PI * k / 1024))) << k;
  std::vector<float> T(2048 / 4 + 1 + 8);
  const uint8_t* end = FftBuildSineTable(11, T.data());
  // The returned address is the end of the 513 floats rounded up to 32 bytes, which the 8 extra
  // floats leave room for.
  EXPECT_EQ(end, FftAlign32(reinterpret_cast<uint8_t*>(T.data() + 513)));
  for (int k = 0; k <= 512; ++k) EXPECT_NEAR(T[k], std::sin(2 * M_PI * k / 2048), 6e-8) << k;
  // Every residue of every quadrant, against libm.
  for (int m = 2; m <= 11; ++m)
    for (int64_t x = 0; x < (int64_t(1) << m); ++x) {
      // The table covers only the first quadrant, so the other three test the reflections and
      // signs. With m = 2 and x = 3 the angle is 3 * pi / 2, where the cosine is 0 and the negated
      // sine is 1.
      const double angle = 2 * M_PI * double(x) / double(int64_t(1) << m);
      EXPECT_NEAR(FftTwiddleCos(T.data(), 11, m, x), std::cos(angle), 1e-7) << m << " " << x;
      EXPECT_NEAR(FftTwiddleNegSin(T.data(), 11, m, x), -std::sin(angle), 1e-7) << m << " " << x;
    }
}

TEST(FftRealTables, RadixAndSplitLayouts) {
  const float* T = FftSineTable1024;
  auto w = [&](int m, int64_t x) { return std::complex<float>(FftTwiddleCos(T, 10, m, x), FftTwiddleNegSin(T, 10, m, x)); };
  // Vector levels, m = 7: stages of 16 and 64 points (24 floats per four k), then radix-2 of 128.
  std::vector<float> avx(8 * 128 / 4 + 8, -7.0f);
  FftBuildRadixTwiddlesAvx(7, T, 10, avx.data());
  const float* p = avx.data();
  for (int L : {16, 64})
    for (int k0 = 0; k0 < L / 4; k0 += 4)
      for (int mult = 1; mult <= 3; ++mult)
        for (int part = 0; part < 2; ++part)
          for (int lane = 0; lane < 4; ++lane, ++p) {
            // Each group of four k stores four real parts and then four imaginary parts, first for
            // w^k, then for w^2k and w^3k. The fill of -7 lies outside the range of a twiddle, so
            // a value left unwritten cannot match.
            const auto v = w(L == 16 ? 4 : 6, mult * (k0 + lane));
            ASSERT_EQ(*p, part ? v.imag() : v.real());
          }
  for (int k0 = 0; k0 < 64; k0 += 4)
    for (int part = 0; part < 2; ++part)
      for (int lane = 0; lane < 4; ++lane, ++p) ASSERT_EQ(*p, part ? w(7, k0 + lane).imag() : w(7, k0 + lane).real());
  // The floats add up as 24 for 16 points, 4 * 24 for 64 points and 16 * 8 for the radix-2 stage:
  // 248 floats, or 992 bytes = 8 * 128 - 32.
  EXPECT_EQ((p - avx.data()) * 4, 8 * 128 - 32);
  // SSE2 order of the same table: 32 then 128 points, no radix-2 stage.
  std::vector<float> sse2(8 * 128 / 4 + 8, -7.0f);
  FftBuildRadixTwiddlesSse2(7, T, 10, sse2.data());
  EXPECT_EQ(sse2[4], w(5, 0).imag());
  EXPECT_EQ(sse2[1], w(5, 1).real());
  // The 32-point stage has eight k, which is two groups of 24 floats, so the next stage begins at
  // index 48 and this reads its second lane.
  EXPECT_EQ(sse2[8 * 4 * 3 / 4 * 2 + 1], w(7, 1).real()); // first group of the 128-point stage
  // Generic: L/4 + 1 entries of w^i, w^2i, w^3i.
  std::vector<float> generic(6 * 17);
  FftBuildRadixTwiddlesGeneric(6, T, 10, generic.data());
  for (int i = 0; i <= 16; ++i)
    for (int mult = 1; mult <= 3; ++mult) {
      EXPECT_EQ(generic[6 * i + 2 * (mult - 1)], w(6, mult * i).real());
      EXPECT_EQ(generic[6 * i + 2 * (mult - 1) + 1], w(6, mult * i).imag());
    }
  // Split tables, N = 64: group 0 holds k = 2, 1, 4, 3.
  std::vector<float> fwd(64 / 2), inv(64 / 2);
  FftBuildSplitForwardTableAvx(6, T, 10, fwd.data());
  FftBuildSplitInverseTableAvx(6, T, 10, inv.data());
  const int ks[4] = {2, 1, 4, 3};
  for (int lane = 0; lane < 4; ++lane) {
    const double angle = 2 * M_PI * ks[lane] / 64;
    EXPECT_EQ(fwd[lane], 0.5f * w(6, ks[lane]).real());
    // The table stores half the cosine and 0.5 - 0.5 * sine. The imaginary part of w is the
    // negated sine, hence the extra minus. This line demands the exact rounding through double,
    // while the next compares with libm independently.
    EXPECT_EQ(fwd[4 + lane], float(0.5 - 0.5 * double(-w(6, ks[lane]).imag())));
    EXPECT_NEAR(fwd[4 + lane], 0.5 - 0.5 * std::sin(angle), 1e-7);
    // The inverse table keeps the plain twiddles in the same k order, without the halving of the
    // forward one.
    EXPECT_EQ(inv[lane], w(6, ks[lane]).real());
    EXPECT_EQ(inv[4 + lane], w(6, ks[lane]).imag());
  }
  std::vector<float> gfwd(64 / 2);
  FftBuildSplitForwardTableGeneric(6, T, 10, gfwd.data());
  // The generic layout keeps k in natural order as pairs at 2k and 2k + 1. For k = 0 the cosine is
  // 1 and the sine 0, so both halves are 0.5.
  EXPECT_EQ(gfwd[0], 0.5f);
  EXPECT_EQ(gfwd[1], 0.5f);
  EXPECT_NEAR(gfwd[2 * 5 + 1], 0.5 - 0.5 * std::sin(2 * M_PI * 5 / 64), 1e-7);
}

} // namespace
