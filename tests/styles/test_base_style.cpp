// The base style's queries: state colours, inversion, scaling, sizes and frame geometry.
#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "tests/styles/support/StylePack.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>

using namespace ZuStyleTest;

namespace {

// Holds the style that Read builds from a pack made in memory; the tests then query it. Tests that
// need a differently built pack use a PackBuilder and a local TestStyle of their own.
class BaseStyleTest : public ::testing::Test {
protected:
    // gtest calls this once, before the first test of the suite, so the test fonts are set up
    // before a definition is read.
    static void SetUpTestSuite() { UseTestFonts(); }

    // Reads a definition made of the minimal pack with extra root attributes and children.
    void Read(const std::string& rootAttributes, const std::string& extraChildren = "") {
        PackBuilder p = PackBuilder::Minimal();
        p.rootAttributes = rootAttributes;
        // The extra children follow the minimal pack's own. Where a reading takes the first
        // element of a name, an appended duplicate would go unnoticed, so tests that change an
        // element the minimal pack already has replace its text instead.
        p.children += extraChildren;
        // Each call starts from a new style, so a test can call Read in a loop without carrying
        // anything over. Pointers taken from the earlier style are invalid afterwards.
        style = std::make_unique<TestStyle>();
        style->LoadBytes(p.Build());
        style->ReadDefinition(nullptr);
    }

    std::unique_ptr<TestStyle> style;
};

// One row of the table, where state is a set of bits and alpha the expected result. As the rows
// show, 15 applies the focused, highlighted and clicked factors but not the disabled one, while
// 14, with the lowest bit clear, applies the disabled factor.
struct StateCase {
    const char* name;
    const char* factors; // attributes of "colors"
    const char* colorText;
    uint8_t state;
    uint8_t alpha;
};

// "colors" is taken from the first element of that name, so the cases build their own.
TEST_F(BaseStyleTest, StateColorTable) {
    // Products are cut, not rounded: 255 * 0.5 * 0.5 * 0.5 is 31.875 and gives 31. C8 is an alpha
    // of 200, so 0.4 gives 80, a factor of 2 gives 400 and is limited to 255, and inf counts as 1.
    const StateCase cases[] = {
        {"focused hovered pressed, 0.5 each, alpha 255", "disabledalpha=\"0.5\" focusedalpha=\"0.5\" highlightedalpha=\"0.5\" clickedalpha=\"0.5\"", "000000FF", 15, 31},
        {"disabled with others set, 0.4 of 200", "disabledalpha=\"0.4\"", "000000C8", 14, 80},
        {"factor 2 limits to 255", "focusedalpha=\"2\"", "000000C8", 3, 255},
        {"non-finite factor reads as the default", "focusedalpha=\"inf\"", "000000C8", 3, 200},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        PackBuilder p = PackBuilder::Minimal();
        // The replaced span runs from "<colors" through the next "/>", whose two characters are
        // the + 2. This relies on the minimal pack writing the element in its self-closing form.
        p.children.replace(p.children.find("<colors"), p.children.find("/>", p.children.find("<colors")) + 2 - p.children.find("<colors"),
                           std::string("<colors text=\"") + c.colorText + "\" shape=\"0\" highlight=\"0\" light=\"0\" dark=\"0\" red=\"0\" green=\"0\" blue=\"0\" " + c.factors + "/>");
        TestStyle s;
        s.LoadBytes(p.Build());
        s.ReadDefinition(nullptr);
        ZuControl control(nullptr, "c");
        ZuColor out;
        s.GetStateColor(out, 0, &control, c.state);
        EXPECT_EQ(out.A, c.alpha);
        // Without a control the stored colour comes back untouched.
        s.GetStateColor(out, 0, nullptr, c.state);
        EXPECT_EQ(out, ZuColor::FromText(c.colorText));
    }
}

TEST_F(BaseStyleTest, InversionOfValueForTheFirstFiveColoursOnly) {
    Read("");
    ZuControl control(nullptr, "c");
    ZuColor stored, out;
    // The last member is the expected outcome, the exclusive or of the two flags for indexes up to
    // 4. With both flags set the inversions cancel out, and index 5 keeps its stored colour even
    // with a flag set.
    struct Case {
        int32_t index;
        bool invertedContent, invertColors, inverted;
    } cases[] = {{5, true, false, false}, {4, true, false, true}, {4, false, true, true}, {4, true, true, false}, {4, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        control.SetFlag(ZuStyleFlag::InvertedContent, c.invertedContent);
        control.SetFlag(ZuStyleFlag::InvertColors, c.invertColors);
        // Passing no control gives the stored colour without inversion, which makes it the
        // reference for the second call.
        style->GetStateColor(stored, c.index, nullptr, 1);
        style->GetStateColor(out, c.index, &control, 1);
        uint8_t h0, s0, v0, h1, s1, v1;
        ZuColor::ToHSV(stored, h0, s0, v0);
        ZuColor::ToHSV(out, h1, s1, v1);
        // A value v turns into 255 - v, so 0 becomes 255 and 200 becomes 55, while alpha is
        // carried over unchanged.
        EXPECT_EQ(int(v1), c.inverted ? 255 - v0 : v0);
        EXPECT_EQ(out.A, stored.A);
    }
}

TEST_F(BaseStyleTest, PrepareControlWalksToTheNearestDecidingType) {
    // An invert of 0 or 1 decides the matter; -1 leaves it to the parent control.
    Read("", "<contentrendering><panel invert=\"1\"/><button invert=\"0\"/><static invert=\"-1\"/><edit invert=\"-1\"/></contentrendering>");
    // The minimal pack has no "contentrendering": the one added here is the first.
    ZuControl panel(nullptr, "panel");
    panel.controlType = 3;
    // The button and the edit sit in the panel, the label in the button. The label's type says -1,
    // so the walk goes up to the button, finds 0 and stops before the panel's 1. The edit also
    // says -1, but its parent is the panel, so it gets 1.
    auto* button = new ZuControl(&panel, "button");
    button->controlType = 6;
    auto* label = new ZuControl(button, "label");
    label->controlType = 5;
    auto* edit = new ZuControl(&panel, "edit");
    edit->controlType = 14;
    style->PrepareControl(label);
    EXPECT_FALSE(label->GetFlag(ZuStyleFlag::InvertedContent)) << "the nearer 0 wins over the farther 1";
    style->PrepareControl(edit);
    EXPECT_TRUE(edit->GetFlag(ZuStyleFlag::InvertedContent));
    ZuControl lone(nullptr, "lone");
    lone.controlType = 5;
    // The flag is set beforehand to show that it gets cleared: an undecided type with no parent
    // ends as not inverted, whatever an earlier preparation left behind.
    lone.SetFlag(ZuStyleFlag::InvertedContent, true);
    style->PrepareControl(&lone);
    EXPECT_FALSE(lone.GetFlag(ZuStyleFlag::InvertedContent));
}

TEST_F(BaseStyleTest, ScalingTruncatesTowardZeroAndSaturates) {
    // 7 * 1.3 = 9.1 gives 9, and -3 * 1.5 = -4.5 gives -4, where rounding down would give -5. 3e12
    // stops at the largest int32_t and -3e12 at the smallest. A factor of nan or inf acts as 1.
    struct Case {
        const char* attrs;
        int32_t x, expectX, y, expectY;
    } cases[] = {
        {"ResizeX=\"1.3\" ResizeY=\"1.5\"", 7, 9, -3, -4},
        {"ResizeX=\"1.5\" ResizeY=\"1.5\"", 5, 7, -5, -7},
        {"ResizeX=\"1e12\" ResizeY=\"-1e12\"", 3, 2147483647, 3, -2147483647 - 1},
        {"ResizeX=\"nan\" ResizeY=\"inf\"", 7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        Read(c.attrs);
        EXPECT_EQ(style->ScaleX(c.x), c.expectX);
        EXPECT_EQ(style->ScaleY(c.y), c.expectY);
    }
}

TEST_F(BaseStyleTest, TextShadowAlpha) {
    // A style with stub overrides, so that the alpha of 255 comes from ZuStyle itself. The base
    // style answers 100 when the definition says nothing about it.
    struct Bare : ZuStyle {
        ZuBitmap* GetStdIcon(int32_t) override { return nullptr; }
        ZuBitmap* GetStdBitmap(int32_t) override { return nullptr; }
        ZuFont* GetStdFont(int32_t) override { return nullptr; }
        ZuCursor* GetStdCursor(int32_t, ZuControl*, uint8_t) override { return nullptr; }
        ZuColor& GetStateColor(ZuColor& o, int32_t, ZuControl*, uint8_t) override { return o; }
        int32_t GetStdSize(int32_t) override { return 0; }
        int32_t ClientToOuterExtent(ZuControl*, int32_t, int32_t e) override { return e; }
        int32_t OuterToClientExtent(ZuControl*, int32_t, int32_t e) override { return e; }
        void GetClientRects(ZuControl*, ZuRect&, ZuRect&) override {}
        bool HitTest(ZuControl*, int32_t, int32_t) override { return false; }
        bool IsInCaption(ZuControl*, int32_t, int32_t) override { return false; }
        void GetMinimalSize(ZuControl*, int32_t&, int32_t&) override {}
        void GetDefaultSize(ZuControl*, int32_t&, int32_t&) override {}
        void GetCollapsedSize(ZuControl*, int32_t&, int32_t&) override {}
        int32_t ScaleX(int32_t v) override { return v; }
        int32_t ScaleY(int32_t v) override { return v; }
        void GetOuterSize(ZuControl*, int32_t, int32_t, int32_t&, int32_t&) override {}
        void UpdateCaption(ZuControl*) override {}
        bool FilterEvent(ZuControl*, ZuSystemEvent&) override { return false; }
        ZuRenderer* GetRenderer() override { return nullptr; }
        void PaintControl(ZuControl*, ZuDrawer*) override {}
        void ReleaseControl(ZuControl*) override {}
        void GetWindowShape(ZuControl*, ZuAlphaMask&) override {}
        void GetContentRect(ZuControl*, ZuRect&) override {}
    } bare;
    EXPECT_EQ(bare.GetTextShadowAlpha(4), 255);

    Read("");
    ZuXMLItem* cr = style->GetResources().FindSubItem("contentrendering");
    ASSERT_NE(cr, nullptr) << "added by the reading";
    EXPECT_EQ(cr->GetChildCount(), 22);
    for (int32_t t = 0; t < 22; ++t) {
        EXPECT_EQ(style->GetTextShadowAlpha(t), 100);
        EXPECT_EQ(style->GetContentRendering(t).invert, -1);
        // Child t carries the name of control type t, so the added children are in the order of
        // the type numbers.
        EXPECT_TRUE(cr->GetChild(t)->GetName().EqualsNoCase(ZuStyleNames::kControlTypes[t]));
    }
    // The added element is saved.
    TestStyle again;
    // This style is loaded but its definition is not read, so the element found below must come
    // from the saved bytes and cannot have been added again by a reading.
    again.LoadBytes(style->SaveBytes());
    ASSERT_NE(again.GetResources().FindSubItem("contentrendering"), nullptr);
    EXPECT_EQ(again.GetResources().FindSubItem("contentrendering")->GetChildCount(), 22);
}

TEST_F(BaseStyleTest, ControlSizesWithoutAttributes) {
    Read("ResizeX=\"1.25\"");
    for (int32_t t = 0; t < 22; ++t) {
        SCOPED_TRACE(t);
        const auto& m = style->GetMinimalSizeEntry(t);
        const auto& d = style->GetDefaultSizeEntry(t);
        // The first three control types have no size at all, whereas the others fall back to 12 by
        // 12.
        if (t < 3) {
            EXPECT_EQ(m.width, 0);
            EXPECT_EQ(m.height, 0);
            EXPECT_EQ(d.width, 0);
            EXPECT_EQ(d.height, 0);
        } else {
            EXPECT_EQ(m.width, 12);
            EXPECT_EQ(m.height, 12);
            // The default size starts from the minimum and is then scaled: 12 * 1.25 = 15. The
            // minimum above stays 12, and the height has no factor here.
            EXPECT_EQ(d.width, 15);
            EXPECT_EQ(d.height, 12);
        }
    }
    for (int32_t i = 0; i < 27; ++i) EXPECT_EQ(style->GetStdSize(i), 0);
}

TEST_F(BaseStyleTest, StandardSizesScaledByTheirAxis) {
    std::string attrs = "ResizeX=\"1.25\" ResizeY=\"2\"";
    for (int32_t i = 0; i < 27; ++i) attrs += std::string(" ") + ZuStyleNames::kStdSizes[i] + "=\"" + (i == 25 ? "1" : "16") + "\"";
    Read(attrs, "");
    // Indexes of the sizes that follow ResizeX (16 * 1.25 = 20) and, below, ResizeY (16 * 2 = 32).
    // Sizes in neither list must come back unscaled, so a new scaled size has to be entered here
    // too.
    const int32_t x[] = {2, 4, 19, 21, 24};
    const int32_t y[] = {6, 8, 20, 22, 23};
    for (int32_t i = 0; i < 27; ++i) {
        SCOPED_TRACE(ZuStyleNames::kStdSizes[i]);
        int32_t expect = i == 25 ? 1 : 16;
        if (std::find(std::begin(x), std::end(x), i) != std::end(x)) expect = 20;
        if (std::find(std::begin(y), std::end(y), i) != std::end(y)) expect = 32;
        EXPECT_EQ(style->GetStdSize(i), expect);
    }
    // A default width of 13 at 1.25 becomes 16; the check box is at least the icon size.
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = "ResizeX=\"1.25\" checkboxiconsize=\"30\"";
    // 22 is the length of the replaced element, and both element names happen to be equally long.
    // If either text changes, its count must follow.
    p.children.replace(p.children.find("<defaultcontrolsizes/>"), 22, "<defaultcontrolsizes editx=\"13\"/>");
    p.children.replace(p.children.find("<minimalcontrolsizes/>"), 22, "<minimalcontrolsizes buttonx=\"64\" emptyx=\"99\"/>");
    TestStyle s;
    s.LoadBytes(p.Build());
    s.ReadDefinition(nullptr);
    EXPECT_EQ(s.GetDefaultSizeEntry(14).width, 16);
    // Only a minimal width was given for type 6, yet the default follows from it: 64 * 1.25 = 80.
    // The emptyx of 99 is ignored, as type 0 stays without a size.
    EXPECT_EQ(s.GetDefaultSizeEntry(6).width, 80);
    EXPECT_EQ(s.GetMinimalSizeEntry(0).width, 0);
    EXPECT_EQ(s.GetDefaultSizeEntry(8).width, 30);
    EXPECT_EQ(s.GetMinimalSizeEntry(8).width, 30);
}

TEST_F(BaseStyleTest, FrameGeometry) {
    Read("windowbordersizex=\"5\" windowbordersizey=\"7\"");
    ZuControl c(nullptr, "c");
    c.controlType = 3;
    c.sizex = 100;
    c.sizey = 50;
    // bx and by are the expected borders: 2 by 2 without the window border flag, and the two root
    // attributes, 5 and 7, with it.
    struct Case {
        int32_t captionType;
        bool windowBorder;
        int32_t bx, by;
    } cases[] = {{0, false, 2, 2}, {2, false, 2, 2}, {0, true, 5, 7}, {3, true, 5, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.captionType * 10 + k.windowBorder);
        c.captionType = k.captionType;
        c.SetFlag(ZuControlFlag::WindowBorder, k.windowBorder);
        const int32_t caption = TestStyle::kCaption[k.captionType];
        // These extents count the border on both sides and leave the caption out: with by = 7, a
        // client height of 10 becomes 24 whatever the caption type.
        EXPECT_EQ(style->ClientToOuterExtent(&c, 0, 10), 10 + 2 * k.bx);
        EXPECT_EQ(style->ClientToOuterExtent(&c, 1, 10), 10 + 2 * k.by);
        EXPECT_EQ(style->OuterToClientExtent(&c, 1, 10), 10 - 2 * k.by);
        int32_t w, h;
        style->GetOuterSize(&c, 40, 30, w, h);
        EXPECT_EQ(w, 40 + 2 * k.bx);
        // Here the caption takes the place of the top border, so only the bottom one is added to
        // it. Without a caption both borders count: 30 + 2 * 7 = 44.
        EXPECT_EQ(h, k.captionType ? 30 + caption + k.by : 30 + 2 * k.by) << "caption and the y border once";
        ZuRect client, content;
        style->GetClientRects(&c, client, content);
        EXPECT_EQ(client.x1, k.bx);
        // Rectangles include their last pixel, hence the - 1: with bx = 5 the client runs from 5
        // to 94, which is 90 pixels of the 100.
        EXPECT_EQ(client.x2, 100 - k.bx - 1);
        EXPECT_EQ(client.y1, k.captionType ? caption : k.by);
        EXPECT_EQ(client.y2, 50 - k.by - 1);
        const int32_t cb = k.windowBorder ? k.bx : 3;
        EXPECT_EQ(content.x1, cb);
        style->GetCollapsedSize(&c, w, h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, k.captionType ? caption : 6);
        style->GetMinimalSize(&c, w, h);
        EXPECT_EQ(w, 12 - 2 * k.bx);
        EXPECT_EQ(style->IsInCaption(&c, 0, k.captionType ? caption - 1 : 2), true);
        // The caption ends just before row caption. Without a caption the top three rows, 0 to 2,
        // still count as one.
        EXPECT_EQ(style->IsInCaption(&c, 0, k.captionType ? caption : 3), false);
    }
    // 22 is one past the last control type. The sizes start at 1 so that the zero answer for an
    // unknown type is seen to be written.
    c.controlType = 22;
    int32_t w = 1, h = 1;
    style->GetDefaultSize(&c, w, h);
    EXPECT_EQ(w, 0);
    style->GetMinimalSize(&c, w, h);
    EXPECT_EQ(h, 0);
}

TEST_F(BaseStyleTest, TableQueriesOutsideTheirTablesAnswerEntryZero) {
    Read("deflayoutspace=\"9\"");
    EXPECT_EQ(style->GetStdFont(-1), style->GetStdFont(0));
    EXPECT_EQ(style->GetStdFont(8), style->GetStdFont(0));
    EXPECT_EQ(style->GetStdIcon(53), style->GetStdIcon(0));
    EXPECT_EQ(style->GetStdBitmap(99), style->GetStdBitmap(0));
    EXPECT_EQ(style->GetStdCursor(14, nullptr, 0), style->GetStdCursor(0, nullptr, 0));
    // 27 is one past the last size and answers with entry 0, which is the deflayoutspace of 9 set
    // above.
    EXPECT_EQ(style->GetStdSize(27), 9);
    EXPECT_EQ(style->GetTextShadowAlpha(-5), style->GetTextShadowAlpha(0));
    ZuColor a, b;
    // Two separate colours are needed, because the call returns a reference: with a shared one,
    // both sides could be the same object and would match regardless.
    EXPECT_EQ(style->GetStateColor(a, 8, nullptr, 1), style->GetStateColor(b, 0, nullptr, 1));
}

TEST_F(BaseStyleTest, StoreConfigurationAndFolders) {
    Read("maincolor0=\"11223344\" maincolor1=\"1\" maincolor2=\"2\" maincolor3=\"3\" ResizeX=\"1.5\"");
    ZuXMLItem item;
    style->StoreConfiguration(&item);
    EXPECT_EQ(ZuTest::Utf8(item.GetAttribute("maincolor0", "")), "11223344");
    EXPECT_EQ(item.GetAttribute("ResizeX", "").ToDouble(), 1.5);
    // Without main colours in the definition, storing stops at the first one it needs.
    Read("");
    ZuXMLItem partial;
    try {
        style->StoreConfiguration(&partial);
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(ZuTest::Utf8(e.Message()), "Could not find required attribute (maincolor0).");
    }
    TestStyle empty;
    try {
        empty.StoreConfiguration(&partial);
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(ZuTest::Utf8(e.Message()), "Style resources have not been loaded.");
    }
    ZuString folder;
    const char* saved = std::getenv("XDG_DATA_DIRS");
    // The value is copied because the setenv and unsetenv calls below may invalidate the pointer
    // from getenv. Afterwards saved serves just to tell whether the variable existed.
    std::string keep = saved ? saved : "";
    setenv("XDG_DATA_DIRS", "/opt/first/share:/opt/second/share", 1);
    EXPECT_EQ(ZuTest::Utf8(empty.GetStylesFolder(folder)), "/opt/first/share/ZuStyles");
    unsetenv("XDG_DATA_DIRS");
    // With the variable set, its first folder counts; without it, /usr/local/share takes over. An
    // override, as below, is used as it stands, with no ZuStyles added.
    EXPECT_EQ(ZuTest::Utf8(empty.GetStylesFolder(folder)), "/usr/local/share/ZuStyles");
    if (saved) setenv("XDG_DATA_DIRS", keep.c_str(), 1);
    empty.SetStylesFolderOverride("/tmp/own");
    EXPECT_EQ(ZuTest::Utf8(empty.GetStylesFolder(folder)), "/tmp/own");
}

} // namespace
