// Where a control sits in its parent and what of it can be seen.

#include "support/GuiTestDoubles.h"

using namespace ZuGuiTest;

namespace {

class ControlGeometry : public GuiFixture {};

} // namespace

TEST_F(ControlGeometry, PositionInParentFollowsTheHoldingKind) {
    ZuControl root(nullptr, ZuString("root"));
    root.clientRect = ZuRect(3, 5, 96, 94);
    auto* c = new ZuControl(&root, ZuString("c"));
    c->posx = 10;
    c->posy = 20;
    c->scrollOffsetX = -4;
    c->scrollOffsetY = -6;

    struct Case {
        const char* what;
        bool inLayout, noScroll, overlay;
        int32_t x, y;
    };
    const Case cases[] = {
        {"free: scroll offset and the parent's client origin", false, false, false, 9, 19},
        {"in a layout: scroll offset only", true, false, false, 6, 14},
        {"in a layout without scrolling: the bare position", true, true, false, 10, 20},
        {"overlay: the bare position", false, false, true, 10, 20},
    };
    for (const Case& k : cases) {
        c->SetFlag(ZuControlFlag::InLayout, k.inLayout);
        c->SetFlag(ZuControlFlag::NoScroll, k.noScroll);
        c->SetFlag(ZuControlFlag::Overlay, k.overlay);
        EXPECT_EQ(c->GetWindowX(), k.x) << k.what;
        EXPECT_EQ(c->GetWindowY(), k.y) << k.what;
    }
    ZuControl lone(nullptr, ZuString("lone"));
    lone.posx = 7;
    lone.scrollOffsetX = 2;
    EXPECT_EQ(lone.GetWindowX(), 9);
}

TEST_F(ControlGeometry, RectInParentUsesTheCollapsedSize) {
    ZuControl root(nullptr, ZuString("root"));
    auto* c = new ZuControl(&root, ZuString("c"));
    c->posx = 4;
    c->posy = 8;
    c->sizex = 30;
    c->sizey = 20;
    c->collapsedWidth = 30;
    c->collapsedHeight = 6;
    EXPECT_EQ(c->GetRectInParent(), ZuRect(4, 8, 33, 27));
    c->SetFlag(ZuControlFlag::Collapsed, true);
    EXPECT_EQ(c->GetRectInParent(), ZuRect(4, 8, 33, 13));
    c->collapsedHeight = 0;
    EXPECT_EQ(c->GetEffectiveHeight(), 20);
}

TEST_F(ControlGeometry, VisibleRectIsCutByTheParent) {
    ZuControl root(nullptr, ZuString("root"));
    root.sizex = 100;
    root.sizey = 80;
    root.UpdateVisibleRect();
    EXPECT_EQ(root.visibleRect, ZuRect(0, 0, 99, 79));
    root.fullClientRect = ZuRect(2, 2, 97, 77);
    root.clientRect = ZuRect(4, 12, 95, 75);

    auto* c = new ZuControl(&root, ZuString("c"));
    c->sizex = 50;
    c->sizey = 50;
    struct Case {
        const char* what;
        bool inLayout, overlay;
        int32_t posx, posy;
        ZuRect visible;
    };
    const Case cases[] = {
        // free: at (4 + 60, 12 + 40) in the parent, cut at its client rectangle (95, 75)
        {"free child, cut by the client rectangle", false, false, 60, 40, ZuRect(0, 0, 31, 23)},
        {"laid-out child, cut by the full client rectangle", true, false, 60, 40, ZuRect(0, 0, 37, 37)},
        {"overlay, cut only by the parent's visible rectangle", false, true, 60, 40, ZuRect(0, 0, 39, 39)},
        {"laid-out child left of the client area", true, false, -10, 0, ZuRect(12, 2, 49, 49)},
        {"outside: empty", true, false, 200, 0, ZuRect(0, 2, -103, 49)},
    };
    for (const Case& k : cases) {
        c->SetFlag(ZuControlFlag::InLayout, k.inLayout);
        c->SetFlag(ZuControlFlag::Overlay, k.overlay);
        c->posx = k.posx;
        c->posy = k.posy;
        c->UpdateVisibleRect();
        EXPECT_EQ(c->visibleRect, k.visible) << k.what;
    }
    EXPECT_TRUE(c->visibleRect.IsEmpty());

    // A grandchild sees no more than its parent does.
    c->SetFlag(ZuControlFlag::InLayout, true);
    c->posx = 60;
    c->posy = 40;
    c->fullClientRect = c->clientRect = ZuRect(0, 0, 49, 49);
    c->UpdateVisibleRect();
    auto* g = new ZuControl(c, ZuString("g"));
    g->SetFlag(ZuControlFlag::InLayout, true);
    g->posx = 30;
    g->posy = 30;
    g->sizex = g->sizey = 20;
    g->UpdateVisibleRect();
    EXPECT_EQ(g->visibleRect, ZuRect(0, 0, 7, 7));
}
