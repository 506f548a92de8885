/*
 * Checks the simple content widgets through test doubles, with no pixels compared. Widgets hang
 * under one root control that the fixture makes afresh for a test, either loaded from XML or built
 * in code. Painting tests set the rectangles by hand, call PaintContent on a drawer that writes
 * its calls down as text, and compare the strings in order. The progress bar test instead reads
 * the window system's log and the invalid rectangle, so both must be reset before the step being
 * measured.
 */
#include "ZuStringTestSupport.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/layouts/ZuLayoutClient.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/xml/ZuXmlLoader.h"
#include "tests/gui/support/ParseXml.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

class ContentControls : public GuiFixture {
protected:
    template <typename T>
    T* Child(int32_t i) {
        // An index past the end and a child of another type both give nullptr, so callers assert
        // before using the result. A derived type passes the cast too.
        return i < window.children.Count() ? dynamic_cast<T*>(window.children[i]) : nullptr;
    }
    ZuControl window{nullptr, ZuString("window")};
};

TEST_F(ContentControls, LoaderCreatesTheContentControls) {
    auto document = ParseXml("<window><static text='Gain' font='bold'/><multilinestatic text='Long words wrap'/>"
                          "<panel/><container/><progressbar mmin='10' mmax='20' value='15'/></window>");
    window.LoadFromXml(document.get());
    ASSERT_EQ(window.children.Count(), 5);

    auto* s = Child<ZuStatic>(0);
    ASSERT_NE(s, nullptr);
    // Child<ZuStatic> would also accept a control derived from it, so this rules out the
    // multi-line kind.
    EXPECT_EQ(dynamic_cast<ZuStaticMultiLine*>(s), nullptr);
    EXPECT_EQ(s->controlType, ZuControlType::Static);
    EXPECT_EQ(s->layoutRatioX, 0) << "one line that does not widen";
    EXPECT_FALSE(s->GetFlag(ZuControlFlag::TabStop));
    EXPECT_TRUE(s->GetFlag(ZuControlFlag::CursorFromParent));
    ZuContent c = s->GetContent();
    EXPECT_EQ(ZuTest::Utf8(c.GetText()), "Gain");
    // The wrapping control below has 8, so the single line differs from it by the bit 16 alone.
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
    // GetPosition gives a fraction of the range, (15 - 10) / (20 - 10) = 0.5, while SetPosition
    // takes a value in the range's own units.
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
    // One reference is the local handle and one belongs to each static; replacing a control's
    // content must drop just its own.
    EXPECT_EQ(shared.References(), 3);
    a->SetContent(ZuContent::FromText("new", 0));
    EXPECT_EQ(ZuTest::Utf8(a->GetContent().GetText()), "new");
    EXPECT_EQ(ZuTest::Utf8(b->GetContent().GetText()), "shared");
    EXPECT_EQ(shared.References(), 2);
    b->SetContentQuiet(ZuContent());
    EXPECT_EQ(shared.References(), 1);
}

TEST_F(ContentControls, ProgressBarRedrawsTheStripOrTheWhole) {
    // With equal ends the range is 0, so the fraction cannot come from a division.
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
    // Zero ratios and no auto size keep the layout from resizing the bar; the pixel columns
    // expected below hold only for a width of 101.
    bar.layoutRatioX = bar.layoutRatioY = 0;
    bar.SetFlag(ZuControlFlag::AutoSize, false);
    column->Add(&bar);
    window.PerformLayout();
    window.Show();
    ASSERT_EQ(bar.sizex, 101);
    // Sets the starting point; what it invalidates is wiped before the measured step.
    bar.SetPosition(10.2);
    bar.invalidRect = ZuRect();
    log.Clear();
    bar.SetPosition(10.4); // 10 % either way: the strip between the bar ends
    EXPECT_EQ(log.Count("Invalidate(bar)"), 1);
    // Corners are inclusive: the strip is column 10 alone, over the bar's 10 rows.
    EXPECT_EQ(bar.invalidRect, ZuRect(10, 0, 10, 9));

    bar.invalidRect = ZuRect();
    log.Clear();
    // 10.2 and 10.4 both round to 10 %, but 10.6 rounds to 11 %, and the text is not confined to
    // the strip.
    bar.SetPosition(10.6); // 10 % to 11 %: the text changes, the whole bar
    EXPECT_EQ(log.Count("Invalidate(bar)"), 1);
    EXPECT_EQ(bar.invalidRect, ZuRect(0, 0, 100, 9));

    log.Clear();
    bar.SetPosition(10.6);
    EXPECT_EQ(log.Count("Invalidate(bar)"), 0) << "the same position twice: nothing";
}

// Writes down gradient fills and lines; state colour i is grey 10·i.
class GradientLog : public ZuDrawer {
public:
    std::vector<std::string> calls;
    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        // Indices must stay within 0 to 25: 25 gives 250, but 26 would give 260 and wrap to 4.
        // Alpha 128 lets a test tell a colour made opaque from one passed on as it is.
        const auto v = static_cast<uint8_t>(10 * index);
        return out = ZuColor(v, v, v, 128);
    }
    void FillRectangleGradient(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor a, ZuColor b,
                               int32_t direction, ZuColorOp) override {
        calls.push_back("Gradient " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
                        " " + std::to_string(y2) + " " + std::to_string(a.Value()) + " " +
                        std::to_string(b.Value()) + " " + std::to_string(direction));
    }
    int32_t GetIconAlpha() override { return 255; }
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuColor c, ZuColorOp) override {
        calls.push_back("Fill " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                        std::to_string(y2) + " " + std::to_string(c.Value()));
    }
    void FillRoundRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t radius, ZuColor c,
                            ZuColorOp) override {
        // Writes the alpha only, which is the part the colour box computes.
        calls.push_back("Round " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                        std::to_string(y2) + " " + std::to_string(radius) + " " + std::to_string(c.A));
    }
    void MoveTo(const ZuVector2DT<int>* p) override {
        calls.push_back("MoveTo " + std::to_string(p->x) + " " + std::to_string(p->y));
    }
    void LineTo(const ZuVector2DT<int>* p, ZuColor c, ZuColorOp) override {
        // Red stands for all three channels, since the state colours are grey.
        calls.push_back("LineTo " + std::to_string(p->x) + " " + std::to_string(p->y) + " " +
                        std::to_string(c.R) + " " + std::to_string(c.A));
    }
};

TEST_F(ContentControls, GradientPanelFillsItsClientRectAndDrawsTheLinesAsked) {
    ZuContent text = ZuContent::FromText("Title", 0);
    ZuPanelGradient panel(&window, ZuString("g"), text);
    EXPECT_EQ(panel.controlType, ZuControlType::NoBackground);
    // No layout runs here, so the rectangle is given directly: 50 by 20 pixels, ends included.
    panel.fullClientRect = ZuRect(0, 0, 49, 19);
    GradientLog drawer;
    panel.PaintContent(&drawer);
    // Style colours 3 and 4 (grey 30 and 40) made opaque.
    EXPECT_EQ(drawer.calls, std::vector<std::string>{"Gradient 0 0 49 19 4280163870 4280821800 2"});

    drawer.calls.clear();
    panel.leftBorderIndex = 20;
    panel.leftFactor = 2.0f; // 200 · 2 stops at 255
    panel.bottomBorderIndex = 1;
    // An explicit top colour takes the place of style colour 3; the bottom still comes from style
    // colour 4.
    panel.topColor = 0xFF102030u;
    panel.PaintContent(&drawer);
    // The left line takes column 0 at full height, so the bottom line starts at x = 1, and the
    // gradient gets what remains, 1 to 49 by 0 to 18. No pixel is covered twice, and the lines
    // keep the alpha 128 of their style colour.
    const std::vector<std::string> expect = {
        "MoveTo 0 0", "LineTo 0 19 255 128", "MoveTo 1 19", "LineTo 49 19 10 128",
        "Gradient 1 0 49 18 4279246896 4280821800 2",
    };
    EXPECT_EQ(drawer.calls, expect);

    ZuSystemEvent press;
    press.kind = ZuSystemEvent::LeftPress;
    EXPECT_FALSE(panel.OnEvent(press)) << "the press goes on after the click";

    ZuCursor* custom = nullptr;
    panel.SetOwnCursor();
    EXPECT_EQ(panel.GetCursor(1, 1, custom), 4) << "its own cursor is the link";

    ZuPanelGradientRed red(&window, ZuString("r"), text);
    ZuContent shown = red.GetContent();
    // Index -1 goes with the explicit opaque white in textColor.
    EXPECT_EQ(shown.Data()->textColorIndex, -1);
    EXPECT_EQ(shown.Data()->textColor, 0xFFFFFFFFu);
    EXPECT_EQ(shown.Data()->borderX, 5);
    // The red panel was built from this same content, so its changes must land in a copy of its
    // own.
    EXPECT_EQ(text.Data()->textColorIndex, 0) << "the caller's content is not changed";
    ZuPanelGradientBlack narrow(&window, ZuString("b"), text, false);
    EXPECT_EQ(narrow.GetContent().Data()->flags & ZuContentData::HasBorders, 0u);
    ZuPanelGradientBlack wide(&window, ZuString("w"), text, true);
    EXPECT_EQ(wide.GetContent().Data()->borderY, 8);
}

TEST_F(ContentControls, ColorBoxPaintsTheStyleColourOrItsOwn) {
    ZuColorBox box(&window, ZuString("box"));
    int32_t w = 0, h = 0;
    box.GetContentSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    // The box fills its clip rectangle, not the full client rectangle the gradient panel uses. An
    // inset of 2 turns 0 to 19 by 0 to 9 into 2 to 17 by 2 to 7.
    box.clientClipRect = ZuRect(0, 0, 19, 9);
    GradientLog drawer;
    box.inset = 2;
    box.cornerRadius = 3;
    box.styleColorAlpha = 128; // 128 · (128 + 1) >> 8 = 64, then 255 · 65 >> 8 = 64
    box.PaintContent(&drawer);
    box.styleColorAlpha = 0; // the explicit colour
    box.color = 0x80112233u;
    // Radius 0 switches from the rounded fill to the plain one.
    box.cornerRadius = 0;
    box.inset = 0;
    box.PaintContent(&drawer);
    // 255 · (0x80 + 1) >> 8 = 128
    const std::vector<std::string> expect = {"Round 2 2 17 7 3 64", "Fill 0 0 19 9 " + std::to_string(0x80112233u)};
    EXPECT_EQ(drawer.calls, expect);
}

} // namespace
