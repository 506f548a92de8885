// The layout check's rules on small windows with the built-in style: each fault shown once
// with its fault in place and once without it.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuStringList.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/draw/ZuDrawer.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuMemoryStream.h"
#include "styles/ZuTexturedStyle.h"
#include "tools/layoutcheck/ZuLayoutCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <string>

namespace {

// The built-in style as the build draws it, with the fonts it names.
ZuTexturedStyle* LoadDefaultStyle() {
    std::ifstream in(ZU_DEFAULT_STYLE_PACK, std::ios::binary);
    // Static, so the bytes are read once per process and outlive the stream attached to them
    // below. The extra parentheses round the first iterator keep the line from being parsed as a
    // function declaration.
    static const std::vector<uint8_t> pack((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ZuStringList roots;
    roots.Append("/usr/share/fonts/truetype/dejavu");
    roots.Append("/usr/share/fonts/truetype/liberation2");
    // Set before the style reads its definition, so that the fonts named there can be found.
    ZuFont::SetFontRoots(roots);
    auto* style = new ZuTexturedStyle();
    ZuMemoryStream s;
    s.AttachBuffer(pack.data(), static_cast<int32_t>(pack.size()));
    style->Load(s);
    style->ReadDefinition(nullptr);
    return style;
}

// Each test makes a window, puts controls at exact places and asks Faults for the rules it is
// about, so faults of other rules cannot disturb the result.
class LayoutChecker : public testing::Test {
protected:
    LayoutChecker() {
        // Install hands back the instance that was in place, which the destructor puts back.
        previous = ZuWindows::Install(&windows);
        ws.SetMonitors({{ZuRect(0, 0, 1023, 767), ZuRect(0, 0, 1023, 767)}});
    }
    ~LayoutChecker() override {
        // The window goes first, while the instance it was made under is still installed. Events
        // left over from its destruction are then handled before the previous instance returns.
        window.reset();
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
    }
    ZuWindowSystemHeadless& Headless() { return ws; }
    // A shown window at (x, 50) of 300 × 200.
    void Make(int32_t x = 100) {
        window = std::make_unique<ZuWindow>(nullptr, ZuString("Fixture"), ZuString("Fixture"), true);
        window->minimalClientWidth = 300;
        window->minimalClientHeight = 200;
        window->Show();
        // Both corners belong to the rectangle, so x to x + 299 is 300 pixels and 50 to 249 is
        // 200.
        window->SetWindowRect(ZuRect(x, 50, x + 299, 249));
        Settle();
    }
    void Settle() {
        for (int k = 0; k < 3; ++k) {
            ZuEventProcessor::Global().Process();
            Headless().PumpMessages(window.get());
        }
    }
    // Places a control free of any layout, in its parent's client area.
    static void Place(ZuControl* c, int32_t x, int32_t y, int32_t w, int32_t h) {
        // Out of the layout first, otherwise the next relayout could move the control from the
        // place given here.
        c->SetFlag(ZuControlFlag::InLayout, false);
        c->posx = x;
        c->posy = y;
        c->sizex = w;
        c->sizey = h;
        // The fields above were written directly, so what is derived from them has to be worked
        // out again. A child's place is relative to its parent, so tests place the parent before
        // the child.
        c->UpdateWindowOrigin();
        c->UpdateVisibleRect();
        c->UpdateClientArea();
    }
    // The rules of the faults found, one per fault.
    std::vector<std::string> Faults(uint32_t rules) {
        // A new checker for each call, so a second call in the same test does not see the faults
        // of the first.
        ZuLayoutChecker checker;
        checker.rules = rules;
        for (ZuControl* c : expected) checker.ExpectCaption(c);
        checker.Check(window.get(), "Fixture");
        std::vector<std::string> out;
        // Has depends on this form, the rule, then " @ ", then the path.
        for (const ZuLayoutFault& f : checker.faults) out.push_back(f.rule + " @ " + f.path);
        return out;
    }
    // windows takes the addresses of style and ws in its initialiser, and members are initialised
    // in the order of declaration, so both have to stay above it.
    ZuTexturedStyle& style = *LoadDefaultStyle();
    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> window;
    // Controls that Faults announces to the checker as having to show a caption. The window owns
    // them, so the pointers hold only as long as it does.
    std::vector<ZuControl*> expected;
};

bool Has(const std::vector<std::string>& faults, const std::string& rule, const std::string& path) {
    // The rule has to match in full at the start, while the path may match anywhere. "Fixture/a"
    // therefore also matches "Fixture/a/inner", and "Fixture" matches a fault on any control of
    // the window.
    for (const std::string& f : faults)
        if (f.rfind(rule + " @ ", 0) == 0 && f.find(path) != std::string::npos) return true;
    return false;
}

TEST_F(LayoutChecker, ATextWiderThanItsBoxIsNamedAndOneThatFitsIsNot) {
    Make();
    // Both controls hold the same text with the same settings, so only the box, 40 or 260 pixels
    // wide, can make the difference.
    auto* narrow = new ZuStatic(window.get(), ZuString("narrow"), ZuContent::FromString(ZuString("Output gain -15.70 dB"), 0x18), false);
    auto* wide = new ZuStatic(window.get(), ZuString("wide"), ZuContent::FromString(ZuString("Output gain -15.70 dB"), 0x18), false);
    Settle();
    Place(narrow, 10, 10, 40, 24);
    Place(wide, 10, 60, 260, 24);
    const auto faults = Faults(ZuLayoutChecker::TextFits);
    EXPECT_TRUE(Has(faults, "text wider than its box", "Fixture/narrow")) << testing::PrintToString(faults);
    EXPECT_FALSE(Has(faults, "text wider than its box", "Fixture/wide"));
    // A box as tall as a third of the font cuts the glyphs.
    Place(wide, 10, 60, 260, 4);
    EXPECT_TRUE(Has(Faults(ZuLayoutChecker::TextFits), "text taller than its box", "Fixture/wide"));
}

TEST_F(LayoutChecker, SiblingsOverEachOtherAndAChildBeyondItsParent) {
    Make();
    auto* a = new ZuPanel(window.get(), ZuString("a"));
    auto* b = new ZuPanel(window.get(), ZuString("b"));
    auto* inner = new ZuPanel(a, ZuString("inner"));
    Settle();
    // a covers x 10 to 109 and b starts at 120, so they are apart; inner ends at 55 of the 100
    // pixels of a. The empty result shows that the faults below come from the two moves alone.
    Place(a, 10, 10, 100, 60);
    Place(b, 120, 10, 100, 60);
    Place(inner, 5, 5, 50, 30);
    const uint32_t rules = ZuLayoutChecker::Overlap | ZuLayoutChecker::InsideParent;
    EXPECT_TRUE(Faults(rules).empty()) << testing::PrintToString(Faults(rules));

    // b now covers x 90 to 109 and y 40 to 69 of a. inner, moved next, would end at 70 + 50 = 120
    // in a parent 100 wide.
    Place(b, 90, 40, 100, 60);
    Place(inner, 70, 5, 50, 30);
    const auto faults = Faults(rules);
    EXPECT_TRUE(Has(faults, "overlapping sibling", "Fixture/b")) << testing::PrintToString(faults);
    EXPECT_TRUE(Has(faults, "outside its parent", "Fixture/a/inner"));
}

TEST_F(LayoutChecker, AWindowBeyondTheWorkArea) {
    // The window is 300 wide: at 724 its last pixel is 1023, the last of the monitor, and at 725
    // it is 1024, one beyond.
    struct Case {
        int32_t x;
        bool fault;
    } cases[] = {{100, false}, {724, false}, {725, true}, {900, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Make(c.x);
        EXPECT_EQ(Has(Faults(ZuLayoutChecker::WorkArea), "outside the work area", "Fixture"), c.fault);
        // Make builds the new window before its assignment destroys the old one, so the old one is
        // dropped here to keep a single window alive.
        window.reset();
    }
}

TEST_F(LayoutChecker, AGroupExpectedToShowItsCaptionWithoutOne) {
    Make();
    // The third argument is the only difference between the two panels; both are given the same
    // caption and both are announced as having to show it.
    auto* framed = new ZuPanel(window.get(), ZuString("framed"), true);
    auto* bare = new ZuPanel(window.get(), ZuString("bare"), false);
    for (ZuPanel* p : {framed, bare}) p->SetCaption(ZuString("Detection"), ZuCaptionType::Small);
    Settle();
    Place(framed, 10, 10, 200, 60);
    Place(bare, 10, 100, 200, 60);
    expected = {framed, bare};
    const auto faults = Faults(ZuLayoutChecker::Captions);
    EXPECT_TRUE(Has(faults, "group without its caption", "Fixture/bare")) << testing::PrintToString(faults);
    EXPECT_FALSE(Has(faults, "group without its caption", "Fixture/framed"));
}

TEST_F(LayoutChecker, ACaptionUnderTheGroupsFirstRow) {
    Make();
    auto* group = new ZuPanel(window.get(), ZuString("group"), true);
    group->SetCaption(ZuString("Detection"), ZuCaptionType::Small);
    auto* row = new ZuPanel(group, ZuString("row"));
    Settle();
    Place(group, 10, 10, 200, 100);
    Place(row, 0, 40, 180, 30);
    // Place took the row out of the layout; it is put back so that the checker meets it as an
    // ordinary row of the group.
    row->SetFlag(ZuControlFlag::InLayout, true);
    EXPECT_FALSE(Has(Faults(ZuLayoutChecker::TextFits), "text covered by a child", "Fixture/group"));
    // Moved by hand over the caption, because Place would clear the layout flag again.
    row->posy = 0;
    row->UpdateWindowOrigin();
    row->UpdateVisibleRect();
    const auto faults = Faults(ZuLayoutChecker::TextFits);
    EXPECT_TRUE(Has(faults, "text covered by a child", "Fixture/group")) << testing::PrintToString(faults);
}

TEST_F(LayoutChecker, AnEmptyAreaOverAFifthOfTheWindow) {
    Make();
    auto* left = new ZuStatic(window.get(), ZuString("left"), ZuContent::FromString(ZuString("Gain"), 0x18), false);
    auto* right = new ZuStatic(window.get(), ZuString("right"), ZuContent::FromString(ZuString("Ratio"), 0x18), false);
    Settle();
    // Two columns filling the client: nothing free.
    const ZuRect client = window->clientRect;
    // The corners are inclusive, hence the added 1.
    const int32_t cw = client.x2 - client.x1 + 1, ch = client.y2 - client.y1 + 1;
    Place(left, 0, 0, cw / 2, ch);
    // The second column takes what the halving drops: a width of 301 gives 150 and 151, and no
    // free column stays between or beside them.
    Place(right, cw / 2, 0, cw - cw / 2, ch);
    EXPECT_FALSE(Has(Faults(ZuLayoutChecker::EmptyArea), "empty area", "Fixture"));
    // Both in the top row: the rest of the window is a free rectangle.
    Place(left, 0, 0, cw / 2, 24);
    Place(right, cw / 2, 0, cw - cw / 2, 24);
    // Rows of 24 pixels in a client 200 high would leave 176 free, far more than a fifth.
    EXPECT_TRUE(Has(Faults(ZuLayoutChecker::EmptyArea), "empty area", "Fixture"));
}

TEST_F(LayoutChecker, ASwitchAsksForTheRoomOfItsLargestPageAndNoMore) {
    // A short page shown in the room the switch keeps for a hidden tall one, as a wizard
    // keeps its buttons in place: free only below what the tall page needs.
    for (const auto& [tallNeeds, fault] : {std::pair{184, false}, std::pair{40, true}}) {
        Make();
        auto* pages = new ZuLayoutSwitch(window.get());
        auto* shortPage = new ZuContainer(window.get(), ZuString("short"));
        (new ZuLayoutTop(shortPage))
            ->Add(new ZuStatic(shortPage, ZuString("row"), ZuContent::FromString(ZuString("Folder"), 0x18), false));
        auto* tallPage = new ZuContainer(window.get(), ZuString("tall"));
        // In a window 200 high, a need of 184 leaves at most 16 rows unexplained, under a tenth. A
        // need of 40 leaves up to 160, which is a fault although the page shown is the same.
        tallPage->minimalClientHeight = tallNeeds;
        pages->Add(shortPage);
        pages->Add(tallPage);
        pages->ShowOnly(shortPage, false);
        // The pages were added after the window was shown, so the minimal sizes worked out before
        // have to be dropped.
        window->InvalidateMinimalSize();
        Settle();
        ASSERT_TRUE(shortPage->IsShowing());
        // The short page needs less than 40 in both cases and the tall one exactly what was set.
        // Without this the last expectation could hold for another reason, so a mismatch ends the
        // test.
        ASSERT_GT(shortPage->minimalHeight, 0);
        ASSERT_LT(shortPage->minimalHeight, 40);
        ASSERT_EQ(tallPage->minimalHeight, tallNeeds);
        EXPECT_EQ(Has(Faults(ZuLayoutChecker::EmptyArea), "empty area", "Fixture"), fault) << tallNeeds;
        window.reset();
    }
}

// A round mark at a chosen centre, as a radio button draws its circle.
class Mark : public ZuPanel {
public:
    // cx is in the control's own coordinates and may lie outside it. The centre at y 10 with
    // radius 6 stays within the 24 pixels of height, so only the left and right edges can cut the
    // circle.
    Mark(ZuControl* parent, int32_t cx) : ZuPanel(parent, ZuString("mark")), cx_(cx) {}
    void PaintContent(ZuDrawer* drawer) override { drawer->FillCircle(cx_, 10, 6, ZuColor(0, 0, 0, 255), ZuColorOp::Copy); }

private:
    int32_t cx_;
};

TEST_F(LayoutChecker, ACircleCutByTheEdgeOfItsControl) {
    // The control is 100 wide, pixels 0 to 99. On the left 6 - 6 = 0 still fits and 5 - 6 = -1
    // does not; on the right 93 + 6 = 99 fits and 94 + 6 = 100 does not.
    struct Case {
        int32_t cx;
        bool fault;
    } cases[] = {{10, false}, {6, false}, {5, true}, {-2, true}, {93, false}, {94, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        Make();
        auto* mark = new Mark(window.get(), c.cx);
        Settle();
        Place(mark, 10, 10, 100, 24);
        EXPECT_EQ(Has(Faults(ZuLayoutChecker::DrawnInside), "drawn outside its box", "Fixture/mark"), c.fault);
        window.reset();
    }
}

TEST_F(LayoutChecker, APopupFurtherFromItsAnchorThanItsOwnSize) {
    Make();  // (100, 50)-(399, 249)
    // The allowed gap is the window's own size in that direction. Below, 449 - 249 = 200 equals
    // the height and passes, 450 fails; to the right, 699 - 399 = 300 equals the width and passes,
    // 700 fails. The last anchor is 80 to the left and 30 above, within both.
    struct Case {
        ZuRect anchor;
        bool fault;
    } cases[] = {{ZuRect(100, 250, 150, 270), false}, {ZuRect(100, 449, 150, 470), false},
                 {ZuRect(100, 450, 150, 470), true},  {ZuRect(699, 50, 720, 70), false},
                 {ZuRect(700, 50, 720, 70), true},    {ZuRect(0, 0, 20, 20), false}};
    for (const Case& c : cases) {
        ZuLayoutChecker checker;
        EXPECT_EQ(!checker.CheckAnchor(window.get(), "Fixture", c.anchor), c.fault)
            << c.anchor.x1 << "," << c.anchor.y1;
        // The answer and the record have to agree: a refused anchor leaves exactly one fault, an
        // accepted one none.
        EXPECT_EQ(checker.faults.size(), c.fault ? 1u : 0u);
    }
}

// The built-in style's captions, on every caption size and on the window's own title bar.
TEST_F(LayoutChecker, CaptionsOfTheBuiltInStyleReadAgainstTheirGround) {
    Make();
    const int32_t types[] = {ZuCaptionType::Small, ZuCaptionType::Normal, ZuCaptionType::Large};
    int32_t y = 10;
    for (int32_t type : types) {
        // The type in the name gives each group its own path, so a fault tells which caption size
        // it belongs to.
        auto* group = new ZuPanel(window.get(), ZuString("group").Concat(ZuString::FromInteger(type)), true);
        group->SetCaption(ZuString("Processing shape"), type);
        Settle();
        Place(group, 10, y, 260, 50);
        // Groups 50 high with 5 between them start at 10, 65 and 120, so the last ends at 169,
        // inside the window's 200.
        y += 55;
    }
    const auto faults = Faults(ZuLayoutChecker::Contrast);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

// A caption button with a word on it, as a group's "Settings", stays inside each caption size.
TEST_F(LayoutChecker, ATextCaptionButtonFitsEveryCaptionOfTheBuiltInStyle) {
    Make();
    const int32_t types[] = {ZuCaptionType::Small, ZuCaptionType::Normal, ZuCaptionType::Large};
    for (int32_t type : types) {
        auto* group = new ZuPanel(window.get(), ZuString("group").Concat(ZuString::FromInteger(type)), true);
        group->SetCaption(ZuString("Detection"), type);
        auto* button = new ZuCaptionButton();
        button->name = ZuString("Settings");
        button->content = ZuContent::FromString(ZuString("Settings"), 0x18);
        group->AddCaptionButton(button);
        (new ZuLayoutSide(window.get(), ZuLayoutSide::Top))->Add(group);
    }
    // Unlike the tests that use Place, this one lets the layout size the groups, so the captions
    // get the height the style asks for. It runs once all three groups are in.
    window->Relayout();
    Settle();
    const auto faults = Faults(ZuLayoutChecker::TextFits);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
}

TEST(LayoutContrast, TheRatioOfRelativeLuminances) {
    // The order of the two colours does not matter. Equal colours give 1, and black on white gives
    // 1.05 / 0.05 = 21. The two greys lie on either side of 4.5, which a tolerance of 0.01 still
    // tells apart. 0x0000FF has to be blue, with luminance 0.0722 and so 1.05 / 0.1222 = 8.59;
    // read as red it would give about 4.0.
    struct Case {
        uint32_t a, b;
        double ratio;
    } cases[] = {{0xFFFFFF, 0x000000, 21.0}, {0x000000, 0xFFFFFF, 21.0}, {0x777777, 0xFFFFFF, 4.48},
                 {0x767676, 0xFFFFFF, 4.54}, {0x808080, 0x808080, 1.0}, {0x0000FF, 0xFFFFFF, 8.59}};
    for (const Case& c : cases)
        EXPECT_NEAR(ZuLayoutChecker::ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
}

} // namespace
