// The vector rows of the rasters against the pixel operation of their mode, applied one pixel at
// a time: every source colour byte with every source alpha, every destination byte, every
// colour alpha, rows of every length up to a few blocks (so each remainder is reached).
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuPixelOps.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Op = ZuColorOp;

// 256 x 256 pixels: the colour bytes run through 0..255 along x (each channel shifted), alpha
// along y.
void AllPairs(ZuBitmap& b) {
    b.SetSize(256, 256, false);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            b.PixelAt(x, y) = ZuColor(uint8_t(x), uint8_t(x + 85), uint8_t(x + 170), uint8_t(y));
}

void RandomPixels(ZuBitmap& b, int w, int h, uint32_t seed) {
    b.SetSize(w, h, false);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.PixelAt(x, y) = ZuColor::FromValue(rng());
}

::testing::AssertionResult SameBitmaps(const ZuBitmap& got, const ZuBitmap& want) {
    for (int y = 0; y < want.GetHeight(); ++y)
        for (int x = 0; x < want.GetWidth(); ++x)
            if (got.PixelAt(x, y) != want.PixelAt(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                     << got.PixelAt(x, y).Value() << ", want "
                                                     << want.PixelAt(x, y).Value();
    return ::testing::AssertionSuccess();
}

template <Op M>
void SourceRowsFollowThePixelRule() {
    ZuBitmap source, target, want;
    AllPairs(source);
    for (int opacity : {255, 254, 128, 1, 0}) {
        SCOPED_TRACE(opacity);
        RandomPixels(target, 256, 256, uint32_t(opacity));
        want = target;
        const ZuColor o(0, 0, 0, uint8_t(opacity));
        target.RasterBitBlt<M>(0, 0, 255, 255, source, 0, 0, o);
        const ZuSourcePixelOp<M> op(o);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) op.ApplyTo(want.PixelAt(x, y), source.PixelAt(x, y));
        EXPECT_TRUE(SameBitmaps(target, want));
    }
    // Rows of 1..13 pixels from every start in a block, as block transfer and pattern fill.
    RandomPixels(target, 40, 40, 7);
    want = target;
    const ZuColor o(0, 0, 0, 200);
    const ZuSourcePixelOp<M> op(o);
    for (int n = 1; n <= 13; ++n)
        for (int start = 0; start < 4; ++start) {
            const int y = n * 2, x = start + n;
            target.RasterBitBlt<M>(x, y, x + n - 1, y, source, start * 7, n * 19, o);
            target.RasterPatBlt<M>(x, y + 1, x + n - 1, y + 1, source, 3, 90, 8, 90, o, 0, 0);
            for (int i = 0; i < n; ++i) {
                op.ApplyTo(want.PixelAt(x + i, y), source.PixelAt(start * 7 + i, n * 19));
                op.ApplyTo(want.PixelAt(x + i, y + 1), source.PixelAt(3 + (x + i) % 6, 90));
            }
        }
    EXPECT_TRUE(SameBitmaps(target, want));
}

template <Op M>
void SolidRowsFollowThePixelRule() {
    ZuBitmap target, want;
    for (int a = 0; a < 256; ++a) {
        const ZuColor c(uint8_t(a * 7), uint8_t(a * 13 + 5), uint8_t(255 - a), uint8_t(a));
        AllPairs(target);
        want = target;
        const ZuSolidPixelOp<M> op(c);
        // Spans of every length up to 11 from x = 3 on, columns at x = 0, the rest filled.
        for (int y = 0; y < 12; ++y) target.RasterHLine<M>(3, y, 3 + y, c);
        target.RasterVLine<M>(0, 0, 255, c);
        target.RasterFillRectangle<M>(1, 12, 255, 255, c);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (x == 0 || y >= 12 || (x >= 3 && x <= 3 + y)) op.ApplyTo(want.PixelAt(x, y), 255);
        if (!SameBitmaps(target, want)) {
            ADD_FAILURE() << "colour alpha " << a << ": " << SameBitmaps(target, want).message();
            return;
        }
    }
}

} // namespace

TEST(RowKernels, SourceRowsFollowThePixelRule) {
    SourceRowsFollowThePixelRule<Op::Add>();
    SourceRowsFollowThePixelRule<Op::Subtract>();
    SourceRowsFollowThePixelRule<Op::Alphablend>();
    SourceRowsFollowThePixelRule<Op::Copy>();
}

TEST(RowKernels, SolidRowsFollowThePixelRule) {
    SolidRowsFollowThePixelRule<Op::Add>();
    SolidRowsFollowThePixelRule<Op::Subtract>();
    SolidRowsFollowThePixelRule<Op::Alphablend>();
    SolidRowsFollowThePixelRule<Op::Copy>();
    SolidRowsFollowThePixelRule<Op::AddAndOverflow>();
}

// The Alphablend mask fill: every coverage value under every colour alpha, with and without
// spans (zero coverage between spans left alone, without spans blended), cut by the clip.
TEST(RowKernels, AlphablendMaskFillFollowsThePixelRule) {
    ZuAlphaMask mask;
    mask.SetSize(70, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 70; ++x) mask.SetValue(x, y, uint8_t((x * 37 + y) % 5 == 0 ? 0 : (x * 11 + y * 3) & 255));
    for (bool spans : {false, true}) {
        if (spans) mask.BuildSpans();
        for (int a : {0, 1, 127, 128, 254, 255}) {
            SCOPED_TRACE(a);
            const ZuColor c(uint8_t(a * 3), uint8_t(90 + a), uint8_t(255 - a), uint8_t(a));
            ZuBitmap target, want;
            RandomPixels(target, 80, 260, uint32_t(a + 11));
            target.SetClipRect(ZuRect(3, 2, 74, 250));
            want = target;
            target.RasterAlphaMask<Op::Alphablend>(1, 1, 70, 256, mask, 0, 0, c);
            const ZuSolidPixelOp<Op::Alphablend> op(c);
            for (int y = 2; y <= 250; ++y)
                for (int x = 3; x <= 70; ++x) {
                    const uint8_t k = mask.GetValue(x - 1, y - 1);
                    if (!spans || k != 0) op.ApplyTo(want.PixelAt(x, y), k);
                }
            EXPECT_TRUE(SameBitmaps(target, want));
        }
    }
}
