/*
 * Checks how a control reads its settings from an XML element, how its help button and help text
 * behave, and how a size is placed inside a rectangle. The loading tests hand name and value pairs
 * to the fixture's Load, which builds an element for that one call and passes it to LoadFromXml;
 * the fields of the control are then compared with the expected values. Help is followed along two
 * paths: UpdateHelpFlag decides bit 8 of captionFlags, and ShowHelp leads from a child to the hook
 * set on the fixture. The placement test is plain arithmetic and needs no fixture.
 */
#include "ZuExceptionTestSupport.h"
#include "ZuStringTestSupport.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ZuGuiTest;

namespace {

class ControlXml : public GuiFixture {
protected:
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    // The element lives only for this call. Loading twice into the same control therefore shows
    // what the second set of attributes changes, without leftovers from the first element.
    static void Load(ZuControl& control, const Attributes& attributes) {
        ZuXMLItem element(ZuString("control"));
        for (const auto& a : attributes) element.SetAttribute(ZuString(a.first), ZuString(a.second));
        control.LoadFromXml(&element);
    }
};

TEST_F(ControlXml, AnElementWithoutAttributesKeepsEveryDefault) {
    ZuControl fresh(nullptr, ZuString("c"));
    // The second control goes through the loader with no attributes and is compared with an
    // untouched one, so the flag check follows the constructor's defaults instead of repeating
    // them as literals.
    ZuControl loaded(nullptr, ZuString("c"));
    Load(loaded, {});
    for (int w = 0; w < 3; ++w) EXPECT_EQ(loaded.flags[w], fresh.flags[w]) << "word " << w;
    EXPECT_EQ(ZuTest::Utf8(loaded.name), "c");
    EXPECT_EQ(loaded.captionFlags, 0x0F) << "the help bit stays set";
    EXPECT_EQ(loaded.captionType, ZuCaptionType::None);
    EXPECT_EQ(loaded.controlType, ZuControlType::Control);
    EXPECT_EQ(loaded.layoutRatioX, 100);
    EXPECT_EQ(loaded.layoutPlacement, 1);
    EXPECT_EQ(loaded.posx, 0);
    EXPECT_TRUE(loaded.helpText.IsEmpty());
}

TEST_F(ControlXml, AttributesAreReadWithTheirTypes) {
    ZuControl parent(nullptr, ZuString("parent"));
    auto* c = new ZuControl(&parent, ZuString("old"));
    // Several values are malformed on purpose to pin down the number parser. It takes an optional
    // minus sign and then digits up to the first other character, so "12abc" gives 12, while "+5",
    // " 7" and "true" have no digit where one is needed and give 0.
    Load(*c, {{"ID", "knob"},          {"Visible", "true"},       {"controltype", "button"},
              {"enabled", "0"},        {"tabstop", "0"},          {"font", "bold"},
              {"posx", "4294967297"},  {"posy", "-5"},            {"sizex", "+5"},
              {"sizey", " 7"},         {"minclientsizex", "12abc"}, {"minclientsizey", "8"},
              {"overlaycontrol", "1"}, {"plastic", "2"},          {"collapsable", "1"},
              {"layoutratiox", "30"},  {"layoutborderx", "3"},    {"clientlayout", "1"},
              {"layoutplacement", "right,bottom"},                {"caption", "Knob"},
              {"help", "Turn it."},    {"useparenthelp", "1"},    {"closeonescape", "0"},
              {"savewindowsize", "0"}});
    EXPECT_EQ(ZuTest::Utf8(c->name), "knob") << "the name is found in any letter case";
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::Visible)) << "the word true reads as 0";
    EXPECT_EQ(c->controlType, ZuControlType::Button);
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::Enabled));
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::TabStop));
    EXPECT_EQ(c->font, ZuStdFont::Bold);
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits leaves 1.
    EXPECT_EQ(c->posx, 1) << "the low 32 bits of the 64-bit number";
    EXPECT_EQ(c->posy, -5);
    EXPECT_EQ(c->sizex, 0) << "no plus sign";
    EXPECT_EQ(c->sizey, 0) << "no blanks";
    EXPECT_EQ(c->minimalClientWidth, 12) << "the leading digits";
    EXPECT_EQ(c->minimalClientHeight, 8);
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::Overlay));
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::Plastic)) << "any number but 0 is true";
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::Collapsable));
    EXPECT_EQ(c->layoutRatioX, 30);
    // No attribute was given for the vertical ratio, so it keeps its default although the
    // horizontal one was changed.
    EXPECT_EQ(c->layoutRatioY, 100);
    EXPECT_EQ(c->layoutBorderX, 3);
    // The clientlayout attribute acts on the parent, not on the control that carries it: the
    // parent records this child as its client control.
    EXPECT_EQ(parent.clientControl, c);
    EXPECT_EQ(c->layoutPlacement, ZuAlignment::Right | ZuAlignment::Bottom);
    EXPECT_EQ(ZuTest::Utf8(c->captionText), "Knob");
    EXPECT_EQ(c->captionType, ZuCaptionType::Normal) << "a caption alone gives the normal type";
    EXPECT_EQ(ZuTest::Utf8(c->helpText), "Turn it.");
    EXPECT_TRUE(c->GetFlag(ZuControlFlag::UseParentHelp));
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::CloseOnEscape));
    EXPECT_FALSE(c->GetFlag(ZuControlFlag::SaveWindowSize));

    ZuControl typed(nullptr, ZuString("t"));
    // This control has no parent and mixes a valid caption type with an unknown control type.
    // Unlike an unknown placement, an unknown control type does not stop the loading.
    Load(typed, {{"caption", "T"}, {"captiontype", "small"}, {"controltype", "nonsense"}, {"clientlayout", "1"}});
    EXPECT_EQ(typed.captionType, ZuCaptionType::Small) << "an explicit type wins";
    EXPECT_EQ(typed.controlType, ZuControlType::Empty) << "unknown identifiers give 0";
    EXPECT_EQ(typed.clientControl, nullptr) << "without a parent client layout does nothing";
}

TEST_F(ControlXml, ShowHelpCanOnlySetTheHelpBit) {
    ZuControl c(nullptr, ZuString("c"));
    // 0x07 is the default 0x0F without the help bit, 8. An explicit "0" leaves that bit as it is
    // instead of clearing it, and a missing attribute sets it again.
    c.captionFlags = 0x07;
    Load(c, {{"showhelp", "0"}});
    EXPECT_EQ(c.captionFlags, 0x07);
    Load(c, {});
    EXPECT_EQ(c.captionFlags, 0x0F) << "absent, it asks for the help button";
}

TEST_F(ControlXml, AnUnknownPlacementStopsTheLoading) {
    ZuControl c(nullptr, ZuString("c"));
    const std::string message = ZuTest::MessageOf([&] {
        // The element lists posx after the bad placement, yet posx is still read. The loader
        // follows its own fixed order and not that of the element, so fields read before the
        // exception keep their new values.
        Load(c, {{"layoutplacement", "middle"}, {"posx", "5"}, {"help", "never read"}});
    });
    EXPECT_EQ(message, "Invalid ZuAlignment identifier to parse (middle).");
    EXPECT_EQ(c.posx, 5) << "attributes before it were read";
    EXPECT_TRUE(c.helpText.IsEmpty()) << "attributes after it were not";
}

TEST_F(ControlXml, TheHelpButtonStaysWhereHelpIs) {
    // Each row describes where help text exists, and kept tells whether the help bit should
    // survive UpdateHelpFlag. Hidden children do not count, and a panel marked as a help container
    // does not count its children either.
    struct Case {
        const char* what;
        bool ownHelp, childVisible, childHelp, buttonHelp, container;
        bool kept;
    } cases[] = {
        {"own help text", true, true, false, false, false, true},
        {"a visible child with help", false, true, true, false, false, true},
        {"only a hidden child with help", false, false, true, false, false, false},
        {"a visible caption button with help", false, true, false, true, false, true},
        {"nothing", false, true, false, false, false, false},
        {"a help container without help of its own", false, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        // A new panel for each row starts with the help bit set, so a cleared bit can only come
        // from this row's update.
        ZuControl panel(nullptr, ZuString("panel"));
        auto* child = new ZuControl(&panel, ZuString("child"));
        if (c.ownHelp) panel.SetHelp(ZuString("panel help"));
        if (c.childHelp) child->SetHelp(ZuString("child help"));
        child->SetFlag(ZuControlFlag::Visible, c.childVisible);
        panel.SetFlag(ZuControlFlag::HelpContainer, c.container);
        if (c.buttonHelp) {
            auto* button = new RecordingCaptionButton(log, "b");
            button->helpText = ZuString("button help");
            panel.AddCaptionButton(button);
        }
        panel.UpdateHelpFlag();
        EXPECT_EQ((panel.captionFlags & 8) != 0, c.kept) << c.what;
        // The three lower caption bits must come through the update unchanged, whichever way the
        // help bit goes.
        EXPECT_EQ(panel.captionFlags & 7, 7) << c.what;
    }
}

TEST_F(ControlXml, HelpGoesThroughTheRootToTheGuiObject) {
    std::vector<std::pair<int32_t, ZuControl*>> shown;
    windows.SetHelpHook([&](int32_t mode, ZuControl* c) { shown.emplace_back(mode, c); });
    ZuControl root(nullptr, ZuString("root"));
    auto* child = new ZuControl(&root, ZuString("child"));
    child->ShowHelp(3, child);
    // A null control is passed over without reaching the hook, which is why only the child's call
    // is recorded.
    root.ShowHelp(0, nullptr);
    ASSERT_EQ(shown.size(), 1u) << "nothing for no control";
    EXPECT_EQ(shown[0].first, 3);
    EXPECT_EQ(shown[0].second, child);

    ZuXMLItem item(ZuString("help"));
    child->GetHelp(&item);
    EXPECT_FALSE(item.HasAttribute(ZuString("info"))) << "no help text leaves the item unchanged";
    child->SetHelp(ZuString("Child help."));
    child->GetHelp(&item);
    EXPECT_EQ(ZuTest::Utf8(item.GetAttributeOrEmpty(ZuString("info"))), "Child help.");
}

TEST(ControlAlignment, PlacesASizeInARect) {
    const ZuRect r(10, 20, 109, 69); // 100 x 50
    struct Case {
        // The code is a set of bits: 1 left, 2 right, 4 top, 8 bottom. So 10 is right and bottom,
        // and an axis with no bit set is centred.
        uint8_t code;
        int32_t w, h;
        ZuRect expect;
    } cases[] = {
        {0, 20, 10, ZuRect(50, 40, 69, 49)},     // centred both ways
        {3, 20, 10, ZuRect(10, 40, 109, 49)},    // left tested first: whole width kept
        {10, 20, 10, ZuRect(90, 60, 109, 69)},   // right, bottom
        {5, 20, 10, r},                          // left, top keeps the rect
        {0, 131, 61, ZuRect(-5, 15, 125, 75)},   // larger than the rect: overhangs both edges
        {0, 101, 51, ZuRect(10, 20, 110, 70)},   // one wider: the division truncates to 0
        {0, 103, 53, ZuRect(9, 19, 111, 71)},    // -3 / 2 truncates toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        // Traced for code 0 and 20 by 10: (100 - 20) / 2 = 40 puts x at 10 + 40 = 50, and the last
        // pixel is 50 + 20 - 1 = 69. With a width of 131, -31 / 2 truncates to -15, so x runs from
        // -5 to 125.
        EXPECT_EQ(ZuAlignment::PlaceInRect(c.code, r, c.w, c.h), c.expect);
    }
}

} // namespace
