// Rectangle copy and fill of 4-byte pixels at every level.

#include <gtest/gtest.h>

#include "ArrayTestSupport.h"
#include "FakeCpu.h"

namespace {

// A bitmap of stride bytes a row with a sub-rectangle at (x, y) of w x h pixels.
struct Bitmap {
  int32_t stride;
  int32_t rows;
  // Holds the rows plus 64 spare bytes. Alignment uses up to 15 and misalign up to 12 in these
  // tests, which leaves at least 37 bytes behind the last row to reveal overruns.
  std::vector<uint8_t> bytes;
  Bitmap(int32_t widthPixels, int32_t r, size_t misalign, uint32_t seed)
      : stride(4 * widthPixels), rows(r), bytes(size_t(stride) * r + 64) {
    const std::vector<uint8_t> fill = RandomBytes(bytes.size(), seed);
    bytes = fill;
    // Runs after the assignment to bytes because it depends on the final address. With data() at 8
    // mod 16 and misalign 4, the offset is 8 + 4 = 12 and pixel (0, 0) lands at 4 mod 16. The
    // outer % 16 turns a padding of 16 into 0.
    offset = (16 - reinterpret_cast<uintptr_t>(bytes.data()) % 16) % 16 + misalign;
  }
  // The row product is taken in size_t, so it cannot overflow 32 bits.
  uint8_t* At(int32_t x, int32_t y) { return bytes.data() + offset + size_t(y) * stride + 4 * size_t(x); }
  // Copied along with the bytes, so At() in a copy names the same index even if the copy's storage
  // is aligned differently. That is why whole vectors can be compared.
  size_t offset;
};

// Misalignments 1 and 2 put pixels off 4-byte boundaries, where no number of single pixels leads
// to a 16-byte boundary.
TEST(VecImage, CopyLeavesTheBytesBetweenRowsUntouched) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (int32_t w : {1, 2, 3, 15, 16, 17, 31, 64, 65})
      for (int32_t h : {1, 2, 5})
        for (size_t sm : {0, 4, 8, 1})
          for (size_t dm : {0, 4, 12, 2}) {
            // The strides differ: 320 bytes keeps the source alignment from row to row, while 360
            // shifts the destination by 8 mod 16 on every row.
            Bitmap src(80, 8, sm, uint32_t(w * 31 + h)), dst(90, 8, dm, 7), want = dst;
            for (int32_t y = 0; y < h; ++y) std::memcpy(want.At(3, y + 1), src.At(2, y + 2), 4 * size_t(w));
            ASSERT_EQ(Row(level).ImgCopyPixels32(src.At(2, 2), src.stride, dst.At(3, 1), dst.stride, w, h), VecStsOk);
            // Comparing the full buffers covers the gaps between rows and the bytes around the
            // rectangle too.
            ASSERT_EQ(dst.bytes, want.bytes) << "level " << level << " " << w << "x" << h << " +" << sm << " +" << dm;
          }
}

TEST(VecImage, ContiguousRectanglesEqualRowByRow) {
  for (int level = 0; level < VecLevelCount; ++level)
    for (int32_t w : {1, 7, 16, 40})
      for (size_t m : {0, 4, 8}) {
        // The stride is exactly 4 * w, so the rectangle has no gaps and may be handled as one
        // block. The two destinations share a seed and therefore start with equal contents.
        Bitmap src(w, 9, m, 11), whole(w, 9, m, 12), rows(w, 9, m, 12);
        Row(level).ImgCopyPixels32(src.At(0, 0), src.stride, whole.At(0, 0), whole.stride, w, 9);
        for (int32_t y = 0; y < 9; ++y) Row(level).ImgCopyPixels32(src.At(0, y), src.stride, rows.At(0, y), rows.stride, w, 1);
        EXPECT_EQ(whole.bytes, rows.bytes) << level;
        EXPECT_EQ(0, std::memcmp(whole.At(0, 0), src.At(0, 0), size_t(w) * 4 * 9));
      }
}

TEST(VecImage, FillWritesExactlyItsPixels) {
  const uint32_t value = 0x80FF4020u;
  for (int level = 0; level < VecLevelCount; ++level)
    for (int32_t w : {1, 2, 3, 4, 5, 15, 16, 17, 20, 33, 64, 70})
      for (int32_t h : {1, 3})
        for (size_t m : {0, 4, 8, 12}) {
          // A stride of 400 is a multiple of 16, so every row starts equally aligned. The start at
          // x = 5 adds 20 bytes, turning the misalignments 0, 4, 8, 12 into 4, 8, 12, 0.
          Bitmap dst(100, 6, m, uint32_t(w)), want = dst;
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) std::memcpy(want.At(5 + x, 1 + y), &value, 4);
          ASSERT_EQ(Row(level).ImgFillPixels32(&value, dst.At(5, 1), dst.stride, w, h), VecStsOk);
          ASSERT_EQ(dst.bytes, want.bytes) << "level " << level << " " << w << "x" << h << " +" << m;
        }
}

TEST(VecImage, SeventeenPixelsFourBytesPastABoundary) {
  const uint32_t value = 0x01020304u;
  for (int level = 0; level < VecLevelCount; ++level) {
    // The stride is 68 bytes, so the second row starts at 8 mod 16. In the first row 3 pixels
    // reach the boundary, and the other 14 make three 16-byte groups and 2 pixels.
    Bitmap dst(17, 2, 4, 1), want = dst;
    for (int32_t x = 0; x < 17; ++x) std::memcpy(want.At(x, 0), &value, 4), std::memcpy(want.At(x, 1), &value, 4);
    Row(level).ImgFillPixels32(&value, dst.At(0, 0), dst.stride, 17, 2);
    EXPECT_EQ(dst.bytes, want.bytes);
  }
}

TEST(VecImage, CopyBypassesTheCacheAboveItsThresholds) {
  FakeCpu cpu = FakeCpu::IntelWithCache(4194304);
  FakeCpuScope scope(cpu);
  PathCounter paths;
  // SSE2 and SSE3: more than 1 MiB, no cache query.
  for (int level : {1, 2}) {
    // 512 x 512 pixels are exactly 1 MiB, which must still take the ordinary path; one more row
    // (1050624 bytes) must not.
    for (auto [w, h, nt] : {std::tuple{512, 512, 0}, std::tuple{512, 513, 1}}) {
      paths.Clear();
      Bitmap src(w, h, 0, 5), dst(w, h, 4, 6);
      Row(level).ImgCopyPixels32(src.At(0, 0), src.stride, dst.At(0, 0), dst.stride, w, h);
      EXPECT_EQ(0, std::memcmp(dst.At(0, 0), src.At(0, 0), size_t(w) * h * 4));
      EXPECT_EQ(paths.Count(VecPath::ImageCopyNonTemporal), nt) << level << " " << h;
    }
  }
  // SSSE3 and above: at least 2 MiB and at least half of the 4 MiB cache.
  for (int level : {3, 4, 5}) {
    // A row has 2048 bytes, so 1024 rows make exactly 2 MiB, also half of the faked cache; 1023
    // rows fall short of both limits.
    for (auto [w, h, nt] : {std::tuple{512, 1023, 0}, std::tuple{512, 1024, 1}}) {
      paths.Clear();
      // The strides of 2060 and 2052 bytes leave gaps and change the alignment on each row. The
      // path is still counted once for the whole call, not once a row.
      Bitmap src(w + 3, h, 8, 5), dst(w + 1, h, 4, 6), want = dst;
      for (int32_t y = 0; y < h; ++y) std::memcpy(want.At(0, y), src.At(1, y), 4 * size_t(w));
      Row(level).ImgCopyPixels32(src.At(1, 0), src.stride, dst.At(0, 0), dst.stride, w, h);
      EXPECT_EQ(dst.bytes, want.bytes) << level;
      EXPECT_EQ(paths.Count(VecPath::ImageCopyNonTemporal), nt) << level << " " << h;
    }
  }
}

TEST(VecImage, FillBypassesTheCacheOnlyAboveTheCacheSize) {
  FakeCpu cpu;
  cpu.maxLeaf = 4;
  cpu.Level(5);
  // 16 ways x 1 x 64 bytes x 1024 sets = 1048576 bytes.
  cpu.leaf4 = {FakeCpu::CacheLeaf4(3, 16, 1, 64, 1024)}; // 1 MiB
  FakeCpuScope scope(cpu);
  PathCounter paths;
  const uint32_t value = 0x55AA33CCu;
  for (int level = 1; level < VecLevelCount; ++level) {
    // 1 MiB or less never asks for the cache size.
    cpu.calls.clear();
    // Drops what was remembered for the previous level. Otherwise the large fill below could
    // answer from memory, and the check that leaf 4 was called would fail.
    VecResetProcessorCaches();
    paths.Clear();
    Bitmap small(512, 512, 0, 1);
    Row(level).ImgFillPixels32(&value, small.At(0, 0), small.stride, 512, 512);
    EXPECT_EQ(cpu.calls[4], 0);
    EXPECT_EQ(paths.Count(VecPath::ImageFillNonTemporal), 0);
    // One row more than the small bitmap: 1050624 bytes, above both the 1 MiB query limit and the
    // faked cache size.
    Bitmap big(512, 513, 4, 1), want = big;
    for (int32_t y = 0; y < 513; ++y)
      for (int32_t x = 0; x < 512; ++x) std::memcpy(want.At(x, y), &value, 4);
    Row(level).ImgFillPixels32(&value, big.At(0, 0), big.stride, 512, 513);
    EXPECT_GT(cpu.calls[4], 0);
    EXPECT_EQ(paths.Count(VecPath::ImageFillNonTemporal), 1) << level;
    EXPECT_EQ(big.bytes, want.bytes);
  }
}

TEST(VecImage, OnePixel) {
  for (int level = 0; level < VecLevelCount; ++level) {
    // The neighbours of the source pixel are 9 and those of the destination 0, so a load and store
    // wider than 4 bytes would carry 9s into dst.
    uint8_t src[12] = {9, 9, 9, 9, 1, 2, 3, 4, 9, 9, 9, 9}, dst[12] = {};
    Row(level).ImgCopyPixels32(src + 4, 4, dst + 4, 4, 1, 1);
    const uint8_t want[12] = {0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dst, want, 12));
    alignas(4) uint8_t fill[12] = {};
    // Stored little-endian this is 1, 2, 3, 4, so the same expected array serves the copy and the
    // fill.
    const uint32_t v = 0x04030201u;
    Row(level).ImgFillPixels32(&v, fill + 4, 4, 1, 1);
    EXPECT_EQ(0, std::memcmp(fill, want, 12));
  }
}

} // namespace
