// Side and client layouts: columns and rows shared by weight, docking, measuring with the two
// size computers, placement in a cell and the layout attributes.

#include "support/GuiTestDoubles.h"

#include "ZuExceptionTestSupport.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "io/xml/ZuXMLItem.h"

#include <limits>

using namespace ZuGuiTest;

namespace {

class Layouts : public GuiFixture {
protected:
    // A child that keeps its size unless a ratio is given.
    ZuControl* Child(const char* name, int32_t w, int32_t h, int32_t ratioX = 0, int32_t ratioY = 0) {
        auto* c = new ZuControl(&owner, ZuString(name));
        c->sizex = w;
        c->sizey = h;
        c->layoutRatioX = ratioX;
        c->layoutRatioY = ratioY;
        return c;
    }
    ZuControl owner{nullptr, ZuString("owner")};
};

// Remembers the rectangle it was handed and gives it back.
class RectProbe : public ZuLayout {
public:
    using ZuLayout::ZuLayout;
    ZuRect Arrange(ZuControl*, const ZuRect& rect) override {
        seen = rect;
        return rect;
    }
    ZuRect seen{7, 7, 7, 7};
};

} // namespace

TEST_F(Layouts, AColumnSharesItsFreeLengthByWeightAndTheLastTakesTheRest) {
    struct Case {
        const char* what;
        std::vector<int32_t> ratios;
        int32_t fixedHeight;  // a ratio-0 control of this height first, when not 0
        int32_t cell;
        std::vector<int32_t> heights;
    };
    const int32_t big = 2000000000;
    const Case cases[] = {
        {"1 and 2 over 100", {1, 2}, 0, 100, {33, 67}},
        {"1 and 2 over 101", {1, 2}, 0, 101, {33, 68}},
        {"fixed length above the cell", {1, 1}, 150, 100, {150, 0, 0}},
        // The weights left reach 0 before the last weighted control: it gets nothing.
        {"weights cancelling", {2, -1, 1}, 0, 100, {100, 0, 0}},
        // ratio × free overflows 32 bits, and so does the weight sum.
        {"weights near the 32-bit limit", {big, big}, 0, 100, {50, 50}},
        {"largest weight", {std::numeric_limits<int32_t>::max(), 1}, 0, 1000, {999, 1}},
    };
    for (const Case& c : cases) {
        owner.DeleteChildren(0);
        auto* column = new ZuLayoutVertical(&owner);
        std::vector<ZuControl*> controls;
        if (c.fixedHeight) controls.push_back(Child("fixed", 10, c.fixedHeight));
        for (int32_t r : c.ratios) controls.push_back(Child("weighted", 10, 5, 0, r));
        for (ZuControl* control : controls) column->Add(control);
        EXPECT_EQ(column->Arrange(&owner, ZuRect(0, 0, 9, c.cell - 1)), ZuRect()) << c.what;
        ASSERT_EQ(controls.size(), c.heights.size()) << c.what;
        int32_t y = 0;
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_EQ(controls[i]->sizey, c.heights[i]) << c.what << ", control " << i;
            EXPECT_EQ(controls[i]->posy, y) << c.what << ", control " << i;
            y += controls[i]->sizey;
        }
    }
}

TEST_F(Layouts, PlaceOnAxisNearFarCentredAndStretched) {
    ZuControl* c = Child("c", 4, 4);
    struct Case {
        const char* what;
        bool stretch, nearEdge, farEdge;
        int32_t position, size;
    };
    for (const Case& k : {Case{"near", false, true, false, 1, 4}, Case{"far", false, false, true, 5, 4},
                          Case{"centred, the border ignored", false, false, false, 3, 4},
                          Case{"stretched", true, false, false, 1, 8}}) {
        int32_t size = 4;
        EXPECT_EQ(c->PlaceOnAxis(k.stretch, 1, 0, 9, k.nearEdge, k.farEdge, size), k.position) << k.what;
        EXPECT_EQ(size, k.size) << k.what;
    }
    c->SetFlag(ZuControlFlag::Plastic, true);
    int32_t size = 4;
    EXPECT_EQ(c->PlaceOnAxis(false, 1, 0, 9, true, false, size), 1);
    EXPECT_EQ(size, 8) << "a plastic control fills its cell";
}

TEST_F(Layouts, ALeftLayoutDocksItsColumnAndConsumesSpacingOnlyWithAVisibleControl) {
    auto* left = new ZuLayoutLeft(&owner);
    left->layoutSpace = 4;
    ZuControl* c = Child("c", 50, 20);
    c->SetFlag(ZuControlFlag::Visible, false);
    left->Add(c);
    const ZuRect r(10, 0, 199, 99);
    EXPECT_EQ(left->Arrange(&owner, r), r) << "no visible control: unchanged, no spacing consumed";
    ZuLayout::Accumulators none;
    left->ComputeCurrentSize(&owner, none);
    EXPECT_EQ(none.consumedWidth, 0);

    c->SetFlag(ZuControlFlag::Visible, true);
    EXPECT_EQ(left->Arrange(&owner, r), ZuRect(64, 0, 199, 99));
    EXPECT_EQ(c->posx, 10);
    ZuLayout::Accumulators a;
    left->ComputeCurrentSize(&owner, a);
    EXPECT_EQ(a.consumedWidth, 54);
    EXPECT_EQ(a.trailingLeft, 4);
    EXPECT_EQ(a.innerHeight, 20);

    // The owner needs the control's 50 (the trailing 4 is dropped with nothing inside), then
    // 54 and the client control's width; the flat style adds its borders.
    owner.controlType = 22;
    owner.DetectMinimalSize();
    EXPECT_EQ(owner.minimalWidth, 50 + 2 * FlatStyle::kBorder);
    ZuControl* client = Child("client", 30, 10);
    owner.SetClientControl(client);
    owner.DetectMinimalSize();
    EXPECT_EQ(owner.minimalWidth, 54 + 30 + 2 * FlatStyle::kBorder);
    EXPECT_EQ(owner.minimalHeight, 20 + 2 * FlatStyle::kBorder);

    auto* right = new ZuLayoutRight(&owner);
    right->Add(Child("r", 30, 5));
    right->side = 7;
    EXPECT_EQ(ZuTest::MessageOf([&] { right->Arrange(&owner, r); }), "Invalid side-layout direction.");
    EXPECT_EQ(ZuTest::MessageOf([&] { right->ComputeCurrentSize(&owner, a); }), "Invalid side-layout direction.");
}

TEST_F(Layouts, AClientLayoutLeavesTheEmptyRectangleEvenWithoutControls) {
    new ZuLayoutVertical(&owner);
    auto* probe = new RectProbe(&owner);
    ZuControl* client = Child("client", 10, 10, 100, 100);
    owner.SetClientControl(client);
    owner.sizex = 100;
    owner.sizey = 80;
    owner.ArrangeChildren();
    EXPECT_EQ(probe->seen, ZuRect());
    EXPECT_EQ(owner.clientRect, ZuRect());
    EXPECT_EQ(client->sizex, 0) << "the client control fills the empty cell";
    EXPECT_EQ(client->sizey, 0);
}

TEST_F(Layouts, ACollapsedControlInAColumnTakesItsCollapsedHeightAndKeepsItsSize) {
    auto* vertical = new ZuLayoutVertical(&owner);
    ZuControl* a = Child("a", 20, 40, 0, 100);
    ZuControl* b = Child("b", 20, 15);
    a->SetFlag(ZuControlFlag::Collapsed, true);
    a->collapsedHeight = 10;
    vertical->Add(a);
    vertical->Add(b);
    vertical->Arrange(&owner, ZuRect(0, 0, 19, 99));
    EXPECT_EQ(a->posy, 0);
    EXPECT_EQ(a->sizey, 40) << "the expanded height is kept";
    EXPECT_EQ(b->posy, 10);
    ZuLayout::MinimalSizeComputer minimal;
    EXPECT_EQ(minimal.GetHeight(a), 0);
    ZuLayout::CurrentSizeComputer current;
    EXPECT_EQ(current.GetHeight(a), 10);

    ZuControl* root = &owner;
    root->sizex = 40;
    root->sizey = 100;
    root->controlType = 22;
    root->ComputeMinimalSizeTree();
    EXPECT_EQ(root->minimalHeight, 15 + 2 * FlatStyle::kBorder) << "the collapsed control needs no height";
}

TEST_F(Layouts, TheLayoutsDefaultBorderWinsAndRemoveRefusesAControlItDoesNotHold) {
    auto* first = new ZuLayoutLeft(&owner);
    auto* second = new ZuLayoutTop(&owner);
    ZuXMLItem element(ZuString("layout"));
    element.SetAttribute(ZuString("DefLayoutBorderX"), ZuString("2"));
    element.SetAttribute(ZuString("layoutspace"), ZuString("12px"));
    first->LoadFromXml(&element);
    EXPECT_EQ(first->layoutSpace, 12);
    EXPECT_EQ(first->defaultBorderY, -1);

    ZuControl* c = Child("c", 20, 20);
    c->layoutBorderX = 5;
    c->layoutBorderY = 3;
    c->layoutItemData = 9;
    first->Add(c);
    EXPECT_EQ(c->layoutBorderX, 2);
    EXPECT_EQ(c->layoutBorderY, 3);
    EXPECT_EQ(c->layoutItemData, 0u);
    EXPECT_EQ(c->holdingLayout, first);
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::InLayout));

    ZuXMLItem item(ZuString("c"));
    item.SetAttribute(ZuString("space"), ZuString("-3"));
    first->LoadItemFromXml(c, &item);
    EXPECT_EQ(ZuLayout::ItemSpace(c), -3);

    EXPECT_EQ(ZuTest::MessageOf([&] { second->Remove(c); }), "Index out of range.");
    EXPECT_EQ(c->holdingLayout, first);
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::InLayout));
    EXPECT_EQ(first->items.Count(), 1);
    EXPECT_EQ(second->items.Count(), 0);

    first->Remove(c);
    EXPECT_EQ(c->holdingLayout, nullptr);
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::InLayout));
}

TEST_F(Layouts, ALayoutGoingFirstReleasesItsControlsAndAControlGoingFirstLeavesItsLayout) {
    auto* left = new ZuLayoutLeft(&owner);
    ZuControl* a = Child("a", 10, 10);
    ZuControl* b = Child("b", 10, 10);
    left->Add(a);
    left->Add(b);
    delete b;
    ASSERT_EQ(left->items.Count(), 1);
    EXPECT_EQ(left->items[0], a);
    owner.DeleteLayouts();
    EXPECT_EQ(a->holdingLayout, nullptr);
    EXPECT_FALSE(a->GetFlag(ZuControlFlag::InLayout));
}

TEST_F(Layouts, RowsAndPlasticity) {
    // A top row: the weighted controls share the width; a collapsed one keeps its ratio.
    auto* top = new ZuLayoutTop(&owner);
    ZuControl* a = Child("a", 10, 12, 1);
    ZuControl* b = Child("b", 10, 8, 3);
    ZuControl* fixed = Child("fixed", 20, 5);
    b->SetFlag(ZuControlFlag::Collapsed, true);
    for (ZuControl* c : {a, b, fixed}) top->Add(c);
    EXPECT_EQ(top->Arrange(&owner, ZuRect(0, 0, 99, 49)), ZuRect(0, 12, 99, 49));
    EXPECT_EQ(a->sizex, 20);
    EXPECT_EQ(b->sizex, 60);
    EXPECT_EQ(fixed->posx, 80);
    EXPECT_EQ(top->GetPlasticity(), 0u) << "no child can grow";

    struct Growing : ZuControl {
        using ZuControl::ZuControl;
        void GetPlasticity(uint32_t& bits) override { bits = 3; }
    };
    auto* g = new Growing(&owner, ZuString("g"));
    g->layoutRatioX = 1;
    g->layoutRatioY = 0;
    top->Add(g);
    EXPECT_EQ(top->GetPlasticity(), 1u);
    auto* client = new ZuLayoutHorizontal(&owner);
    top->Remove(g);
    client->Add(g);
    EXPECT_EQ(client->GetPlasticity(), 1u);
    g->layoutRatioY = 2;
    EXPECT_EQ(client->GetPlasticity(), 3u);
    uint32_t bits = 0;
    owner.GetPlasticity(bits);
    EXPECT_EQ(bits, 3u);
}

TEST_F(Layouts, TheMinimalLengthLetsEveryWeightedShareReachItsOwnSize) {
    struct Case {
        const char* what;
        int32_t ratioA, ratioB;
        int32_t length;
    };
    // Heights 20 and 30: with weights 1 and 2 a free length of 60 gives shares of 20 and 40.
    for (const Case& k : {Case{"1 and 2", 1, 2, 60}, Case{"equal", 5, 5, 60},
                          Case{"weights near the 32-bit limit", 2000000000, 2000000000, 60}}) {
        owner.DeleteChildren(0);
        auto* column = new ZuLayoutVertical(&owner);
        ZuControl* a = Child("a", 10, 20, 0, k.ratioA);
        ZuControl* b = Child("b", 10, 30, 0, k.ratioB);
        a->minimalHeight = 20;
        b->minimalHeight = 30;
        column->Add(a);
        column->Add(b);
        ZuLayout::Accumulators sizes;
        column->ComputeMinimalSize(&owner, sizes);
        EXPECT_EQ(sizes.innerHeight, k.length) << k.what;
        EXPECT_EQ(sizes.consumedWidth, 10) << k.what;
    }
}
