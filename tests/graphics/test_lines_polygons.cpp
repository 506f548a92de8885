// Integer lines, poly-lines, the clippers, the polygon edge list and the polygon fill on small
// hand-worked cases. Coverage is read back from Copy with an opaque colour on a transparent
// bitmap, where the written alpha is the coverage itself.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/raster/ZuClipLine.h"
#include "graphics/raster/ZuPolygonEdgeList.h"

#include "core/ZuException.h"
#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ZuTest::Coverage;
using ZuTest::Written;
using ZuTest::White;
using ZuTest::Blank;

using Op = ZuColorOp;
using Pt = ZuVector2DT<int>;


// Small shapes are drawn on a blank bitmap and the written pixels are compared with tables worked
// out by hand. Written turns a bitmap into a map from (x, y) to alpha, so comparing it with a
// Coverage also catches a stray pixel, not just a missing one. The clippers and the edge list are
// called directly, without a bitmap where none is needed. The drawer tests keep one drawer on one
// bitmap, and the pen, which lives in the bitmap, carries over from step to step.
ZuPointList Points(std::initializer_list<Pt> pts) {
    ZuPointList l;
    for (const Pt& p : pts) l.Append(p);
    return l;
}

struct LineCase {
    int x1, y1, x2, y2;
    Coverage want;
};

TEST(IntegerLines, ShareOneFullPixelAcrossTheLineAndIgnoreDirection) {
    // In the first case the line passes column 1 at row 0.25, so row 0 gets 191 and row 1 gets 64,
    // together 255. At column 2 it passes at 0.5, the main pixel rounds up to row 1 with 127, and
    // row 0 takes 128. In the last case the cut at x = 0 gives y = 2 / 5, truncated to 0, and the
    // rest is stepped as (0, 0)-(3, 1), with shares of 170 and 85.
    const std::vector<LineCase> cases = {
        {0, 0, 4, 1, {{{0, 0}, 255}, {{1, 0}, 191}, {{1, 1}, 64}, {{2, 1}, 127}, {{2, 0}, 128},
                      {{3, 1}, 191}, {{3, 0}, 64}, {{4, 1}, 255}}},
        {0, 0, 1, 4, {{{0, 0}, 255}, {{0, 1}, 191}, {{1, 1}, 64}, {{1, 2}, 127}, {{0, 2}, 128},
                      {{1, 3}, 191}, {{0, 3}, 64}, {{1, 4}, 255}}},
        {0, 0, 4, 2, {{{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255}, {{3, 2}, 127},
                      {{3, 1}, 128}, {{4, 2}, 255}}},
        {0, 5, 3, 5, {{{0, 5}, 255}, {{1, 5}, 255}, {{2, 5}, 255}, {{3, 5}, 255}}},
        {0, 0, 3, 3, {{{0, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}, {{3, 3}, 255}}},
        {7, 7, 7, 7, {{{7, 7}, 255}}},
        // Clipped first, then stepped as the segment that is left.
        {-2, 0, 3, 1, {{{0, 0}, 255}, {{1, 0}, 170}, {{1, 1}, 85}, {{2, 1}, 170}, {{2, 0}, 85}, {{3, 1}, 255}}},
    };
    for (const LineCase& c : cases)
        for (bool reversed : {false, true}) {
            // A new bitmap for each direction keeps the pixels of the first drawing from hiding a
            // gap in the second.
            ZuBitmap b = Blank(100, 100);
            if (reversed) b.RasterLine<Op::Copy>(c.x2, c.y2, c.x1, c.y1, White);
            else b.RasterLine<Op::Copy>(c.x1, c.y1, c.x2, c.y2, White);
            EXPECT_EQ(Written(b), c.want) << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")"
                                          << (reversed ? " reversed" : "");
        }
}

TEST(IntegerLines, NeighboursOutsideTheClipAreDropped) {
    ZuBitmap b = Blank(100, 100);
    b.SetClipRect(ZuRect(0, 1, 99, 99));
    // Along the clip's top row: the neighbours behind the main pixels would be on row 0.
    b.RasterLine<Op::Copy>(0, 1, 4, 2, White);
    // The map's key is (x, y), so second is the row.
    for (const auto& [p, a] : Written(b)) EXPECT_GE(p.second, 1);
    // At column 2 the line lies at row 1.5, which rounds up to row 2 for the main pixel.
    EXPECT_EQ(Written(b).count({2, 2}), 1u);
    EXPECT_EQ(Written(b).count({2, 0}), 0u);
}

TEST(IntegerLines, FarOffEndPointsAreClippedExactly) {
    // Products of these differences pass 32 bits.
    ZuBitmap b = Blank(100, 100);
    // The difference of 2,000,000,000 still fits a 32-bit integer, but its square of 4 x 10^18
    // needs 64 bits.
    b.RasterLine<Op::Copy>(-1000000000, -1000000000, 1000000000, 1000000000, White);
    Coverage want;
    for (int i = 0; i < 100; ++i) want[{i, i}] = 255;
    EXPECT_EQ(Written(b), want);
}

TEST(IntegerLines, LineToAndPolyLineMoveThePenAsTheyDraw) {
    ZuBitmap b = Blank(100, 100);
    ZuDrawerToZuBitmap d(&b);
    Pt origin{3, 3};
    d.MoveTo(&origin);
    // This differs from RasterLine, which draws one pixel when both ends are equal, as in the (7,
    // 7) case above.
    d.LineTo(&origin, White, Op::Copy);
    EXPECT_TRUE(Written(b).empty()) << "a line to the pen draws not even one pixel";

    Pt above{-20, -20}, outside{-50, -50};
    d.MoveTo(&above);
    // Nothing of this segment is visible, yet the pen must still move, or the next line would
    // start from the wrong point.
    d.LineTo(&outside, White, Op::Copy);
    EXPECT_TRUE(Written(b).empty());
    EXPECT_EQ(b.GetPen().x, -50);
    EXPECT_EQ(b.GetPen().y, -50);

    Pt far{90, 90};
    // From the pen at (-50, -50) this line would cross the bitmap, so an accepted mode would leave
    // pixels behind.
    d.LineTo(&far, White, Op::None);
    d.LineTo(&far, White, static_cast<Op>(17));
    EXPECT_TRUE(Written(b).empty());
    EXPECT_EQ(b.GetPen().x, -50) << "mode 0 and modes above 16 leave the pen";

    // The fractional pen is a different pen.
    b.GetPen().fx = 1.5;
    // The repeated first point makes a segment of no length, which must not disturb the one after
    // it.
    ZuPointList chain = Points({{0, 0}, {0, 0}, {5, 0}});
    d.PolyLine(&chain, White, Op::Copy);
    Coverage want;
    for (int x = 0; x <= 5; ++x) want[{x, 0}] = 255;
    EXPECT_EQ(Written(b), want);
    EXPECT_EQ(b.GetPen().x, 5);
    EXPECT_EQ(b.GetPen().y, 0);
    EXPECT_EQ(b.GetPen().fx, 1.5);

    // With no point there is nowhere to move to, so the pen stays. A single point moves the pen
    // and draws nothing, which is why the coverage is still the old one below.
    ZuPointList empty;
    d.PolyLine(&empty, White, Op::Copy);
    EXPECT_EQ(b.GetPen().x, 5);
    ZuPointList single = Points({{8, 9}});
    d.PolyLine(&single, White, Op::Copy);
    EXPECT_EQ(Written(b), want);
    EXPECT_EQ(b.GetPen().x, 8);
    EXPECT_EQ(b.GetPen().y, 9);
}

TEST(IntegerLines, PolyLineBlendsItsJointsTwiceAndIsAnOpenChain) {
    ZuBitmap b(20, 20);
    b.Fill(ZuColor(0, 0, 0, 255));
    ZuDrawerToZuBitmap d(&b);
    ZuPointList chain = Points({{0, 0}, {5, 0}, {5, 5}});
    d.PolyLine(&chain, ZuColor(200, 200, 200, 128), Op::Alphablend);
    // Pixel (5, 0) ends the first segment and starts the second. One blend over black gives 25600
    // >> 8 = 100. The second gives (25600 + 100 x 127) >> 8 = 149, where 127 is 255 less the alpha
    // of 128.
    const int once = (200 * 128) >> 8, twice = (200 * 128 + once * 127) >> 8;
    EXPECT_EQ(b.PixelAt(4, 0).B, once);
    EXPECT_EQ(b.PixelAt(5, 0).B, twice);
    EXPECT_EQ(b.PixelAt(5, 5).B, once);
    // (2, 2) lies on the diagonal that a closing segment from (5, 5) to (0, 0) would take.
    EXPECT_EQ(b.PixelAt(2, 2).B, 0) << "the last point is not joined to the first";

    // AddAndOverflow ignores the coverage: the neighbours get the whole colour as well.
    b.Fill(ZuColor(250, 0, 0, 7));
    // Blue wraps round in its byte: 250 + 10 = 260, which leaves 4. The colour's alpha of 0 does
    // not weaken the sum, and the bitmap's alpha of 7 must survive.
    b.RasterLine<Op::AddAndOverflow>(0, 0, 4, 1, ZuColor(10, 10, 10, 0));
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {4, 1}}) {
        EXPECT_EQ(b.PixelAt(x, y).B, 4) << x << ", " << y;
        EXPECT_EQ(b.PixelAt(x, y).G, 10);
        EXPECT_EQ(b.PixelAt(x, y).A, 7);
    }
    // The line meets column 4 exactly on row 1, so the pixel above has no share and is not touched
    // even by a mode that ignores coverage.
    EXPECT_EQ(b.PixelAt(4, 0).G, 0);
}

TEST(IntegerLines, StippledLineAlternatesByParityOnEveryWrittenPixel) {
    ZuBitmap b(8, 4);
    b.Fill(ZuColor(0, 0, 0, 77));
    // The ends are given right to left, while the mask below is drawn left to right. The two cover
    // the same pixels because direction does not matter to the walk.
    b.RasterStippledLine(4, 1, 0, 0, ZuColor(0, 0, 255, 255), ZuColor(255, 0, 0, 255));
    const Coverage written = [&] {
        ZuBitmap c = Blank(8, 4);
        c.RasterLine<Op::Copy>(0, 0, 4, 1, White);
        return Written(c);
    }();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const ZuColor p = b.PixelAt(x, y);
            // Parity comes from the position in the bitmap, not from the step along the line. (4,
            // 1) has the sum 5, so it takes the second colour.
            const bool even = ((x + y) & 1) == 0;
            if (written.count({x, y})) {
                // Full colour whatever the coverage: 255 x 255 >> 8 = 254.
                EXPECT_EQ(p.R, even ? 254 : 0) << x << ", " << y;
                EXPECT_EQ(p.B, even ? 0 : 254) << x << ", " << y;
            } else {
                EXPECT_EQ(p.R | p.B, 0) << x << ", " << y;
            }
            EXPECT_EQ(p.A, 77);
        }
}

struct ClipCase {
    ZuRect clip;
    Pt p, q;
    bool kept;
    // Compared when the segment is kept. For rejected segments these stay empty.
    Pt wantP, wantQ;
};

TEST(LineClipping, CutsEachEndOnceAndOrdersByX) {
    const ZuRect r(0, 0, 99, 99);
    // A kept segment comes back with its smaller x first, whichever way it was given, except for
    // vertical ones. In the third case the cut at x = 0 gives y = 0 + 10 x 10 / 20 = 5. A clip of
    // one pixel can keep a segment as a single point, while one whose right edge is left of its
    // left edge keeps nothing.
    const std::vector<ClipCase> cases = {
        {r, {-10, 10}, {10, 3}, true, {0, 7}, {10, 3}}, // 10 + (-70 / 20), truncated toward zero
        {r, {10, 3}, {-10, 10}, true, {0, 7}, {10, 3}},
        {r, {-10, 0}, {10, 10}, true, {0, 5}, {10, 10}},
        {r, {50, -20}, {50, 200}, true, {50, 0}, {50, 99}},
        {r, {50, 200}, {50, -20}, true, {50, 99}, {50, 0}}, // a vertical segment keeps its direction
        {r, {-5, 50}, {200, 60}, true, {0, 50}, {99, 55}},
        {r, {20, 30}, {10, 40}, true, {10, 40}, {20, 30}},
        {r, {-5, 1}, {-1, 90}, false, {}, {}},
        {r, {3, -5}, {90, -1}, false, {}, {}},
        {r, {-50, 10}, {10, -50}, false, {}, {}}, // cut on the left, then both above
        {ZuRect(5, 5, 5, 5), {0, 0}, {10, 10}, true, {5, 5}, {5, 5}},
        {ZuRect(5, 5, 4, 9), {0, 0}, {10, 10}, false, {}, {}},
        // Products beyond 32 bits: 100000 x 99901 / 200000 truncates to 49950.
        {r, {-100000, -50000}, {100000, 50000}, true, {0, 0}, {99, 50}},
    };
    for (const ClipCase& c : cases) {
        // The clipper changes its points in place, so it works on copies and the originals remain
        // for the messages.
        Pt p = c.p, q = c.q;
        const bool kept = ZuClipLine(c.clip, p, q);
        EXPECT_EQ(kept, c.kept) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
        if (!kept || !c.kept) continue;
        EXPECT_EQ(std::tie(p.x, p.y, q.x, q.y), std::tie(c.wantP.x, c.wantP.y, c.wantQ.x, c.wantQ.y))
            << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
    }
}

TEST(LineClipping, TheDoubleClipperKeepsFractionsAndRejectsDegenerateRectangles) {
    ZuVector2DT<double> p{-10, 10}, q{10, 3};
    ASSERT_TRUE(ZuClipLineF(0, 0, 99, 99, p, q));
    EXPECT_DOUBLE_EQ(p.x, 0);
    // The exact cut is 10 - 7 x 10 / 20 = 6.5, where the integer clipper gives 7 for the same
    // segment.
    EXPECT_DOUBLE_EQ(p.y, 6.5);
    EXPECT_DOUBLE_EQ(q.x, 10);

    p = {0, 0}, q = {10, 10};
    // The integer clipper keeps the point (5, 5) for this same rectangle and segment, so the two
    // must not be swapped for one another.
    EXPECT_FALSE(ZuClipLineF(5, 5, 5, 5, p, q));

    ZuBitmap b = Blank(10, 10);
    b.SetClipRect(ZuRect(2, 0, 2, 9));
    p = {0, 0}, q = {9, 9};
    EXPECT_FALSE(b.ClipLineF(p, q)) << "a one-pixel-wide clip takes no fractional line";
    b.ResetClip();
    p = {12, 4}, q = {-3, 4};
    ASSERT_TRUE(b.ClipLineF(p, q));
    // After ResetClip the limits are 0 to 9, and the ends come back ordered by x although the line
    // was given right to left.
    EXPECT_EQ(std::tie(p.x, p.y, q.x, q.y), std::make_tuple(0.0, 4.0, 9.0, 4.0));
}

// The tag is stored in BottomX, so a test can tell which record ended up where.
ZuPolygonEdge Edge(int x, int y, int tag = 0) { return {x, y, 0, 0, tag, 0, 1}; }

TEST(PolygonEdgeList, RemoveAtChecksTheIndexAndShrinksTheStorage) {
    ZuPolygonEdgeList l;
    for (int i = 0; i < 5; ++i) l.Append(Edge(i, 0, i));
    ASSERT_EQ(l.Capacity(), 8);
    // These are the nearest bad indices on either side: one below the first, and one equal to the
    // count.
    for (int bad : {-1, 5}) {
        try {
            l.RemoveAt(bad);
            ADD_FAILURE() << "no exception for index " << bad;
        } catch (const ZuException& e) {
            EXPECT_TRUE(e.Message() == "Index out of range.");
            EXPECT_TRUE(e.Title().IsEmpty());
            EXPECT_EQ(e.Code(), 0);
        }
        // A refused removal must leave both the records and the storage as they were.
        EXPECT_EQ(l.Count(), 5);
        EXPECT_EQ(l.Capacity(), 8);
    }
    l.RemoveAt(1);
    EXPECT_EQ(l.Count(), 4);
    // Reaching 4 records in a storage of 8 halves it. Going to 3 leaves it at 4, and going to 2
    // halves it again.
    EXPECT_EQ(l.Capacity(), 4);
    // The records behind the removed one move down and keep their order, so index 1 now holds tag
    // 2.
    EXPECT_EQ(l[1].BottomX, 2);
    l.RemoveAt(3);
    EXPECT_EQ(l.Capacity(), 4);
    l.RemoveAt(0);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Capacity(), 2);
    l.RemoveAt(0);
    l.RemoveAt(0);
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Capacity(), 0);
    // Removing the last record gives the storage back, so the data pointer must be null and not
    // merely unused.
    EXPECT_EQ(l.Data(), nullptr);
}

TEST(PolygonEdgeList, SortOrdersByYThenXAndSortByXKeepsTies) {
    for (int n : {1, 2, 7, 8, 9, 40}) {
        ZuPolygonEdgeList l;
        // X repeats every 5 records and Y every 4, so whole pairs repeat every 20 and the size of
        // 40 holds each pair twice.
        for (int i = 0; i < n; ++i) l.Append(Edge((i * 7) % 5, (i * 3) % 4, i));
        l.Sort(0, l.Count() - 1);
        for (int i = 1; i < n; ++i)
            EXPECT_TRUE(l[i - 1].Y < l[i].Y || (l[i - 1].Y == l[i].Y && l[i - 1].X <= l[i].X)) << n << " at " << i;
    }
    ZuPolygonEdgeList l;
    // Count is read before Append runs, so the tags are 0 to 4 in order of insertion.
    for (int x : {5, 3, 5, 1, 3}) l.Append(Edge(x, 0, l.Count()));
    l.SortByX();
    std::vector<int> tags;
    for (const ZuPolygonEdge& e : l) tags.push_back(e.BottomX);
    // The 1 has tag 3, the two 3s have tags 1 and 4, and the two 5s have tags 0 and 2. Equal keys
    // stay in the order in which they were added.
    EXPECT_EQ(tags, (std::vector<int>{3, 1, 4, 0, 2}));
}

struct FillCase {
    const char* name;
    std::vector<Pt> points;
    int row;                            // -1: the whole fill
    std::vector<std::pair<int, int>> spans; // inclusive x ranges of that row
    // A negative total leaves the pixel count unchecked.
    int total;
};

TEST(PolygonFill, FillsBoundariesInclusivelyByTheSpanRule) {
    // The triangle's rows hold 11, 10 and so on down to 1 pixels, 66 in all. In the notched shape
    // the first notch just touches row 10 and leaves no gap. The second is cut there at 40 + 20 x
    // 10 / 15 = 53.3 and 60 + 20 x 5 / 15 = 66.7, so the gap runs from 54 to 66.
    const std::vector<FillCase> cases = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, 3, {{0, 7}}, 66},
        {"rectangle", {{2, 2}, {5, 2}, {5, 4}, {2, 4}}, 4, {{2, 5}}, 12},
        {"vertex on the right boundary", {{57, 22}, {20, 55}, {41, 64}, {61, 51}}, 51, {{25, 62}}, -1},
        {"notches", {{0, 0}, {20, 10}, {40, 0}, {60, 15}, {80, 0}, {80, 20}, {0, 20}}, 10, {{0, 53}, {67, 80}}, -1},
        {"one vertex", {{4, 4}}, 4, {}, 0},
        {"horizontal only", {{1, 4}, {9, 4}}, 4, {}, 0},
        {"above the clip", {{0, -20}, {30, -20}, {10, -5}}, -1, {}, 0},
    };
    for (const FillCase& c : cases) {
        ZuBitmap b = Blank(100, 100);
        ZuDrawerToZuBitmap d(&b);
        ZuPointList pts;
        for (const Pt& p : c.points) pts.Append(p);
        d.FillPolygon(&pts, White, Op::Copy);
        Coverage got = Written(b);
        if (c.total >= 0) {
            EXPECT_EQ(static_cast<int>(got.size()), c.total) << c.name;
        }
        if (c.row < 0) continue;
        std::vector<std::pair<int, int>> spans;
        for (int x = 0; x < 100; ++x) {
            if (!got.count({x, c.row})) continue;
            // Neighbouring pixels extend the current run, and a gap starts a new one, so the runs
            // can be compared with the expected spans.
            if (!spans.empty() && spans.back().second == x - 1) spans.back().second = x;
            else spans.push_back({x, x});
        }
        EXPECT_EQ(spans, c.spans) << c.name << ", row " << c.row;
    }
}

TEST(PolygonFill, TriangleRowsAndTheTwoPointPolygon) {
    ZuBitmap b = Blank(100, 100);
    ZuDrawerToZuBitmap d(&b);
    ZuPointList tri = Points({{0, 0}, {10, 0}, {0, 10}});
    d.FillPolygon(&tri, White, Op::Copy);
    Coverage want;
    for (int y = 0; y <= 10; ++y)
        for (int x = 0; x <= 10 - y; ++x) want[{x, y}] = 255;
    EXPECT_EQ(Written(b), want);

    // The drawer keeps pointing at b, so the blank bitmap is assigned into it rather than made as
    // a new object.
    b = Blank(100, 100);
    ZuPointList two = Points({{0, 0}, {5, 10}});
    d.FillPolygon(&two, White, Op::Copy);
    want.clear();
    // The edge has x = y / 2, and halves are rounded down: row 5 lies at 2.5 and gets pixel 2.
    // Each row holds a single pixel.
    const int xs[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5};
    for (int y = 0; y <= 10; ++y) want[{xs[y], y}] = 255;
    EXPECT_EQ(Written(b), want);

    // Cut by the clip rectangle: only the clipped parts of the spans.
    b = Blank(100, 100);
    b.SetClipRect(ZuRect(3, 2, 50, 50));
    d.FillPolygon(&tri, White, Op::Copy);
    want.clear();
    // Row 7 is the last one left, with just x = 3. Row 8 would end at x = 2, outside the clip.
    for (int y = 2; y <= 7; ++y)
        for (int x = 3; x <= 10 - y; ++x) want[{x, y}] = 255;
    EXPECT_EQ(Written(b), want);
}

TEST(PolygonFill, SpanBlendsOfTheOwnModes) {
    ZuBitmap b(4, 4);
    ZuDrawerToZuBitmap d(&b);
    // With inclusive boundaries this square covers all 16 pixels of the bitmap, so the loop below
    // can expect the same value everywhere.
    ZuPointList square = Points({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
    struct Blend {
        ZuColor before, colour;
        Op op;
        ZuColor after;
    };
    // An opaque Alphablend of white over black gives 255 x 255 >> 8 = 254, not 255. AddAndOverflow
    // wraps each channel separately: 0x90 + 0x80 leaves 0x10 and 0x90 + 0x70 leaves 0, with no
    // carry into the next channel. Both modes keep the bitmap's alpha of 9, whereas Copy writes
    // the colour's own.
    const Blend blends[] = {
        {ZuColor(255, 255, 255, 9), ZuColor(0, 0, 0, 255), Op::Alphablend, ZuColor(0, 0, 0, 9)},
        {ZuColor(0, 0, 0, 9), ZuColor(255, 255, 255, 255), Op::Alphablend, ZuColor(254, 254, 254, 9)},
        {ZuColor(0x90, 0x90, 0x90, 9), ZuColor(0x80, 0x01, 0x70, 200), Op::AddAndOverflow,
         ZuColor(0x10, 0x91, 0x00, 9)},
        {ZuColor(1, 2, 3, 4), ZuColor(10, 20, 30, 40), Op::Copy, ZuColor(10, 20, 30, 40)},
    };
    for (const Blend& bl : blends) {
        // Refilled for each blend, so that no result builds on the one before.
        b.Fill(bl.before);
        d.FillPolygon(&square, bl.colour, bl.op);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(b.PixelAt(x, y).Value(), bl.after.Value()) << int(bl.op) << " at " << x << ", " << y;
    }
    b.Fill(ZuColor(1, 2, 3, 4));
    d.FillPolygon(&square, White, Op::None);
    EXPECT_EQ(b.PixelAt(1, 1).Value(), ZuColor(1, 2, 3, 4).Value());
}

} // namespace
