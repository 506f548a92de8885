// Anti-aliased lines, circles, discs and rounded rectangles on hand-worked cases. Coverage is
// read back from Copy with an opaque colour on a transparent bitmap, where the written alpha
// is the coverage itself.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuClipLine.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

using ZuTest::Coverage;
using ZuTest::White;
using ZuTest::Written;
using ZuTest::Blank;

using Op = ZuColorOp;


// The alphas of row y from x1 to x2, both included, so 9 to 11 gives three values.
std::vector<int> Row(const ZuBitmap& b, int y, int x1, int x2) {
    std::vector<int> v;
    for (int x = x1; x <= x2; ++x) v.push_back(b.PixelAt(x, y).A);
    return v;
}

// Counts every application of the pixel operation, coverage 0 included: AddAndOverflow adds
// the colour whatever the coverage.
std::map<std::pair<int, int>, int> Applications(const ZuBitmap& b) {
    // Blue serves as the counter: the callers draw with a colour whose only nonzero channel is a
    // blue of 1, on a blank bitmap, so a pixel hit twice reads 2. Pixels never reached are left
    // out of the map.
    std::map<std::pair<int, int>, int> out;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            if (int n = b.PixelAt(x, y).B) out[{x, y}] = n;
    return out;
}

TEST(LineF, SamplesAndSplats) {
    {
        ZuBitmap b = Blank(40, 40);
        // Row 3.5 lies halfway between rows 3 and 4, so each sample is shared between them as 128
        // and 127, which still sum to 255. Both end columns are drawn.
        b.RasterLineF<Op::Copy>(2, 3.5, 4, 3.5, White);
        EXPECT_EQ(Written(b), (Coverage{{{2, 3}, 128}, {{3, 3}, 128}, {{4, 3}, 128},
                                        {{2, 4}, 127}, {{3, 4}, 127}, {{4, 4}, 127}}));
    }
    {
        ZuBitmap b = Blank(40, 40);
        // Samples start at the first end and lie one pixel apart, at x = 0, 1 and 2. The rest of
        // the line, up to 2.5, gets no sample, so column 3 stays blank.
        b.RasterLineF<Op::Copy>(0, 0, 2.5, 0, White);
        EXPECT_EQ(Written(b), (Coverage{{{0, 0}, 255}, {{1, 0}, 255}, {{2, 0}, 255}}));
    }
    // A vertical line must cover the same pixels whichever end it starts from.
    for (auto [ya, yb] : {std::pair{2.0, 4.0}, std::pair{4.0, 2.0}}) {
        ZuBitmap b = Blank(40, 40);
        b.RasterLineF<Op::Copy>(5, ya, 5, yb, White);
        EXPECT_EQ(Written(b), (Coverage{{{5, 2}, 255}, {{5, 3}, 255}, {{5, 4}, 255}}));
    }
    {
        // Walked upwards from (10.01, 10); later rows overwrite in Copy, so read the first two.
        ZuBitmap b = Blank(40, 40);
        b.SetClipRect(ZuRect(0, 10, 39, 11));
        b.RasterLineF<Op::Copy>(10, 20, 10.01, 10, White);
        // At row 10 the line stands at x = 10.01, so column 11 gets 0.01 * 255 = 2.55, cut to 2,
        // and column 10 the remaining 253. One row down x is about 10.009, and 2.295 again gives
        // 2.
        EXPECT_EQ(b.PixelAt(11, 10).A, 2);
        EXPECT_EQ(b.PixelAt(10, 10).A, 253);
        EXPECT_EQ(b.PixelAt(11, 11).A, 2);
        EXPECT_EQ(b.PixelAt(10, 11).A, 252);
    }
    {
        // The second sample blends over the first at (0, 0): 255 then 22 in Alphablend.
        ZuBitmap b = Blank(40, 40);
        b.SetClipRect(ZuRect(0, 0, 1, 1));
        b.RasterLineF<Op::Copy>(0, 0, 3, 3, White);
        // Samples are one pixel apart along the line's length, so the second lies at (0.707,
        // 0.707). Pixel (0, 0) gets 0.293 * 0.293 * 255, about 22, which Copy puts in place of the
        // first sample's 255; the side pixels get 0.707 * 0.293 * 255, about 53, and (1, 1) half,
        // 127. A third sample at (1.41, 1.41) would be past the clipped end.
        EXPECT_EQ(Written(b), (Coverage{{{0, 0}, 22}, {{1, 0}, 53}, {{0, 1}, 53}, {{1, 1}, 127}}));
        ZuBitmap full = Blank(40, 40);
        full.RasterLineF<Op::Copy>(0, 0, 3, 3, White);
        // The diagonal is 4.24 long, so the last sample falls at about (2.83, 2.83), short of the
        // end, and the end pixel gets only part of it.
        EXPECT_GT(full.PixelAt(3, 3).A, 0);
        EXPECT_LT(full.PixelAt(3, 3).A, 255);
    }
}

TEST(LineF, PenAndClip) {
    ZuBitmap b = Blank(40, 40);
    ZuDrawerToZuBitmap d(&b);
    // In a double, 3 + 1e-60 rounds to 3, so near equals start and the line to it has no length.
    const ZuVector2DT<double> start{3, 3}, near{3 + 1e-60, 3}, end{8, 3};
    d.MoveToF(&start);
    d.LineToF(&near, White, Op::Copy);
    EXPECT_TRUE(Written(b).empty());
    EXPECT_EQ(b.GetPen().fx, 3.0);
    // Mode None must leave the pen where it was as well as draw nothing. Had it moved to 8, the
    // Copy line that follows would have no length and would not give its six pixels, columns 3 to
    // 8.
    d.LineToF(&end, White, Op::None);
    EXPECT_TRUE(Written(b).empty());
    EXPECT_EQ(b.GetPen().fx, 3.0);
    d.LineToF(&end, White, Op::Copy);
    EXPECT_EQ(Written(b).size(), 6u);
    EXPECT_EQ(b.GetPen().fx, 8.0);
    // The floating-point pen is kept apart from the integer one, which these calls leave at 0.
    EXPECT_EQ(b.GetPen().x, 0);

    ZuBitmap c = Blank(40, 40);
    // Cut to the single column 5, the line shrinks to one point, and like the line without length
    // above it draws nothing, although it crosses that column.
    c.SetClipRect(ZuRect(5, 0, 5, 39));
    c.RasterLineF<Op::Copy>(0, 0, 20, 7, White);
    EXPECT_TRUE(Written(c).empty());
    // A line cut by the clip keeps its samples on the inside part.
    ZuBitmap e = Blank(40, 40);
    e.SetClipRect(ZuRect(0, 0, 3, 39));
    e.RasterLineF<Op::Copy>(1.5, 3, 5.5, 3, White);
    // The cut at x = 3 leaves samples at 1.5 and 2.5. The second one overwrites column 2 with 128
    // and gives 127 to column 3; a sample at 3.5 would have made column 3 read 128.
    EXPECT_EQ(Written(e), (Coverage{{{1, 3}, 128}, {{2, 3}, 128}, {{3, 3}, 127}}));
}

TEST(LineF, NonFiniteEndsDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const ZuVector2DT<double> ends[][2] = {{{nan, 0}, {10, 10}},  {{0, nan}, {10, 10}}, {{0, 0}, {nan, nan}},
                                           {{-inf, 5}, {10, 10}}, {{5, 5}, {5, inf}},  {{inf, -inf}, {3, 3}}};
    // AddAndOverflow is among the modes because it leaves a mark even at coverage 0, so a stray
    // sample could not hide. The clip function is also asked directly and must refuse these ends
    // itself.
    for (const auto& e : ends)
        for (Op op : {Op::Copy, Op::Alphablend, Op::AddAndOverflow}) {
            ZuBitmap b = Blank(40, 40);
            ZuDrawerToZuBitmap d(&b);
            d.MoveToF(&e[0]);
            d.LineToF(&e[1], White, op);
            EXPECT_TRUE(Written(b).empty()) << e[0].x << "," << e[0].y << " - " << e[1].x << "," << e[1].y;
            ZuVector2DT<double> p = e[0], q = e[1];
            EXPECT_FALSE(ZuClipLineF(0, 0, 39, 39, p, q));
        }
}

// An offset from the centre and the alpha expected there.
struct Expect {
    int dx, dy, coverage;
};

// Every mirror of each listed offset.
void ExpectMirrored(const ZuBitmap& b, int cx, int cy, const std::vector<Expect>& cases) {
    for (const Expect& e : cases)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                for (bool swap : {false, true}) {
                    // Signs and the swap of axes give eight positions: (1, 2) also stands for (2,
                    // 1), (-1, 2) and so on. Offsets on an axis or a diagonal name the same pixel
                    // more than once, which does no harm to a read.
                    const int x = cx + sx * (swap ? e.dy : e.dx), y = cy + sy * (swap ? e.dx : e.dy);
                    EXPECT_EQ(b.PixelAt(x, y).A, e.coverage) << "r offset " << e.dx << "," << e.dy;
                }
}

TEST(Circle, OutlineCoverages) {
    struct Case {
        int r;
        std::vector<Expect> expect;
    };
    // At column offset x the outline passes at y = sqrt(r * r - x * x), and the fraction of y goes
    // to the outer pixel, the rest to the inner. For r = 2 and x = 1, y is 1.732: 0.732 * 255
    // gives 186 outside, leaving 69 inside. For r = 5 and x = 3, y is exactly 4, so one pixel
    // takes everything.
    const std::vector<Case> cases = {
        {1, {{0, 1, 255}, {1, 1, 0}}},
        {2, {{0, 2, 255}, {1, 2, 186}, {1, 1, 69}}},
        {3, {{0, 3, 255}, {1, 3, 211}, {1, 2, 44}, {2, 3, 60}, {2, 2, 195}}},
        {5, {{0, 5, 255}, {3, 4, 255}, {3, 5, 0}, {4, 4, 0}}},
    };
    for (const Case& c : cases) {
        ZuBitmap b = Blank(40, 40);
        b.RasterCircle<Op::Copy>({10, 10}, c.r, White);
        ExpectMirrored(b, 10, 10, c.expect);
    }
}

TEST(Circle, EachPixelOnceAndOctantPairsSumTo255) {
    for (int r = 1; r <= 30; ++r) {
        ZuBitmap b = Blank(80, 80);
        // Copy would hide a pixel written twice, so the count is taken with AddAndOverflow. The
        // places to watch are the axes and diagonals, where mirrored octants meet.
        b.RasterCircle<Op::AddAndOverflow>({40, 40}, r, ZuColor(1, 0, 0, 0));
        for (const auto& [p, n] : Applications(b)) EXPECT_EQ(n, 1) << "r " << r << " at " << p.first << "," << p.second;
        ZuBitmap c = Blank(80, 80);
        c.RasterCircle<Op::Copy>({40, 40}, r, White);
        // Down each column of the top octant, the pair carries one full pixel.
        for (int i = 1; r * r - i * i >= (i + 1) * (i + 1); ++i) {
            // The loop condition keeps the outline at least one row above the diagonal, so no
            // pixel of the neighbouring octant enters the sum. For r = 5 it admits columns 1 to 3:
            // at 3, 25 - 9 = 16 still equals 4 * 4.
            int sum = 0;
            for (int y = 40 - r - 1; y <= 40 - i; ++y) sum += c.PixelAt(40 + i, y).A;
            EXPECT_EQ(sum, 255) << "r " << r << " column " << i;
        }
    }
}

TEST(Circle, DegenerateRadiiAndModes) {
    ZuBitmap b = Blank(40, 40);
    // An outline of radius 0 is its centre pixel, applied once; a disc of radius 0, below, draws
    // nothing, and neither does a negative radius of either kind.
    b.RasterCircle<Op::AddAndOverflow>({10, 10}, 0, ZuColor(1, 0, 0, 0));
    EXPECT_EQ(Applications(b), (std::map<std::pair<int, int>, int>{{{10, 10}, 1}}));
    ZuBitmap n = Blank(40, 40);
    n.RasterCircle<Op::Copy>({10, 10}, -3, White);
    n.RasterFillCircle<Op::Copy>({10, 10}, 0, White);
    n.RasterFillCircle<Op::Copy>({10, 10}, -3, White);
    EXPECT_TRUE(Written(n).empty());
    // A huge radius whose square passes 32 bits: rejected or drawn, never wrapped.
    ZuBitmap h = Blank(40, 40);
    h.RasterCircle<Op::Copy>({10, 10}, 50000, White);
    h.RasterFillCircle<Op::Copy>({10, 10}, 50000, White);
    // The outline passes far outside the bitmap, so this 255 can come only from the disc, which
    // must cover the centre even when the square of its radius is 2500000000.
    EXPECT_EQ(h.PixelAt(10, 10).A, 255);
    // Coverage 0 still reaches the operation: Alphablend takes one off each channel.
    ZuBitmap a(30, 30);
    a.Fill(ZuColor(100, 100, 100, 255));
    a.RasterCircle<Op::Alphablend>({10, 10}, 1, ZuColor(0, 0, 0, 255));
    // Offset (1, 1) has coverage 0 on a circle of radius 1, yet the blend still runs: 100 * 255 /
    // 256 is 99.6, cut to 99. The pixel checked next is out of the circle's reach and keeps its
    // 100.
    EXPECT_EQ(a.PixelAt(11, 11).R, 99);
    EXPECT_EQ(a.PixelAt(20, 20).R, 100);
    // Outside the clip: nothing.
    ZuBitmap o = Blank(40, 40);
    o.SetClipRect(ZuRect(20, 20, 39, 39));
    o.RasterCircle<Op::Copy>({10, 10}, 5, White);
    o.RasterFillCircle<Op::Copy>({10, 10}, 5, White);
    EXPECT_TRUE(Written(o).empty());
}

TEST(FillCircle, Coverages) {
    ZuBitmap b = Blank(40, 40);
    b.RasterFillCircle<Op::Copy>({10, 10}, 1, White);
    // A disc's rim fades by distance from the centre: coverage is (r + 1 - distance) * 255, cut to
    // a whole number and held within 0..255. The corner here is 1.414 away, so 0.586 * 255 gives
    // 149.
    EXPECT_EQ(Row(b, 9, 9, 11), (std::vector<int>{149, 255, 149}));
    EXPECT_EQ(Row(b, 10, 9, 11), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Row(b, 11, 9, 11), (std::vector<int>{149, 255, 149}));
    EXPECT_EQ(Written(b).size(), 9u);

    ZuBitmap c = Blank(40, 40);
    c.RasterFillCircle<Op::Copy>({10, 10}, 3, White);
    // Offset (2, 3) is 3.606 from the centre and gives 0.394 * 255, so 100; offset (1, 3) is 3.162
    // away and gives 213. The corner (3, 3) is 4.243 away, beyond r + 1, and stays 0.
    EXPECT_EQ(Row(c, 7, 7, 13), (std::vector<int>{0, 100, 213, 255, 213, 100, 0}));
    EXPECT_EQ(Row(c, 8, 7, 13), (std::vector<int>{100, 255, 255, 255, 255, 255, 100}));
    EXPECT_EQ(Row(c, 9, 7, 13), (std::vector<int>{213, 255, 255, 255, 255, 255, 213}));
    EXPECT_EQ(Row(c, 10, 7, 13), std::vector<int>(7, 255));
    EXPECT_EQ(Row(c, 11, 7, 13), Row(c, 9, 7, 13));
    EXPECT_EQ(Row(c, 13, 7, 13), Row(c, 7, 7, 13));

    // Clipped anywhere: the inside pixels only, with the unclipped coverages.
    for (ZuRect clip : {ZuRect(0, 9, 39, 39), ZuRect(9, 0, 11, 39), ZuRect(0, 0, 39, 10), ZuRect(12, 12, 39, 39)}) {
        // The unclipped disc c is the reference, so a clip may remove pixels but not shift the
        // coverage of those it keeps. The last clip leaves only a corner of the disc.
        ZuBitmap k = Blank(40, 40);
        k.SetClipRect(clip);
        k.RasterFillCircle<Op::Copy>({10, 10}, 3, White);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
                EXPECT_EQ(k.PixelAt(x, y).A, in ? c.PixelAt(x, y).A : 0) << x << "," << y;
            }
    }
}

TEST(FillCircle, EachPixelOnceAndFullInside) {
    for (int r = 1; r <= 30; ++r) {
        // Radius 30 with its rim reaches 31 pixels from the centre, to 9 and 71, so no disc in
        // this loop is cut by the bitmap.
        ZuBitmap b = Blank(80, 80);
        b.RasterFillCircle<Op::AddAndOverflow>({40, 40}, r, ZuColor(1, 0, 0, 0));
        for (const auto& [p, n] : Applications(b)) EXPECT_EQ(n, 1) << "r " << r;
        ZuBitmap c = Blank(80, 80);
        c.RasterFillCircle<Op::Copy>({40, 40}, r, White);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                // Squared distances keep the check in whole numbers. Pixels strictly between r and
                // r + 1 from the centre are the fading rim and are not checked here.
                const int d2 = (x - 40) * (x - 40) + (y - 40) * (y - 40);
                if (d2 <= r * r) {
                    EXPECT_EQ(c.PixelAt(x, y).A, 255);
                } else if (d2 >= (r + 1) * (r + 1)) {
                    EXPECT_EQ(c.PixelAt(x, y).A, 0);
                }
            }
    }
}

TEST(RoundRectangle, Outline) {
    ZuBitmap b = Blank(40, 40);
    b.RasterRoundRectangle<Op::Copy>(ZuRect(0, 0, 12, 9), 3, White);
    // The rectangle includes both corners, so it is 13 by 10 pixels. The corners are quarters of
    // the radius 3 circle centred at (3, 3) and its mirrors, with the same 60, 211, 195 and 44 as
    // the circle outline.
    EXPECT_EQ(Row(b, 0, 0, 12), (std::vector<int>{0, 60, 211, 255, 255, 255, 255, 255, 255, 255, 211, 60, 0}));
    EXPECT_EQ(Row(b, 1, 0, 12), (std::vector<int>{60, 195, 44, 0, 0, 0, 0, 0, 0, 0, 44, 195, 60}));
    EXPECT_EQ(Row(b, 2, 0, 12), (std::vector<int>{211, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44, 211}));
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(Row(b, y, 0, 12), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
    for (int y = 7; y <= 9; ++y) EXPECT_EQ(Row(b, y, 0, 12), Row(b, 9 - y, 0, 12));

    ZuBitmap c = Blank(40, 40);
    // The radius is cut to half the shorter extent: 5 / 2 gives 2, so the corners show the 186 and
    // 69 of a radius 2 circle.
    c.RasterRoundRectangle<Op::Copy>(ZuRect(0, 0, 9, 5), 10, White);
    EXPECT_EQ(Row(c, 0, 0, 9), (std::vector<int>{0, 186, 255, 255, 255, 255, 255, 255, 186, 0}));
    EXPECT_EQ(Row(c, 1, 0, 9), (std::vector<int>{186, 69, 0, 0, 0, 0, 0, 0, 69, 186}));

    ZuBitmap d = Blank(40, 40);
    d.RasterRoundRectangle<Op::Copy>(ZuRect(0, 0, 6, 4), 1, White);
    // At radius 1 the corner pixel is at offset (1, 1) with coverage 0, so the outline just loses
    // its four corners.
    EXPECT_EQ(Row(d, 0, 0, 6), (std::vector<int>{0, 255, 255, 255, 255, 255, 0}));
    EXPECT_EQ(Row(d, 2, 0, 6), (std::vector<int>{255, 0, 0, 0, 0, 0, 255}));

    // Radius cut to 5 on (0, 0, 19, 10): the top edge starts at x = 5.
    ZuBitmap e = Blank(40, 40);
    ZuDrawerToZuBitmap(&e).RoundRectangle(0, 0, 19, 10, 100, White, Op::Copy);
    EXPECT_EQ(e.PixelAt(5, 0).A, 255);
    EXPECT_EQ(e.PixelAt(0, 5).A, 255);
    // The corner's centre is (5, 5), so column 3 is already on the curve and only partly covered.
    EXPECT_LT(e.PixelAt(3, 0).A, 255);
}

TEST(RoundRectangle, Fill) {
    ZuBitmap b = Blank(40, 40);
    b.RasterFillRoundRectangle<Op::Copy>(ZuRect(0, 0, 12, 9), 3, White);
    // The corners follow the disc's distance rule, not the outline's split, hence 100 and 213
    // where the outline has 60 and 211.
    EXPECT_EQ(Row(b, 0, 0, 12), (std::vector<int>{0, 100, 213, 255, 255, 255, 255, 255, 255, 255, 213, 100, 0}));
    EXPECT_EQ(Row(b, 1, 0, 12), (std::vector<int>{100, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 100}));
    EXPECT_EQ(Row(b, 2, 0, 12), (std::vector<int>{213, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 213}));
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(Row(b, y, 0, 12), std::vector<int>(13, 255));
    for (int y = 7; y <= 9; ++y) EXPECT_EQ(Row(b, y, 0, 12), Row(b, 9 - y, 0, 12));

    ZuBitmap c = Blank(40, 40);
    c.RasterFillRoundRectangle<Op::Copy>(ZuRect(0, 0, 9, 5), 10, White);
    // With the radius cut to 2, the corner pixel is 2.828 from the corner's centre and still gets
    // 0.172 * 255, so 43. In the outline the same pixel is 0.
    EXPECT_EQ(Row(c, 0, 0, 9), (std::vector<int>{43, 194, 255, 255, 255, 255, 255, 255, 194, 43}));
    EXPECT_EQ(Row(c, 1, 0, 9), (std::vector<int>{194, 255, 255, 255, 255, 255, 255, 255, 255, 194}));

    ZuBitmap d = Blank(40, 40);
    d.RasterFillRoundRectangle<Op::Copy>(ZuRect(0, 0, 6, 4), 1, White);
    EXPECT_EQ(Row(d, 0, 0, 6), (std::vector<int>{149, 255, 255, 255, 255, 255, 149}));
    EXPECT_EQ(Row(d, 4, 0, 6), (std::vector<int>{149, 255, 255, 255, 255, 255, 149}));
}

TEST(RoundRectangle, OncePerPixelClipsAndDegenerateRadii) {
    const ZuColor one(1, 0, 0, 0);
    for (int r = 1; r <= 8; ++r) {
        ZuBitmap b = Blank(40, 40);
        b.RasterRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 3, 30, 25), r, one);
        b.RasterFillRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 3, 30, 25), r, one);
        ZuBitmap f = Blank(40, 40);
        f.RasterFillRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 3, 30, 25), r, one);
        // The seams between corners, edges and middle must neither overlap nor be applied twice.
        // The shorter extent is 22, so radii up to 8 are used uncut.
        for (const auto& [p, n] : Applications(f)) EXPECT_EQ(n, 1) << "r " << r;
        ZuBitmap o = Blank(40, 40);
        o.RasterRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 3, 30, 25), r, one);
        for (const auto& [p, n] : Applications(o)) EXPECT_EQ(n, 1) << "r " << r;
    }
    // Radius 0 or below, requested or cut: the plain rectangle of the kind, each pixel once.
    for (int r : {0, -4}) {
        ZuBitmap o = Blank(40, 40);
        o.RasterRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 2, 8, 6), r, one);
        const auto a = Applications(o);
        // The rectangle is 7 by 5 pixels: 2 * (7 + 5) - 4 = 20 on the border, with each corner
        // counted once, and 35 when filled.
        EXPECT_EQ(a.size(), 20u);
        for (const auto& [p, n] : a) EXPECT_EQ(n, 1);
        ZuBitmap f = Blank(40, 40);
        f.RasterFillRoundRectangle<Op::AddAndOverflow>(ZuRect(2, 2, 8, 6), r, one);
        EXPECT_EQ(Applications(f).size(), 35u);
        EXPECT_EQ(f.PixelAt(8, 6).B, 1);
        EXPECT_EQ(f.PixelAt(9, 6).B, 0);
    }
    // A rectangle with its corners reversed is empty to these rasters; they do not swap the
    // corners.
    ZuBitmap inv = Blank(40, 40);
    inv.RasterRoundRectangle<Op::Copy>(ZuRect(10, 10, 4, 4), 3, White);
    inv.RasterFillRoundRectangle<Op::Copy>(ZuRect(10, 10, 4, 4), 3, White);
    EXPECT_TRUE(Written(inv).empty());
    // Clipped: the inside pixels only, coverages as unclipped.
    ZuBitmap full = Blank(40, 40);
    full.RasterRoundRectangle<Op::Copy>(ZuRect(0, 0, 12, 9), 3, White);
    full.RasterFillRoundRectangle<Op::Copy>(ZuRect(14, 0, 26, 9), 3, White);
    // The two shapes stand side by side, in columns 0..12 and 14..26, so one clip cuts the outline
    // at its left, top and bottom and the fill at its right, top and bottom.
    const ZuRect clip(1, 1, 20, 7);
    ZuBitmap k = Blank(40, 40);
    k.SetClipRect(clip);
    k.RasterRoundRectangle<Op::Copy>(ZuRect(0, 0, 12, 9), 3, White);
    k.RasterFillRoundRectangle<Op::Copy>(ZuRect(14, 0, 26, 9), 3, White);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
            EXPECT_EQ(k.PixelAt(x, y).A, in ? full.PixelAt(x, y).A : 0) << x << "," << y;
        }
}

TEST(Shapes, DrawerDrawsNothingForNoneAndUnknownModes) {
    // 17 is one past the highest mode the rectangle tests draw with, so the drawer has to turn it
    // away when it picks a raster from the run-time value.
    for (Op op : {Op::None, static_cast<Op>(17)}) {
        ZuBitmap b = Blank(40, 40);
        ZuDrawerToZuBitmap d(&b);
        d.Circle(10, 10, 5, White, op);
        d.FillCircle(10, 10, 5, White, op);
        d.RoundRectangle(2, 2, 20, 20, 4, White, op);
        d.FillRoundRectangle(2, 2, 20, 20, 4, White, op);
        EXPECT_TRUE(Written(b).empty());
    }
    // The same drawer must draw for a mode it knows, otherwise the blank bitmaps above would prove
    // nothing. The values are those of the direct raster calls, with the rectangle moved 20
    // columns right.
    ZuBitmap b = Blank(40, 40);
    ZuDrawerToZuBitmap d(&b);
    d.FillCircle(10, 10, 3, White, Op::Copy);
    d.FillRoundRectangle(20, 0, 32, 9, 3, White, Op::Copy);
    EXPECT_EQ(Row(b, 7, 7, 13), (std::vector<int>{0, 100, 213, 255, 213, 100, 0}));
    EXPECT_EQ(Row(b, 0, 20, 32), (std::vector<int>{0, 100, 213, 255, 255, 255, 255, 255, 255, 255, 213, 100, 0}));
}

} // namespace
