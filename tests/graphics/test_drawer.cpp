// The sub-drawer's shifting and forwarding, the default composite operations and the clip
// scope, seen through a recording parent.
#include "graphics/draw/ZuDrawer.h"
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "graphics/images/ZuAlphaMask.h"

#include "core/ZuException.h"
#include "core/ZuString.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Op = ZuColorOp;
// Alpha 255 is what appears as 255 in the recorded calls below.
const ZuColor Opaque(0, 0, 0, 255);

TEST(SubDrawer, SizeIsTheOverrideOrTheParentsLessTheOrigin) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 10, 20);
    EXPECT_EQ(sub.GetWidth(), 90);
    EXPECT_EQ(sub.GetHeight(), 30);
    // An explicit size replaces the subtraction: 40 by 7, not 90 by 30.
    ZuDrawer sized(&parent, 10, 20, 40, 7);
    EXPECT_EQ(sized.GetWidth(), 40);
    EXPECT_EQ(sized.GetHeight(), 7);
    // A chain of sub-drawers adds its origins.
    ZuDrawer inner(&sub, 5, 5);
    EXPECT_EQ(inner.GetWidth(), 85);
    EXPECT_EQ(inner.GetHeight(), 25);
}

TEST(SubDrawer, ClipRectangleIsMovedBothWays) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 10, 20);
    ZuRect r;
    // The parent's far corner (99, 49) less the origin (10, 20) is (89, 29). The near corner turns
    // negative, as the parent's area begins left of and above the sub-drawer.
    EXPECT_EQ(*sub.GetClipRect(&r), ZuRect(-10, -20, 89, 29));
    ZuRect set(0, 0, 5, 5);
    sub.SetClipRect(&set);
    // Setting goes the other way and adds the origin, so a rectangle read from the sub-drawer can
    // be set again without drifting.
    EXPECT_EQ(parent.clip_, ZuRect(10, 20, 15, 25));
}

TEST(SubDrawer, ShiftsPositionsButNotSourcesRadiiOrSizes) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 10, 20);
    ZuBitmap source(4, 4);
    ZuAlphaMask mask;
    ZuVector2DT<int> p{1, 2};
    ZuColor c;
    // The arguments are distinct small numbers, so a wrongly shifted one can be told from the
    // record: destination 0,1,2,3 must arrive as 10,21,12,23, while source corners such as 7,8
    // stay. In the calls that take an operation, other than SetPixel, the closing number is that
    // operation: Copy is 3, Modulate 2, Invert 6 and Add 7.
    sub.BitBlt(0, 1, 2, 3, source, 7, 8, Opaque, Op::Copy);
    sub.StretchBlt(0, 1, 2, 3, source, 4, 5, 6, 7, Opaque, Op::Modulate);
    sub.DrawAlphaMask(0, 1, 2, 3, mask, 7, 8, Opaque, Op::Add);
    sub.Rectangle(0, 1, 2, 3, Opaque, Op::Invert);
    sub.FillRectangle(0, 1, 2, 3, Opaque, Op::Copy);
    // The colours differ in red alone, and the record shows them as 1,2, followed by the axis and
    // the operation.
    sub.FillRectangleGradient(0, 1, 2, 3, ZuColor(0, 0, 1, 0), ZuColor(0, 0, 2, 0), 1, Op::Add);
    sub.RoundRectangle(0, 1, 2, 3, 9, Opaque, Op::Copy);
    sub.Circle(5, 6, 9, Opaque, Op::Copy);
    sub.MoveTo(&p);
    sub.LineTo(&p, Opaque, Op::Copy);
    sub.GetPixel(c, &p);
    sub.SetPixel(&p, Opaque);
    EXPECT_EQ(parent.calls, (Calls{"BitBlt 10,21,12,23,7,8,255,3", "StretchBlt 10,21,12,23,4,5,6,7,255,2",
                                   "DrawAlphaMask 10,21,12,23,7,8,7", "Rectangle 10,21,12,23,255,6",
                                   "FillRectangle 10,21,12,23,255,3", "FillRectangleGradient 10,21,12,23,1,2,1,7",
                                   "RoundRectangle 10,21,12,23,9,3", "Circle 15,26,9,3", "MoveTo 11,22",
                                   "LineTo 11,22,3", "GetPixel 11,22", "SetPixel 11,22,255"}));
    // The parent's answer comes back through the caller's reference.
    EXPECT_EQ(c, ZuColor(1, 2, 3, 4));
    EXPECT_EQ(p.x, 1); // the caller's point is left alone
}

TEST(SubDrawer, TextIsAlwaysAlphaBlended) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 10, 20);
    // Whatever operation is asked for, the parent gets 1, Alphablend. The 16 before it is the
    // flags value 0x10, passed on as it is.
    for (Op op : {Op::Copy, Op::AddAndOverflow, Op::None})
        sub.AlignedTextOut(nullptr, 0, 0, 9, 9, ZuString("text"), 0x10, Opaque, op);
    EXPECT_EQ(parent.calls,
              (Calls{"AlignedTextOut 10,20,19,29,16,1", "AlignedTextOut 10,20,19,29,16,1", "AlignedTextOut 10,20,19,29,16,1"}));
}

TEST(SubDrawer, PointListsAreCopiedOnlyWhenMoved) {
    RecordingDrawer parent(100, 50);
    ZuPointList points;
    points.Append({1, 2});
    points.Append({3, 4});
    ZuDrawer still(&parent, 0, 0);
    still.PolyLine(&points, Opaque, Op::Copy);
    // With a zero origin the parent sees the caller's own list, at the same address.
    EXPECT_EQ(parent.lastPoints, &points);

    ZuDrawer moved(&parent, 10, 20);
    moved.PolyLine(&points, Opaque, Op::Copy);
    // The address is compared but not followed: the shifted list need not outlive the call, so the
    // points are read from the recorder's lastPointValues.
    EXPECT_NE(parent.lastPoints, &points);
    // Stops the test here if the count is wrong, before the indexing below.
    ASSERT_EQ(parent.lastPointValues.Count(), 2);
    EXPECT_EQ(parent.lastPointValues[0].x, 11);
    EXPECT_EQ(parent.lastPointValues[1].y, 24);
    EXPECT_EQ(points[0].x, 1);
    EXPECT_EQ(points[1].y, 4);
}

TEST(SubDrawer, StateAndStyleQueriesPassUnchanged) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 10, 20);
    ZuDrawer subsub(&sub, 1, 1);
    // Travels through two levels to the parent, and the query comes back the same way.
    subsub.SetState(9);
    uint8_t s = 0;
    EXPECT_EQ(subsub.GetState(s), 9);
    EXPECT_EQ(parent.state, 9);
    // Without a parent the queries answer nothing and the drawing slots draw nothing.
    ZuDrawer orphan;
    ZuColor c(1, 1, 1, 1);
    EXPECT_EQ(orphan.GetStdFont(-1), nullptr);
    // Without a parent to ask, the given colour comes back as it was.
    EXPECT_EQ(orphan.GetStateColor(c, 3), ZuColor(1, 1, 1, 1));
    orphan.FillRectangle(0, 0, 5, 5, Opaque, Op::Copy);
}

// The tiles of the default PatBlt: every tile from the source's corner, the last column and
// row cut by the rectangle.
TEST(DrawerDefaults, PatBltTilesFromTheTopLeft) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 0, 0);
    ZuBitmap source(8, 8);
    // Corners are inclusive, so source 2 to 4 is 3 pixels wide and tiles start at 0, 3, 6 and 9.
    // The last column has room for one pixel (9 to 9), as has the second row (3 to 3). That makes
    // 4 x 2 = 8 blits, row by row.
    sub.PatBlt(0, 0, 9, 3, source, 2, 2, 4, 4, Opaque, Op::Alphablend);
    EXPECT_EQ(parent.calls, (Calls{"BitBlt 0,0,2,2,2,2,255,1", "BitBlt 3,0,5,2,2,2,255,1", "BitBlt 6,0,8,2,2,2,255,1",
                                   "BitBlt 9,0,9,2,2,2,255,1", "BitBlt 0,3,2,3,2,2,255,1", "BitBlt 3,3,5,3,2,2,255,1",
                                   "BitBlt 6,3,8,3,2,2,255,1", "BitBlt 9,3,9,3,2,2,255,1"}));
}

TEST(DrawerDefaults, OneAxisStretchesBandTheOtherAxis) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 0, 0);
    ZuBitmap source(8, 8);
    // Stretches x and repeats y: source rows 2 to 4 make bands 3 high, at 0, 3 and 6. The last
    // band has one row left, so its source is cut to row 2 as well; otherwise three rows would be
    // squeezed into one.
    sub.StretchBltH(0, 0, 20, 6, source, 1, 2, 5, 4, Opaque, Op::Copy);
    EXPECT_EQ(parent.calls, (Calls{"StretchBlt 0,0,20,2,1,2,5,4,255,3", "StretchBlt 0,3,20,5,1,2,5,4,255,3",
                                   "StretchBlt 0,6,20,6,1,2,5,2,255,3"}));
    parent.calls.clear();
    // The same with the axes exchanged: source columns 1 to 2 make bands 2 wide, and the last,
    // column 4, takes source column 1 alone.
    sub.StretchBltV(0, 0, 4, 9, source, 1, 2, 2, 6, Opaque, Op::Copy);
    EXPECT_EQ(parent.calls, (Calls{"StretchBlt 0,0,1,9,1,2,2,6,255,3", "StretchBlt 2,0,3,9,1,2,2,6,255,3",
                                   "StretchBlt 4,0,4,9,1,2,1,6,255,3"}));
}

// An empty source rectangle has no tile and no band: these returned to the same spot before.
TEST(DrawerDefaults, EmptySourceRectanglesDrawNothing) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 0, 0);
    ZuBitmap source(8, 8), empty;
    struct Case {
        int sx1, sy1, sx2, sy2;
    };
    // With inclusive corners, 3 to 2 is 2 - 3 + 1 = 0 wide and 5 to 0 is -4: a loop stepping by
    // such a size would not advance. PatBlt tiles both axes and gets every case; the stretches
    // band one axis each and get the cases where that axis is inverted.
    for (Case s : {Case{3, 0, 2, 4}, Case{0, 3, 4, 2}, Case{5, 5, 0, 0}}) {
        sub.PatBlt(0, 0, 9, 9, source, s.sx1, s.sy1, s.sx2, s.sy2, Opaque, Op::Copy);
        if (s.sy2 < s.sy1) sub.StretchBltH(0, 0, 9, 9, source, s.sx1, s.sy1, s.sx2, s.sy2, Opaque, Op::Copy);
        if (s.sx2 < s.sx1) sub.StretchBltV(0, 0, 9, 9, source, s.sx1, s.sy1, s.sx2, s.sy2, Opaque, Op::Copy);
    }
    // Here the source rectangle is sound but the bitmap has no pixels, which must also draw
    // nothing.
    sub.PatBlt(0, 0, 9, 9, empty, 0, 0, 2, 2, Opaque, Op::Copy);
    sub.StretchBltH(0, 0, 9, 9, empty, 0, 0, 2, 2, Opaque, Op::Copy);
    EXPECT_TRUE(parent.calls.empty());
}

TEST(DrawerDefaults, BitmapFittedPlacesAndScales) {
    struct Case {
        ZuRect s;
        int flags;
        std::string call;
    };
    const ZuRect target(0, 0, 100, 50);
    // Sizes here are differences of corners, so {0, 0, 10, 10} is 10 wide. With flags 0 it is
    // centred at (100 - 10) / 2 = 45 and (50 - 10) / 2 = 20 and not enlarged. A larger source
    // shrinks in proportion: 400 x 100 becomes 100 x 25, placed at y = 25 / 2 = 12. Flag 4 fills
    // the width, 0x20 the height. An unchanged size goes out as BitBlt, a changed one as
    // StretchBlt, and a source of width 0 as nothing.
    for (const Case& c : {Case{{0, 0, 10, 10}, 0, "BitBlt 45,20,55,30,0,0,255,1"},
                          Case{{0, 0, 10, 10}, 4, "StretchBlt 0,20,100,30,0,0,10,10,255,1"},
                          Case{{0, 0, 200, 100}, 0, "StretchBlt 0,0,100,50,0,0,200,100,255,1"},
                          Case{{0, 0, 10, 10}, 1 | 8, "BitBlt 0,0,10,10,0,0,255,1"},
                          Case{{0, 0, 10, 10}, 2 | 0x10, "BitBlt 90,40,100,50,0,0,255,1"},
                          Case{{0, 0, 10, 10}, 0x20, "StretchBlt 45,0,55,50,0,0,10,10,255,1"},
                          Case{{0, 0, 400, 100}, 0, "StretchBlt 0,12,100,37,0,0,400,100,255,1"},
                          Case{{2, 2, 2, 9}, 0, ""}}) {
        RecordingDrawer parent(200, 200);
        ZuDrawer sub(&parent, 0, 0);
        ZuBitmap source(8, 8);
        sub.DrawBitmapFitted(&target, source, &c.s, c.flags, Opaque, Op::Alphablend);
        EXPECT_EQ(parent.calls, c.call.empty() ? Calls{} : Calls{c.call}) << c.flags;
    }
}

TEST(DrawerDefaults, MirroredGradientMeetsInTheMiddle) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 0, 0);
    ZuColor a(0, 0, 1, 0), b(0, 0, 2, 0);
    // Axis 2 splits the rows 0 to 9 into 0 to 4 and 5 to 9, with the colours swapped in the second
    // half. The halves share no row, which under Alphablend would be blended twice.
    sub.FillRectangleGradientMirrored(0, 0, 5, 9, a, b, 2, Op::Alphablend);
    sub.FillRectangleGradientMirrored(0, 0, 5, 9, a, b, 1, Op::Copy);
    EXPECT_EQ(parent.calls, (Calls{"FillRectangleGradient 0,0,5,4,1,2,2,1", "FillRectangleGradient 0,5,5,9,2,1,2,1",
                                   "FillRectangleGradient 0,0,2,9,1,2,1,3", "FillRectangleGradient 3,0,5,9,2,1,1,3"}));
}

TEST(DrawerDefaults, FramedRectangleOrdersCornersAndFillsFaintly) {
    RecordingDrawer parent(100, 50);
    ZuDrawer sub(&parent, 0, 0);
    // The corners arrive reversed, (9, 8) before (1, 2), and must be put in order before either
    // call.
    sub.FillFramedRectangle(9, 8, 1, 2, 6);
    // Alpha ((200 + 1) x 50) >> 8 = 39 for the fill, opaque for the outline.
    EXPECT_EQ(parent.calls, (Calls{"GetStateColor 6", "FillRectangle 1,2,9,8,39,1", "Rectangle 1,2,9,8,255,1"}));
}

TEST(DrawerClip, ScopesNarrowAndRestoreOnThrow) {
    ZuBitmap bitmap(20, 10);
    bitmap.Fill(ZuColor(0, 0, 0, 0));
    ZuDrawerToZuBitmap drawer(&bitmap);
    {
        // Each scope puts back the clip it found, so scopes have to close in the reverse order of
        // opening, as nested blocks do.
        ZuDrawerClip outer(drawer, ZuRect(2, 2, 15, 8));
        {
            // Nothing is common to this rectangle and the outer clip. The empty result must block
            // drawing, and not be taken for having no clip: the fill below covers the whole bitmap
            // and may change none of its 20 x 10 pixels.
            ZuDrawerClip inner(drawer, ZuRect(40, 40, 50, 50), true);
            ZuRect r;
            EXPECT_TRUE(drawer.GetClipRect(&r)->IsEmpty());
            drawer.FillRectangle(0, 0, 19, 9, ZuColor(1, 1, 1, 255), Op::Copy);
            for (int i = 0; i < 200; ++i) EXPECT_EQ(bitmap.Pixels()[i].Value(), 0u);
        }
        EXPECT_EQ(bitmap.GetClipRect(), ZuRect(2, 2, 15, 8));
        // The clip is restored by the scope's destructor while the exception unwinds the block.
        // The check inside proves that it had been narrowed first.
        EXPECT_THROW(
            {
                ZuDrawerClip narrowed(drawer, ZuRect(4, 4, 6, 6), true);
                EXPECT_EQ(bitmap.GetClipRect(), ZuRect(4, 4, 6, 6));
                throw std::runtime_error("paint failed");
            },
            std::runtime_error);
        EXPECT_EQ(bitmap.GetClipRect(), ZuRect(2, 2, 15, 8));
    }
    EXPECT_EQ(bitmap.GetClipRect(), ZuRect(0, 0, 19, 9));
}

} // namespace
