// Copy, move, fill and clear at every level: byte-exact against memcpy and memmove for every
// size 0 .. 300 and every offset, guard bytes untouched; the large-block switch points with
// a faked cache size.

#include <gtest/gtest.h>

#include "ArrayTestSupport.h"
#include "FakeCpu.h"

namespace {

// Covers every pairing of source and destination alignment modulo 32, with n = 0 included: nothing
// may change, yet the destination must still be returned.
TEST(VecMemoryKernels, CopyBytesEverySizeAndOffset) {
  const std::vector<uint8_t> src = RandomBytes(512, 1);
  // Aligned to 64 so that doff is the true offset of the destination. The furthest byte written is
  // below 64 + 31 + 300 = 395, so comparing 400 bytes includes guards on both sides.
  alignas(64) static uint8_t d[512], want[512];
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n = 0; n <= 300; ++n)
      for (size_t so = 0; so < 32; ++so)
        for (size_t doff = 0; doff < 32; ++doff) {
          std::memset(d, 0xC5, 400);
          std::memset(want, 0xC5, 400);
          std::memcpy(want + 64 + doff, src.data() + 64 + so, n);
          // The source comes first, the reverse of memcpy, but the result is the destination
          // pointer as with memcpy.
          ASSERT_EQ(Row(level).CopyBytes(src.data() + 64 + so, d + 64 + doff, n), d + 64 + doff);
          ASSERT_EQ(0, std::memcmp(d, want, 400)) << "level " << level << " n " << n << " src+" << so << " dst+"
                                                  << doff;
        }
}

// Shifts of up to 40 bytes either way against counts of 0 to 300 give disjoint, touching,
// overlapping and identical ranges, each checked against memmove.
TEST(VecMemoryKernels, MoveBytesEveryOverlap) {
  const std::vector<uint8_t> src = RandomBytes(512, 2);
  alignas(64) static uint8_t buf[512], want[512];
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n = 0; n <= 300; ++n)
      for (ptrdiff_t shift = -40; shift <= 40; ++shift)
        for (size_t base : {0, 1, 3, 4, 8, 12, 16, 21}) {
          // Both buffers are restored each time because the move overwrites part of its own
          // source.
          std::memcpy(buf, src.data(), 512);
          std::memcpy(want, src.data(), 512);
          // The sum is formed in signed arithmetic so that a negative shift works. d runs from 24
          // to 125, so even 300 bytes stay inside the 512.
          const size_t s = 64 + base, d = size_t(ptrdiff_t(s) + shift);
          std::memmove(want + d, want + s, n);
          Row(level).MoveBytes(buf + s, buf + d, n);
          ASSERT_EQ(0, std::memcmp(buf, want, 512))
              << "level " << level << " n " << n << " shift " << shift << " base " << base;
        }
}

// With a shift of 4096, counts 4095 and 4096 do not overlap, whereas 4097 overlaps by a single
// byte. Shifts such as 1 and 17 keep source and destination at different alignments.
TEST(VecMemoryKernels, MoveLongBlocksBothWays) {
  const std::vector<uint8_t> src = RandomBytes(1 << 16, 3);
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n : {1000, 4095, 4096, 4097, 30000})
      for (ptrdiff_t shift : {-4096, -100, -17, -1, 1, 16, 33, 100, 4096})
        for (size_t base : {0, 5, 16}) {
          std::vector<uint8_t> buf(src), want(src);
          // Starting near 8192 leaves room for the largest downward shift; the highest end, 8208 +
          // 4096 + 30000 = 42304, is within the 65536 bytes.
          const size_t s = 8192 + base, d = size_t(ptrdiff_t(s) + shift);
          std::memmove(want.data() + d, want.data() + s, n);
          Row(level).MoveBytes(buf.data() + s, buf.data() + d, n);
          ASSERT_EQ(buf, want) << "level " << level << " n " << n << " shift " << shift;
        }
}

TEST(VecMemoryKernels, ZeroSetAndCopyElementsEverySizeAndOffset) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (int32_t n = 1; n <= 80; ++n)
      for (size_t off = 0; off < 32; ++off) {
        const std::string where = "level " + std::to_string(level) + " n " + std::to_string(n) + " +" +
                                  std::to_string(off);
        {
          // Both blocks have the same size and offset and must begin with equal contents, because
          // the comparison takes in the guard bytes and not just the payload.
          Guarded d(4 * size_t(n), off), want(4 * size_t(n), off);
          std::memset(want.At(), 0, 4 * size_t(n));
          ASSERT_EQ(Row(level).Zero32(d.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "Zero32 " << where;
        }
        {
          Guarded d(8 * size_t(n), off), want(8 * size_t(n), off);
          std::memset(want.At(), 0, 8 * size_t(n));
          ASSERT_EQ(Row(level).Zero64(d.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "Zero64 " << where;
        }
        {
          const uint32_t v = 0x11223344u;
          Guarded d(4 * size_t(n), off), want(4 * size_t(n), off);
          // memcpy builds the expected pattern because an offset such as 1 makes the address
          // unsuitable for a uint32_t store.
          for (int32_t i = 0; i < n; ++i) std::memcpy(want.At() + 4 * i, &v, 4);
          ASSERT_EQ(Row(level).Set32(v, d.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "Set32 " << where;
        }
        {
          const uint64_t v = 0x0102030405060708ull;
          Guarded d(8 * size_t(n), off), want(8 * size_t(n), off);
          for (int32_t i = 0; i < n; ++i) std::memcpy(want.At() + 8 * i, &v, 8);
          ASSERT_EQ(Row(level).Set64(v, d.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "Set64 " << where;
        }
        for (size_t so : {0, 1, 2, 4, 8, 13}) {
          // The 16 extra bytes leave room for the largest source offset, 13.
          const std::vector<uint8_t> src = RandomBytes(8 * size_t(n) + 16, uint32_t(n));
          Guarded d(8 * size_t(n), off), want(8 * size_t(n), off);
          std::memcpy(want.At(), src.data() + so, 8 * size_t(n));
          ASSERT_EQ(Row(level).Copy64(src.data() + so, d.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "Copy64 " << where;
          Guarded d2(4 * size_t(n), off), want2(4 * size_t(n), off);
          std::memcpy(want2.At(), src.data() + so, 4 * size_t(n));
          ASSERT_EQ(Row(level).Copy32(src.data() + so, d2.At(), n), VecStsOk);
          ASSERT_EQ(0, std::memcmp(d2.Raw(), want2.Raw(), d2.RawSize())) << "Copy32 " << where;
        }
      }
}

// Around the 4 KiB from which level 5 uses the string instructions, at every offset.
TEST(VecMemoryKernels, MidSizesAtEveryOffset) {
  const std::vector<uint8_t> src = RandomBytes(9000, 4);
  const uint32_t v32 = 0x8899AABBu;
  const uint64_t v64 = 0x0F1E2D3C4B5A6978ull;
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n : {4092, 4095, 4096, 4097, 4100, 6001})
      for (size_t off = 0; off < 32; ++off) {
        const std::string where = "level " + std::to_string(level) + " n " + std::to_string(n) + " +" +
                                  std::to_string(off);
        Guarded d(n, off), want(n, off);
        // 5 has no common factor with 32, so the 32 values of off reach each source offset once:
        // off 1 pairs with 5 and off 7 with 3. That varies both alignments without another loop.
        std::memcpy(want.At(), src.data() + (off * 5) % 32, n);
        Row(level).CopyBytes(src.data() + (off * 5) % 32, d.At(), n);
        ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << "copy " << where;
        Guarded z(n, off), zwant(n, off);
        std::memset(zwant.At(), 0, n);
        Row(level).ZeroBytes(z.At(), n);
        ASSERT_EQ(0, std::memcmp(z.Raw(), zwant.Raw(), z.RawSize())) << "zero " << where;
        // Rounds down to whole elements, so the fills cover slightly fewer bytes than n: 4095
        // gives 1023 elements (4092 bytes) and 511 (4088 bytes).
        const int32_t n32 = int32_t(n / 4), n64 = int32_t(n / 8);
        Guarded f(4 * size_t(n32), off), fwant(4 * size_t(n32), off);
        for (int32_t i = 0; i < n32; ++i) std::memcpy(fwant.At() + 4 * i, &v32, 4);
        Row(level).Set32(v32, f.At(), n32);
        ASSERT_EQ(0, std::memcmp(f.Raw(), fwant.Raw(), f.RawSize())) << "set32 " << where;
        Guarded g(8 * size_t(n64), off), gwant(8 * size_t(n64), off);
        for (int32_t i = 0; i < n64; ++i) std::memcpy(gwant.At() + 8 * i, &v64, 8);
        Row(level).Set64(v64, g.At(), n64);
        ASSERT_EQ(0, std::memcmp(g.Raw(), gwant.Raw(), g.RawSize())) << "set64 " << where;
      }
}

TEST(VecMemoryKernels, ZeroBytesCounts1To80AtOffsets0To15) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n = 1; n <= 80; ++n)
      for (size_t off = 0; off < 16; ++off) {
        // The non-zero filler makes every byte cleared outside the range visible.
        Guarded d(n, off, 0xEE), want(n, off, 0xEE);
        std::memset(want.At(), 0, n);
        Row(level).ZeroBytes(d.At(), n);
        ASSERT_EQ(0, std::memcmp(d.Raw(), want.Raw(), d.RawSize())) << level << " " << n << " " << off;
      }
}

// Large copies: byte-exact on either side of every threshold, with and without a cache that
// makes them non-temporal.
void CheckLargeCopy(int level, size_t n, size_t so, size_t doff) {
  std::vector<uint8_t> src = RandomBytes(n + 64, uint32_t(n + so));
  Guarded d(n, doff);
  // Taken before the copy, so it already holds the guard bytes as they must remain; only the
  // payload, 128 + doff bytes in, is then replaced.
  std::vector<uint8_t> want = d.Snapshot();
  std::memcpy(want.data() + 128 + doff, src.data() + so, n);
  Row(level).CopyBytes(src.data() + so, d.At(), n);
  // Uses ASSERT_TRUE on == rather than ASSERT_EQ, which would print the contents of megabyte
  // buffers. A failure leaves this helper only; the calling test continues.
  ASSERT_TRUE(d.Snapshot() == want) << "level " << level << " n " << n << " src+" << so << " dst+" << doff;
}

// The path counters make the choice of path observable, which the copied bytes alone could not
// show.
TEST(VecMemoryKernels, CopyLargeBlockStepSwitchPoints) {
  FakeCpu cpu = FakeCpu::IntelWithCache(4194304);
  FakeCpuScope scope(cpu);
  PathCounter paths;
  struct Point {
    int level;
    size_t below, at; // the largest count without and the smallest with the large-block step
  };
  // The limits differ in kind: level 1 switches above 128 KiB, level 2 at 512 KiB and levels 3 to
  // 5 at 1 MiB. A changed comparison shifts the switch by one byte and fails here.
  for (const Point& p : {Point{1, 131072, 131073}, Point{2, 524287, 524288}, Point{3, 1048575, 1048576},
                         Point{4, 1048575, 1048576}, Point{5, 1048575, 1048576}}) {
    paths.Clear();
    CheckLargeCopy(p.level, p.below, 0, 0);
    EXPECT_EQ(paths.Count(VecPath::CopyLargeQuery), 0) << p.level;
    CheckLargeCopy(p.level, p.at, 0, 0);
    // The counter is not cleared between the two copies, so 1 means that the second alone took the
    // step.
    EXPECT_EQ(paths.Count(VecPath::CopyLargeQuery), 1) << p.level;
    EXPECT_EQ(paths.Count(VecPath::CopyNonTemporal), 0) << p.level; // below half of 4 MiB
  }
  // With 4 MiB reported, 2 MiB and more are non-temporal at every SIMD level.
  for (int level = 1; level < VecLevelCount; ++level) {
    paths.Clear();
    // One byte less than half of the reported cache, which must still use ordinary stores.
    CheckLargeCopy(level, 2097151, 0, 0);
    EXPECT_EQ(paths.Count(VecPath::CopyNonTemporal), 0) << level;
    CheckLargeCopy(level, 2097152, 0, 0);
    EXPECT_EQ(paths.Count(VecPath::CopyNonTemporal), 1) << level;
  }
  // The generic level never asks.
  paths.Clear();
  // As large as the whole faked cache, so size cannot be the reason why no query is made.
  CheckLargeCopy(0, 4194304, 0, 0);
  EXPECT_EQ(paths.Count(VecPath::CopyLargeQuery), 0);
}

TEST(VecMemoryKernels, NonTemporalCopiesAreExactAtEveryAlignment) {
  // Half of this 1 MiB cache is 512 KiB, so both block sizes qualify for non-temporal stores. The
  // added 77 bytes leave an odd tail, the added 64 a whole number of 16-byte units.
  FakeCpu cpu = FakeCpu::IntelWithCache(1048576);
  FakeCpuScope scope(cpu);
  PathCounter paths;
  for (int level = 1; level < VecLevelCount; ++level)
    for (size_t n : {1048576 + 262144 + 77, 1048576 + 64})
      for (auto [so, doff] : {std::pair<size_t, size_t>{0, 0}, {3, 0}, {4, 9}, {8, 8}, {13, 1}}) {
        paths.Clear();
        CheckLargeCopy(level, n, so, doff);
        // From SSE3 on, a source that the destination's alignment step aligns as well skips
        // the large-block step.
        const bool coAligned = doff % 16 != 0 && so % 16 == doff % 16;
        // The condition groups as (level >= 2 && coAligned) ? 0 : 1, so level 1 is expected to go
        // non-temporal for {8, 8} as well.
        EXPECT_EQ(paths.Count(VecPath::CopyNonTemporal), level >= 2 && coAligned ? 0 : 1)
            << level << " " << so << " " << doff;
      }
}

// Two processors for which the large-block step finds no usable cache size: one reports 256 KiB,
// the other 4 MiB under a different vendor string. The copy length exceeds both figures, so size
// alone would have qualified.
TEST(VecMemoryKernels, NoNonTemporalCopyWithoutAListedCache) {
  for (FakeCpu cpu : {FakeCpu::IntelWithCache(262144), [] {
         FakeCpu c = FakeCpu::IntelWithCache(4194304);
         c.vendor = "AuthenticAMD";
         return c;
       }()}) {
    FakeCpuScope scope(cpu);
    PathCounter paths;
    for (int level = 1; level < VecLevelCount; ++level) CheckLargeCopy(level, 4194304 + 5, 1, 0);
    EXPECT_EQ(paths.Count(VecPath::CopyNonTemporal), 0);
    // Shows that the step was reached and asked, so the zero above results from the answer and not
    // from skipping the query. Both counts run over all SIMD levels.
    EXPECT_GT(paths.Count(VecPath::CopyLargeQuery), 0);
  }
}

// The sizes straddle the switch points: 131073 is the first large one for level 1, 524288 for
// level 2, and 1048577 is just above that of levels 3 to 5.
TEST(VecMemoryKernels, LargeCopiesOfEveryLevelWithSourceAlignments) {
  // Around the thresholds without non-temporal stores (the real processor), every path of
  // steps 4 and 5 over long blocks, both copy directions included.
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t n : {131072, 131073, 524288, 1048577})
      for (auto [so, doff] : {std::pair<size_t, size_t>{0, 0}, {4, 0}, {8, 0}, {12, 0}, {1, 0}, {0, 7}, {5, 3}})
        CheckLargeCopy(level, n, so, doff);
}

// Fills and clears: exact counts around their switch points.
template <class F>
void CheckFill(int level, size_t elementBytes, size_t n, size_t off, F fill, const uint8_t* value) {
  Guarded d(elementBytes * n, off);
  std::vector<uint8_t> want = d.Snapshot();
  // Repeats the value byte by byte as stored in memory, so the same check serves 4-byte and 8-byte
  // fills and, with an element size of 1, clears.
  for (size_t i = 0; i < n; ++i) std::memcpy(want.data() + 128 + off + elementBytes * i, value, elementBytes);
  // The callable gets the row, the address and the element count, which hides the different
  // signatures of the fill primitives.
  fill(Row(level), d.At(), n);
  ASSERT_TRUE(d.Snapshot() == want) << "level " << level << " n " << n << " +" << off;
}

TEST(VecMemoryKernels, FillAndClearSwitchPoints) {
  FakeCpu cpu = FakeCpu::IntelWithCache(1048576);
  FakeCpuScope scope(cpu);
  PathCounter paths;
  const uint32_t v32 = 0xA1B2C3D4u;
  const uint64_t v64 = 0x1122334455667788ull;
  const uint8_t zeros[8] = {};
  auto set32 = [&](const VecArrayRow& r, uint8_t* p, size_t n) { r.Set32(v32, p, int32_t(n)); };
  auto set64 = [&](const VecArrayRow& r, uint8_t* p, size_t n) { r.Set64(v64, p, int32_t(n)); };
  auto zero = [&](const VecArrayRow& r, uint8_t* p, size_t n) { r.ZeroBytes(p, n); };
  for (int level = 1; level < VecLevelCount; ++level) {
    // 32-bit fills: more than 262144 elements after the alignment head and more than 1 MiB.
    paths.Clear();
    // 262144 elements are exactly 1 MiB and stay on the ordinary path; the next count crosses both
    // limits. The single hit expected afterwards covers the two calls together.
    CheckFill(level, 4, 262144, 0, set32, reinterpret_cast<const uint8_t*>(&v32));
    CheckFill(level, 4, 262145, 0, set32, reinterpret_cast<const uint8_t*>(&v32));
    EXPECT_EQ(paths.Count(VecPath::Set32NonTemporal), 1) << level;
    // 262150 elements leave more than 262144 even after a head of up to 3: offset 4 needs 3 and
    // leaves 262147. From offsets 1, 2 and 6, steps of 4 bytes never reach a 16-byte boundary.
    for (size_t off : {1, 2, 4, 6, 12})
      CheckFill(level, 4, 262150, off, set32, reinterpret_cast<const uint8_t*>(&v32));
    // 64-bit fills.
    paths.Clear();
    // Again exactly 1 MiB, then one element more.
    CheckFill(level, 8, 131072, 0, set64, reinterpret_cast<const uint8_t*>(&v64));
    CheckFill(level, 8, 131073, 0, set64, reinterpret_cast<const uint8_t*>(&v64));
    EXPECT_EQ(paths.Count(VecPath::Set64NonTemporal), 1) << level;
    // Only offset 8 can be aligned by whole elements, with a head of one. From 3, 4 and 12, steps
    // of 8 bytes never arrive at a multiple of 16.
    for (size_t off : {3, 4, 8, 12})
      CheckFill(level, 8, 131080, off, set64, reinterpret_cast<const uint8_t*>(&v64));
    // Clears: more than 512 KiB and at least the cache size (1 MiB).
    paths.Clear();
    // Well above 512 KiB but one byte short of the cache size, so it is the cache condition that
    // decides.
    CheckFill(level, 1, 1048575, 0, zero, zeros);
    EXPECT_EQ(paths.Count(VecPath::ZeroNonTemporal), 0) << level;
    CheckFill(level, 1, 1048576, 0, zero, zeros);
    EXPECT_EQ(paths.Count(VecPath::ZeroNonTemporal), 1) << level;
    // The extra 37 bytes outlast any alignment head: offset 1 uses 15 of them, and 1048576 + 22
    // bytes remain.
    for (size_t off : {1, 3, 7, 15}) CheckFill(level, 1, 1048576 + 37, off, zero, zeros);
  }
}

// Three elements are less than one 16-byte register, so a single full-width store would spill 4
// bytes into the guard that CheckFill compares.
TEST(VecMemoryKernels, ShortFillsWriteExactlyTheirElements) {
  // 3 elements at a 4-byte aligned address write 12 bytes; odd and mod-4-equals-2 addresses.
  for (int level = 0; level < VecLevelCount; ++level)
    for (size_t off : {0, 4, 1, 2, 3, 6}) {
      const uint32_t v = 0xDEADBEEFu;
      CheckFill(level, 4, 3, off, [&](const VecArrayRow& r, uint8_t* p, size_t n) { r.Set32(v, p, int32_t(n)); },
                reinterpret_cast<const uint8_t*>(&v));
    }
}

} // namespace
