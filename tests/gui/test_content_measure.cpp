/*
 * Checks how a content is measured and painted: text, icon, spacing, borders, wrapping, alignment
 * and a content object that answers for itself. StyleDrawer supplies a real font and fixed style
 * metrics, and expected sizes are built from text extents measured with that same font, so no
 * glyph width is written into the tests. PaintLog adds a record of what is drawn and clipped, and
 * ProbeObject a record of what a content object is asked. The fixture looks for the font file
 * before it builds the drawer.
 */
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "graphics/fonts/ZuTextLayout.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/widgets/ZuContentMeasure.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A style drawer with one DejaVu font, a 16 x 16 icon 0 and the content metrics:
// spacing 4 across, 5 down, borders 3 and 2.
class StyleDrawer : public ZuDrawer {
public:
    ZuFont font;
    ZuBitmap icon{16, 16};

    // Loads the font from kFontPath, so a drawer of this kind needs the file to be there. PaintLog
    // inherits this and loads a font of its own.
    StyleDrawer() {
        ZuFontDescriptor fd;
        fd.SetPath(ZuString::FromUTF8(kFontPath));
        font.LoadFromFile(fd);
        font.SetPixelSize(12, 0);
    }
    ZuFont* GetStdFont(int32_t) override { return &font; }
    // Index 0 is the one icon there is; another index gives null, which the missing icon case
    // relies on.
    ZuBitmap* GetStdIcon(int32_t index) override { return index == 0 ? &icon : nullptr; }
    // Indices 2 and 3 are the spacings across and down, 4 and 5 the borders across and down.
    int32_t GetStdSize(int32_t index) override {
        switch (index) {
        case 2: return 4;
        case 3: return 5;
        case 4: return 3;
        case 5: return 2;
        default: return 0;
        }
    }
};

class ContentMeasure : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come before the drawer is made, because its constructor loads the file.
        if (!std::filesystem::exists(kFontPath)) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + kFontPath);
        drawer_ = std::make_unique<StyleDrawer>();
    }
    // Measures with the drawer's own font, so that expected and measured sizes move together if
    // the glyphs differ.
    void Extent(const ZuString& text, int32_t& w, int32_t& h) {
        ZuTextMeasure::GetTextExtent(&drawer_->font, text, w, h);
    }
    std::unique_ptr<StyleDrawer> drawer_;
};

TEST_F(ContentMeasure, EmptyAndEmptyText) {
    // Starting at -1 makes a 0 prove that the call wrote the value.
    int32_t w = -1, h = -1;
    ZuContent empty;
    empty.MakePrivate();
    ZuContentMeasure::MeasureSize(empty, *drawer_, w, h);
    EXPECT_EQ(w, 0) << "no horizontal borders on a zero width";
    // The two borders of 2 down are added even though the zero width gets none across.
    EXPECT_EQ(h, 4);

    ZuContent blank = ZuContent::FromText("", 0);
    ZuContentMeasure::MeasureSize(blank, *drawer_, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, drawer_->font.GetPixelHeight() + 4) << "an empty text still measures one line high";
    // Unlike MeasureSize, the natural height counts no line for an empty text, so the borders
    // alone remain.
    EXPECT_EQ(ZuContentMeasure::MeasureNaturalHeight(blank, *drawer_), 4);
}

TEST_F(ContentMeasure, TextAndIconByArrangement) {
    int32_t tw = 0, th = 0;
    Extent(ZuString("Gain"), tw, th);
    ASSERT_GT(tw, 0);
    ZuContent c = ZuContent::FromText("Gain", 0);
    c.MakePrivate().SetStdIcon(0);
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h); // image left: spacing 4
    // Side by side the widths add up with the spacing, and the 6 is two borders of 3. Down, the
    // taller of the two counts.
    EXPECT_EQ(w, 16 + 4 + tw + 6);
    EXPECT_EQ(h, std::max(16, th) + 4);

    c.MakePrivate().arrangement = ZuContentData::ImageAbove; // spacing 5
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h);
    // Stacked, the roles swap: the wider one gives the width, and the heights add up with the
    // spacing.
    EXPECT_EQ(w, std::max(16, tw) + 6);
    EXPECT_EQ(h, 16 + 5 + th + 4);
    EXPECT_EQ(ZuContentMeasure::MeasureNaturalHeight(c, *drawer_), 16 + th + 5 + 4);

    c.MakePrivate().textImageSpacing = 9; // the larger spacing wins
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h);
    // The content's 9 beats the style's 5; with a text 14 px high this would be 16 + 9 + 14 + 4 =
    // 43.
    EXPECT_EQ(h, 16 + 9 + th + 4);

    // An icon the style does not have measures as no image.
    ZuContent missing = ZuContent::FromText("Gain", 0);
    missing.MakePrivate().SetStdIcon(7);
    ZuContentMeasure::MeasureSize(missing, *drawer_, w, h);
    // The spacing goes together with the image: nothing but the text and the borders is left.
    EXPECT_EQ(w, tw + 6);
    EXPECT_EQ(h, th + 4);

    // Explicit borders replace the style's.
    c.MakePrivate().SetBorders(10, 0);
    // c still has its icon above the text and the spacing of 9. The 10 counts twice across, and
    // the explicit 0 down is taken as given instead of falling back to the style's 2.
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h);
    EXPECT_EQ(w, std::max(16, tw) + 20);
    EXPECT_EQ(h, 16 + 9 + th);
}

TEST_F(ContentMeasure, MinimalWidthSingleLineAndWrapping) {
    const ZuString text("short extraordinarily long");
    int32_t full = 0, th = 0, word = 0;
    Extent(text, full, th);
    Extent(ZuString("extraordinarily"), word, th);
    ZuContent single = ZuContent::FromString(text, ZuTextLayout::SingleLine);
    ZuContent wrapping = ZuContent::FromString(text, 0);
    // A single line cannot break, so its minimum is the full text. The wrapping one can shrink to
    // its longest word.
    EXPECT_EQ(ZuContentMeasure::MeasureMinimalWidth(single, *drawer_), full + 6);
    EXPECT_EQ(ZuContentMeasure::MeasureMinimalWidth(wrapping, *drawer_), word + 6);
    EXPECT_FALSE(ZuContentMeasure::CanWrap(single));
    EXPECT_TRUE(ZuContentMeasure::CanWrap(wrapping));
}

TEST_F(ContentMeasure, WidthForHeightIsTheNarrowestFitByBisection) {
    const ZuString text("The quick brown fox jumps over the lazy dog and keeps on running round the field");
    ZuFont* font = &drawer_->font;
    int32_t full = 0, line = 0;
    Extent(text, full, line);
    ZuTextSource source{text, font, 0};
    // The longest word is the lower end of the search and the full line the upper one; their
    // distance bounds the number of layouts below.
    const int32_t longest = ZuTextLayout::MeasureLongestWord(source);
    for (int lines = 1; lines <= 3; ++lines) {
        SCOPED_TRACE(lines);
        const int32_t H = lines * line;
        int32_t layouts = 0;
        const int32_t w = ZuTextMeasure::WidthForHeight(font, text, H, 0, &layouts);
        EXPECT_LE(ZuTextMeasure::HeightForWidth(font, text, w, nullptr, 0), H) << "fits at the answer";
        // Testing 2 px down leaves room for an answer one pixel wider than the narrowest.
        EXPECT_GT(ZuTextMeasure::HeightForWidth(font, text, w - 2, nullptr, 0), H) << "not 2 px narrower";
        // Halving needs about log2 of the range: 512 px between the two ends allow 9 + 2 = 11
        // layouts, where trying each width could take hundreds.
        EXPECT_LE(layouts, int(std::log2(double(full - longest))) + 2);
    }
    ZuContent c = ZuContent::FromString(text, 0);
    // The borders come off the height before the search and go onto the width after it: 2 * line +
    // 4 searches for 2 * line, and 6 is added to the answer.
    EXPECT_EQ(ZuContentMeasure::MeasureWidthForHeight(c, *drawer_, 2 * line + 4),
              ZuTextMeasure::WidthForHeight(font, text, 2 * line, 0) + 6);
    int32_t used = 0;
    // The same in the other direction: 6 comes off the width and 4 goes onto the height. The used
    // width is reported with the borders included.
    const int32_t h = ZuContentMeasure::MeasureHeightForWidth(c, *drawer_, full / 2 + 6, &used);
    EXPECT_EQ(h, ZuTextMeasure::HeightForWidth(font, text, full / 2, nullptr, 0) + 4);
    EXPECT_LE(used, full / 2 + 6);
    // Half the full width must force a second line, otherwise the comparison above would not test
    // wrapping.
    EXPECT_GT(h, line + 4);
}

// The style drawer writing down what a content paints: text rectangles with the colour's
// alpha, images' target corners, clips.
class PaintLog : public StyleDrawer {
public:
    std::vector<std::string> calls;
    // A start value unlike any rectangle painted here, so the last Clip line shows that the old
    // clip was put back.
    ZuRect clip{0, 0, 999, 999};

    ZuColor& GetStateColor(ZuColor& out, int32_t index) override {
        // Index 0, the one the texts here use, has its own alpha. The third argument reads back as
        // R, hence the 3 that ends the text lines.
        return out = ZuColor(1, 2, 3, static_cast<uint8_t>(index == 0 ? 199 : 99));
    }
    int32_t GetIconAlpha() override { return 127; }
    // Hands back what SetClipRect stored, so the painter can save the clip and restore it.
    ZuRect* GetClipRect(ZuRect* out) override {
        *out = clip;
        return out;
    }
    void SetClipRect(const ZuRect* r) override {
        clip = *r;
        Log("Clip", {r->x1, r->y1, r->x2, r->y2});
    }
    void AlignedTextOut(ZuFont*, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ZuString&, int32_t flags,
                        ZuColor c, ZuColorOp) override {
        // The last three numbers are the flags, the alpha and the red part, in that order.
        Log("Text", {x1, y1, x2, y2, flags, c.A, c.R});
    }
    void BitBlt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ZuBitmap&, int32_t, int32_t, ZuColor c,
                ZuColorOp) override {
        Log("Image", {x1, y1, x2, y2, c.A});
    }

private:
    void Log(const char* name, std::initializer_list<int32_t> values) {
        std::ostringstream s;
        s << name;
        for (int32_t v : values) s << ' ' << v;
        calls.push_back(s.str());
    }
};

TEST_F(ContentMeasure, PaintPlacesTextAndImageByArrangement) {
    PaintLog log;
    ZuContent c = ZuContent::FromText("Gain", 8);
    c.MakePrivate().SetStdIcon(0);
    ZuContentPainter::Paint(c, log, ZuRect(10, 10, 109, 39));
    // Inner rect 13..106 x 12..37; a 16 px icon and spacing 4: the text starts 20 px in.
    // Text alpha (199 + 1) * 255 >> 8; image alpha (127 + 1) * 255 >> 8.
    const std::vector<std::string> expect = {
        "Clip 10 10 109 39",
        "Text 33 12 106 37 8 199 3",
        "Image 13 17 28 32 127",
        "Clip 0 0 999 999",
    };
    // The icon is centred in the 26 px of inner height: 12 + (26 - 16) / 2 = 17. The order counts
    // as well: clip, text, image, old clip.
    EXPECT_EQ(log.calls, expect);

    // The explicit colour with index -1, its alpha scaled by the text alpha.
    log.calls.clear();
    ZuContent own = ZuContent::FromText("Gain", 0);
    ZuContentData& d = own.MakePrivate();
    d.textColorIndex = -1;
    // The top byte is the alpha, 0x80 = 128, and the next one red, 0xFF = 255, which is the last
    // number logged.
    d.textColor = 0x80FF0000u;
    d.textAlpha = 128;
    ZuContentPainter::Paint(own, log, ZuRect(0, 0, 99, 19));
    // An assertion, not an expectation, because the next line indexes into the list.
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[1], "Text 3 2 96 17 0 64 255"); // (128 + 1) * 128 >> 8 = 64
}

// Answers fixed sizes and records what it was asked, with the sizes it was given.
class ProbeObject : public ZuContentObject {
public:
    ZuContentObject* Clone() const override { return new ProbeObject(*this); }
    // Logs the clip in force along with the rectangle, because the content must have set its own
    // clip before it calls the object.
    void Paint(const ZuContent&, ZuDrawer& drawer, const ZuRect& r) override {
        ZuRect clip;
        drawer.GetClipRect(&clip);
        Log("Paint", {r.x1, r.y1, r.x2, r.y2, clip.x1, clip.y1, clip.x2, clip.y2});
    }
    void MeasureSize(const ZuContent&, ZuDrawer&, int32_t& w, int32_t& h) override {
        w = sizeW;
        h = 20;
        Log("Size", {});
    }
    bool CanWrap(const ZuContent&) override { return wraps; }
    int32_t WidthForHeight(const ZuContent&, ZuDrawer&, int32_t height) override {
        Log("WidthFor", {height});
        return 30;
    }
    int32_t HeightForWidth(const ZuContent&, ZuDrawer&, int32_t width, int32_t* used) override {
        Log("HeightFor", {width});
        // The used width is optional, so null must be accepted.
        if (used) *used = 25;
        return 15;
    }
    int32_t MinimalWidth(const ZuContent&, ZuDrawer&) override { return 11; }
    int32_t NaturalHeight(const ZuContent&, ZuDrawer&) override { return 13; }

    int32_t sizeW = 40;
    bool wraps = true;
    std::vector<std::string> calls;

private:
    void Log(const char* name, std::initializer_list<int32_t> values) {
        std::ostringstream s;
        s << name;
        for (int32_t v : values) s << ' ' << v;
        calls.push_back(s.str());
    }
};

TEST_F(ContentMeasure, AContentObjectMeasuresAndPaintsWithinTheContentsBorders) {
    ProbeObject probe;
    ZuContent c = ZuContent::FromText("ignored", 0);
    // The content works with this very probe, not a clone: the log and the later changes to sizeW
    // and wraps would otherwise not connect.
    c.MakePrivate().SetContentObject(&probe, false);
    // Borders 3 across and 2 down.
    int32_t w = 0, h = 0;
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h);
    EXPECT_EQ(w, 46);
    EXPECT_EQ(h, 24);
    probe.sizeW = 0;
    ZuContentMeasure::MeasureSize(c, *drawer_, w, h);
    EXPECT_EQ(w, 0) << "no horizontal borders on a zero width";
    // Both this and the next come to 17 by different sums: 13 + 2 * 2 down, then 11 + 2 * 3
    // across.
    EXPECT_EQ(ZuContentMeasure::MeasureNaturalHeight(c, *drawer_), 17);
    EXPECT_EQ(ZuContentMeasure::MeasureMinimalWidth(c, *drawer_), 17);
    // The object is asked for 50 - 4 = 46 and answers 30, to which 6 is added.
    EXPECT_EQ(ZuContentMeasure::MeasureWidthForHeight(c, *drawer_, 50), 36);
    int32_t used = 0;
    // The object is asked for 100 - 6 = 94. Its height 15 gains 4, and its used width 25 gains 6.
    EXPECT_EQ(ZuContentMeasure::MeasureHeightForWidth(c, *drawer_, 100, &used), 19);
    EXPECT_EQ(used, 31);
    EXPECT_TRUE(ZuContentMeasure::CanWrap(c));
    probe.wraps = false;
    EXPECT_FALSE(ZuContentMeasure::CanWrap(c));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Size", "Size", "WidthFor 46", "HeightFor 94"}))
        << "the object is given the sizes less the borders";

    probe.calls.clear();
    PaintLog log;
    ZuContentPainter::Paint(c, log, ZuRect(10, 10, 109, 39));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Paint 13 12 106 37 10 10 109 39"}))
        << "the rectangle less the borders, under the content's clip";
    // The content still holds the text "ignored", but with an object set the drawer sees just the
    // two clip changes.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Clip 10 10 109 39", "Clip 0 0 999 999"}))
        << "no text of its own";
}

TEST_F(ContentMeasure, PaintAlignmentMeasuresOnlyWhenNotLeftTop) {
    int32_t tw = 0, th = 0;
    Extent(ZuString("Hi"), tw, th);
    PaintLog log;
    ZuContent c = ZuContent::FromText("Hi", 0);
    ZuContentPainter::Paint(c, log, ZuRect(0, 0, 399, 99));
    // Entry 0 is the clip, so the text is entry 1.
    EXPECT_EQ(log.calls.at(1), "Text 3 2 396 97 0 199 3") << "left, top: the whole rect less the borders";

    log.calls.clear();
    c.MakePrivate().alignment = 0; // centred both ways
    ZuContentPainter::Paint(c, log, ZuRect(0, 0, 399, 99));
    const int32_t w = tw + 6, h = th + 4;
    const int32_t x1 = (400 - w) / 2, y1 = (100 - h) / 2;
    std::ostringstream s;
    // Corners are inclusive, hence the - 1. If the text were 14 px wide, w would be 20, x1 = 190,
    // and the text would run from 193 to 190 + 19 - 3 = 206.
    s << "Text " << x1 + 3 << ' ' << y1 + 2 << ' ' << x1 + w - 1 - 3 << ' ' << y1 + h - 1 - 2 << " 0 199 3";
    EXPECT_EQ(log.calls.at(1), s.str());
}

} // namespace
