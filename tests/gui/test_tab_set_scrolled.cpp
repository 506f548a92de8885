// A scrolled tab strip that gets wider: the tabs move back so that no empty space is left at
// the right end, and all the way back once every tab fits.
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/tabs/ZuTabSet.h"
#include "tests/gui/support/HeadlessGui.h"
#include "values/number/ZuValueNumber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ZuGuiTest;

namespace {

class ScrolledTabSet : public HeadlessGui {
protected:
    ScrolledTabSet() : window(MakeWindow("w", 900, 200)) {}

    ZuTabSet* Make(int32_t tabs, int32_t tabWidth, int32_t stripWidth) {
        auto* t = new ZuTabSet(window.get(), ZuString("tabs"), false);
        for (int32_t i = 0; i < tabs; ++i) {
            const std::string text = "Tab" + std::to_string(i);
            t->AddTab(ZuContent::FromString(ZuString::FromUTF8(text.c_str()), 0), nullptr, tabWidth);
        }
        Resize(t, stripWidth);
        t->ComputeMinimalSizeTree();
        return t;
    }
    // Twice: the buttons' visibility, set by the first, narrows the strip of the second.
    static void Resize(ZuTabSet* t, int32_t stripWidth) {
        Place(t, 10, 30, stripWidth + 2 * FlatStyle::kBorder, 24);
        t->UpdatePlacement();
        t->UpdatePlacement();
    }

    std::unique_ptr<ZuWindow> window;
};

} // namespace

TEST_F(ScrolledTabSet, WideningTheStripLeavesNoEmptySpaceAtTheRightEnd) {
    ZuTabSet* t = Make(6, 40, 200);
    t->SetSelected(ZuValueBinding<int32_t>::Own(5), false);
    const int32_t scrolled = t->scrollOffset;
    ASSERT_GT(scrolled, 0);
    ASSERT_EQ(t->GetTabRect(5).x2, t->GetStripRect().x2);

    // Wider, the last tab still in view: the strip scrolls back until it is flush again,
    // whatever tab is selected.
    for (int32_t selected : {5, 3}) {
        SCOPED_TRACE(selected);
        Resize(t, 200);
        t->SetSelected(ZuValueBinding<int32_t>::Own(5), false);
        t->SetSelected(ZuValueBinding<int32_t>::Own(selected), false);
        Resize(t, 240);
        EXPECT_LT(t->scrollOffset, scrolled);
        EXPECT_GT(t->scrollOffset, 0);
        EXPECT_EQ(t->GetTabRect(5).x2, t->GetStripRect().x2) << "empty space right of the last tab";
    }

    // Wide enough for every tab: back to the start.
    Resize(t, 800);
    EXPECT_EQ(t->scrollOffset, 0);
    EXPECT_EQ(t->GetTabRect(0).x1, t->GetStripRect().x1);
    EXPECT_LE(t->GetTabRect(5).x2, t->GetStripRect().x2);
    EXPECT_FALSE(t->rightButton->IsEnabled());
}
