// The block transfers, pattern and mask fills, stretched transfers and bitmap scaling on small
// fixtures whose expected pixels follow from the rules by hand.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using ZuTest::Filled;

using Op = ZuColorOp;
const ZuColor Marker(1, 2, 3, 4); // a target pixel nothing has touched
const ZuColor Full(0, 0, 0, 255); // opacity 255

// Pixel (x, y) of the source is B = 10 x + 5, G = 10 y + 5, opaque.
ZuBitmap Numbered(int w, int h) {
    // Blue tells columns apart up to 25 (255) and then wraps in the byte. The 100-column source
    // further down is compared through CopyOf and not through Column.
    ZuBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.PixelAt(x, y) = ZuColor(uint8_t(10 * x + 5), uint8_t(10 * y + 5), 0, 255);
    return b;
}

// The column and row of the numbered source a Copy-mode pixel came from.
int Column(const ZuColor& c) { return (c.B - 5) / 10; }
int Row(const ZuColor& c) { return (c.G - 5) / 10; }

// The pixel the Copy stretch stores for a sample at (x, y) at opacity 255.
ZuColor CopyOf(const ZuBitmap& s, float x, float y) {
    // Takes the colour straight from the sampler, whose own loss is thus part of the expected
    // value, and scales the alpha by opacity 255: a sampled 253 gives (255 x 254) >> 8 = 253.
    ZuColor c = s.SampleBilinear(x, y);
    return ZuColor(c.B, c.G, c.R, uint8_t((255 * (c.A + 1)) >> 8));
}

bool Untouched(const ZuBitmap& b, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (!(b.PixelAt(x, y) == Marker)) return false;
    return true;
}

TEST(BlockTransfer, ClipsToTheSourceAndMovesTheOrigin) {
    ZuBitmap src = Numbered(5, 3), dst = Filled(12, 3, Marker);
    // Target column x reads source column x - 2, so the five source columns land on targets 2 to
    // 6; targets 0 and 1 would read before the source.
    dst.CopyWithOpacity(0, 0, 11, 0, src, -2, 0, Full);
    EXPECT_TRUE(Untouched(dst, 0, 0, 1, 0));
    EXPECT_EQ(dst.PixelAt(2, 0), src.PixelAt(0, 0));
    EXPECT_EQ(dst.PixelAt(6, 0), src.PixelAt(4, 0));
    EXPECT_TRUE(Untouched(dst, 7, 0, 11, 0)); // past the source's last column
    ZuBitmap blended = Filled(12, 3, Marker);
    blended.RasterBitBlt<Op::Alphablend>(0, 0, 11, 0, src, -2, 0, Full);
    EXPECT_TRUE(Untouched(blended, 0, 0, 1, 0));
    EXPECT_EQ(blended.PixelAt(2, 0).B, (5 * 254 + 1 * 1) >> 8);
    EXPECT_TRUE(Untouched(blended, 7, 0, 11, 0));
}

TEST(BlockTransfer, ModesOnKnownPixels) {
    ZuBitmap white = Filled(2, 2, ZuColor(255, 255, 255, 255));
    ZuBitmap black = Filled(2, 2, ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap d(&black);
    d.BitBlt(0, 0, 1, 1, white, 0, 0, Full, Op::Alphablend);
    // The shift by 8 costs one step: (255 x 255) >> 8 = 254. The copy below has no such loss.
    EXPECT_EQ(black.PixelAt(1, 1), ZuColor(254, 254, 254, 255));
    black.Fill(ZuColor(0, 0, 0, 255));
    d.BitBlt(0, 0, 1, 1, white, 0, 0, ZuColor(0, 0, 0, 7), Op::Copy); // exact, whatever the opacity
    EXPECT_EQ(black.PixelAt(0, 0), ZuColor(255, 255, 255, 255));

    for (ZuColor source : {ZuColor(100, 100, 100, 255), ZuColor(100, 100, 100, 0)})
        for (uint8_t opacity : {uint8_t(0), uint8_t(128), uint8_t(255)}) {
            ZuBitmap s = Filled(1, 1, source), t = Filled(1, 1, ZuColor(200, 200, 200, 77));
            ZuDrawerToZuBitmap(&t).BitBlt(0, 0, 0, 0, s, 0, 0, ZuColor(0, 0, 0, opacity), Op::AddAndOverflow);
            // 200 + 100 = 300 wraps to 44 in a byte. The six combinations agree because this mode
            // lets neither source alpha nor opacity change the result, and the target keeps its
            // alpha of 77.
            EXPECT_EQ(t.PixelAt(0, 0), ZuColor(44, 44, 44, 77));
        }

    for (int op : {0, 17}) {
        ZuBitmap t = Filled(2, 2, Marker);
        ZuDrawerToZuBitmap(&t).BitBlt(0, 0, 1, 1, white, 0, 0, Full, static_cast<Op>(op));
        EXPECT_TRUE(Untouched(t, 0, 0, 1, 1));
    }
}

TEST(BlockTransfer, IndexedBitmapsDrawNothing) {
    ZuBitmap indexed;
    indexed.SetSizeIndexed(4, 4, nullptr);
    ZuBitmap plain = Numbered(4, 4), t = Filled(4, 4, Marker);
    ZuDrawerToZuBitmap d(&t);
    for (Op op : {Op::Copy, Op::Alphablend, Op::Add}) {
        d.BitBlt(0, 0, 3, 3, indexed, 0, 0, Full, op);
        d.PatBlt(0, 0, 3, 3, indexed, 0, 0, 1, 1, Full, op);
        d.StretchBlt(0, 0, 3, 3, indexed, 0, 0, 3, 3, Full, op);
        d.StretchBltH(0, 0, 3, 3, indexed, 0, 0, 3, 3, Full, op);
        d.StretchBltV(0, 0, 3, 3, indexed, 0, 0, 3, 3, Full, op);
    }
    EXPECT_TRUE(Untouched(t, 0, 0, 3, 3));
    ZuDrawerToZuBitmap onto(&indexed);
    onto.BitBlt(0, 0, 3, 3, plain, 0, 0, Full, Op::Copy);
    onto.BitBlt(0, 0, 3, 3, plain, 0, 0, Full, Op::Alphablend);
    onto.StretchBlt(0, 0, 3, 3, plain, 0, 0, 3, 3, Full, Op::Copy);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(indexed.Indices()[i], 0);
}

TEST(PatternFill, TilesInPhaseWithTheAnchor) {
    ZuBitmap src = Numbered(3, 2), t = Filled(7, 2, Marker);
    // The corners are inclusive, so 0 to 2 is a pattern of three columns; the last two arguments
    // are the anchor where its phase starts.
    t.RasterPatBlt<Op::Copy>(0, 0, 6, 1, src, 0, 0, 2, 1, Full, 0, 0);
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(Column(t.PixelAt(x, 0)), x % 3) << x;
        EXPECT_EQ(Row(t.PixelAt(x, 1)), 1);
    }
    t.Fill(Marker);
    // Clipping must not restart the pattern: the first visible column is 2, and it shows pattern
    // column 2 % 3 = 2, not 0.
    t.SetClipRect(ZuRect(2, 0, 6, 1));
    t.RasterPatBlt<Op::Copy>(0, 0, 6, 1, src, 0, 0, 2, 1, Full, 0, 0);
    t.ResetClip();
    EXPECT_TRUE(Untouched(t, 0, 0, 1, 1));
    EXPECT_EQ(Column(t.PixelAt(2, 0)), 2);
    t.Fill(Marker);
    t.RasterPatBlt<Op::Copy>(0, 0, 6, 1, src, 1, 0, 0, 1, Full, 0, 0); // px2 = px1 - 1
    EXPECT_TRUE(Untouched(t, 0, 0, 6, 1));
    // Copy with opacity 128 scales the source alpha, unlike the block copy.
    t.RasterPatBlt<Op::Copy>(0, 0, 0, 0, src, 0, 0, 2, 1, ZuColor(0, 0, 0, 128), 0, 0);
    EXPECT_EQ(t.PixelAt(0, 0).A, (128 * 256) >> 8);
}

TEST(PatternFill, DrawerKeepsThePhaseAndCutsThePatternToTheSource) {
    ZuBitmap src = Numbered(4, 4), t = Filled(16, 16, Marker);
    ZuDrawerToZuBitmap d(&t);
    // The clip is set after the drawer was made, so the drawer has to use the bitmap's clip at the
    // time of the call. The phase counts from the corner (3, 3), not from the clip: column 5 shows
    // (5 - 3) % 4 = 2.
    t.SetClipRect(ZuRect(5, 0, 15, 15));
    d.PatBlt(3, 3, 12, 12, src, 0, 0, 3, 3, Full, Op::Copy);
    t.ResetClip();
    EXPECT_TRUE(Untouched(t, 3, 3, 4, 12));
    for (int x = 5; x <= 12; ++x) EXPECT_EQ(Column(t.PixelAt(x, 5)), (x - 3) % 4) << x;
    for (int y = 3; y <= 12; ++y) EXPECT_EQ(Row(t.PixelAt(7, y)), (y - 3) % 4) << y;
    EXPECT_TRUE(Untouched(t, 13, 0, 15, 15));

    // A pattern reaching past the source is cut to it; one wholly outside, or reversed so far
    // that its width is negative, draws nothing.
    t.Fill(Marker);
    d.PatBlt(0, 0, 5, 0, src, 2, 0, 9, 0, Full, Op::Copy); // columns 2..3 remain
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(Column(t.PixelAt(x, 0)), 2 + x % 2) << x;
    t.Fill(Marker);
    // Column 4 is one past the last. The range 3 to -5 has width -7, and -9 to -1 ends before the
    // source.
    d.PatBlt(0, 0, 5, 5, src, 4, 0, 9, 3, Full, Op::Copy);
    d.PatBlt(0, 0, 5, 5, src, 3, 0, -5, 3, Full, Op::Alphablend);
    d.PatBlt(0, 0, 5, 5, src, -9, -9, -1, -1, Full, Op::Add);
    EXPECT_TRUE(Untouched(t, 0, 0, 15, 15));
    ZuBitmap empty;
    // The pattern 0 to 0 is one pixel wide, so it is the cut to a source without pixels that
    // leaves nothing to draw.
    d.PatBlt(0, 0, 5, 5, empty, 0, 0, 0, 0, Full, Op::Copy);
    EXPECT_TRUE(Untouched(t, 0, 0, 15, 15));
}

TEST(MaskFill, SpansLeaveZeroCoverageAlone) {
    ZuAlphaMask mask;
    mask.SetSize(4, 1);
    mask.SetValue(1, 0, 200);
    mask.SetValue(2, 0, 255);
    const ZuColor grey(100, 100, 100, 100), paint(255, 255, 255, 255);
    ZuBitmap t = Filled(4, 1, grey);
    ZuDrawerToZuBitmap d(&t);
    d.DrawAlphaMask(0, 0, 3, 0, mask, 0, 0, paint, Op::Alphablend);
    // (100 x 255) >> 8 = 99, as the target's weight is 255 - w and not 256 - w. Alpha stays at
    // 100.
    EXPECT_EQ(t.PixelAt(0, 0), ZuColor(99, 99, 99, 100)); // w = 0 still lowers by one
    EXPECT_EQ(t.PixelAt(3, 0), ZuColor(99, 99, 99, 100));
    ZuBitmap u = Filled(4, 1, grey);
    // With spans the zero cells are skipped, not blended with weight 0, so the two ways differ
    // there and must agree on the covered cells.
    mask.BuildSpans();
    ZuDrawerToZuBitmap(&u).DrawAlphaMask(0, 0, 3, 0, mask, 0, 0, paint, Op::Alphablend);
    EXPECT_EQ(u.PixelAt(0, 0), grey);
    EXPECT_EQ(u.PixelAt(3, 0), grey);
    EXPECT_EQ(u.PixelAt(1, 0), t.PixelAt(1, 0));
    EXPECT_EQ(u.PixelAt(2, 0), t.PixelAt(2, 0));

    ZuDrawerToZuBitmap(&u).DrawAlphaMask(0, 0, 3, 0, mask, 0, 0, ZuColor(9, 8, 7, 255), Op::Copy);
    EXPECT_EQ(u.PixelAt(1, 0), ZuColor(9, 8, 7, 200));
    EXPECT_EQ(u.PixelAt(2, 0), ZuColor(9, 8, 7, 255));
}

TEST(MaskFill, ClippedGlyphDrawsOnlyItsVisibleSpans) {
    ZuAlphaMask mask;
    mask.SetSize(20, 20); // two sectors across: one uniform, one with a block
    // Every third diagonal is zero; the rest hold 40 + x + y, at most 78. The alpha that Copy
    // stores thus depends on the cell that was read, and a mask shifted by one row or column fails
    // the check.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) mask.SetValue(x, y, (x + y) % 3 ? uint8_t(40 + x + y) : 0);
    mask.BuildSpans();
    ZuBitmap t = Filled(30, 30, Marker);
    t.SetClipRect(ZuRect(0, 15, 29, 29));
    ZuDrawerToZuBitmap(&t).DrawAlphaMask(5, 5, 24, 24, mask, 0, 0, ZuColor(0, 0, 0, 255), Op::Copy);
    t.ResetClip();
    EXPECT_TRUE(Untouched(t, 0, 0, 29, 14));
    for (int y = 15; y < 25; ++y)
        for (int x = 5; x < 25; ++x) {
            uint8_t m = mask.GetValue(x - 5, y - 5);
            if (m) EXPECT_EQ(t.PixelAt(x, y).A, m) << x << ", " << y;
            else EXPECT_EQ(t.PixelAt(x, y), Marker) << x << ", " << y;
        }
}

TEST(StretchedTransfer, GeometryCases) {
    ZuBitmap src = Numbered(20, 4);
    ZuBitmap t = Filled(30, 4, Marker);
    // Reversed corners draw nothing, on either side.
    t.RasterStretchBlt<Op::Copy>(5, 0, 2, 0, src, 0, 0, 5, 0, Full);
    t.RasterStretchBlt<Op::Copy>(0, 0, 5, 0, src, 5, 0, 0, 0, Full);
    EXPECT_TRUE(Untouched(t, 0, 0, 29, 3));
    // One target column samples only sx1.
    t.RasterStretchBlt<Op::Copy>(3, 0, 3, 3, src, 7, 0, 19, 3, Full);
    // With one column the step would divide by 3 - 3 = 0, so the source end 19 has no effect.
    // Downwards the step is 1, and row 2 samples row 2.
    EXPECT_EQ(t.PixelAt(3, 2), CopyOf(src, 7, 2));
    EXPECT_TRUE(Untouched(t, 4, 0, 29, 3));

    // Clipped at column 0, target (-10, 0)-(9, 0) from source 0..19: column 0 samples 10.
    t.Fill(Marker);
    t.RasterStretchBlt<Op::Copy>(-10, 0, 9, 0, src, 0, 0, 19, 0, Full);
    // The step comes from the whole target, 19 source steps over 19 target steps = 1, and column 0
    // is ten steps in. Computing it from the visible part would move the samples.
    EXPECT_EQ(t.PixelAt(0, 0), CopyOf(src, 10, 0));
    EXPECT_EQ(t.PixelAt(9, 0), CopyOf(src, 19, 0));

    // Source start -3 with step 1: three columns skipped; -0.5: samples 0, 1, 2, ...
    t.Fill(Marker);
    t.RasterStretchBlt<Op::Copy>(0, 0, 9, 0, src, -3, 0, 6, 0, Full);
    EXPECT_TRUE(Untouched(t, 0, 0, 2, 0));
    EXPECT_EQ(t.PixelAt(3, 0), CopyOf(src, 0, 0));
    t.RasterStretchBlt<Op::Copy>(0, 1, 9, 1, src, -0.5f, 1, 8.5f, 1, Full);
    // The first sample is moved from -0.5 to 0 without dropping a column, and the step stays (8.5
    // + 0.5) / 9 = 1.
    for (int x = 0; x <= 9; ++x) EXPECT_EQ(t.PixelAt(x, 1), CopyOf(src, float(x), 1)) << x;
}

TEST(StretchedTransfer, SourcePastTheEdgeShortensTheTarget) {
    ZuBitmap src = Numbered(100, 1), t = Filled(100, 1, Marker);
    t.RasterStretchBlt<Op::Copy>(0, 0, 99, 0, src, 0, 0, 199, 0, Full);
    EXPECT_FALSE(Untouched(t, 49, 0, 49, 0));
    // The step is 199 / 99, about 2.01: column 49 samples 98.49, still inside the 100 columns, and
    // column 50 would sample 100.5.
    EXPECT_TRUE(Untouched(t, 50, 0, 99, 0));
    const float step = 199.0f / 99.0f;
    EXPECT_EQ(t.PixelAt(49, 0), CopyOf(src, static_cast<float>(49.0 * step), 0));
}

TEST(StretchedTransfer, SameSizeStillPassesThroughTheSampler) {
    ZuBitmap white = Filled(6, 6, ZuColor(255, 255, 255, 255));
    ZuBitmap t = Filled(6, 6, Marker);
    ZuDrawerToZuBitmap d(&t);
    d.StretchBlt(0, 0, 5, 5, white, 0, 0, 5, 5, Full, Op::Copy);
    EXPECT_EQ(t.PixelAt(5, 5), ZuColor(253, 253, 253, 253));
    t.Fill(ZuColor(0, 0, 0, 255));
    d.StretchBlt(0, 0, 5, 5, white, 0, 0, 5, 5, Full, Op::Alphablend);
    // The sampler's loss comes in twice: the sampled alpha of 253 gives weight (255 x 254) >> 8 =
    // 253, and (253 x 253) >> 8 = 250.
    EXPECT_EQ(t.PixelAt(2, 3), ZuColor(250, 250, 250, 255));
}

TEST(StretchedTransfer, ExtremeRectanglesStayDefined) {
    ZuBitmap src = Numbered(8, 8), t = Filled(8, 8, Marker);
    const float big = 3.0e38f;
    // INT_MAX - INT_MIN does not fit an int, and the distance from -big to big is beyond the float
    // range, so widths and steps worked out directly in those types overflow here.
    t.RasterStretchBlt<Op::Copy>(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, -big, -big, big, big, Full);
    t.RasterStretchBlt<Op::Copy>(INT_MIN, 0, INT_MAX, 7, src, 0, 0, 7, 7, Full);
    t.RasterStretchBlt<Op::Copy>(0, 0, 7, 7, src, -big, 0, 1.0f, 7, Full);
    t.RasterStretchBltH<Op::Alphablend>(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, -big, INT_MIN, big, INT_MAX, Full);
    t.RasterStretchBltV<Op::Alphablend>(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, INT_MIN, -big, INT_MAX, big, Full);
    t.RasterPatBlt<Op::Copy>(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, 0, 0, 7, 7, Full, INT_MAX, INT_MIN);
    t.RasterBitBlt<Op::Add>(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, INT_MIN, INT_MAX, Full);
    SUCCEED(); // the sanitizer builds catch overflow and reads outside either bitmap
}

TEST(OneAxisTransfer, RepeatsInPhaseUnderClipping) {
    ZuBitmap src = Numbered(4, 10), t = Filled(4, 20, Marker);
    t.RasterStretchBltH<Op::Copy>(0, 10, 3, 17, src, 0, 2, 3, 4, Full);
    // The rows repeat rather than stretch: y shows 2 + (y - 10) % 3. The result still goes through
    // the sampler, hence CopyOf.
    const int rows[] = {2, 3, 4, 2, 3, 4, 2, 3};
    for (int y = 10; y <= 17; ++y) EXPECT_EQ(t.PixelAt(1, y), CopyOf(src, 1, float(rows[y - 10]))) << y;
    t.Fill(Marker);
    t.SetClipRect(ZuRect(0, 12, 3, 19));
    t.RasterStretchBltH<Op::Copy>(0, 10, 3, 17, src, 0, 2, 3, 4, Full);
    t.ResetClip();
    EXPECT_TRUE(Untouched(t, 0, 10, 3, 11));
    // Row 12 is two rows into the unclipped target, so it shows 2 + 2 = 4, and row 13 starts the
    // range again at 2.
    EXPECT_EQ(t.PixelAt(0, 12), CopyOf(src, 0, 4));
    EXPECT_EQ(t.PixelAt(0, 13), CopyOf(src, 0, 2));

    // Clamped ranges: -2..1 becomes 0..1; 3..50 of 10 rows becomes 3..9 (N = 7).
    t.Fill(Marker);
    t.RasterStretchBltH<Op::Copy>(0, 0, 3, 3, src, 0, -2, 3, 1, Full);
    EXPECT_EQ(t.PixelAt(0, 0), CopyOf(src, 0, 0));
    EXPECT_EQ(t.PixelAt(0, 2), CopyOf(src, 0, 0));
    t.RasterStretchBltH<Op::Copy>(0, 4, 3, 19, src, 0, 3, 3, 50, Full);
    EXPECT_EQ(t.PixelAt(0, 10), CopyOf(src, 0, 9));
    EXPECT_EQ(t.PixelAt(0, 11), CopyOf(src, 0, 3));

    // The vertical family mirrors it along the columns.
    ZuBitmap wide = Numbered(10, 4), v = Filled(20, 4, Marker);
    v.SetClipRect(ZuRect(12, 0, 19, 3));
    v.RasterStretchBltV<Op::Copy>(10, 0, 17, 3, wide, 2, 0, 4, 3, Full);
    v.ResetClip();
    EXPECT_TRUE(Untouched(v, 10, 0, 11, 3));
    // Columns 2 to 4 repeat from target column 10: 12 shows 2 + 2 = 4, and 17 shows 2 + 7 % 3 = 3.
    EXPECT_EQ(v.PixelAt(12, 1), CopyOf(wide, 4, 1));
    EXPECT_EQ(v.PixelAt(17, 1), CopyOf(wide, 3, 1));
}

TEST(OneAxisTransfer, RepeatedRangeOutsideTheSourceDrawsNothing) {
    ZuBitmap src = Numbered(4, 10), t = Filled(4, 8, Marker);
    ZuDrawerToZuBitmap d(&t);
    // The ranges here, except the reversed one, miss the source, so cutting them leaves no rows or
    // columns to repeat. Drawing has to stop there, since a modulo by zero is undefined.
    d.StretchBltH(0, 0, 3, 7, src, 0, -5, 3, -1, Full, Op::Copy);
    d.StretchBltH(0, 0, 3, 7, src, 0, 10, 3, 20, Full, Op::Alphablend);
    d.StretchBltV(0, 0, 3, 7, src, 4, 0, 9, 9, Full, Op::Copy);
    d.StretchBltV(0, 0, 3, 7, src, -9, 0, -1, 9, Full, Op::Add);
    d.StretchBltH(0, 0, 3, 7, src, 0, 4, 3, 2, Full, Op::Copy); // reversed
    EXPECT_TRUE(Untouched(t, 0, 0, 3, 7));
}

TEST(Scaling, ScaleFromAndResize) {
    ZuBitmap src = Numbered(4, 4);
    ZuBitmap same;
    // Unlike StretchBlt above, ScaleFrom bypasses the sampler at equal size, so the pixel keeps
    // its full values.
    same.ScaleFrom(src, 4, 4);
    EXPECT_EQ(same.PixelAt(3, 2), src.PixelAt(3, 2)); // a plain copy

    ZuBitmap big;
    big.ScaleFrom(src, 7, 7);
    ASSERT_EQ(big.GetWidth(), 7);
    // The step is (4 - 1) / (7 - 1) = 0.5, so (6, 6) samples (3, 3) and (2, 4) samples (1, 2),
    // with corners mapping onto corners.
    EXPECT_EQ(big.PixelAt(6, 6), CopyOf(src, 3, 3));
    EXPECT_EQ(big.PixelAt(2, 4), CopyOf(src, 1, 2));

    ZuBitmap r = Numbered(4, 4);
    r.Resize(4, 4);
    EXPECT_EQ(r.PixelAt(1, 1), src.PixelAt(1, 1));
    r.Resize(7, 7);
    ASSERT_EQ(r.GetWidth(), 7);
    ASSERT_EQ(r.GetHeight(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(r.PixelAt(x, y), big.PixelAt(x, y));
    // Resize has to bring the clip to the new size, here 7 - 1 = 6, or drawing would stay limited
    // to the old 4 x 4.
    EXPECT_EQ(r.GetClipRect().x2, 6);
    r.Resize(0, 0);
    EXPECT_TRUE(r.IsEmpty());

    ZuBitmap indexed;
    indexed.SetSizeIndexed(3, 3, nullptr);
    ZuBitmap fromIndexed;
    fromIndexed.ScaleFrom(indexed, 5, 5);
    ASSERT_EQ(fromIndexed.GetWidth(), 5);
    // The result gets its new size although an indexed source gives nothing to draw, so its pixels
    // stay zero.
    EXPECT_EQ(fromIndexed.PixelAt(4, 4), ZuColor(0, 0, 0, 0));
}

} // namespace
