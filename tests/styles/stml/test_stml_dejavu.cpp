// Markup measured and painted with DejaVu Sans: through a base style read from a definition
// pack, and straight from the face.

#include "gui/render/ZuDrawerUsingStyle.h"
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"
#include "tests/styles/support/StylePack.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace ZuStmlTest;

namespace {

// The sentence is long enough to wrap at the narrow widths tried below, and it holds no line feed,
// so each break in it comes from fitting words.
const char16_t* const kSentence =
    u"The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs.";

class StmlDejaVu : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ZuStyleTest::UseTestFonts(); }
    void SetUp() override {
        if (!HaveDejaVu()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kDejaVuSans);
    }
};

// AddChild hands the new paragraph to the document, so callers use the returned pointer without
// deleting it. The font is fixed at -1 and the colour defaults to -1; the first test expects such
// text in the style's own font and text colour, and passes 5 for the red standard colour.
ZuSTMLParagraph* AddText(ZuSTML& doc, const char16_t* text, uint8_t flags, int32_t colour = -1) {
    auto* p = new ZuSTMLParagraph();
    p->flags = flags;
    p->AddText(ZuString(text), -1, colour, false);
    doc.AddChild(p);
    return p;
}

} // namespace

TEST_F(StmlDejaVu, ParagraphPaintedThroughTheStyleDrawer) {
    ZuStyleTest::TestStyle style;
    style.LoadBytes(ZuStyleTest::PackBuilder::Minimal().Build());
    style.ReadDefinition(nullptr);
    ZuFont* font = style.GetStdFont(0);
    ASSERT_TRUE(font && font->IsOpen());
    const int32_t lineHeight = font->GetPixelHeight();

    ZuBitmap target(160, 200);
    target.Fill(ZuColor(255, 255, 255, 255));
    ZuDrawerUsingStyle drawer(nullptr, &style);
    drawer.SetTarget(&target);
    ZuSTML doc;
    AddText(doc, kSentence, ZuSTMLParagraph::Justify);
    AddText(doc, u"red", ZuSTMLParagraph::Left, 5);
    // This width is a count of columns, while PaintInRect takes inclusive edges: columns 10 to 150
    // are 150 - 10 + 1 = 141. Measuring at another width could break lines in other places than
    // painting does, and the row limits below are built from this height.
    const int32_t height = doc.GetHeightForWidth(drawer, 141, nullptr, -1);
    EXPECT_EQ(height % lineHeight, 0) << "whole lines of the style's font";
    EXPECT_GE(height, 4 * lineHeight);
    doc.PaintInRect(drawer, 10, 5, 150, 194, false, -1, ZuColor());

    // Every glyph inside the rectangle's columns; the text colour is the style's (red, half
    // alpha), the "red" standard colour opaque red.
    int32_t minX = 1000, maxX = -1, maxY = -1, reddest = 255;
    for (int32_t y = 0; y < target.GetHeight(); ++y)
        for (int32_t x = 0; x < target.GetWidth(); ++x) {
            const ZuColor c = target.PixelAt(x, y);
            if (c == ZuColor(255, 255, 255, 255)) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
            EXPECT_GE(c.R, c.G) << x << "," << y;
            // The last line holds the opaque "red" paragraph, so it is left out here and examined
            // alone further down. Green shows how strongly red covers white: half alpha leaves
            // about 127 of 255, inside the allowed 80 to 200, while opaque red comes near 0.
            if (y < 5 + height - lineHeight) reddest = std::min<int32_t>(reddest, c.G);
        }
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxX, 150);
    EXPECT_GT(maxX, 140) << "justified lines reach the right edge";
    EXPECT_LT(maxY, 5 + height);
    EXPECT_GT(reddest, 80) << "half-alpha text on white stays light";
    EXPECT_LT(reddest, 200);
    int32_t darkest = 255;
    for (int32_t y = 5 + height - lineHeight; y < 5 + height; ++y)
        for (int32_t x = 10; x < 60; ++x) darkest = std::min<int32_t>(darkest, target.PixelAt(x, y).G);
    EXPECT_LT(darkest, 40) << "opaque red";
}

TEST_F(StmlDejaVu, LinesAgreeWithTheFontsOwnWordFitting) {
    DejaVuFont font(12);
    Drawer d(8, 8);
    // Every font slot points at the one local font, so the layout and the direct calls to the font
    // below measure with the same face. The font is declared before the drawer and therefore
    // outlives it.
    for (ZuFont*& f : d.fonts) f = &font;
    ZuSTML doc;
    ZuSTMLParagraph* p = AddText(doc, kSentence, ZuSTMLParagraph::Left);
    ZuSTMLRenderContext ctx{&doc, &d, 0, ZuColor(0, 0, 0, 255)};
    const ZuString text(kSentence);
    for (int32_t width : {60, 97, 150, 233, 1000}) {
        ZuSTMLRunCursor cursor(ctx, *p);
        ZuSTMLLineLayout layout(cursor);
        layout.Begin(0, 0, width - 1, 999, p->flags);
        int32_t start = 0;
        for (; layout.HasLine(); layout.NextLine()) {
            const ZuSTMLLineLayout::Line& l = layout.Current();
            const ZuString rest = text.Mid(start, text.Length() - start);
            int32_t used = 0;
            EXPECT_EQ(l.consumed, font.CountFittingWords(rest, width, &used)) << width << " at " << start;
            EXPECT_EQ(l.width, used) << width << " at " << start;
            EXPECT_EQ(l.width, font.GetTextWidth(text.Mid(start, l.drawn)));
            EXPECT_LE(l.width, width);
            // The next line starts after what this one consumed, not after what it drew, because
            // the two counts are kept apart: the width above covers the drawn characters. The
            // steps must add up to the whole text, or characters were lost or taken twice.
            start += l.consumed;
        }
        EXPECT_EQ(start, text.Length()) << width;
    }
    const int32_t H = font.GetPixelHeight();
    for (int32_t lines : {1, 2, 4}) {
        // The result must be the narrowest width that fits: at w the text keeps within the given
        // number of lines, and one pixel less already needs another line.
        const int32_t w = doc.GetWidthForHeight(d, lines * H, -1);
        EXPECT_LE(doc.GetHeightForWidth(d, w, nullptr, -1), lines * H) << lines;
        EXPECT_GT(doc.GetHeightForWidth(d, w - 1, nullptr, -1), lines * H) << lines;
    }
}
