// The textured style's reading of every control element of a definition.
#include "core/ZuException.h"
#include "io/ZuMemoryStream.h"
#include "styles/ZuTexturedStyle.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

using Textured = ReadingStyle;

// The content defaults to an empty normal state, so a set without further arguments is valid but
// draws no image. Attribute text goes in as it stands, so callers bring their own quotes.
std::string Set(const char* name, const std::string& attributes = "", const std::string& normal = "<normal/>") {
    return std::string("<") + name + " " + attributes + ">" + normal + "</" + name + ">";
}

// The three captions get different heights, so a mix-up between them shows when they are read
// back: the normal caption's 14 is the one that becomes 17 under a ResizeY of 1.25.
std::string Window(const char* name) {
    return std::string("<") + name + ">" + Set("image") + Set("smallcaption", "captionheight=\"10\"") +
           Set("normalcaption", "captionheight=\"14\"") + Set("largecaption", "captionheight=\"18\"") + "</" +
           name + ">";
}

// Every element of a definition, each replaceable by name ("" leaves it out).
std::map<std::string, std::string> Elements() {
    std::map<std::string, std::string> e;
    for (const char* w : {"window", "panel", "control", "edit"}) e[w] = Window(w);
    e["menu"] = "<menu>" + Set("image") + Set("smallcaption", "captionheight=\"1\"") +
                Set("normalcaption", "captionheight=\"1\"") + Set("largecaption", "captionheight=\"1\"") +
                Set("selector") + Set("selecteditem") + "</menu>";
    e["button"] = "<button>" + Set("image", "borderx=\"4\"") + "</button>";
    e["captionbutton"] = "<captionbutton>" + Set("image") + "</captionbutton>";
    // The values 6 and 2 come back through the radio button, which has no element in this set and
    // takes over the check box's borders and its one "dot" layer.
    e["checkbox"] = "<checkbox>" + Set("image", "borderx=\"6\" contentoffsety=\"2\"",
                                       "<normal><image id=\"dot\"/></normal>") +
                    Set("on") + Set("off") + Set("grayed") + "</checkbox>";
    // The empty text keeps the key but adds nothing to the definition, which is what sends the
    // reading down its fallback to the check box.
    e["radiobutton"] = "";
    e["tracker"] = "<tracker>" + Set("image") + Set("selector") + "</tracker>";
    e["progressbar"] = "<progressbar>" + Set("image") + Set("selector") + "</progressbar>";
    e["rotator"] = "<rotator baseangle=\"1.5\">" + Set("image", "", "<normal><image id=\"dot\"/></normal>") +
                   "</rotator>";
    e["knob"] = "<knob>" + Set("valuebutton", "", "<normal><image id=\"face\"/></normal>") + "</knob>";
    e["hscrollbar"] = "<hscrollbar arrowsize=\"9\">" + Set("image") + Set("locator") + "</hscrollbar>";
    e["vscrollbar"] = "<vscrollbar arrowsize=\"9\">" + Set("image") + Set("locator") + "</vscrollbar>";
    // The item is taller than the image, 70 against 30, so the minimal height of the tab set has
    // to come from the item.
    e["tabset"] = "<tabset>" + Set("image", "width=\"5\" height=\"30\"") + Set("item", "height=\"70\"") +
                  Set("selecteditem") + "</tabset>";
    e["menubar"] = "<menubar>" + Set("image") + Set("item") + Set("selecteditem") + "</menubar>";
    // The icons differ in width, which shows which one landed in which slot: "dot" is 3 wide,
    // "face" is 40 and "none" reads back as 1.
    e["controlcheckbox"] = "<controlcheckbox iconon=\"dot\" iconoff=\"face\" icongrayed=\"none\" alpha=\"128\"/>";
    e["listcontrol"] = "<listcontrol>" + Set("selector") + Set("selecteditem") + "</listcontrol>";
    // Only the offset is given, so the line and fill colours read back later are the defaults.
    e["treecontrol"] = "<treecontrol parentcrossoffset=\"5\"/>";
    e["splitter"] = "<splitter>" + Set("vimage") + Set("himage") + "</splitter>";
    return e;
}

Bytes Pack(const std::map<std::string, std::string>& elements, const std::string& rootAttributes = "") {
    PackBuilder p = PackBuilder::Minimal();
    p.rootAttributes = rootAttributes;
    // The map hands its elements over sorted by name, not in the order Elements() sets them;
    // "checkbox" therefore precedes "radiobutton" in the text.
    for (const auto& e : elements) p.children += e.second;
    p.entries.push_back(Entry{"dot", Tga(3, 5, 9, 9, 9, 255), true, ""});
    p.entries.push_back(Entry{"face", Tga(40, 40, 1, 2, 3, 255), true, ""});
    return p.Build();
}

class TexturedDefinition : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the fonts are in place before any style
    // reads a definition.
    static void SetUpTestSuite() { UseTestFonts(); }
};

TEST_F(TexturedDefinition, ReadsEveryElement) {
    Textured s;
    s.LoadBytes(Pack(Elements(), "ResizeY=\"1.25\""));
    s.ReadDefinition(nullptr);
    ASSERT_NE(s.GetRenderer(), nullptr);
    // No "radiobutton": a copy of the check box with layers of its own.
    ASSERT_EQ(s.radiobutton.image.images[0].layers.size(), 1u);
    // Comparing addresses, not contents, shows that the layer was duplicated; with a shared layer,
    // a change to one control's image would reach the other.
    EXPECT_NE(s.radiobutton.image.images[0].layers[0].get(), s.checkbox.image.images[0].layers[0].get());
    EXPECT_EQ(s.GetContentBorders(8).borderx, 6);
    EXPECT_EQ(s.GetContentBorders(8).contentoffsety, 2);
    EXPECT_EQ(s.GetContentBorders(6).borderx, 4);
    // The knob takes its value button's size, the height scaled, even below the root's sizes.
    EXPECT_EQ(s.GetMinimalSizeEntry(11).width, 40);
    // 40 × 1.25 = 50 for the knob's height, while its width stays 40 because the root scales only
    // Y.
    EXPECT_EQ(s.GetMinimalSizeEntry(11).height, 50);
    EXPECT_EQ(s.GetDefaultSizeEntry(11).height, 50);
    // Tab sets grow to the taller item.
    EXPECT_EQ(s.GetMinimalSizeEntry(19).height, 70);
    // The image asks for a width of 5, yet the default width reads 12.
    EXPECT_EQ(s.GetDefaultSizeEntry(19).width, 12);
    // 14 × 1.25 is 17.5, and the fraction is dropped.
    EXPECT_EQ(s.window.normal.height, 17); // 14 × 1.25
    EXPECT_DOUBLE_EQ(s.rotator.baseangle, 1.5);
    EXPECT_DOUBLE_EQ(s.knob.baseangle, 0.785398);
    EXPECT_DOUBLE_EQ(s.knob.selectorratio, 0.5);
    EXPECT_EQ(s.controlcheckicons.alpha, 128);
    EXPECT_EQ(s.controlcheckicons.off.GetWidth(), 40);
    EXPECT_EQ(s.controlcheckicons.grayed.GetWidth(), 1);
    EXPECT_EQ(s.tree.parentcrossoffset, 5);
    EXPECT_EQ(s.tree.linecolor, ZuColor(0, 0, 0, 0xA0));
    EXPECT_EQ(s.tree.fillcolor, ZuColor(0xC0, 0xC0, 0xC0, 0xC0));
    ZuStyleDescription d;
    EXPECT_EQ(Utf8(s.GetDescription(d).name), "ZuTexturedStyle");

    // A later definition without "rotator" and "knob" completes and keeps what they held.
    auto e = Elements();
    // Both keys become empty text, so the second definition lacks these elements while the same
    // style object still holds the first reading.
    e["rotator"] = e["knob"] = "";
    e["radiobutton"] = "<radiobutton>" + Set("image", "borderx=\"1\"") + Set("on") + Set("off") + Set("grayed") +
                       "</radiobutton>";
    s.LoadBytes(Pack(e));
    s.ReadDefinition(nullptr);
    EXPECT_EQ(s.rotator.image.images[0].layers.size(), 1u);
    EXPECT_DOUBLE_EQ(s.rotator.baseangle, 1.5);
    EXPECT_EQ(s.knob.valuebutton.images[0].layers.size(), 1u);
    EXPECT_EQ(s.GetContentBorders(8).borderx, 1);
    // The element's own image has an empty normal state, so the "dot" layer copied from the check
    // box must be gone: a new reading replaces the layers and does not add to them.
    EXPECT_TRUE(s.radiobutton.image.images[0].layers.empty());
}

// Each case spoils one element of an otherwise complete definition. The tracker needs its value
// button only once enablevaluebutton is set, as the plain tracker in Elements() reads without one.
// The splitter, unlike the radio button, has no other element to fall back on.
TEST_F(TexturedDefinition, MissingPiecesStopTheReading) {
    struct Case {
        const char* element;
        std::string text;
        const char* message;
    } cases[] = {
        {"tracker", "<tracker enablevaluebutton=\"1\">" + Set("image") + Set("selector") + "</tracker>",
         "Could not find required subitem (valuebutton)."},
        {"splitter", "", "Could not find required subitem (splitter)."},
        {"controlcheckbox", "<controlcheckbox iconon=\"dot\" iconoff=\"dot\"/>",
         "Could not find required attribute (icongrayed)."},
        {"hscrollbar", "<hscrollbar>" + Set("image") + Set("locator") + "</hscrollbar>",
         "Could not find required attribute (arrowsize)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto e = Elements();
        e[c.element] = c.text;
        // A fresh style for each case matters, because a style that has read a definition before
        // keeps earlier values, which could hide the missing piece.
        Textured s;
        s.LoadBytes(Pack(e));
        // Stays empty if nothing is thrown, so a reading that wrongly completes fails the
        // comparison below.
        std::string message;
        try {
            s.ReadDefinition(nullptr);
        } catch (const ZuException& x) {
            message = Utf8(x.Message());
        }
        EXPECT_EQ(message, c.message);
    }
}

} // namespace
