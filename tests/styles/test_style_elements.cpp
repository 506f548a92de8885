// The per-control elements of a definition: captions, value, check and scroll bar elements,
// and the user's configuration copied onto the definition.
#include "core/ZuException.h"
#include "io/xml/ZuXMLItem.h"
#include "styles/ZuStyleElements.h"
#include "tests/styles/support/StylePack.h"

#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZuStyleTest;
using ZuTest::Utf8;

namespace {

// Wraps one XML element in a small style pack, has the matching record read it, and checks the
// resulting fields or the error text. Load appends the element to the root of a minimal pack,
// Element fetches it back from the style's resources, and Read gets the style as well, since scale
// factors and pack images come from there. Failure takes the same path and turns a ZuException
// into its message. Scale factors have to be set before Read, which applies them while storing
// values. The configuration test runs the whole ReadDefinition instead.
class ElementStyle : public TestStyle {
public:
    void SetResize(double x, double y) { resizeX_ = x, resizeY_ = y; }
};

// A pack whose root holds the element; "knobface" is 40 × 40, "dot" 3 × 5.
void Load(ElementStyle& style, const std::string& element) {
    PackBuilder p = PackBuilder::Minimal();
    p.children += element;
    p.entries.push_back(Entry{"knobface", Tga(40, 40, 1, 2, 3, 255), true, ""});
    p.entries.push_back(Entry{"dot", Tga(3, 5, 9, 9, 9, 255), true, ""});
    style.LoadBytes(p.Build());
}

// The reference points into the style's own resources, so the style must outlive it. The lookup
// ignores case: an element written as Window is found as "window" below.
const ZuXMLItem& Element(ElementStyle& style, const char* name) {
    return *style.GetResources().GetRequiredSubItem(name);
}

// Returns the message of the ZuException thrown by the read, or an empty string when the read
// succeeds. Load stands outside the try, so a pack that does not load ends the test with an
// exception instead of looking like a read error. A missing element name is caught and comes back
// as a message.
template <typename Record>
std::string Failure(const std::string& element, const char* name) {
    ElementStyle style;
    Load(style, element);
    Record r;
    try {
        r.Read(Element(style, name), style);
    } catch (const ZuException& e) {
        return Utf8(e.Message());
    }
    return "";
}

// The smallest content a state-image set accepts: normal is required, the other states may be
// absent.
const char* kSet = "<normal/>";

std::string Caption(const std::string& attributes) {
    return "<c " + attributes + ">" + kSet + "</c>";
}

TEST(StyleElements, CaptionMetrics) {
    ElementStyle style;
    style.SetResize(1.0, 1.5);
    // The vertical factor 1.5 turns captionheight 20 into 30, and the absent captionimageheight
    // takes over that scaled height. topborder stays 2, so it is not scaled.
    Load(style, Caption("captionheight=\"20\" captionfont=\"Bold\" captiontextop=\"Add\" topborder=\"2\" "
                        "centertext=\"0\" contentleftborder=\"4\""));
    ZuStyleCaption c;
    c.Read(Element(style, "c"), style);
    EXPECT_EQ(c.height, 30);
    EXPECT_EQ(c.imageheight, 30);
    EXPECT_EQ(c.textcolor, ZuColor(255, 255, 255, 255));
    EXPECT_EQ(c.textop, ZuColorOp::Add);
    EXPECT_EQ(c.font, 1);
    EXPECT_EQ(c.topborder, 2);
    EXPECT_EQ(c.centertext, 0);
    EXPECT_EQ(c.contentleftborder, 4);

    ElementStyle other;
    other.SetResize(1.0, 1.5);
    // The same record is read a second time, so absent attributes must be reset to their defaults:
    // the font goes from 1 back to 0 and the operation from Add to Alphablend. The image height is
    // 7 × 1.5 = 10.5, stored as 10.
    Load(other, Caption("captionheight=\"20\" captionimageheight=\"7\" captiontextcolor=\"\""));
    c.Read(Element(other, "c"), other);
    EXPECT_EQ(c.imageheight, 10);
    EXPECT_EQ(c.textcolor, ZuColor(0, 0, 0, 255)); // present but empty: opaque black
    EXPECT_EQ(c.font, 0);
    EXPECT_EQ(c.textop, ZuColorOp::Alphablend);

    EXPECT_EQ(Failure<ZuStyleCaption>(Caption(""), "c"), "Could not find required attribute (captionheight).");
    EXPECT_EQ(Failure<ZuStyleCaption>("<c captionheight=\"3\"/>", "c"), "Could not find required subitem (normal).");
    EXPECT_EQ(Failure<ZuStyleCaption>(Caption("captionheight=\"3\" captiontextop=\"Mix\""), "c"),
              "Invalid ZuColorOp identifier to parse (Mix).");
    // An unknown font name is the normal font.
    ElementStyle third;
    Load(third, Caption("captionheight=\"3\" captionfont=\"huge\""));
    c.Read(Element(third, "c"), third);
    EXPECT_EQ(c.font, 0);
}

TEST(StyleElements, WindowNeedsEveryCaption) {
    const std::string captions = "<smallcaption captionheight=\"1\">" + std::string(kSet) +
                                 "</smallcaption><normalcaption captionheight=\"2\">" + kSet + "</normalcaption>";
    // With the image and two captions present, the third caption is the one reported.
    EXPECT_EQ(Failure<ZuStyleWindowElement>("<Window><image>" + std::string(kSet) + "</image>" + captions + "</Window>",
                                            "window"),
              "Could not find required subitem (largecaption).");
    // Two subitems are absent here, image and largecaption. The message names image, so it is
    // looked up before the large caption.
    EXPECT_EQ(Failure<ZuStyleWindowElement>("<window>" + captions + "</window>", "window"),
              "Could not find required subitem (image).");
}

TEST(StyleElements, ValueButtonOnlyWhenEnabled) {
    const std::string base = "<image><normal/></image><selector><normal/></selector>";
    EXPECT_EQ(Failure<ZuStyleValueElement>("<tracker>" + base + "</tracker>", "tracker"), "");
    EXPECT_EQ(Failure<ZuStyleValueElement>("<tracker enablevaluebutton=\"1\">" + base + "</tracker>", "tracker"),
              "Could not find required subitem (valuebutton).");

    ElementStyle style;
    style.SetResize(1.5, 1.0);
    // The horizontal factor reaches a layer nested in the value button: minw 11 × 1.5 = 16.5,
    // stored as 16. bordersize stays 3 under the same factor.
    Load(style, "<tracker enablevaluebutton=\"1\" bordersize=\"3\">" + base +
                    "<valuebutton><normal><image id=\"dot\" minw=\"11\"/></normal></valuebutton></tracker>");
    ZuStyleValueElement v;
    v.Read(Element(style, "tracker"), style);
    EXPECT_EQ(v.bordersize, 3);
    EXPECT_EQ(v.valuebutton.images[0].layers[0]->attributes.minw, 16);
}

TEST(StyleElements, CheckElementCopiesLayers) {
    ElementStyle style;
    Load(style, "<checkbox><image borderx=\"2\" contentoffsety=\"5\"><normal><image id=\"dot\"/></normal>"
                "<hl><image id=\"knobface\"/></hl></image><on><normal/></on><off><normal/></off>"
                "<grayed><normal/></grayed></checkbox>");
    ZuStyleCheckElement check;
    check.Read(Element(style, "checkbox"), style);
    ZuStyleCheckElement radio;
    // Assigning to an existing record exercises copy assignment; an initialiser would call the
    // copy constructor.
    radio = check;
    ASSERT_EQ(radio.image.images[0].layers.size(), 1u);
    ASSERT_EQ(radio.image.images[2].layers.size(), 1u);
    EXPECT_NE(radio.image.images[0].layers[0].get(), check.image.images[0].layers[0].get());
    // Index 2 is the hl state. The copy must own its pixels, so the buffers differ while the
    // contents agree; 1599 is the last of the 40 × 40 pixels, which shows that the whole bitmap
    // was copied.
    const ZuBitmap& copied = radio.image.images[2].layers[0]->bitmap;
    EXPECT_NE(copied.Pixels(), check.image.images[2].layers[0]->bitmap.Pixels());
    EXPECT_EQ(copied.GetWidth(), 40);
    EXPECT_EQ(copied.Pixels()[1599], ZuColor(1, 2, 3, 255));
    EXPECT_EQ(radio.image.images[2].given, 1);
    EXPECT_EQ(radio.image.borderx, 2);
    EXPECT_EQ(radio.image.contentoffsety, 5);
    // Both off and grayed are absent, and off is the one reported first.
    EXPECT_EQ(Failure<ZuStyleCheckElement>("<checkbox><image><normal/></image><on><normal/></on></checkbox>",
                                           "checkbox"),
              "Could not find required subitem (off).");
}

TEST(StyleElements, ScrollBarLocatorSizeAndArrow) {
    ElementStyle style;
    // The locator's size comes from its bitmap: "dot" is 3 × 5, so locatorsize is 5 although the
    // state declares height 9.
    Load(style, "<hscrollbar arrowsize=\"12\"><image><normal/></image><locator><normal height=\"9\">"
                "<image id=\"dot\"/></normal></locator></hscrollbar>");
    ZuStyleScrollBarElement s;
    s.Read(Element(style, "hscrollbar"), style);
    EXPECT_EQ(s.arrowsize, 12);
    EXPECT_EQ(s.locatorsize, 5);
    EXPECT_EQ(Failure<ZuStyleScrollBarElement>(
                  "<hscrollbar><image><normal/></image><locator><normal/></locator></hscrollbar>", "hscrollbar"),
              "Could not find required attribute (arrowsize).");
}

TEST(StyleElements, MinimalSizeOfAnImage) {
    // Without layers the state's own width and height count. With layers the last one's bitmap
    // decides, here "dot". With minimalsizebycorners each axis takes the largest layer minimum, so
    // the width 50 and the height 9 come from different layers.
    struct Case {
        const char* state;
        int32_t width, height;
    } cases[] = {
        {"<normal width=\"6\" height=\"8\"/>", 6, 8},
        {"<normal><image id=\"knobface\"/><image id=\"dot\"/></normal>", 3, 5},
        {"<normal minimalsizebycorners=\"1\"><image id=\"knobface\" minw=\"50\" minh=\"2\"/>"
         "<image id=\"dot\" minw=\"7\" minh=\"9\"/></normal>",
         50, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ElementStyle style;
        Load(style, std::string("<tabset><image>") + c.state + "</image><item><normal/></item>"
                                                               "<selecteditem><normal/></selecteditem></tabset>");
        ZuStyleTabElement t;
        t.Read(Element(style, "tabset"), style);
        int32_t w = 0, h = 0;
        ZuStyleImageMinimalSize(t.image.images[0], w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(StyleElements, ConfigurationReachesTheDefinition) {
    UseTestFonts();
    ElementStyle style;
    PackBuilder p = PackBuilder::Minimal();
    // The resize factors here differ from 1, yet 1.0 is expected below: they are not taken from
    // the pack's root when the configuration lacks them.
    p.rootAttributes = "maincolor1=\"112233FF\" maincolor2=\"445566FF\" ResizeX=\"2\" ResizeY=\"1.25\"";
    style.LoadBytes(p.Build());
    ZuXMLItem configuration("StyleConfiguration", nullptr);
    // The text is in the order red, green, blue, alpha, while ZuColor takes blue first, so
    // ABCDEF80 becomes (EF, CD, AB, 80). maincolor1 is absent from the configuration and keeps the
    // pack's value.
    configuration.SetAttribute("maincolor2", "ABCDEF80");
    style.LoadConfiguration(&configuration);
    style.ReadDefinition(nullptr);
    EXPECT_EQ(style.GetMainColor(2), ZuColor(0xEF, 0xCD, 0xAB, 0x80));
    EXPECT_EQ(style.GetMainColor(1), ZuColor(0x33, 0x22, 0x11, 0xFF));
    EXPECT_EQ(style.GetResizeX(), 1.0);
    EXPECT_EQ(style.GetResizeY(), 1.0);

    // The same style takes a changed configuration: loading it and reading the definition once
    // more replaces the earlier factor.
    configuration.SetAttribute("ResizeY", "1.5");
    style.LoadConfiguration(&configuration);
    style.ReadDefinition(nullptr);
    EXPECT_EQ(style.GetResizeY(), 1.5);
}

} // namespace
