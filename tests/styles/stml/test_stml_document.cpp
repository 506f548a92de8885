/*
 * Builds documents directly or from short markup, then measures and paints them on a test drawer
 * and compares heights, recorded drawing calls or single pixels. Small helpers append paragraphs
 * and blocks to a container, which takes them over, and read a paragraph's text back. Tests that
 * call Layout, Paint or PaintBackground themselves make their own render context from the document
 * and the drawer, while PaintInRect and the measuring calls take the drawer directly. Sizes at the
 * ends of the int32_t range, a full image table and a failed parse are covered beside the ordinary
 * cases.
 */
#include "core/ZuException.h"
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "ZuStringTestSupport.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZuStmlTest;

namespace {

ZuSTMLParagraph* Text(ZuSTMLContainer& c, const char* text) {
    auto* p = new ZuSTMLParagraph();
    p->AddText(ZuString(text), -1, -1, false);
    c.AddChild(p);
    return p;
}

// The block spans the full offered width and has a fixed pixel height, so a test can foretell the
// rows it covers. The container takes it over; the returned pointer serves to set colours
// afterwards.
ZuSTMLRectangle* Block(ZuSTMLContainer& c, int32_t h) {
    auto* r = new ZuSTMLRectangle();
    r->width = ZuSTMLSize::FromPercent(100);
    r->heightSize = ZuSTMLSize::FromPixels(h);
    c.AddChild(r);
    return r;
}

// Joins the texts of the runs without a separator, so fonts and colours are lost. A null pointer
// or an item of another kind gives "?", which makes a comparison fail instead of crashing.
std::string TextOf(const ZuSTMLItem* item) {
    auto* p = dynamic_cast<const ZuSTMLParagraph*>(item);
    if (!p) return "?";
    std::string s;
    for (const ZuSTMLParagraph::Run* r : p->runs) s += ZuTest::Utf8(r->text);
    return s;
}

} // namespace

TEST(StmlDocument, EmptyDocumentMeasuresZeroAndPaintsOnlyItsBackground) {
    Recorder d(40, 20);
    ZuSTML doc;
    EXPECT_EQ(doc.GetHeightForWidth(d, 100, nullptr, -1), 0);
    EXPECT_EQ(doc.MeasureMinimalWidth(d, -1), 0);
    EXPECT_EQ(doc.GetMinimalHeight(d, -1), 0);
    EXPECT_EQ(doc.GetWidthForHeight(d, 10, -1), 0);
    doc.PaintInRect(d, 0, 0, 39, 19, false, -1, ZuColor());
    EXPECT_TRUE(d.calls.empty()) << "no fill: nothing at all";
    EXPECT_EQ(doc.height, 0);

    // The colour's arguments run blue, green, red, alpha, so this is opaque red, as the pixel read
    // below confirms. The recorder has collected nothing up to here, so the two calls counted next
    // come from this second painting alone.
    doc.fill = ZuColor(0, 0, 255, 255);
    doc.PaintInRect(d, 0, 0, 39, 19, false, -1, ZuColor());
    ASSERT_EQ(d.calls.size(), 2u) << "the mirrored gradient's two halves";
    EXPECT_NEAR(d.Pixel(0, 0).R, 255, 3);
    EXPECT_EQ(d.Pixel(0, 0).G, 0);
}

TEST(StmlDocument, TallerChildrenReportTheOfferedHeightButPaintWhole) {
    Drawer d(30, 60);
    ZuSTML doc;
    Block(doc, 20)->fillColor = ZuColor(0, 0, 255, 255);
    Block(doc, 20)->fillColor = ZuColor(0, 255, 0, 255);
    ZuSTMLRenderContext ctx{&doc, &d, 0, ZuColor(0, 0, 0, 255)};
    // The first block takes 20 of the 25 rows and leaves 5 for the second, which still keeps its
    // fixed 20. The document reports 25 although its children cover 40, so painting fills rows 0
    // to 39, past the bottom edge of 24 passed to Paint, and row 40 is the first untouched one.
    EXPECT_EQ(doc.Layout(ctx, 30, 25), 25);
    EXPECT_EQ(doc.GetChild(0)->height, 20);
    EXPECT_EQ(doc.GetChild(1)->height, 20) << "offered 5, took its own";
    doc.Paint(ctx, 0, 0, 29, 24, false);
    EXPECT_EQ(d.Pixel(5, 39), ZuColor(0, 255, 0, 255)) << "the second child is painted to its full height";
    EXPECT_EQ(d.Pixel(5, 40), d.background);
    EXPECT_EQ(d.Pixel(5, 19), ZuColor(0, 0, 255, 255));
}

TEST(StmlDocument, SetTextAppendsAndCopiesKeepItemsAndImages) {
    ZuSTML doc;
    doc.SetText(ZuString("first"));
    doc.SetText(ZuString("second"));
    ASSERT_EQ(doc.GetChildCount(), 2);
    EXPECT_EQ(TextOf(doc.GetChild(0)), "first");
    EXPECT_EQ(TextOf(doc.GetChild(1)), "second");
    // One entry is left after two texts: the base font stays on the stack, and the second text did
    // not add another.
    EXPECT_EQ(doc.fontStack.Count(), 1);
    EXPECT_EQ(doc.alignment, 3) << "text without alignment is justified";

    ZuBitmap icon(4, 4);
    // The table stores the address and does not take the bitmap over, so a local bitmap works here
    // and the copy finds the same one. It must outlive both documents' use of it.
    ASSERT_TRUE(doc.AddImage(7, &icon));
    doc.singleLineDefault = 1;
    ZuSTML copy(doc);
    ASSERT_EQ(copy.GetChildCount(), 2);
    EXPECT_NE(copy.GetChild(0), doc.GetChild(0)) << "children are cloned";
    EXPECT_EQ(TextOf(copy.GetChild(1)), "second");
    EXPECT_EQ(copy.FindImage(7, nullptr), &icon) << "the same bitmap, still not owned";
    EXPECT_EQ(copy.singleLineDefault, 1);
    EXPECT_TRUE(copy.fontStack.IsEmpty()) << "no parse state";

    std::unique_ptr<ZuSTMLItem> clone(doc.Clone());
    auto* container = dynamic_cast<ZuSTMLContainer*>(clone.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(dynamic_cast<ZuSTML*>(clone.get()), nullptr) << "a document clones as a container";
    EXPECT_EQ(container->GetChildCount(), 2);
}

TEST(StmlDocument, ImageTableProbesPastCollisionsAndHoldsSixtyFour) {
    Drawer d(4, 4);
    ZuBitmap a(2, 2), b(3, 3), icon(5, 5), big(6, 6);
    d.icons[3] = &icon;
    d.stdBitmaps[1] = &big;
    ZuSTML doc;
    // 0x101 and 0x000 share start slot 0.
    ASSERT_EQ(ZuSTML::StartSlot(0x101), ZuSTML::StartSlot(0));
    ASSERT_TRUE(doc.AddImage(0x101, &a));
    ASSERT_TRUE(doc.AddImage(0, &b));
    ASSERT_TRUE(doc.AddImage(9, ZuSTML::StdIcon, 3));
    ASSERT_TRUE(doc.AddImage(10, ZuSTML::StdBitmap, 1));
    // A kind that AddImage does not know is still stored and takes up a slot; it is the lookup
    // that then yields null. This entry therefore counts towards the 64 below.
    ASSERT_TRUE(doc.AddImage(11, 7, 1));
    EXPECT_EQ(doc.FindImage(0x101, &d), &a);
    EXPECT_EQ(doc.FindImage(0, &d), &b);
    EXPECT_EQ(doc.FindImage(9, &d), &icon);
    EXPECT_EQ(doc.FindImage(10, &d), &big);
    EXPECT_EQ(doc.FindImage(11, &d), nullptr) << "an unknown kind";
    EXPECT_FALSE(doc.AddImage(ZuSTML::FreeKey, &a)) << "the free marker is no key";

    // Adds new keys until one is refused. Five slots are taken already, so 59 more fit, keys 100
    // to 158, and 159 ends the loop. The run stops short of 0x101, which is 257, so no key is
    // added twice.
    for (uint32_t k = 100; doc.AddImage(k, &a); ++k) {}
    int32_t used = 0;
    for (int32_t i = 0; i < ZuSTML::ImageSlotCount; ++i) used += doc.GetImageSlot(i).key != ZuSTML::FreeKey;
    EXPECT_EQ(used, 64);
    EXPECT_FALSE(doc.AddImage(5000, &b)) << "the 65th is refused";
    EXPECT_EQ(doc.FindImage(5000, &d), nullptr);
    // With no free slot left, the search for a missing key cannot end at a gap; it has to stop by
    // itself after going through the table.
    EXPECT_EQ(doc.FindImage(0x7777, &d), nullptr) << "never added, table full";
    EXPECT_EQ(doc.FindImage(0, &d), &b);
}

// PaintBackground's cases: what is drawn and the inverted state the content gets.
TEST(StmlDocument, BackgroundsColoursAndInvertedState) {
    // The field inverted is the state passed in, and content is the state PaintBackground returns
    // for what is drawn on top. The calls are compared as text, in order, so a border drawn after
    // the fill would fail.
    struct Case {
        const char* name;
        uint8_t invert, fillAlpha;
        ZuColor fill;
        bool inverted;
        int32_t border;
        std::vector<std::string> calls;
        bool content;
    };
    // The fill runs from its colour to a second one and back, the second differing by 16 in the
    // largest component with the others scaled along: 200, 100, 50 becomes 184, 92, 46, since 184
    // / 200 is 0.92. Dark colours go up instead, 100 to 116. The ten rows split into 0 to 4 and 5
    // to 9; a border of 2 draws two nested frames and leaves 2 to 7 for the fill, split after row
    // 4.
    const Case cases[] = {
        {"black fill", 0, 0, ZuColor(0, 0, 0, 255), false, 0,
         {"Gradient 0 0 9 4 2 rgba(0,0,0,255) rgba(16,16,16,255)",
          "Gradient 0 5 9 9 2 rgba(16,16,16,255) rgba(0,0,0,255)"},
         false},
        {"max component 200", 0, 0, ZuColor(50, 100, 200, 255), false, 0,
         {"Gradient 0 0 9 4 2 rgba(200,100,50,255) rgba(184,92,46,255)",
          "Gradient 0 5 9 9 2 rgba(184,92,46,255) rgba(200,100,50,255)"},
         false},
        {"dim fill brightens", 0, 0, ZuColor(0, 0, 100, 128), false, 0,
         {"Gradient 0 0 9 4 2 rgba(100,0,0,128) rgba(116,0,0,128)",
          "Gradient 0 5 9 9 2 rgba(116,0,0,128) rgba(100,0,0,128)"},
         false},
        {"nothing keeps inverted", 0, 0, ZuColor(9, 9, 9, 0), true, 0, {}, true},
        {"nothing keeps plain", 0, 0, ZuColor(), false, 0, {}, false},
        {"fillalpha on inverted", 0, 128, ZuColor(), true, 0,
         {"Gradient 0 0 9 4 2 rgba(255,255,255,128) rgba(239,239,239,128)",
          "Gradient 0 5 9 9 2 rgba(239,239,239,128) rgba(255,255,255,128)"},
         true},
        {"invert inside inverted", 1, 0, ZuColor(), true, 0,
         {"Gradient 0 0 9 4 2 rgba(255,255,255,255) rgba(239,239,239,255)",
          "Gradient 0 5 9 9 2 rgba(239,239,239,255) rgba(255,255,255,255)"},
         false},
        {"invert with border draws no border", 1, 0, ZuColor(), false, 2,
         {"Gradient 0 0 9 4 2 rgba(0,0,0,255) rgba(16,16,16,255)",
          "Gradient 0 5 9 9 2 rgba(16,16,16,255) rgba(0,0,0,255)"},
         true},
        {"border then fill inside", 0, 0, ZuColor(0, 0, 255, 255), false, 2,
         {"Rectangle 0 0 9 9 rgba(0,0,0,127)", "Rectangle 1 1 8 8 rgba(0,0,0,127)",
          "Gradient 2 2 7 4 2 rgba(255,0,0,255) rgba(239,0,0,255)",
          "Gradient 2 5 7 7 2 rgba(239,0,0,255) rgba(255,0,0,255)"},
         false},
    };
    for (const Case& c : cases) {
        Recorder d(10, 10);
        ZuSTML doc;
        ZuSTMLItem& item = *doc.AddChild(new ZuSTMLContainer());
        item.invert = c.invert;
        item.fillAlpha = c.fillAlpha;
        item.fill = c.fill;
        ZuSTMLRenderContext ctx{&doc, &d, 0, ZuColor(0, 0, 0, 255)};
        const bool content = item.PaintBackground(ctx, 0, 0, 9, 9, c.inverted, c.border, 127);
        EXPECT_EQ(d.calls, c.calls) << c.name;
        EXPECT_EQ(content, c.content) << c.name;
    }
}

TEST(StmlDocument, InvertedFillInvertsBrightnessOnPixels) {
    Drawer d(10, 10);
    ZuSTML doc;
    ZuSTMLRenderContext ctx{&doc, &d, 0, ZuColor(0, 0, 0, 255)};
    ZuSTMLContainer item;
    // Inverting acts on the brightness and keeps the hue: the largest component 200 becomes 55,
    // and the zero components stay 0. Inverting every channel by itself would give 255 for green
    // and blue.
    item.fill = ZuColor(0, 0, 200, 255); // dark-ish red, value 200
    EXPECT_FALSE(item.PaintBackground(ctx, 0, 0, 9, 9, true, 0, 255));
    const ZuColor top = d.Pixel(0, 0);
    EXPECT_NEAR(top.R, 55, 3) << "value 255 - 200";
    EXPECT_EQ(top.G, 0);
    EXPECT_EQ(top.B, 0);
}

TEST(StmlDocument, WidthForHeightIsTheNarrowestFittingWidth) {
    Drawer d(10, 10);
    ZuSTML doc;
    Text(doc, "aaa bbb ccc ddd eee fff ggg");
    // Three letters of 6 pixels make the 18 expected for the widest word. The seven words need at
    // most seven lines there, so the case of 20 lines offers more height than the text can use at
    // that width.
    const int32_t line = d.fonts[0]->GetPixelHeight();
    const int32_t unbroken = doc.MeasureMinimalWidth(d, -1);
    EXPECT_EQ(unbroken, 18) << "the widest word";
    for (int32_t lines : {1, 2, 3, 7, 20}) {
        const int32_t w = doc.GetWidthForHeight(d, lines * line, -1);
        EXPECT_LE(doc.GetHeightForWidth(d, w, nullptr, -1), lines * line) << lines;
        // The search takes the minimal width for too narrow: above it, one pixel less overflows.
        if (w - 1 > unbroken) {
            EXPECT_GT(doc.GetHeightForWidth(d, w - 1, nullptr, -1), lines * line) << lines;
        }
    }
    int32_t widest = 0;
    doc.GetHeightForWidth(d, 0x7FFFFFFF, &widest, -1);
    EXPECT_EQ(doc.GetWidthForHeight(d, line, -1), widest) << "one line: the unbroken width";
}

// Every item kind in rectangles at the ends of the coordinate range, empty and inverted ones:
// nothing overflows (the sanitizer builds check) and nothing lands outside the bitmap's rows
// the rectangle covers.
TEST(StmlDocument, ExtremeRectanglesAndWidths) {
    if (!HaveDejaVu()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kDejaVuSans);
    Drawer d(40, 40);
    ZuBitmap icon(3, 3);
    d.icons[0] = &icon;
    ZuSTML doc;
    ZuSTMLParagraph* p = Text(doc, "ab cd\tef\ngh");
    p->AddObject(new ZuSTMLImage(ZuSTMLImage::StdIcon, 0), true);
    p->fillAlpha = 40;
    doc.AddChild(new ZuSTMLLine());
    Block(doc, 5)->borderColor = ZuColor(1, 2, 3, 255);
    auto* ind = new ZuSTMLIndicator();
    ind->width = ind->heightSize = ZuSTMLSize::FromPercent(100);
    // Both numbers lie far outside int32_t, so the indicator cannot turn them into pixel positions
    // without limiting them first.
    ind->value = 1e300;
    ind->middle = -1e300;
    doc.AddChild(ind);
    auto* cell = new ZuSTMLContainer();
    cell->fill = ZuColor(5, 5, 5, 255);
    cell->invert = 1;
    Text(*cell, "x");
    doc.AddChild(cell);
    const int32_t M = INT32_MAX, m = INT32_MIN;
    // The first two rectangles touch the ends of the range, where adding to an edge overflows. The
    // one from m to M is 2^32 columns wide, a count that int32_t cannot hold. Right or bottom one
    // below left or top means empty, and 10,10,10,10 is a single pixel.
    const int32_t rects[][4] = {{M - 5, M - 5, M, M}, {m, m, m + 3, m + 3}, {0, 0, -1, -1}, {m, 0, M, 10},
                                {10, 10, 10, 10}, {0, m, 39, M}, {5, 5, 4, 30}};
    for (const auto& r : rects) {
        d.Reset();
        doc.PaintInRect(d, r[0], r[1], r[2], r[3], false, -1, ZuColor());
        doc.PaintInRect(d, r[0], r[1], r[2], r[3], true, 3, ZuColor(1, 1, 1, 1));
        // The bitmap has rows 0 to 39, so a rectangle that starts below 39 or ends above 0 must
        // leave every pixel at the background. Reset before the two paintings keeps the previous
        // rectangle's pixels out of this count.
        if (r[1] > 39 || r[3] < 0) {
            EXPECT_EQ(d.CountChanged(0, 0, 39, 39), 0) << r[0] << "," << r[1];
        }
    }
    for (int32_t w : {m, -1, 0, 1, 3, M}) {
        int32_t widest = -1;
        EXPECT_GE(doc.GetHeightForWidth(d, w, &widest, -1), 0) << w;
        EXPECT_GE(widest, 0) << w;
    }
    EXPECT_GT(doc.GetWidthForHeight(d, M, -1), 0);
    EXPECT_GE(doc.GetWidthForHeight(d, m, -1), doc.MeasureMinimalWidth(d, -1));
}

TEST(StmlDocument, AParseErrorKeepsTheItemsMadeSoFar) {
    ZuSTML doc;
    bool raised = false;
    try {
        doc.SetText(ZuString("kept <b =x>text"));
    } catch (const ZuException&) {
        raised = true;
    }
    ASSERT_TRUE(raised) << "an attribute without a name";
    ASSERT_GE(doc.GetChildCount(), 1);
    // Just the first four characters are compared, so the check does not depend on how the blank
    // before the tag is kept.
    EXPECT_EQ(TextOf(doc.GetChild(0)).substr(0, 4), "kept");
    doc.SetText(ZuString("again"));
    // SetText appends, so the new text is looked for in the last child; the items kept from the
    // failed parse stay in front of it.
    EXPECT_EQ(TextOf(doc.GetChild(doc.GetChildCount() - 1)), "again") << "a new parse after the failure";
}
