/*
 * Checks a scroll bar's integer model (range, page, position), the thumb pixels derived from it,
 * and the mouse, wheel, key, XML and saved-state paths that change it. ComputeThumb stores the
 * thumb's ends in the bar, so the tests call it again after a change of position, before they aim
 * at the thumb. Mouse events are built in window coordinates, while GetCursorAt takes points
 * relative to the bar. Changes counts the notifications since the previous call, so each
 * expectation covers only the steps just before it.
 */
#include "ZuStringTestSupport.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ZuGuiTest;

namespace {

class ScrollBarTest : public WidgetGui {
protected:
    // A free bar at (10, 20) of the window's client area.
    ZuScrollBar* MakeBar(int32_t orientation, int32_t length, int32_t min, int32_t max, int32_t page,
                         int32_t increase = 1) {
        auto* bar = new ZuScrollBar(window.get(), ZuString("bar"), orientation, min, max, min, page, increase);
        bar->posx = 10;
        bar->posy = 20;
        bar->sizex = orientation == ZuScrollBar::Horizontal ? length : 16;
        bar->sizey = orientation == ZuScrollBar::Horizontal ? 16 : length;
        Listen(bar);
        Open();
        return bar;
    }
    // A point along the bar, in window coordinates.
    static ZuSystemEvent At(ZuScrollBar* bar, int32_t kind, int32_t along) {
        return bar->IsHorizontal() ? Mouse(kind, X(bar, along), Y(bar, 8)) : Mouse(kind, X(bar, 8), Y(bar, along));
    }
};

TEST_F(ScrollBarTest, RangePageAndPositionAreClamped) {
    ZuScrollBar bar(window.get(), ZuString("b"), ZuScrollBar::Horizontal, 0, 100, 0, 10, 1);
    Listen(&bar);
    // The first four values go into SetRange, the others are what the bar must make of them. All
    // rows run on one bar, so each also shows that nothing of the previous range survives.
    struct Case {
        int32_t min, max, position, page;
        int32_t wantPosition, wantPage;
        bool enabled;
    };
    // The last row spans every 32-bit value: the number of values, 2^32, does not fit an int32_t,
    // so it cannot be computed in that type. The last page there starts at 2147483647 - 1000 + 1 =
    // 2147482648.
    const Case cases[] = {
        {0, 100, 95, 10, 91, 10, true},   // the last page starts at max - page + 1
        {0, 9, 0, 10, 0, 10, false},      // the page covers the whole range
        {0, 9, 5, 50, 0, 10, false},      // page cut to the range
        {10, 20, 3, 2, 10, 2, true},      // below min
        {5, 4, 7, 3, 5, 0, false},        // an empty range: min wins, no page
        {-2147483647 - 1, 2147483647, 2147483647, 1000, 2147482648, 1000, true},
    };
    for (const Case& c : cases) {
        bar.SetRange(c.min, c.max, c.position, c.page, false);
        EXPECT_EQ(bar.position, c.wantPosition) << c.min << ".." << c.max;
        EXPECT_EQ(bar.page, c.wantPage) << c.min << ".." << c.max;
        EXPECT_EQ(bar.IsEnabled(), c.enabled) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Changes(&bar), 0) << "without notify nothing is posted";

    bar.SetRange(0, 100, 0, 10, false);
    bar.SetPosition(-5, true);
    EXPECT_EQ(Changes(&bar), 0) << "already at min: no change";
    bar.SetPosition(500, true);
    EXPECT_EQ(bar.position, 91);
    EXPECT_EQ(Changes(&bar), 1);
    // End goes to the last page start, 91, and PageUp takes one page of 10 off. Home returns to 0,
    // and LineUp from there must stop at min instead of reaching -1.
    bar.End(false);
    bar.PageUp(false);
    EXPECT_EQ(bar.position, 81);
    bar.Home(false);
    bar.LineUp(false);
    EXPECT_EQ(bar.position, 0);

    // The range is already 0..100 and the position 0, so only the page changes, from 10 to 100;
    // the reset still posts one change.
    bar.ResetAndDisable(true);
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 100);
    EXPECT_EQ(bar.page, 100);
    EXPECT_FALSE(bar.IsEnabled());
    EXPECT_EQ(Changes(&bar), 1);
}

TEST_F(ScrollBarTest, ThumbFollowsPositionAndMinimalLength) {
    ZuScrollBar bar(window.get(), ZuString("b"), ZuScrollBar::Horizontal, 0, 99, 0, 10, 1);
    bar.sizex = 100;
    struct Case {
        int32_t min, max, position, page, arrow, minimal;
        int32_t start, end;
    };
    // Position 90 of 100 values starts the thumb at 10 + 90 * 80 / 100 = 82, and the page's 8 px
    // end it at 90. Both end pixels belong to the thumb, hence a length of 9, and 10..39 for 30
    // px. The row with max below min has no values to divide by.
    const Case cases[] = {
        {0, 99, 0, 10, 10, 10, 10, 19},    // the track is 80 px: 10 % of it, widened to 10 px
        {0, 99, 0, 10, 10, 0, 10, 18},     // e - s + 1 = 9 px
        {0, 99, 90, 10, 10, 0, 82, 90},    // the last page ends at the track's end
        {0, 99, 0, 10, 10, 30, 10, 39},    // widened around its centre, pushed back to the start
        {0, 99, 90, 10, 10, 30, 61, 90},   // and back from the end
        {5, 4, 5, 0, 10, 0, 10, 90},       // no range: the whole track
    };
    for (const Case& c : cases) {
        bar.SetRange(c.min, c.max, c.position, c.page, false);
        bar.ComputeThumb(c.arrow, c.minimal);
        EXPECT_EQ(bar.thumbStart, c.start) << c.position << " h " << c.minimal;
        EXPECT_EQ(bar.thumbEnd, c.end) << c.position << " h " << c.minimal;
    }
}

TEST_F(ScrollBarTest, ArrowsTrackAndThumbDrag) {
    // The range holds 100 values but begins at 50, so a mapping that forgets to add min shows up
    // at once. One of the 80 track pixels stands for 1.25 values.
    ZuScrollBar* bar = MakeBar(ZuScrollBar::Horizontal, 100, 50, 149, 10, 1);
    bar->ComputeThumb(WidgetStyle::kArrow, 6);
    ASSERT_EQ(bar->thumbStart, 10);

    // One click on the right arrow: the press and the release each step.
    Send(At(bar, ZuSystemEvent::LeftPress, 95));
    Send(At(bar, ZuSystemEvent::LeftRelease, 95));
    EXPECT_EQ(bar->position, 52);
    EXPECT_EQ(Changes(bar), 2);
    Send(At(bar, ZuSystemEvent::LeftPress, 3));
    Send(At(bar, ZuSystemEvent::LeftRelease, 3));
    EXPECT_EQ(bar->position, 50);

    // The track after the thumb pages down.
    bar->ComputeThumb(WidgetStyle::kArrow, 6);
    Send(At(bar, ZuSystemEvent::LeftPress, 60));
    EXPECT_EQ(bar->position, 60);
    Send(At(bar, ZuSystemEvent::LeftRelease, 60));
    EXPECT_EQ(bar->position, 70);
    bar->SetPosition(50, false);

    // Grab the thumb at its middle, drag: the thumb stays under the pointer.
    bar->ComputeThumb(WidgetStyle::kArrow, 6);
    // The grab offset is taken off every pointer position of the drag. For the move to 54: 54 - 4
    // - 10 = 40 px into the track, 40 * 100 / 80 = 50 values, and adding min gives 100.
    const int32_t grab = 4;
    Send(At(bar, ZuSystemEvent::LeftPress, bar->thumbStart + grab));
    EXPECT_TRUE(bar->dragging);
    // x = 50 lies on the bare track, where the cursor is otherwise Arrow; a running drag goes
    // before the place.
    EXPECT_EQ(bar->GetCursorAt(WidgetStyle::kArrow, 50, 5), ZuStdCursor::Move) << "while dragging";
    Send(At(bar, ZuSystemEvent::Move, 10 + grab + 40));
    EXPECT_EQ(bar->position, 100) << "half the track: half the range";
    Send(At(bar, ZuSystemEvent::Move, 10 + grab));
    EXPECT_EQ(bar->position, 50) << "the track's start is min";
    Send(At(bar, ZuSystemEvent::LeftRelease, 10 + grab));
    EXPECT_FALSE(bar->dragging);
    // -1 means nothing is held, because 0 is a valid grab at the thumb's first pixel.
    EXPECT_EQ(bar->grabOffset, -1);

    // Cursors by place: arrows link, track arrow, thumb move.
    bar->ComputeThumb(WidgetStyle::kArrow, 6);
    EXPECT_EQ(bar->GetCursorAt(WidgetStyle::kArrow, 2, 5), ZuStdCursor::Link);
    EXPECT_EQ(bar->GetCursorAt(WidgetStyle::kArrow, 95, 5), ZuStdCursor::Link);
    EXPECT_EQ(bar->GetCursorAt(WidgetStyle::kArrow, 60, 5), ZuStdCursor::Arrow);
    EXPECT_EQ(bar->GetCursorAt(WidgetStyle::kArrow, bar->thumbStart + 1, 5), ZuStdCursor::Move);
    ZuCursor* custom = nullptr;
    EXPECT_EQ(bar->GetCursor(60, 5, custom), ZuStdCursor::Arrow) << "asked through the style";
}

TEST_F(ScrollBarTest, DragOverTheWholeZoomerRangeDoesNotOverflow) {
    // Pixels times values leaves 32 bits here: 280 track pixels times 0x3FFFFFFF is about 3 *
    // 10^11. A page of 1000 is far less than one pixel, so the thumb has its minimal length.
    const int32_t k = 0x3FFFFFFF;
    ZuScrollBar* bar = MakeBar(ZuScrollBar::Vertical, 300, 0, k, 1000);
    bar->ComputeThumb(WidgetStyle::kArrow, 6);
    Send(At(bar, ZuSystemEvent::LeftPress, bar->thumbStart + 2));
    for (int32_t p = 10; p <= 300; p += 29) {
        Send(At(bar, ZuSystemEvent::Move, p));
        EXPECT_GE(bar->position, 0) << p;
        EXPECT_LE(bar->position, k - 1000 + 1) << p;
    }
    Send(At(bar, ZuSystemEvent::Move, 299));
    EXPECT_EQ(bar->position, k - 1000 + 1) << "the end of the track reaches the last page";
    Send(At(bar, ZuSystemEvent::LeftRelease, 299));

    // A bar no longer than its two arrows has no track to drag along.
    bar->SetPosition(0, false);
    // Two arrows of 10 px leave a track of 0 px, which the drag must not divide by. Thumb and drag
    // state are written by hand, as there is no real thumb to press.
    bar->sizey = 20;
    bar->thumbStart = 8;
    bar->thumbEnd = 12;
    bar->dragging = true;
    bar->grabOffset = 0;
    bar->SetFlag(ZuControlFlag::LeftPressed, true);
    Send(At(bar, ZuSystemEvent::Move, 10));
    EXPECT_EQ(bar->position, 0);
}

TEST_F(ScrollBarTest, WheelAndKeys) {
    ZuScrollBar* bar = MakeBar(ZuScrollBar::Horizontal, 100, 0, 1000, 10, 3);
    bar->SetPosition(500, false);
    struct Case {
        int32_t delta, horizontal, vertical;
    };
    // Whole and partial notches: k = d / 120 from one notch on, else the sign.
    const Case cases[] = {{120, 503, 497}, {-240, 494, 506}, {60, 503, 497}, {-1, 497, 503}, {180, 505, 495}, {0, 500, 500}};
    ZuScrollBar vertical(window.get(), ZuString("v"), ZuScrollBar::Vertical, 0, 1000, 500, 10, 3);
    for (const Case& c : cases) {
        bar->SetPosition(500, false);
        vertical.SetPosition(500, false);
        ZuSystemEvent e = Mouse(ZuSystemEvent::Wheel, 0, 0);
        // The step is k * increase, added on the horizontal bar and taken off on the vertical one.
        // For 180, k = 1.5 and the step of 4.5 is rounded to 5 before use, giving 505 and 495; -1
        // counts as a whole notch.
        e.wheelDelta = c.delta;
        EXPECT_TRUE(bar->OnEvent(e));
        ZuSystemEvent f = e;
        vertical.OnEvent(f);
        EXPECT_EQ(bar->position, c.horizontal) << c.delta;
        EXPECT_EQ(vertical.position, c.vertical) << c.delta;
    }

    bar->SetPosition(500, false);
    Changes(bar);
    struct KeyCase {
        int32_t code, position;
    };
    // Each key starts where the one before left the bar, so the order of the rows matters. 0x23
    // reaches 1000 - 10 + 1 = 991.
    const KeyCase keys[] = {{0x25, 503}, {0x28, 506}, {0x27, 503}, {0x26, 500}, {0x21, 490},
                            {0x22, 500}, {0x23, 991}, {0x24, 0}};
    for (const KeyCase& c : keys) {
        ZuSystemEvent down = Key(ZuSystemEvent::KeyPressed, c.code);
        ZuSystemEvent up = Key(ZuSystemEvent::KeyReleased, c.code);
        // Both halves of a key stroke are handled, but together they move the bar once, unlike a
        // click on an arrow.
        EXPECT_TRUE(bar->OnEvent(down));
        EXPECT_TRUE(bar->OnEvent(up));
        EXPECT_EQ(bar->position, c.position) << std::hex << c.code;
    }
    EXPECT_EQ(Changes(bar), 8);
}

TEST_F(ScrollBarTest, XmlAndStateRoundTrip) {
    ZuXMLItem xml(ZuString("panel"), nullptr);
    ZuXMLItem* e = xml.AppendChild(new ZuXMLItem(ZuString("scrollbar"), nullptr));
    e->SetAttribute(ZuString("id"), ZuString("sb"));
    e->SetAttribute(ZuString("vertical"), ZuString("0"));
    e->SetAttribute(ZuString("mmin"), ZuString("5"));
    e->SetAttribute(ZuString("mmax"), ZuString("500"));
    e->SetAttribute(ZuString("pagesize"), ZuString("50"));
    e->SetAttribute(ZuString("increase"), ZuString("7"));
    e->SetAttribute(ZuString("position"), ZuString("40"));
    ZuControl::ZuXmlLoader::LoadChildren(window.get(), &xml, false);
    ASSERT_EQ(window->ChildCount(), 1);
    auto* bar = dynamic_cast<ZuScrollBar*>(window->Child(0));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsHorizontal());
    EXPECT_EQ(bar->min, 5);
    EXPECT_EQ(bar->max, 500);
    EXPECT_EQ(bar->page, 50);
    EXPECT_EQ(bar->increase, 7);
    EXPECT_EQ(bar->position, 40);
    ZuScrollBar plain(window.get(), ZuString("p"));
    EXPECT_FALSE(plain.IsHorizontal()) << "the XML form is vertical";

    ZuXMLItem saved(ZuString("sb"), nullptr);
    EXPECT_TRUE(bar->SaveState(&saved));
    EXPECT_EQ(ZuTest::Utf8(saved.GetAttributeOrEmpty(ZuString("pos"))), "40");
    // Position 40 does not fit this bar's own range of 0..10, so LoadState must have the new range
    // in force before it clamps the position.
    ZuScrollBar other(window.get(), ZuString("o"), ZuScrollBar::Horizontal, 0, 10, 0, 1, 1);
    other.LoadState(&saved);
    EXPECT_EQ(other.min, 5);
    EXPECT_EQ(other.max, 500);
    EXPECT_EQ(other.position, 40);
    EXPECT_EQ(other.page, 50);
    // Missing keys keep the current values; the range is clamped on load.
    ZuXMLItem partial(ZuString("sb"), nullptr);
    // Only pos is given, so it is clamped against the kept range and page: 500 - 50 + 1 = 451.
    partial.SetAttributeInt(ZuString("pos"), 1000);
    other.LoadState(&partial);
    EXPECT_EQ(other.position, 451);
    EXPECT_EQ(other.max, 500);
}

} // namespace
