// The switch, occupy-border and corner layouts.

#include "support/GuiTestDoubles.h"

#include "ZuExceptionTestSupport.h"
#include "gui/layouts/ZuLayoutCorner.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "io/xml/ZuXMLItem.h"

#include <memory>

using namespace ZuGuiTest;

namespace {

// Counts the arrangements of its owner.
class ArrangeCounter : public ZuLayout {
public:
    using ZuLayout::ZuLayout;
    // Returning the rectangle untouched lets the counter sit beside another layout of the same
    // owner without changing what that one gets.
    ZuRect Arrange(ZuControl*, const ZuRect& rect) override {
        ++count;
        return rect;
    }
    int count = 0;
};

class Frames : public GuiFixture {
protected:
    // Current and minimal size are set alike, so a layout measures the same whichever it reads. A
    // ratio of 0 keeps the control's size on that axis; a positive one makes it a weight for
    // stretching.
    ZuControl* Child(ZuControl* parent, int32_t w, int32_t h, int32_t ratioX = 0, int32_t ratioY = 0) {
        auto* c = new ZuControl(parent, ZuString());
        c->sizex = c->minimalWidth = w;
        c->sizey = c->minimalHeight = h;
        c->layoutRatioX = ratioX;
        c->layoutRatioY = ratioY;
        return c;
    }
    ZuControl window{nullptr, ZuString("window")};
};

// A null target leaves the attribute out altogether, which is how the missing-attribute error is
// provoked.
std::unique_ptr<ZuXMLItem> Target(const char* target) {
    auto element = std::make_unique<ZuXMLItem>(ZuString("control"));
    if (target) element->SetAttribute(ZuString("target"), ZuString(target));
    return element;
}

} // namespace

TEST_F(Frames, ASwitchPlacesItsFirstVisibleControlAndShowOnlyRelaysOutOnce) {
    ZuControl* page = Child(&window, 300, 200);
    auto* counter = new ArrangeCounter(page);
    auto* sw = new ZuLayoutSwitch(page);
    ZuControl* pages[3];
    for (ZuControl*& p : pages) {
        p = Child(page, 50, 30);
        // The marker -1 cannot come from arranging in a rectangle that starts at 10, so a page
        // still holding it was not placed.
        p->posx = p->posy = -1;
        sw->Add(p);
    }
    pages[0]->SetFlag(ZuControlFlag::Visible, false);
    pages[2]->SetFlag(ZuControlFlag::Visible, false);
    sw->Arrange(page, ZuRect(10, 10, 299, 199));
    EXPECT_EQ(pages[0]->posx, -1);
    EXPECT_EQ(pages[1]->posx, 10);
    EXPECT_EQ(pages[2]->posx, -1);

    window.SetFlag(ZuControlFlag::LaidOut, true);
    // The counter shares the page with the switch, so it counts the page's relayouts. ShowOnly
    // hides one page and shows another, two visibility changes that must still cost a single
    // arrangement.
    counter->count = 0;
    sw->ShowOnly(pages[2], true);
    EXPECT_FALSE(pages[0]->GetFlag(ZuControlFlag::Visible));
    EXPECT_FALSE(pages[1]->GetFlag(ZuControlFlag::Visible));
    EXPECT_TRUE(pages[2]->GetFlag(ZuControlFlag::Visible));
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(window.GetFlag(ZuControlFlag::LaidOut));
    // Without relayout nothing is arranged; null hides them all.
    sw->ShowOnly(nullptr, false);
    EXPECT_EQ(counter->count, 1);
    for (ZuControl* p : pages) EXPECT_FALSE(p->GetFlag(ZuControlFlag::Visible));
}

TEST_F(Frames, ASwitchHandsOnWhatItsControlLeaves) {
    struct Case {
        int32_t ratioX, ratioY;
        ZuRect cell, rest;
    };
    // The control is 100 by 40 and the gap 4. Unstretched, it fills 0 to 99 by 0 to 39 and the
    // rest starts at 100 + 4 = 104 and 40 + 4 = 44. On an axis where it stretches, the rest keeps
    // the full extent of that axis, and when both stretch nothing is left, hence the empty
    // rectangle.
    const Case cases[] = {
        {0, 0, ZuRect(0, 0, 99, 39), ZuRect(104, 44, 299, 199)},
        {1, 0, ZuRect(0, 0, 299, 39), ZuRect(0, 44, 299, 199)},
        {0, 1, ZuRect(0, 0, 99, 199), ZuRect(104, 0, 299, 199)},
        {1, 1, ZuRect(0, 0, 299, 199), ZuRect()},
    };
    for (const Case& k : cases) {
        ZuLayoutSwitch sw(nullptr);
        sw.layoutSpace = 4;
        ZuControl* c = Child(&window, 100, 40, k.ratioX, k.ratioY);
        sw.Add(c);
        EXPECT_EQ(sw.Arrange(&window, ZuRect(0, 0, 299, 199)), k.rest) << k.ratioX << k.ratioY;
        EXPECT_EQ(ZuRect(c->posx, c->posy, c->posx + c->sizex - 1, c->posy + c->sizey - 1), k.cell)
            << k.ratioX << k.ratioY;
        // Removed before the next case, so the window does not collect children from earlier ones.
        delete c;
    }
    // The switch measures as its largest control, hidden or not, and consumes nothing.
    ZuLayoutSwitch sw(nullptr);
    // The two sizes cross on purpose: the width of 120 must come from the hidden control and the
    // height of 50 from the visible one, which shows that each axis takes its own maximum.
    ZuControl* hidden = Child(&window, 120, 20);
    hidden->SetFlag(ZuControlFlag::Visible, false);
    sw.Add(hidden);
    sw.Add(Child(&window, 60, 50));
    ZuLayout::Accumulators a;
    sw.ComputeCurrentSize(&window, a);
    EXPECT_EQ(a.innerWidth, 120);
    EXPECT_EQ(a.innerHeight, 50);
    EXPECT_EQ(a.consumedWidth, 0);
}

TEST_F(Frames, AnOccupyBorderKeepsItsMarginsAndTakesNoControl) {
    ZuLayoutOccupyBorder border(nullptr, 0, 0, 0, 0);
    ZuXMLItem element(ZuString("occupyborder"));
    element.SetAttribute(ZuString("x1"), ZuString("5"));
    element.SetAttribute(ZuString("y1"), ZuString("10"));
    element.SetAttribute(ZuString("x2"), ZuString("5"));
    border.LoadFromXml(&element);
    EXPECT_EQ(border.y2, 10);  // the bottom follows the top
    // Margins of 5 and 10 on each side turn 0 to 99 into 5 to 94 across and 10 to 89 down.
    EXPECT_EQ(border.Arrange(&window, ZuRect(0, 0, 99, 99)), ZuRect(5, 10, 94, 89));
    // Narrower than its margins: one pixel at the left margin.
    EXPECT_EQ(border.Arrange(&window, ZuRect(0, 0, 7, 99)), ZuRect(5, 10, 5, 89));
    ZuLayout::Accumulators a;
    // An inner width of 4 fits within the 10 pixels of margin, so measuring absorbs it: 5 + 5 are
    // consumed across, 10 + 10 down, and no inner width remains.
    a.innerWidth = 4;
    border.ComputeMinimalSize(&window, a);
    EXPECT_EQ(a.consumedWidth, 10);
    EXPECT_EQ(a.consumedHeight, 20);
    EXPECT_EQ(a.innerWidth, 0);

    ZuControl* c = Child(&window, 10, 10);
    int32_t code = 0;
    // The refusal must come before any bookkeeping: afterwards the layout lists no item and the
    // control is not marked as being in a layout.
    EXPECT_EQ(ZuTest::MessageOf([&] { border.Add(c); }, &code),
              "Service \"add control to occupy-space layout\" is not implemented.");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(border.items.IsEmpty());
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::InLayout));
}

TEST_F(Frames, ACornerControlTakesItsCornerAndTheInsideStartsBeyondIt) {
    ZuControl* owner = Child(&window, 300, 200);
    auto* corner = new ZuLayoutCorner(owner);
    corner->layoutSpace = 3;
    ZuControl* c = Child(owner, 20, 10);
    // Upper case here and lower case in the later tests: target names match without regard to
    // case.
    auto item = Target("CORNER0");
    corner->LoadItemFromXml(c, item.get());
    EXPECT_EQ(c->layoutPlacement, 0);
    // The area starts at 7, 5 instead of the origin, so a position that ignored the offset would
    // show. The inside starts at 30, 18, while its right and bottom edges stay put.
    const ZuRect inside = corner->Arrange(owner, ZuRect(7, 5, 299, 199));
    EXPECT_EQ(ZuRect(c->posx, c->posy, c->posx + c->sizex - 1, c->posy + c->sizey - 1), ZuRect(7, 5, 26, 14));
    EXPECT_EQ(inside, ZuRect(7 + 20 + 3, 5 + 10 + 3, 299, 199));
    ZuLayout::Accumulators a;
    corner->ComputeMinimalSize(owner, a);
    EXPECT_EQ(a.consumedWidth, 20 + 3);
    EXPECT_EQ(a.consumedHeight, 10 + 3);
}

TEST_F(Frames, TopEdgeButtonsShareTheWidthBetweenBothTopCorners) {
    ZuControl* owner = Child(&window, 300, 200);
    auto* corner = new ZuLayoutCorner(owner);
    corner->layoutSpace = 2;
    ZuControl* left = Child(owner, 20, 10);
    ZuControl* right = Child(owner, 30, 10);
    auto c0 = Target("corner0"), c1 = Target("corner1"), top = Target("top");
    corner->LoadItemFromXml(left, c0.get());
    corner->LoadItemFromXml(right, c1.get());
    ZuControl* b1 = Child(owner, 10, 8, 1);
    ZuControl* b2 = Child(owner, 10, 8, 1);
    corner->LoadItemFromXml(b1, top.get());
    corner->LoadItemFromXml(b2, top.get());
    // An edge control is held by the corner layout's inner top layout, not by the corner layout
    // itself, which is why the Remove at the end does not find it.
    EXPECT_EQ(b1->holdingLayout, &corner->top);
    corner->Arrange(owner, ZuRect(0, 0, 299, 199));
    // The top row runs from 20 + 2 to 299 − 30 − 2 and the two weighted buttons share it.
    EXPECT_EQ(b1->posx, 22);
    EXPECT_EQ(b2->posx + b2->sizex - 1, 267);
    // The two widths add up to the whole 246 pixels, so the space of 2 separates the buttons from
    // the corners but not from each other.
    EXPECT_EQ(b1->sizex + b2->sizex, 267 - 22 + 1);
    // Edge controls leave through their edge layout.
    EXPECT_EQ(ZuTest::MessageOf([&] { corner->Remove(b1); }), "Index out of range.");
}

TEST_F(Frames, ACornerSlotForgetsAControlThatLeftOrWasDestroyed) {
    ZuControl* owner = Child(&window, 300, 200);
    auto* corner = new ZuLayoutCorner(owner);
    ZuControl* first = Child(owner, 20, 10);
    ZuControl* second = Child(owner, 25, 12);
    auto c3 = Target("corner3");
    corner->LoadItemFromXml(first, c3.get());
    // A new control in the slot takes the old one out of the layout.
    corner->LoadItemFromXml(second, c3.get());
    EXPECT_FALSE(first->GetFlag(ZuControlFlag::InLayout));
    EXPECT_EQ(corner->corners[3], second);
    // Destroying the control must clear the slot, or the next Arrange would follow a dangling
    // pointer.
    delete second;
    EXPECT_EQ(corner->corners[3], nullptr);
    // An empty slot takes no strip, so the full rectangle comes back.
    EXPECT_EQ(corner->Arrange(owner, ZuRect(0, 0, 99, 99)), ZuRect(0, 0, 99, 99));
    corner->LoadItemFromXml(first, c3.get());
    corner->Remove(first);
    EXPECT_EQ(corner->corners[3], nullptr);

    // The control is in no layout at this point, so the two failing loads test only the attribute,
    // and the same control can be loaded into an edge afterwards.
    auto none = Target(nullptr), bad = Target("middle");
    EXPECT_EQ(ZuTest::MessageOf([&] { corner->LoadItemFromXml(first, none.get()); }),
              "Could not find required attribute (target).");
    EXPECT_EQ(ZuTest::MessageOf([&] { corner->LoadItemFromXml(first, bad.get()); }), "Invalid target for corner layout.");
    // The owner deleting its layouts releases edge and corner controls alike.
    auto leftEdge = Target("left");
    corner->LoadItemFromXml(first, leftEdge.get());
    ZuControl* third = Child(owner, 5, 5);
    auto c0 = Target("corner0");
    corner->LoadItemFromXml(third, c0.get());
    // One control sits in an edge and the other in a corner slot, so both ways of holding are
    // covered. The corner pointer is dead after this call, so the checks look only at the
    // controls.
    owner->DeleteLayouts();
    EXPECT_FALSE(first->GetFlag(ZuControlFlag::InLayout));
    EXPECT_FALSE(third->GetFlag(ZuControlFlag::InLayout));
    EXPECT_EQ(third->holdingLayout, nullptr);
}
