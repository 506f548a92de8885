// The bitmap drawer's frame (pixels, pen, size and clip, the static bitmap operations) and
// its spans, rectangles and gradients on small bitmaps.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"

#include "core/ZuException.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using ZuTest::White;
using ZuTest::Clear;
using ZuTest::Filled;
using ZuTest::Touched;
using ZuTest::SamePixels;

using Op = ZuColorOp;

// Corners are inclusive, so a bitmap 30 wide ends at column 29. SetClipRect cuts its argument to
// the bitmap and GetClipRect reports the result: (-5, 3, 99, 7) comes back as (0, 3, 29, 7), its
// rows unchanged because they already fit.
TEST(BitmapDrawer, SizeAndClipAreTheTargets) {
    ZuBitmap b(30, 20);
    ZuDrawerToZuBitmap d(&b);
    EXPECT_EQ(d.GetWidth(), 30);
    EXPECT_EQ(d.GetHeight(), 20);
    ZuRect r(-5, 3, 99, 7), got;
    d.SetClipRect(&r);
    EXPECT_EQ(*d.GetClipRect(&got), ZuRect(0, 3, 29, 7));
}

// Outside the clip a read gives opaque black, 0xFF000000, even where the bitmap holds a real
// pixel, as (1, 3) does with its (9, 9, 9, 9). A write there is dropped.
TEST(BitmapDrawer, PixelsInsideTheClipOnly) {
    ZuBitmap b = Filled(8, 8, ZuColor(9, 9, 9, 9));
    ZuDrawerToZuBitmap d(&b);
    ZuRect clip(2, 2, 5, 5);
    d.SetClipRect(&clip);
    ZuColor c;
    // The row INT_MAX would overflow int if it were multiplied by the width, so coordinates have
    // to be compared with the clip before an offset is computed.
    ZuVector2DT<int> outside{1, 3}, inside{4, 5}, far{-7, INT_MAX};
    EXPECT_EQ(d.GetPixel(c, &outside).Value(), 0xFF000000u);
    EXPECT_EQ(d.GetPixel(c, &far).Value(), 0xFF000000u);
    // SetPixel stores the value without blending, so the low alpha 0x12 comes back unchanged.
    d.SetPixel(&inside, ZuColor::FromValue(0x12345678));
    EXPECT_EQ(d.GetPixel(c, &inside).Value(), 0x12345678u);
    d.SetPixel(&outside, White);
    d.SetPixel(&far, White);
    EXPECT_EQ(Touched(b, ZuColor(9, 9, 9, 9)), (std::set<std::pair<int, int>>{{4, 5}}));
}

// Two drawers on one bitmap share its pen. The integer and the floating position are separate
// pairs: MoveToF leaves the x and y of MoveTo as they were. Neither is clipped, since (-3, 70)
// lies outside the 4 x 4 bitmap.
TEST(BitmapDrawer, PenPositionsLiveInTheTarget) {
    ZuBitmap b(4, 4);
    ZuDrawerToZuBitmap one(&b), two(&b);
    ZuVector2DT<int> p{-3, 70};
    ZuVector2DT<double> f{1.25, -2.5};
    one.MoveTo(&p);
    two.MoveToF(&f);
    EXPECT_EQ(b.GetPen().x, -3);
    EXPECT_EQ(b.GetPen().y, 70);
    EXPECT_EQ(b.GetPen().fx, 1.25);
    EXPECT_EQ(b.GetPen().fy, -2.5);
}

TEST(BitmapDrawer, NoneAndUnknownModesChangeNothing) {
    ZuBitmap b = Filled(6, 6, ZuColor(40, 50, 60, 70));
    ZuBitmap before(b);
    ZuDrawerToZuBitmap d(&b);
    ZuVector2DT<int> p{2, 3};
    d.MoveTo(&p);
    // 0 is None and 17 is one past AddAndOverflow, the last mode. The enumeration can carry any of
    // these values through a cast, so each drawing call has to reject them itself.
    for (int v : {0, 17, -1, 1000}) {
        Op op = static_cast<Op>(v);
        d.FillRectangle(0, 0, 5, 5, White, op);
        d.Rectangle(0, 0, 5, 5, White, op);
        d.FillRectangleGradient(0, 0, 5, 5, White, Clear, 1, op);
        d.FillRectangleGradient(0, 0, 5, 5, White, Clear, 2, op);
    }
    EXPECT_TRUE(SamePixels(b, before));
    EXPECT_EQ(b.GetPen().x, 2);
    EXPECT_EQ(b.GetPen().y, 3);
}

// The rasters of one mode as plain functions, for tables over the modes.
struct SpanOps {
    // The middle argument changes its meaning: h takes first column, row, last column, while v
    // takes column, first row, last row.
    void (*h)(ZuBitmap&, int32_t, int32_t, int32_t, ZuColor);
    void (*v)(ZuBitmap&, int32_t, int32_t, int32_t, ZuColor);
};
template <Op M>
SpanOps Spans() {
    // The lambdas capture nothing and so convert to plain function pointers. That removes M from
    // the type, and one loop can run over instances of different modes.
    return {[](ZuBitmap& b, int32_t a, int32_t y, int32_t c, ZuColor k) { b.RasterHLine<M>(a, y, c, k); },
            [](ZuBitmap& b, int32_t x, int32_t a, int32_t c, ZuColor k) { b.RasterVLine<M>(x, a, c, k); }};
}

TEST(Spans, ClipAndOrderTheirEnds) {
    const ZuColor bg(100, 100, 100, 100);
    // Each of these modes must visibly change the grey background, or Touched would miss the
    // pixel. Even Color does so: it leaves grey grey, but the mix at full weight lowers it by one,
    // (100 * 255) >> 8 = 99.
    for (SpanOps s : {Spans<Op::Copy>(), Spans<Op::Alphablend>(), Spans<Op::AddAndOverflow>(), Spans<Op::Color>()}) {
        ZuBitmap a = Filled(12, 6, bg), b = Filled(12, 6, bg);
        // The same row is drawn from 9 to 2 and from 2 to 9. Equal bitmaps show that the ends are
        // put in order, also for a translucent colour.
        s.h(a, 9, 1, 2, ZuColor(7, 77, 177, 200));
        s.h(b, 2, 1, 9, ZuColor(7, 77, 177, 200));
        EXPECT_TRUE(SamePixels(a, b));

        ZuBitmap c = Filled(12, 6, bg);
        c.SetClipRect(ZuRect(0, 1, 11, 4));
        s.h(c, -5, 2, 5, ZuColor(1, 2, 3, 255));
        s.h(c, 0, 0, 11, ZuColor(1, 2, 3, 255));   // row above the clip
        s.h(c, -9, 3, -1, ZuColor(1, 2, 3, 255));  // left of it
        s.h(c, 12, 3, 40, ZuColor(1, 2, 3, 255));  // right of it
        s.v(c, 7, 4, 2, ZuColor(1, 2, 3, 255));    // reversed: rows 2..4
        s.v(c, 9, 9, -9, ZuColor(1, 2, 3, 255));   // cut to the clip's rows 1..4
        s.v(c, 3, 3, 3, ZuColor(1, 2, 3, 255));    // one pixel
        std::set<std::pair<int, int>> want{{3, 3}};
        // The span from -5 to 5 loses its columns left of 0, which leaves 0 to 5. The spans that
        // lie wholly outside the clip add nothing to the set.
        for (int x = 0; x <= 5; ++x) want.insert({x, 2});
        for (int y = 2; y <= 4; ++y) want.insert({7, y});
        for (int y = 1; y <= 4; ++y) want.insert({9, y});
        EXPECT_EQ(Touched(c, bg), want);
    }
}

// AddAndOverflow adds each channel modulo 256 and leaves the pixel's alpha alone: 200 + 100 = 300
// gives 44, and 255 + 1 gives 0. Copy replaces all four channels, alpha included. Row 2 is never
// drawn and guards against a span running over into the next row.
TEST(Spans, CopyKeepsAlphaAndAddAndOverflowWraps) {
    ZuBitmap b = Filled(4, 3, ZuColor(200, 0, 255, 33));
    b.RasterHLine<Op::Copy>(0, 0, 3, ZuColor(10, 20, 30, 77));
    b.RasterHLine<Op::AddAndOverflow>(0, 1, 3, ZuColor(100, 7, 1, 0));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(b.PixelAt(x, 0), ZuColor(10, 20, 30, 77));
        EXPECT_EQ(b.PixelAt(x, 1), ZuColor(44, 7, 0, 33));
        EXPECT_EQ(b.PixelAt(x, 2), ZuColor(200, 0, 255, 33));
    }
}

// Reversed corners mean an empty rectangle here, whether both axes are reversed or only x, as in
// (5, 5, 2, 7). Rectangle differs: it accepts reversed corners and draws the same outline.
TEST(FillRectangle, ClipsAndNeverExchangesCorners) {
    ZuBitmap b = Filled(8, 8, Clear);
    ZuDrawerToZuBitmap d(&b);
    for (Op op : {Op::Copy, Op::Add}) {
        d.FillRectangle(5, 5, 2, 2, White, op);
        d.FillRectangle(5, 5, 2, 7, White, op);
    }
    EXPECT_TRUE(Touched(b, Clear).empty());
    d.FillRectangle(-3, -3, 2, 2, White, Op::Copy);
    // Equal corners are one pixel, not an empty rectangle, because both corners belong to the
    // area.
    d.FillRectangle(5, 5, 5, 5, White, Op::Add);
    std::set<std::pair<int, int>> want{{5, 5}};
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x) want.insert({x, y});
    EXPECT_EQ(Touched(b, Clear), want);
}

// An opaque Alphablend has to store the colour itself. The mixing formula would lose one: 10 at
// weight 255 gives (10 * 255 + 255 * 0) >> 8 = 9. At alpha 0xFE the mix does run, and black over
// white gives (255 * 1) >> 8 = 0 while the pixel keeps its own alpha of 255.
TEST(FillRectangle, OpaqueAlphablendIsPlainOtherwiseBlended) {
    ZuBitmap b = Filled(4, 2, White);
    ZuDrawerToZuBitmap d(&b);
    d.FillRectangle(0, 0, 3, 0, ZuColor(10, 20, 30, 255), Op::Alphablend);
    d.FillRectangle(0, 1, 3, 1, ZuColor(0, 0, 0, 0xFE), Op::Alphablend);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(b.PixelAt(x, 0), ZuColor(10, 20, 30, 255));
        EXPECT_EQ(b.PixelAt(x, 1), ZuColor(0, 0, 0, 255));
    }
    // Copy writes the colour's own alpha; AddAndOverflow adds at alpha 0 and keeps the pixel's.
    ZuBitmap c = Filled(3, 3, ZuColor(200, 1, 2, 90));
    ZuDrawerToZuBitmap e(&c);
    e.FillRectangle(0, 0, 2, 0, ZuColor(1, 2, 3, 77), Op::Copy);
    e.FillRectangle(0, 1, 2, 1, ZuColor(100, 255, 0, 0), Op::AddAndOverflow);
    EXPECT_EQ(c.PixelAt(1, 0), ZuColor(1, 2, 3, 77));
    EXPECT_EQ(c.PixelAt(1, 1), ZuColor(44, 0, 2, 90));
}

// Corners belong to the horizontal lines, and the vertical lines cover only the rows between them.
// If both drew the corners, every mode that depends on the old pixel would apply twice there.
TEST(Outline, TouchesTheBorderOnce) {
    struct Case {
        ZuRect r;
        size_t pixels;
    };
    // A box of w x h has 2w + 2(h - 2) border pixels: (2, 2, 6, 5) is 5 x 4 and gives 10 + 4 = 14,
    // in either corner order. Of the last box only the bottom row and the right column reach the
    // bitmap: 4 pixels in row 3 and 3 above them in column 3.
    for (Case c : {Case{{2, 2, 6, 5}, 14}, Case{{6, 5, 2, 2}, 14}, Case{{0, 0, 3, 2}, 10}, Case{{0, 0, 3, 1}, 8},
                   Case{{-2, -2, 3, 3}, 7}}) {
        // Add of 1 at alpha 255 counts how often each pixel was drawn.
        ZuBitmap b = Filled(10, 10, Clear);
        ZuDrawerToZuBitmap d(&b);
        d.Rectangle(c.r.x1, c.r.y1, c.r.x2, c.r.y2, ZuColor(0, 0, 1, 255), Op::Add);
        size_t n = 0;
        for (int i = 0; i < 100; ++i) {
            EXPECT_LE(b.Pixels()[i].R, 1) << i;
            n += b.Pixels()[i].R;
        }
        EXPECT_EQ(n, c.pixels);
    }
    // One row high: the row is drawn as top and as bottom; one column wide: the column twice.
    ZuBitmap b = Filled(10, 10, Clear);
    ZuDrawerToZuBitmap d(&b);
    d.Rectangle(1, 4, 6, 4, ZuColor(0, 0, 1, 255), Op::Add);
    d.Rectangle(8, 0, 8, 3, ZuColor(0, 0, 1, 255), Op::Add);
    // These doubled pixels are the expected result for degenerate boxes. In column 8 the rows 0
    // and 3 are the top and bottom lines, drawn once each, while rows 1 and 2 belong to both the
    // left and the right side.
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(b.PixelAt(x, 4).R, 2);
    EXPECT_EQ(b.PixelAt(8, 0).R, 1);
    EXPECT_EQ(b.PixelAt(8, 1).R, 2);
    EXPECT_EQ(b.PixelAt(8, 2).R, 2);
    EXPECT_EQ(b.PixelAt(8, 3).R, 1);
}

// The outline of a 6 x 6 square has 4 * 6 - 4 = 20 pixels, the same as on an ordinary target.
TEST(Outline, SystemSizedTargetsTakeTheSoftwareRoad) {
    ZuBitmap b(6, 6, true);
    b.Fill(Clear);
    ZuDrawerToZuBitmap d(&b, true);
    d.Rectangle(0, 0, 5, 5, White, Op::Copy);
    EXPECT_EQ(Touched(b, Clear).size(), 20u);
}

// Direction 2 varies by row, direction 1 by column. Line k of n has weight w = 255 * k / (n - 1),
// and a channel is (first * (255 - w) + second * w) >> 8. Three rows get the weights 0, 127 and
// 255, so white to clear gives 254, 127 and 0. The shift divides by 256, so 255 is never reached.
TEST(Gradient, RowsAndColumnsByTheShiftedWeights) {
    ZuBitmap b = Filled(2, 3, White);
    ZuDrawerToZuBitmap d(&b);
    d.FillRectangleGradient(0, 0, 1, 2, White, Clear, 2, Op::Copy);
    EXPECT_EQ(b.PixelAt(1, 0), ZuColor(254, 254, 254, 254));
    EXPECT_EQ(b.PixelAt(1, 1), ZuColor(127, 127, 127, 127));
    EXPECT_EQ(b.PixelAt(1, 2), ZuColor(0, 0, 0, 0));

    ZuBitmap g = Filled(256, 1, Clear);
    ZuDrawerToZuBitmap e(&g);
    // With 256 columns the weight equals the column. Alpha is 255 at both ends and still comes out
    // as (255 * 255) >> 8 = 0xFE in every column.
    e.FillRectangleGradient(0, 0, 255, 0, ZuColor::FromValue(0xFF000000), ZuColor::FromValue(0xFFFFFFFF), 1,
                            Op::Copy);
    for (int k = 0; k < 256; ++k) {
        uint8_t grey = static_cast<uint8_t>((255 * k) >> 8);
        EXPECT_EQ(g.PixelAt(k, 0), ZuColor(grey, grey, grey, 0xFE)) << k;
    }
    // One column: weight 0, the first colour lowered by the shift; reversed: nothing.
    ZuBitmap h = Filled(3, 3, Clear);
    ZuDrawerToZuBitmap f(&h);
    // A single line has n - 1 = 0, so its weight cannot come from the division and has to be set
    // to 0.
    f.FillRectangleGradient(1, 0, 1, 2, White, Clear, 1, Op::Copy);
    f.FillRectangleGradient(2, 2, 0, 0, White, Clear, 1, Op::Copy);
    EXPECT_EQ(Touched(h, Clear).size(), 3u);
    EXPECT_EQ(h.PixelAt(1, 1), ZuColor(254, 254, 254, 254));
}

// A drawer whose fill writes down the lines of a gradient, or throws.
class LineDrawer : public ZuDrawerToZuBitmap {
public:
    using ZuDrawerToZuBitmap::ZuDrawerToZuBitmap;
    int64_t lines = 0;
    ZuColor last;
    int32_t lastX = 0;
    // lines starts at 0 and only grows, so -1 never matches and the drawer does not throw.
    int throwAt = -1;
    bool zuError = true;
    void FillRectangle(int32_t x1, int32_t, int32_t, int32_t, ZuColor c, ZuColorOp) override {
        // The test comes before the count, so lines holds the number of completed fills. Once it
        // equals throwAt it stays there, and any further call would throw again.
        if (lines == throwAt) {
            if (zuError) ZuRaiseFixed(ZuException::Failure, "stop");
            throw std::logic_error("stop");
        }
        ++lines;
        last = c;
        lastX = x1;
    }
};

TEST(Gradient, HugeSpansKeepTheirWeights) {
    ZuBitmap b(2, 2);
    LineDrawer d(&b);
    // 255 x k passes 32 bits from k = 8.4 million on; only the lines in the clip are filled.
    const int32_t x1 = -12'000'000;
    // Column 1 is line k = 12,000,001, where 255 * k is 3,060,000,255, more than a signed 32-bit
    // integer holds. The correct weight is 255, which turns white into 254; an overflowed product
    // would show up as another colour.
    d.FillRectangleGradient(x1, 0, 1, 1, Clear, White, 1, Op::Alphablend);
    EXPECT_EQ(d.lines, 2);
    EXPECT_EQ(d.lastX, 1);
    EXPECT_EQ(d.last, ZuColor(254, 254, 254, 254));
}

// A derived drawer that keeps the base fill: its gradient goes line by line through
// FillRectangle, the road the raster's whole-line gradient must match pixel for pixel.
class PerLineDrawer : public ZuDrawerToZuBitmap {
public:
    using ZuDrawerToZuBitmap::ZuDrawerToZuBitmap;
};

TEST(Gradient, WholeLinesMatchTheLineByLineFill) {
    constexpr int32_t W = 40, H = 300;
    std::vector<ZuColor> background(W * H);
    uint32_t seed = 12345;
    for (ZuColor& p : background) {
        // Unsigned arithmetic wraps modulo 2^32, so the background is the same on every run and a
        // reported mismatch can be reproduced.
        seed = seed * 1664525u + 1013904223u;
        p = ZuColor::FromValue(seed);
    }
    struct Shape { int32_t x1, y1, x2, y2, direction; };
    // One to seven pixels across (the narrow rows take their own loop), spans shorter and
    // longer than 255 lines, a huge span, and shapes the clip cuts on every side.
    const Shape shapes[] = {{5, 2, 5, 290, 2},  {5, 10, 6, 40, 2},    {0, 0, 2, 299, 2},   {3, 3, 6, 9, 2},
                            {1, 20, 7, 280, 2}, {-4, -9, 50, 320, 2}, {2, -1000000, 4, 9999999, 2},
                            {0, 4, 39, 4, 1},   {0, 0, 39, 299, 1},   {-300, 10, 35, 12, 1}, {7, 0, 7, 299, 1}};
    const std::pair<ZuColor, ZuColor> colours[] = {
        {ZuColor(200, 40, 40, 86), ZuColor(72, 0, 0, 86)},  // translucent at both ends
        {ZuColor(10, 250, 30, 255), ZuColor(90, 20, 160, 0)}, // opaque at one end, clear at the other
        {ZuColor(255, 255, 255, 255), ZuColor(255, 255, 255, 255)}};
    const ZuRect clips[] = {ZuRect(0, 0, W - 1, H - 1), ZuRect(3, 7, 30, 250)};
    // The loops make 16 * 11 * 3 * 2 = 1056 pairs of drawings. Each pair starts from a fresh copy
    // of the background, so no earlier result can hide or cause a difference.
    for (int mode = 1; mode <= 16; ++mode)
        for (const Shape& s : shapes)
            for (const auto& cs : colours)
                for (const ZuRect& clip : clips) {
                    ZuBitmap fast(W, H), reference(W, H);
                    std::memcpy(fast.Pixels(), background.data(), background.size() * 4);
                    std::memcpy(reference.Pixels(), background.data(), background.size() * 4);
                    fast.SetClipRect(clip);
                    reference.SetClipRect(clip);
                    ZuDrawerToZuBitmap(&fast).FillRectangleGradient(s.x1, s.y1, s.x2, s.y2, cs.first, cs.second,
                                                                    s.direction, Op(mode));
                    PerLineDrawer(&reference).FillRectangleGradient(s.x1, s.y1, s.x2, s.y2, cs.first, cs.second,
                                                                    s.direction, Op(mode));
                    // The comparison covers the whole bitmap, so it also catches pixels written
                    // outside the clip. ASSERT stops at the first difference, and the message
                    // names the combination that produced it.
                    ASSERT_EQ(std::memcmp(fast.Pixels(), reference.Pixels(), background.size() * 4), 0)
                        << "mode " << mode << " shape " << s.x1 << "," << s.y1 << "," << s.x2 << "," << s.y2
                        << " direction " << s.direction << " clip " << clip.x1 << "," << clip.y1;
                }
}

// FillRectangleGradient must let no exception out, neither the library's own nor a standard one.
// The three lines filled before the throw still count.
TEST(Gradient, GuardEndsTheDrawingQuietly) {
    ZuBitmap b(10, 10);
    for (bool zuError : {true, false}) {
        LineDrawer d(&b);
        d.throwAt = 3;
        d.zuError = zuError;
        EXPECT_NO_THROW(d.FillRectangleGradient(0, 0, 9, 9, White, Clear, 2, Op::Copy));
        EXPECT_EQ(d.lines, 3);
    }
}

TEST(BitmapStatics, PrepareUpdateAndCreate) {
    ZuBitmap empty, some(3, 3);
    EXPECT_FALSE(ZuDrawerToZuBitmap::PrepareBitmap(empty));
    EXPECT_TRUE(ZuDrawerToZuBitmap::PrepareBitmap(some));
    // Updating an empty bitmap has to be harmless too; the call passes if it returns.
    ZuDrawerToZuBitmap::UpdateBitmap(empty);
    ZuDrawerToZuBitmap::UpdateBitmap(some);
    ZuBitmap made;
    ZuDrawerToZuBitmap::CreateBitmap(made, 5, 4);
    EXPECT_EQ(made.GetWidth(), 5);
    EXPECT_EQ(made.GetHeight(), 4);
    EXPECT_EQ(made.GetClipRect(), ZuRect(0, 0, 4, 3));
    // A size that cannot be made leaves the bitmap empty and reaches no caller.
    ZuDrawerToZuBitmap::CreateBitmap(made, INT_MAX, INT_MAX);
    EXPECT_TRUE(made.IsEmpty());
}

} // namespace
