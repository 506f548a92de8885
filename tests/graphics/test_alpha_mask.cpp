/*
 * Checks the coverage mask, which keeps its values in sectors of 16 x 16 pixels and gives memory
 * to a sector only when a value needs it. The tests go from sizing and refused sizes through
 * single values to what is derived from them: runs of covered pixels, a coloured bitmap and a list
 * of rectangles. Derived results replace whatever their target held before. Sizes such as 17 and
 * 20 are used so that values and runs cross a sector border.
 */
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"

#include "core/ZuException.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// The clip's corners are inclusive, so an empty mask has its right and bottom at -1, not at 0.
void ExpectEmpty(const ZuAlphaMask& m) {
    EXPECT_EQ(m.GetWidth(), 0);
    EXPECT_EQ(m.GetHeight(), 0);
    EXPECT_EQ(m.SectorsAcross(), 0);
    EXPECT_EQ(m.SectorsDown(), 0);
    EXPECT_EQ(m.GetClipRect(), ZuRect(0, 0, -1, -1));
}

} // namespace

// Counts round up: 17 pixels need two sectors and 33 need three. Pixel 16 is the first of the
// second sector, so writing it must leave the first without a block.
TEST(AlphaMask, SectorsCoverTheSize) {
    ZuAlphaMask m;
    ExpectEmpty(m);
    m.SetSize(17, 1);
    EXPECT_EQ(m.SectorsAcross(), 2);
    EXPECT_EQ(m.SectorsDown(), 1);
    EXPECT_EQ(m.GetClipRect(), ZuRect(0, 0, 16, 0));
    m.SetValue(16, 0, 77); // the second sector, byte 0
    ASSERT_NE(m.SectorAt(1, 0).block, nullptr);
    EXPECT_EQ(m.SectorAt(1, 0).block[0], 77);
    EXPECT_EQ(m.SectorAt(0, 0).block, nullptr);
    m.SetSize(32, 33);
    EXPECT_EQ(m.SectorsAcross(), 2);
    EXPECT_EQ(m.SectorsDown(), 3);
    EXPECT_EQ(m.GetValue(16, 0), 0); // sized anew: every sector {0, none}
}

// A width or height of 0 or less is an empty mask; a sector count beyond 16 bits is refused.
TEST(AlphaMask, DegenerateAndHugeSizes) {
    ZuAlphaMask m;
    for (auto [w, h] : {std::pair{0, 5}, std::pair{-20, 5}, std::pair{5, -1}, std::pair{INT32_MIN, INT32_MIN}}) {
        // A real size comes first, so that each degenerate size has to clear a mask that held
        // something.
        m.SetSize(3, 3);
        m.SetSize(w, h);
        ExpectEmpty(m);
    }
    // The largest width that is accepted; one pixel more would begin a sector beyond the limit.
    m.SetSize(ZuAlphaMask::MaxSectors * 16, 1);
    EXPECT_EQ(m.SectorsAcross(), ZuAlphaMask::MaxSectors);
    for (auto [w, h] : {std::pair{ZuAlphaMask::MaxSectors * 16 + 1, 1}, std::pair{1, INT32_MAX}}) {
        try {
            m.SetSize(w, h);
            ADD_FAILURE() << "no exception for " << w << " x " << h;
        } catch (const ZuException& e) {
            EXPECT_EQ(e.Code(), ZuException::InvalidArgument);
        }
        // A refused size also drops the old one, so a caller that catches the error holds an empty
        // mask.
        ExpectEmpty(m);
    }
}

// A sector without a block reads as its one common value. Writing that same value allocates
// nothing; the first differing one makes a block, whose other 255 bytes must then hold the old
// value.
TEST(AlphaMask, BlocksAreMadeOnlyForDifferingValues) {
    ZuAlphaMask m;
    m.SetSize(16, 16);
    m.SetValue(3, 4, 0);
    EXPECT_EQ(m.SectorAt(0, 0).block, nullptr);
    m.SetValue(3, 4, 255);
    const uint8_t* block = m.SectorAt(0, 0).block;
    ASSERT_NE(block, nullptr);
    // A block is stored row by row, 16 bytes each: pixel (3, 4) is byte 4 x 16 + 3 = 67.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(block[i], i == (4 << 4 | 3) ? 255 : 0) << i;
    EXPECT_EQ(m.GetValue(3, 4), 255);
    m.Release();
    ExpectEmpty(m);
}

// Row 0 has two runs, the second a single pixel at the right edge, where no zero follows to end
// it. Row 1 gives none, and row 2 is one run over the whole width.
TEST(AlphaMask, SpansAreTheRunsOfNonZeroCoverage) {
    ZuAlphaMask m;
    m.SetSize(5, 3);
    const uint8_t rows[3][5] = {{0, 5, 5, 0, 9}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) m.SetValue(x, y, rows[y][x]);
    // Setting values does not build the runs; the caller asks for them when the mask is filled.
    EXPECT_FALSE(m.HasSpans());
    m.BuildSpans();
    ASSERT_TRUE(m.HasSpans());
    ASSERT_EQ(m.Spans().Count(), 3);
    const int32_t want[3][3] = {{0, 1, 2}, {0, 4, 4}, {2, 0, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.Spans()[i].row, want[i][0]);
        EXPECT_EQ(m.Spans()[i].first, want[i][1]);
        EXPECT_EQ(m.Spans()[i].last, want[i][2]);
    }
    m.BuildSpans(); // a rebuild replaces the list
    EXPECT_EQ(m.Spans().Count(), 3);
}

// The alpha is (coverage x (colour's alpha + 1)) >> 8, so with alpha 255 the coverage comes
// through unchanged: 128 x 256 >> 8 = 128.
TEST(AlphaMask, ToBitmapPaintsOneColourByCoverage) {
    ZuAlphaMask m;
    m.SetSize(3, 1);
    m.SetValue(0, 0, 0);
    m.SetValue(1, 0, 128);
    m.SetValue(2, 0, 255);
    ZuBitmap b;
    m.ToBitmap(b, ZuColor(1, 2, 3, 255));
    ASSERT_EQ(b.GetWidth(), 3);
    EXPECT_EQ(b.PixelAt(0, 0).Value(), ZuColor(1, 2, 3, 0).Value());
    EXPECT_EQ(b.PixelAt(1, 0).Value(), ZuColor(1, 2, 3, 128).Value());
    EXPECT_EQ(b.PixelAt(2, 0).Value(), ZuColor(1, 2, 3, 255).Value());
    m.ToBitmap(b, ZuColor(1, 2, 3, 0)); // (coverage x 1) >> 8 is 0 for every coverage
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.PixelAt(x, 0).A, 0);
    // The bitmap was 3 x 1 before; an empty mask has to empty it too.
    ZuAlphaMask().ToBitmap(b, ZuColor(1, 2, 3, 255));
    EXPECT_TRUE(b.IsEmpty());
}

// At the threshold 100 the value 99 is left out and 100 is kept, so row 1 splits into 0 to 4 and 7
// to 19. The second run passes the border at column 16 in one rectangle.
TEST(AlphaMask, RegionHoldsThePixelsAtOrAboveTheThreshold) {
    // 20 wide so that a run crosses a sector border; row 1 has a hole and a value at the threshold.
    ZuAlphaMask m;
    m.SetSize(20, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 20; ++x) m.SetValue(x, y, 255);
    m.SetValue(5, 1, 99);
    m.SetValue(6, 1, 0);
    m.SetValue(7, 1, 100);
    for (int32_t x = 0; x < 20; ++x) m.SetValue(x, 2, 0);
    ZuList<ZuRect> region;
    region.Append(ZuRect(9, 9, 9, 9)); // replaced, not added to
    m.ToRegion(region, 100);
    const std::vector<ZuRect> want{{0, 0, 19, 0}, {0, 1, 4, 1}, {7, 1, 19, 1}};
    ASSERT_EQ(region.Count(), static_cast<int32_t>(want.size()));
    for (int32_t i = 0; i < region.Count(); ++i) EXPECT_EQ(region[i], want[static_cast<size_t>(i)]) << i;

    ZuAlphaMask empty;
    empty.ToRegion(region, 100);
    EXPECT_EQ(region.Count(), 0);
}
