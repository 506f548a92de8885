// Showing, hiding and re-laying out controls and windows, and what invalidation reaches.

#include "support/GuiTestDoubles.h"

#include "gui/layouts/ZuLayoutClient.h"

using namespace ZuGuiTest;

namespace {

// Holds a window with three children of 40 by 10, stacked in a column in the order a, b, c3. Test
// bodies start after the first layout with an empty log, so each count covers only what the test
// itself does.
class Visibility : public GuiFixture {
protected:
    // A window with a column of three controls, laid out.
    Visibility() {
        window.sizex = 100;
        window.sizey = 100;
        windowSystem.OpenNativeWindow(&window);
        auto* column = new ZuLayoutVertical(&window);
        // The loop walks the addresses of the three member pointers, so assigning through c fills
        // in a, b and c3 themselves. The third control is named "c" in the log.
        for (ZuControl** c : {&a, &b, &c3}) {
            *c = new ZuControl(&window, ZuString(c == &a ? "a" : c == &b ? "b" : "c"));
            (*c)->sizex = 40;
            (*c)->sizey = 10;
            (*c)->layoutRatioX = (*c)->layoutRatioY = 0;
            (*c)->SetFlag(ZuControlFlag::AutoSize, false);
            column->Add(*c);
        }
        // This first layout also centres the window, which a later test reads back. Clearing the
        // log has to come after it, or its entries would be counted by the tests.
        window.PerformLayout();
        log.Clear();
    }
    ZuControl window{nullptr, ZuString("window")};
    ZuControl* a = nullptr;
    ZuControl* b = nullptr;
    ZuControl* c3 = nullptr;
};

} // namespace

TEST_F(Visibility, RelayoutOfAChildMovesNoSiblingAndHidingOneRelaysOutTheParent) {
    ASSERT_TRUE(window.GetFlag(ZuControlFlag::LaidOut));
    // Positions are compared relative to a, so the test does not depend on where the window's
    // client area begins.
    const int32_t top = a->posy;
    EXPECT_EQ(b->posy, top + 10);
    EXPECT_EQ(c3->posy, top + 20);
    EXPECT_EQ(b->windowOriginY, top + 10);
    // Rectangles include their last pixel: a control of 40 by 10 shows 0..39 by 0..9.
    EXPECT_EQ(b->visibleRect, ZuRect(0, 0, 39, 9));

    // Only a takes the new height here, and b stays at top + 10 although a now reaches to top +
    // 29. The new height counts for the siblings when hiding b arranges the column again: c3 then
    // follows a directly at top + 30.
    a->sizey = 30;
    a->Relayout();
    EXPECT_EQ(b->posy, top + 10) << "the parent is not arranged again";
    EXPECT_EQ(log.Count("Invalidate(a)"), 1);

    b->SetVisible(false);
    EXPECT_EQ(c3->posy, top + 30) << "the parent was re-laid out around the hidden control";
    EXPECT_EQ(log.Count("ReleaseBackBuffer(b)"), 1);
    EXPECT_EQ(log.Count("Invalidate(window)"), 1);

    log.Clear();
    b->SetVisible(false);
    EXPECT_TRUE(log.Entries().empty()) << "the same visibility changes nothing";
    window.SetSize(window.sizex, window.sizey);
    EXPECT_TRUE(log.Entries().empty()) << "the current size on a root changes nothing";
    window.SetSize(window.sizex + 10, window.sizey);
    EXPECT_EQ(log.Count("SetSize(window)"), 1);
    EXPECT_EQ(log.Count("OnLayoutDone(window)"), 1);
}

TEST_F(Visibility, HidingTheFocusedControlMovesTheFocusAlongTheRing) {
    b->SetFocus();
    ASSERT_EQ(window.focusedControl, b);
    // The focus goes forward to c3, not back to a. Once c3 is disabled too, the search wraps round
    // to the window, which comes before its children in the ring.
    b->SetVisible(false);
    EXPECT_EQ(window.focusedControl, c3);
    c3->SetEnabled(false);
    EXPECT_EQ(window.focusedControl, &window) << "the ring wraps to the first focusable control";
}

TEST_F(Visibility, InvalidationOutsideTheVisibleRectangleOrUnderAnInvisibleParentDoesNothing) {
    // The visible rectangle of b ends at x = 39, so a rectangle starting at 50 misses it entirely.
    b->InvalidateRect(ZuRect(50, 0, 60, 5));
    EXPECT_TRUE(log.Entries().empty());
    // This one overlaps, and only the overlap is kept: -5..3 is cut to 0..3 in both directions.
    b->InvalidateRect(ZuRect(-5, -5, 3, 3));
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"Invalidate(b)", "InvalidateWindowRect(b)"}));
    EXPECT_EQ(b->invalidRect, ZuRect(0, 0, 3, 3));

    auto* inner = new ZuControl(b, ZuString("inner"));
    inner->sizex = inner->sizey = 4;
    b->SetFlag(ZuControlFlag::Visible, false);
    log.Clear();
    inner->Invalidate();
    EXPECT_TRUE(log.Entries().empty()) << "a child of an invisible parent is not showing";
    // The marks are set by hand because Invalidate has just refused to set them. They stand for an
    // invalidation left over from before the parent became invisible, and the paint pass must
    // clear them even in a branch it does not show.
    inner->invalidRect = ZuRect(0, 0, 3, 3);
    inner->invalidMark = inner->paintMark = true;
    window.CollectPaintRegion(nullptr);
    EXPECT_TRUE(inner->invalidRect.IsEmpty()) << "reset by the next paint";
    EXPECT_FALSE(inner->invalidMark);
    EXPECT_FALSE(inner->paintMark);
    EXPECT_TRUE(b->invalidRect.IsEmpty());
}

TEST_F(Visibility, AnOwnedWindowHiddenWithItsOwnerComesBackAndAClosedOneStaysClosed) {
    // Both windows are locals, so they are destroyed before the fixture's window that owns them.
    ZuControl hidden(nullptr, ZuString("hidden"));
    ZuControl closed(nullptr, ZuString("closed"));
    for (ZuControl* w : {&hidden, &closed}) {
        w->sizex = w->sizey = 20;
        windowSystem.OpenNativeWindow(w);
        w->SetOwner(&window);
    }
    window.Show();
    hidden.Show();
    closed.Show();
    // Close drops the Shown flag while Hide keeps it. That difference tells the owner's next Show
    // which of its windows to bring back.
    closed.Close();
    EXPECT_FALSE(closed.GetFlag(ZuControlFlag::Shown));
    window.Hide();
    EXPECT_TRUE(hidden.GetFlag(ZuControlFlag::Shown)) << "hiding keeps the shown flag";
    EXPECT_FALSE(hidden.GetFlag(ZuControlFlag::Visible));
    log.Clear();
    window.Show();
    EXPECT_EQ(log.With("ShowFromAnyThread"),
              (std::vector<std::string>{"ShowFromAnyThread(window)", "ShowFromAnyThread(hidden)"}));
    EXPECT_TRUE(hidden.GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(closed.GetFlag(ZuControlFlag::Visible));
}

TEST_F(Visibility, CollapsingAChildReplacesItsParentsArrangement) {
    a->captionType = ZuCaptionType::Small;
    // The collapsed height replaces the child's height only in the parent's arrangement. The
    // child's own sizey stays 10, which is what lets the toggle below put b back at its old place.
    a->SetCollapsed(true);
    // The flat style's collapsed height: the small caption and one border.
    EXPECT_EQ(a->collapsedHeight, FlatStyle::kCaptionHeights[1] + FlatStyle::kBorder);
    EXPECT_EQ(b->posy, a->posy + a->collapsedHeight);
    EXPECT_EQ(a->sizey, 10);
    a->ToggleCollapsed();
    EXPECT_EQ(b->posy, a->posy + 10);
}

TEST_F(Visibility, TheFirstLayoutCentresTheWindowOnceAndShowTakesTheNativeRectangle) {
    // The recording work area is 0..1919 × 0..1079; each half truncates on its own.
    EXPECT_EQ(window.posx, 1919 / 2 - window.sizex / 2);
    // For a height of 100 this gives 539 - 50 = 489, as 1079 / 2 truncates to 539 before the
    // subtraction.
    EXPECT_EQ(window.posy, 1079 / 2 - window.sizey / 2);
    EXPECT_FALSE(window.GetFlag(ZuControlFlag::MoveToScreenCentre));
    window.PerformLayout();
    EXPECT_EQ(log.Count("SetPosition(window)"), 0) << "a window is centred once";

    window.posx = 5;
    // The width is deliberately set below the minimum, so that Show has something to correct while
    // it takes over the position unchanged.
    window.sizex = window.minimalWidth - 10;
    window.Show();
    EXPECT_EQ(window.posx, 5);
    EXPECT_EQ(window.sizex, window.minimalWidth) << "the native size, never below the minimal size";
    EXPECT_TRUE(window.GetFlag(ZuControlFlag::Shown));
    EXPECT_EQ(window.focusedControl, &window) << "the first focusable control of the ring";
}

TEST_F(Visibility, ACollapseGroupCollapsesTogetherAndOnlyTheChangedOneIsTold) {
    struct Counting : ZuControl {
        using ZuControl::ZuControl;
        void OnCollapsedChanged() override { ++changes; }
        // The comparison is evaluated first, so events grows by 1 for a CollapsedChanged event and
        // by 0 for another kind. The comma then makes the function return true, so each event
        // counts as handled.
        bool OnEvent(ZuSystemEvent& e) override { return events += e.kind == ZuSystemEvent::CollapsedChanged, true; }
        int changes = 0, events = 0;
    };
    auto* x = new Counting(&window, ZuString("x"));
    auto* y = new Counting(&window, ZuString("y"));
    // The two controls point at each other and form a closed ring, so following collapseGroup from
    // either one leads back to it.
    x->collapseGroup = y;
    y->collapseGroup = x;
    x->SetCollapsed(true);
    EXPECT_TRUE(y->GetFlag(ZuControlFlag::Collapsed));
    EXPECT_EQ(x->changes, 1);
    EXPECT_EQ(x->events, 1);
    EXPECT_EQ(y->changes, 0);
    EXPECT_EQ(y->events, 0);
    // Setting the state it already has notifies nobody, so the count stays at 1.
    x->SetCollapsed(true);
    EXPECT_EQ(x->changes, 1);
}
