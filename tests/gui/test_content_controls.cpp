#include "ZuStringTestSupport.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ZuGuiTest;

namespace {

std::unique_ptr<ZuXMLItem> Parse(const std::string& text) {
    ZuMemoryStream in;
    in.Write(text.data(), static_cast<int32_t>(text.size()));
    in.Seek(0, 0);
    auto root = std::make_unique<ZuXMLItem>();
    EXPECT_TRUE(root->LoadFromStream(in)) << text;
    return root;
}

class ContentControls : public GuiFixture {
protected:
    template <typename T>
    T* Child(int32_t i) {
        return i < window.children.Count() ? dynamic_cast<T*>(window.children[i]) : nullptr;
    }
    ZuControl window{nullptr, ZuString("window")};
};

TEST_F(ContentControls, LoaderCreatesTheContentControls) {
    auto document = Parse("<window><static text='Gain' font='bold'/><multilinestatic text='Long words wrap'/>"
                          "<panel/><container/><progressbar mmin='10' mmax='20' value='15'/></window>");
    window.LoadFromXml(document.get());
    ASSERT_EQ(window.children.Count(), 5);

    auto* s = Child<ZuStatic>(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(dynamic_cast<ZuStaticMultiLine*>(s), nullptr);
    EXPECT_EQ(s->controlType, ZuControlType::Static);
    EXPECT_EQ(s->layoutRatioX, 0) << "one line that does not widen";
    EXPECT_FALSE(s->GetFlag(ZuControlFlag::TabStop));
    EXPECT_TRUE(s->GetFlag(ZuControlFlag::CursorFromParent));
    ZuContent c = s->GetContent();
    EXPECT_EQ(ZuTest::Utf8(c.GetText()), "Gain");
    EXPECT_EQ(c.Data()->textOptions, 24u);
    EXPECT_EQ(c.Data()->fontIndex, 1);

    auto* m = Child<ZuStaticMultiLine>(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->layoutRatioX, 100);
    EXPECT_EQ(m->layoutRatioY, 100);
    EXPECT_EQ(m->GetContent().Data()->textOptions, 8u) << "wrapping";

    auto* panel = Child<ZuPanel>(2);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->controlType, ZuControlType::Panel);
    auto* container = Child<ZuContainer>(3);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->controlType, ZuControlType::Empty);
    EXPECT_TRUE(container->GetFlag(ZuControlFlag::HelpContainer));

    auto* bar = Child<ZuProgressBar>(4);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->controlType, ZuControlType::ProgressBar);
    EXPECT_EQ(bar->minimum, 10.0);
    EXPECT_EQ(bar->maximum, 20.0);
    EXPECT_EQ(bar->GetPosition(), 0.5);
    EXPECT_EQ(bar->layoutRatioY, 0);
    uint32_t bits = 0;
    bar->GetPlasticity(bits);
    EXPECT_EQ(bits, 1u);
}

TEST_F(ContentControls, SetContentOnOneOfTwoSharingStaticsLeavesTheOther) {
    ZuContent shared = ZuContent::FromText("shared", 0);
    auto* a = new ZuStatic(&window, ZuString("a"), shared, true);
    auto* b = new ZuStatic(&window, ZuString("b"), shared, true);
    EXPECT_EQ(a->layoutRatioX, 100) << "auto size keeps the default ratio";
    EXPECT_EQ(shared.References(), 3);
    a->SetContent(ZuContent::FromText("new", 0));
    EXPECT_EQ(ZuTest::Utf8(a->GetContent().GetText()), "new");
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "shared");
    EXPECT_EQ(shared.References(), 2);
    b->SetContentQuiet(ZuContent());
    EXPECT_EQ(shared.References(), 1);
}

TEST_F(ContentControls, ProgressBarRedrawsTheStripOrTheWhole) {
    ZuProgressBar same(&window, ZuString("same"), 5.0, 5.0);
    EXPECT_EQ(same.GetPosition(), 1.0) << "equal ends show 100%";

    // A bar 101 px wide, laid out in a shown window.
    window.sizex = 200;
    window.sizey = 100;
    windowSystem.OpenNativeWindow(&window);
    auto* column = new ZuLayoutVertical(&window);
    auto* owned = new ZuProgressBar(&window, ZuString("bar"), 0.0, 100.0);
    ZuProgressBar& bar = *owned;
    bar.sizex = 101;
    bar.sizey = 10;
    bar.layoutRatioX = bar.layoutRatioY = 0;
    bar.SetFlag(ZuControlFlag::AutoSize, false);
    column->Add(&bar);
    window.PerformLayout();
    window.Show();
    ASSERT_EQ(bar.sizex, 101);
    bar.SetPosition(10.2);
    bar.invalidRect = ZuRect();
    log.Clear();
    bar.SetPosition(10.4); // 10 % either way: the strip between the bar ends
    EXPECT_EQ(log.Count("Invalidate(bar)"), 1);
    EXPECT_EQ(bar.invalidRect, ZuRect(10, 0, 10, 9));

    bar.invalidRect = ZuRect();
    log.Clear();
    bar.SetPosition(10.6); // 10 % to 11 %: the text changes, the whole bar
    EXPECT_EQ(log.Count("Invalidate(bar)"), 1);
    EXPECT_EQ(bar.invalidRect, ZuRect(0, 0, 100, 9));

    log.Clear();
    bar.SetPosition(10.6);
    EXPECT_EQ(log.Count("Invalidate(bar)"), 0) << "the same position twice: nothing";
}

} // namespace
