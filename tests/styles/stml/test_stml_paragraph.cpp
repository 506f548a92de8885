/*
 * Checks how paragraphs measure, break, align and paint their text, mostly from the left edges of
 * the glyph boxes that the Recorder logs as Mask calls. Layout happens anew in each paint or
 * measurement, so a paragraph can still be changed after it was added to its document. Masks come
 * in reading order, and an x that jumps back marks a new line. The expected numbers rest on the
 * test font: a letter advances 6 pixels, 5 of them its box, and a space advances 4. Font -1 ends
 * up as font 0 here.
 */
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ZuStmlTest;

namespace {

const ZuColor kBlack(0, 0, 0, 255);

// Holds one drawer and one document per test. GoogleTest builds a new fixture for each test, so
// calls, icons and children do not leak from one test into the next.
class Paragraph : public ::testing::Test {
protected:
    // Without the font file, fonts[0] is not touched and H and A stay 0. The check is repeated in
    // SetUp because a constructor cannot skip a test.
    Paragraph() : d(200, 120) {
        if (!HaveDejaVu()) return;
        H = d.fonts[0]->GetPixelHeight();
        A = d.fonts[0]->GetAscender();
    }
    void SetUp() override {
        if (!HaveDejaVu()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kDejaVuSans);
    }

    // The returned paragraph is the one held by doc, so a test can change its fields before the
    // next paint or read its height afterwards.
    ZuSTMLParagraph* Add(const char16_t* text, uint8_t flags, int32_t font = -1, int32_t colour = -1) {
        auto* p = new ZuSTMLParagraph();
        p->flags = flags;
        p->AddText(ZuString(text), font, colour, false);
        doc.AddChild(p);
        return p;
    }
    // The glyph boxes drawn: their left edges, in order.
    std::vector<int32_t> MaskLefts() const {
        // sscanf returns 1 only if the literal word Mask matches first, so boxes, gradients and
        // blits drop out.
        std::vector<int32_t> out;
        for (const std::string& c : d.calls) {
            int x = 0;
            if (std::sscanf(c.c_str(), "Mask %d", &x) == 1) out.push_back(x);
        }
        return out;
    }
    // rfind with position 0 can match only at the start of the string, so this selects calls by
    // their name.
    std::vector<std::string> Calls(const char* prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : d.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Clears the log but not the pixels. A test that compares pixels over several paints has to
    // reset the drawer itself.
    void Paint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted = false) {
        d.calls.clear();
        doc.PaintInRect(d, x1, y1, x2, y2, inverted, -1, kBlack);
    }

    Recorder d;
    ZuSTML doc;
    // Pixel height and ascent of font 0: lines follow each other at a distance of H, and a glyph
    // box covers the A rows from the line's top to the baseline.
    int32_t H = 0, A = 0;
};

} // namespace

TEST_F(Paragraph, EmptyParagraphIsOneFontHighAndPaintsOnlyItsBackground) {
    ZuSTMLParagraph* p = Add(u"", ZuSTMLParagraph::Justify);
    EXPECT_EQ(doc.GetHeightForWidth(d, 100, nullptr, -1), H);
    EXPECT_EQ(doc.MeasureMinimalWidth(d, -1), 0);
    EXPECT_EQ(doc.GetMinimalHeight(d, -1), H);
    // The fill shows up as two gradients. It is set only after measuring, and the height stays H.
    p->fill = ZuColor(0, 255, 0, 255);
    Paint(0, 0, 99, 99);
    EXPECT_EQ(p->height, H);
    EXPECT_TRUE(MaskLefts().empty());
    EXPECT_EQ(Calls("Gradient").size(), 2u);
}

TEST_F(Paragraph, TwoWordsBreakAfterTheSpace) {
    Add(u"abc def", ZuSTMLParagraph::Left);
    Paint(10, 0, 10 + 27, 99); // the word, the space and one letter: 18 + 4 + 6
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{10, 16, 22, 10, 16, 22}));
    const auto masks = Calls("Mask");
    ASSERT_EQ(masks.size(), 6u);
    EXPECT_EQ(masks[0], "Mask 10 0 14 " + std::to_string(A - 1) + " rgba(0,0,0,255)");
    EXPECT_EQ(masks[3], "Mask 10 " + std::to_string(H) + " 14 " + std::to_string(H + A - 1) + " rgba(0,0,0,255)");
    EXPECT_EQ(doc.GetChild(0)->height, 2 * H);
    // The pixels: black box of 'a', white gap, nothing right of the first word on line 1.
    EXPECT_EQ(d.Pixel(10, 1), kBlack);
    EXPECT_EQ(d.Pixel(15, 1), d.background);
    EXPECT_EQ(d.CountChanged(28, 0, 37, H - 1), 0);
}

TEST_F(Paragraph, LongWordsAreCutAndTooNarrowRectanglesShowNothing) {
    Add(u"abcdefgh", ZuSTMLParagraph::Left);
    // 20 pixels hold three letters of 6. With no space to break at, the eight letters split into 3
    // + 3 + 2.
    Paint(0, 0, 19, 99); // three letters a line
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{0, 6, 12, 0, 6, 12, 0, 6}));
    EXPECT_EQ(doc.GetChild(0)->height, 3 * H);

    ZuSTML narrow;
    auto* p = new ZuSTMLParagraph();
    p->AddText(ZuString("ab cd"), -1, -1, false);
    narrow.AddChild(p);
    d.calls.clear();
    // 0..4 is 5 pixels, less than one advance of 6, so no line can be formed. The paragraph still
    // takes up the height of its font instead of collapsing to 0.
    narrow.PaintInRect(d, 0, 0, 4, 99, false, -1, kBlack);
    EXPECT_TRUE(Calls("Mask").empty()) << "narrower than one character";
    EXPECT_EQ(p->height, H) << "no line: the first run's font height";
}

TEST_F(Paragraph, JustifiedLinesShareTheirFreePixels) {
    struct Case {
        const char16_t* text;
        int32_t width;
        int32_t per, left, spaces;
        std::vector<int32_t> firstLine;
    };
    // The space at the break is consumed but gets no width and no share. In the second case 78 -
    // 48 = 30 pixels go to 9 items: 3 each with 3 left over, one for each inner space. A letter
    // then advances 9 and a space 4 + 3 + 1 = 8, so the third "a" starts at 9 + 9 + 8 = 26.
    const Case cases[] = {
        // Nine letters and the break space: 10 items, 54 px in 81, 27 free: 3 after each.
        {u"aaaaaaaaa bbbbbbbbbbbb", 81, 3, 0, 0, {0, 9, 18, 27, 36, 45, 54, 63, 72}},
        // Three spaces besides the break, 48 px in 78: 3 after each, and 1 more on every space.
        {u"aa a a aa bbbbbbbbbbbbbbb", 78, 3, 3, 3, {0, 9, 26, 43, 60, 69}},
    };
    for (const Case& c : cases) {
        ZuSTML one;
        auto* p = new ZuSTMLParagraph();
        p->flags = ZuSTMLParagraph::Justify;
        p->AddText(ZuString(c.text), -1, -1, false);
        one.AddChild(p);
        ZuSTMLRenderContext ctx{&one, &d, 0, kBlack};
        // Runs the line layout by itself to see how it splits the free pixels; the paint further
        // down checks that the glyphs really land there.
        ZuSTMLRunCursor cursor(ctx, *p);
        ZuSTMLLineLayout layout(cursor);
        layout.Begin(0, 0, c.width - 1, 99, p->flags);
        const ZuSTMLLineLayout::Line& l = layout.Current();
        EXPECT_EQ(l.consumed, 10) << c.width;
        EXPECT_EQ(l.perItem, c.per) << c.width;
        EXPECT_EQ(l.leftover, c.left) << c.width;
        EXPECT_EQ(l.spaces, c.spaces) << c.width;

        d.calls.clear();
        one.PaintInRect(d, 0, 0, c.width - 1, 99, false, -1, kBlack);
        std::vector<int32_t> lefts = MaskLefts();
        lefts.resize(c.firstLine.size());
        EXPECT_EQ(lefts, c.firstLine) << c.width;
        const std::vector<int32_t> all = MaskLefts();
        EXPECT_EQ(all[c.firstLine.size()], 0) << "the last line starts at x1, unstretched";
        EXPECT_EQ(all[c.firstLine.size() + 1], 6);
    }

    // A line ended by a line feed is not stretched either.
    Add(u"a b\nc", ZuSTMLParagraph::Justify);
    // "b" stays at 6 + 4 = 10 although the line has 100 pixels to fill.
    Paint(0, 0, 99, 99);
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{0, 10, 0}));
}

TEST_F(Paragraph, AlignedLinesAndTheirStarts) {
    struct Case {
        const char16_t* text;
        uint8_t flags;
        int32_t width;
        int32_t x;
    };
    const uint8_t single = ZuSTMLParagraph::SingleLine;
    // Centring uses (width - text + 1) >> 1. The shift rounds down for negative values too: for 12
    // pixels of text in 10 it is -1 >> 1 = -1, where dividing by 2 would give 0. Right alignment
    // is width - text, here 10 - 12 = -2. The justified case is a last line and so starts at x1.
    const Case cases[] = {
        {u"aa", ZuSTMLParagraph::Left, 15, 0},
        {u"aa", ZuSTMLParagraph::Center, 15, 2},
        {u"aa", ZuSTMLParagraph::Right, 15, 3},
        {u"a ", ZuSTMLParagraph::Center, 15, 3}, // width 10 in 15: (15 - 10 + 1) >> 1
        {u"aa", ZuSTMLParagraph::Justify, 15, 0},
        // A single line wider than the rectangle starts left of x1.
        {u"aa", uint8_t(ZuSTMLParagraph::Center | single), 10, -1},
        {u"aa", uint8_t(ZuSTMLParagraph::Right | single), 10, -2},
    };
    for (const Case& c : cases) {
        ZuSTML one;
        auto* p = new ZuSTMLParagraph();
        p->flags = c.flags;
        p->AddText(ZuString(c.text), -1, -1, false);
        one.AddChild(p);
        d.calls.clear();
        // Starting at 20 leaves room on the left, so that lines which begin before x1 still have
        // positive coordinates.
        one.PaintInRect(d, 20, 0, 20 + c.width - 1, 99, false, -1, kBlack);
        const std::vector<int32_t> lefts = MaskLefts();
        ASSERT_FALSE(lefts.empty()) << int(c.flags) << "/" << c.width;
        EXPECT_EQ(lefts[0], 20 + c.x) << int(c.flags) << "/" << c.width;
    }
}

TEST_F(Paragraph, SingleLineStopsAtTheLineFeedAndKeepsTheTrailingBlankUndrawn) {
    const uint8_t single = ZuSTMLParagraph::SingleLine;
    ZuSTMLParagraph* p = Add(u"ab\ncd", single);
    Paint(0, 0, 5, 99); // narrower than the line: it never breaks
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{0, 6}));
    EXPECT_EQ(p->height, H);
    EXPECT_FALSE(p->CanWrap());
    // A single line cannot wrap, so its minimal width is the whole text up to the line feed, two
    // letters of 6.
    EXPECT_EQ(doc.MeasureMinimalWidth(d, -1), 12);

    ZuSTML other;
    auto* q = new ZuSTMLParagraph();
    q->flags = single | ZuSTMLParagraph::Right;
    q->AddText(ZuString("ab "), -1, -1, true); // inverse: the drawn items show as boxes
    other.AddChild(q);
    // The trailing space counts for the width, 6 + 6 + 4 = 16, and so pushes right-aligned text to
    // 100 - 16 = 84, yet it gets no box.
    EXPECT_EQ(other.MeasureMinimalWidth(d, -1), 16) << "3 items wide";
    d.calls.clear();
    other.PaintInRect(d, 0, 0, 99, 99, false, -1, kBlack);
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{84, 90}));
    EXPECT_EQ(Calls("FillRectangle").size(), 2u) << "2 drawn";
}

TEST_F(Paragraph, TabsTakeTheTabGlyphAndOtherControlsNoRoom) {
    // The literal is split because a hex escape takes in all hex digits that follow, and "c" is
    // one. The tab takes 12 pixels, so "b" starts at 6 + 12 = 18; the control character takes
    // none, so "c" follows at 24.
    Add(u"a\tb\x01""c\x1f", ZuSTMLParagraph::Left);
    Paint(0, 0, 99, 99);
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{0, 18, 24}));
    EXPECT_EQ(doc.MeasureMinimalWidth(d, -1), 6) << "tab and controls end words";
}

TEST_F(Paragraph, TallObjectsAndFontsShareOneBaseline) {
    ZuBitmap tall(4, 30);
    d.icons[1] = &tall;
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Left;
    p->AddText(ZuString("a"), -1, -1, false);
    p->AddObject(new ZuSTMLImage(ZuSTMLImage::StdIcon, 1));
    p->AddText(ZuString("b"), -1, -1, false);
    doc.AddChild(p);
    Paint(0, 0, 99, 99);
    // The image makes the line taller, but the text stays at the top with its baseline at A. "b"
    // follows at 6 + 4 = 10.
    EXPECT_EQ(p->height, 30) << "the image's height";
    const auto masks = Calls("Mask");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0], "Mask 0 0 4 " + std::to_string(A - 1) + " rgba(0,0,0,255)") << "on the font's ascent";
    EXPECT_EQ(MaskLefts()[1], 10);

    // A 20-px font on the line lowers the 12-px text onto its baseline.
    const int32_t A20 = d.fonts[4]->GetAscender();
    // The larger ascent sets the baseline for the whole line, so the small glyph starts A20 - A
    // rows lower and both boxes end at row A20 - 1.
    ZuSTML mixed;
    auto* m = new ZuSTMLParagraph();
    m->flags = ZuSTMLParagraph::Left;
    m->AddText(ZuString("a"), -1, -1, false);
    m->AddText(ZuString("B"), 4, -1, false);
    mixed.AddChild(m);
    d.calls.clear();
    mixed.PaintInRect(d, 0, 0, 99, 99, false, -1, kBlack);
    const auto two = Calls("Mask");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], "Mask 0 " + std::to_string(A20 - A) + " 4 " + std::to_string(A20 - 1) + " rgba(0,0,0,255)");
    EXPECT_EQ(two[1], "Mask 6 0 10 " + std::to_string(A20 - 1) + " rgba(0,0,0,255)");
    EXPECT_EQ(m->height, d.fonts[4]->GetPixelHeight());
    EXPECT_EQ(mixed.GetMinimalHeight(d, -1), d.fonts[4]->GetPixelHeight()) << "the tallest font of the runs";
}

// Inverse text: boxes in the text colour and the glyph's brightness inverted; painted on an
// inverted background, the glyph keeps its colour on boxes of the inverted text colour.
TEST_F(Paragraph, InverseRunsOnPlainAndInvertedBackgrounds) {
    // Colour 2, the highlight, has the value 200.
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Left;
    p->AddText(ZuString("a"), -1, 2, true);
    p->AddText(ZuString("b"), -1, 2, false);
    doc.AddChild(p);
    struct Case {
        bool inverted;
        ZuColor box;
        int32_t inverseGlyphValue, plainGlyphValue;
    };
    // 255 - 200 = 55: on a plain background the inverse run has the inverted brightness, on an
    // inverted background the plain run has it.
    for (const Case& c : {Case{false, kBlack, 55, 200}, Case{true, ZuColor(255, 255, 255, 255), 200, 55}}) {
        d.Reset();
        Paint(0, 0, 99, 99, c.inverted);
        // "a" fills columns 0..4 of its 6-pixel advance, so column 5 shows only the box. In the
        // same way column 11 is the gap after the plain "b", where the background must show.
        EXPECT_EQ(d.Pixel(5, 0), c.box) << "the box column right of the glyph, inverted=" << c.inverted;
        EXPECT_EQ(d.Pixel(0, H - 1), c.box) << "the box below the baseline";
        // Takes the brightest channel as the colour's value, so the check does not depend on the
        // hue.
        auto value = [](ZuColor x) { return std::max({int(x.R), int(x.G), int(x.B)}); };
        EXPECT_NEAR(value(d.Pixel(1, 1)), c.inverseGlyphValue, 2) << c.inverted;
        EXPECT_NEAR(value(d.Pixel(7, 1)), c.plainGlyphValue, 2) << c.inverted;
        EXPECT_EQ(d.Pixel(11, 1), d.background) << "no box behind plain text";
    }
}

TEST_F(Paragraph, LinesBelowTheRectangleAreNotPainted) {
    ZuSTMLParagraph* p = Add(u"aaa bbb ccc", ZuSTMLParagraph::Left);
    ZuSTMLRenderContext ctx{&doc, &d, 0, kBlack};
    // A container gives a paragraph its whole height; painted alone in a shorter rectangle,
    // line 2 starts inside and line 3 below.
    p->Paint(ctx, 0, 0, 17, H + 1, false);
    EXPECT_EQ(MaskLefts().size(), 6u);
    const auto masks = Calls("Mask");
    ASSERT_EQ(masks.size(), 6u);
    EXPECT_EQ(masks[5], "Mask 12 " + std::to_string(H) + " 16 " + std::to_string(H + A - 1) + " rgba(0,0,0,255)")
        << "painted whole past y2";
}

TEST_F(Paragraph, EmptyRunsAreSkippedAndObjectsKeepTheFontBeforeThem) {
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Left;
    p->AddText(ZuString("ab"), -1, -1, false);
    // The run is appended directly to get one without text or object between two filled ones. It
    // must neither stop the layout nor add its larger font to the line height.
    auto* empty = new ZuSTMLParagraph::Run();
    empty->font = 4; // never loaded: it holds no item
    p->runs.Append(empty);
    p->AddObject(new ZuSTMLRectangle());
    p->AddText(ZuString("cd"), -1, 5, false);
    doc.AddChild(p);
    Paint(0, 0, 99, 99);
    // "ab" takes 12 pixels and the unsized rectangle 1, so "c" starts at 13 and "d" at 19.
    EXPECT_EQ(MaskLefts(), (std::vector<int32_t>{0, 6, 13, 19})) << "the rectangle is one pixel wide";
    EXPECT_EQ(p->height, H) << "the 20-px font of the empty run does not count";
    const auto masks = Calls("Mask");
    ASSERT_EQ(masks.size(), 4u);
    EXPECT_NE(masks[3].find("rgba(255,0,0,255)"), std::string::npos) << masks[3];
    EXPECT_TRUE(p->CanWrap());
    EXPECT_TRUE(doc.CanWrap());
}
