/*
 * Checks how lines, rectangles, indicators and images size and draw themselves, by comparing the
 * calls a Recorder logs as strings with exact coordinates and, in places, the pixels left on its
 * surface. An item is either added to a document and laid out by PaintInRect, or painted directly
 * through a hand-built ZuSTMLRenderContext, where the test picks the rectangle itself. Rectangles
 * include their right and bottom edges, so 0 to 39 is 40 pixels wide. Calls pile up in one list,
 * so it is cleared between paints; the Recorder's scale, sizes and icons carry over to later
 * paints of the same test.
 */
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ZuStmlTest;

namespace {

// Text colour given to the paints. Items whose own colour is -1 fall back to it.
const ZuColor kBlack(0, 0, 0, 255);

// The calls of one document painted at (10, 5) in a 200 x 100 rectangle; height gets the
// item's laid-out height.
std::vector<std::string> PaintAlone(Recorder& d, ZuSTMLItem* item, int32_t* height = nullptr) {
    // The layout inside PaintInRect sets the item's height, so it is read after painting and while
    // the local document still exists. Clearing the calls first lets one Recorder serve several
    // documents in a row.
    ZuSTML doc;
    doc.AddChild(item);
    d.calls.clear();
    doc.PaintInRect(d, 10, 5, 209, 104, false, -1, kBlack);
    if (height) *height = item->height;
    return d.calls;
}

} // namespace

// The natural size is the thickness plus 6 pixels on each side, 1 + 12 = 13. Painting keeps the
// same 6 pixels free at both ends, so a slot of 10..209 gives a line from 16 to 203.
TEST(StmlObjects, DefaultLineSpansTheWidthOnItsMiddleRow) {
    Recorder d(220, 120);
    ZuSTMLRenderContext ctx{nullptr, &d, 0, kBlack};
    ZuSTMLLine line;
    int32_t w = 0, h = 0;
    line.GetNaturalSize(w, h, ctx);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 13);
    int32_t height = 0;
    // Slot 5..17: the row (5 + 17 - 1) / 2 = 10, five below the top; shape colour at alpha 200.
    EXPECT_EQ(PaintAlone(d, new ZuSTMLLine(), &height),
              std::vector<std::string>{"FillRectangle 16 10 203 10 rgba(32,64,128,200)"});
    EXPECT_EQ(height, 13);

    auto* none = new ZuSTMLLine();
    none->alpha = 0;
    EXPECT_TRUE(PaintAlone(d, none).empty()) << "alpha 0 draws nothing";

    auto* thick = new ZuSTMLLine();
    // The slot grows to 3 + 12 = 15 rows, 5..19, and the top row is (5 + 19 - 3) / 2 = 10 rounded
    // down, which gives rows 10..12. Colour -1 takes the text colour, but the line's own alpha of
    // 200 still applies.
    thick->thickness = 3;
    thick->color = -1;
    EXPECT_EQ(PaintAlone(d, thick, &height), std::vector<std::string>{"FillRectangle 16 10 203 12 rgba(0,0,0,200)"});
    EXPECT_EQ(height, 15);

    // On an inverted background the colour's red, green and blue are inverted.
    d.calls.clear();
    // Each channel becomes 255 minus itself, so 32, 64, 128 turn into 223, 191, 127, while alpha
    // stays 200.
    ZuSTMLLine inverted;
    inverted.Paint(ctx, 0, 0, 99, 12, true);
    EXPECT_EQ(d.calls, std::vector<std::string>{"FillRectangle 6 5 93 5 rgba(223,191,127,200)"});
}

// Without any size set, a rectangle is one pixel each way and has no outline.
TEST(StmlObjects, RectangleSizesAndOutline) {
    Recorder d(220, 120);
    int32_t height = 0;
    EXPECT_EQ(PaintAlone(d, new ZuSTMLRectangle(), &height),
              std::vector<std::string>{"FillRectangle 10 5 10 5 rgba(255,0,0,255)"});
    EXPECT_EQ(height, 1);

    // The scale stays 2 for the rest of the test. It multiplies pixel sizes, so 10 becomes 20
    // rows, 5..24, while 100 percent remains the full 200 pixels.
    d.scale = 2;
    auto* wide = new ZuSTMLRectangle();
    wide->width = ZuSTMLSize::FromPercent(100);
    wide->heightSize = ZuSTMLSize::FromPixels(10);
    // The outline takes the outer edge and is drawn first; the fill then starts one pixel further
    // in on all four sides.
    wide->borderColor = ZuColor(0, 255, 0, 255);
    EXPECT_EQ(PaintAlone(d, wide, &height), (std::vector<std::string>{"Rectangle 10 5 209 24 rgba(0,255,0,255)",
                                                            "FillRectangle 11 6 208 23 rgba(255,0,0,255)"}));
    EXPECT_EQ(height, 20) << "10 scaled";
    EXPECT_GT(d.Pixel(10, 5).G, 250) << "outline on the edge";
    EXPECT_EQ(d.Pixel(10, 5).R, 0);
    // ZuColor takes blue, green, red, alpha in this order, so this is the same red that the call
    // prints as rgba(255,0,0,255).
    EXPECT_EQ(d.Pixel(100, 15), ZuColor(0, 0, 255, 255)) << "fill inside";
    EXPECT_EQ(d.Pixel(100, 25), d.background);

    // A size metric, and a pixel size wider than the room is held to it.
    d.sizes[3] = 30;
    // The metric is used as it is, 30 rows from 5 to 34, although the scale is 2. The width is cut
    // to the 200 pixels available, which leaves right alignment nothing to shift.
    auto* metric = new ZuSTMLRectangle();
    metric->width = ZuSTMLSize::FromPixels(500);
    metric->heightSize = ZuSTMLSize::FromMetric(3);
    metric->align = ZuSTMLObject::Right;
    EXPECT_EQ(PaintAlone(d, metric), std::vector<std::string>{"FillRectangle 10 5 209 34 rgba(255,0,0,255)"});
    auto* right = new ZuSTMLRectangle();
    // 20 scaled is 40 pixels, ending at the right edge: 209 - 40 + 1 = 170. The unset height
    // remains a single row, unscaled.
    right->width = ZuSTMLSize::FromPixels(20);
    right->align = ZuSTMLObject::Right;
    EXPECT_EQ(PaintAlone(d, right), std::vector<std::string>{"FillRectangle 170 5 209 5 rgba(255,0,0,255)"});
}

TEST(StmlObjects, IndicatorBarBetweenMiddleAndValue) {
    Recorder d(120, 40);
    ZuSTMLRenderContext ctx{nullptr, &d, 0, kBlack};
    ZuSTMLIndicator ind;
    ind.width = ind.heightSize = ZuSTMLSize::FromPercent(100);
    // On 0..100 the middle falls on 50 and the value on 25, and the bar fills the span between
    // them. Its two gradients split the height at row 4, the outline follows, and the middle mark
    // comes last, one pixel to each side of 50, so that it lies on top.
    ind.middle = 0.5;
    ind.value = 0.25;
    ind.Paint(ctx, 0, 0, 100, 9, false);
    const std::vector<std::string> quarter = {
        "Gradient 25 1 50 4 2 rgba(255,0,0,255) rgba(239,0,0,255)",
        "Gradient 25 5 50 8 2 rgba(239,0,0,255) rgba(255,0,0,255)",
        "Rectangle 1 1 99 8 rgba(0,0,0,255)",
        "FillRectangle 49 2 51 7 rgba(0,0,0,255)",
    };
    EXPECT_EQ(d.calls, quarter);
    EXPECT_NEAR(d.Pixel(30, 3).R, 255, 16);
    EXPECT_EQ(d.Pixel(60, 3), d.background) << "beyond the value: nothing";

    d.calls.clear();
    ind.value = -1;
    ind.Paint(ctx, 0, 0, 100, 9, false);
    ASSERT_FALSE(d.calls.empty());
    EXPECT_EQ(d.calls[0], "Gradient 0 1 50 4 2 rgba(255,0,0,255) rgba(239,0,0,255)") << "below min: drawn at min";

    // A reversed range still places min at x1.
    d.calls.clear();
    ZuSTMLIndicator reversed;
    reversed.width = reversed.heightSize = ZuSTMLSize::FromPercent(100);
    // The position is relative to min: (0.25 - 1) / (0 - 1) = 0.75, so the value lands on 75. The
    // middle equals min and lands on 0.
    reversed.min = 1;
    reversed.max = 0;
    reversed.middle = 1;
    reversed.value = 0.25;
    reversed.borderColor.A = 0;
    reversed.Paint(ctx, 0, 0, 100, 9, false);
    ASSERT_FALSE(d.calls.empty());
    EXPECT_EQ(d.calls[0], "Gradient 0 1 75 4 2 rgba(255,0,0,255) rgba(239,0,0,255)");
}

// Values that give no position draw nothing; far values are held to the rectangle.
TEST(StmlObjects, IndicatorWithoutPositionsDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, min, max, middle;
        bool draws;
    };
    // Nothing is drawn for an empty range, for a NaN or infinite input, or when the range itself
    // overflows: 1e308 - (-1e308) is infinite although both ends are finite. The last two cases
    // have finite inputs and a finite range, so they must draw, even where value / range would be
    // 1e600, beyond a double.
    const Case cases[] = {
        {0.5, 1, 1, 0, false},   {nan, 0, 1, 0, false},    {0.5, nan, 1, 0, false}, {0.5, 0, inf, 0, false},
        {0.5, 0, 1, -inf, false}, {0.5, -inf, inf, 0, false}, {0.5, -1e308, 1e308, 0, false},
        {0.5, 0, 1, 1e300, true}, {1e300, 0, 1e-300, -1e300, true},
    };
    for (const Case& c : cases) {
        Recorder d(120, 20);
        ZuSTMLRenderContext ctx{nullptr, &d, 0, kBlack};
        ZuSTMLIndicator ind;
        ind.width = ind.heightSize = ZuSTMLSize::FromPercent(100);
        ind.value = c.value;
        ind.min = c.min;
        ind.max = c.max;
        ind.middle = c.middle;
        ind.Paint(ctx, 10, 0, 110, 9, false);
        EXPECT_EQ(!d.calls.empty(), c.draws) << c.value << " " << c.min << " " << c.max << " " << c.middle;
        for (const std::string& call : d.calls) {
            int x1 = 0, x2 = 0;
            // Skips the call's name and its y1, and reads x1 and x2, which stand in the same
            // places in all the calls an indicator makes.
            ASSERT_EQ(std::sscanf(call.c_str(), "%*s %d %*d %d", &x1, &x2), 2) << call;
            // The bounds are one pixel wider than the rectangle of 10..110 because the middle mark
            // reaches one pixel to each side of its position.
            EXPECT_GE(x1, 9) << call;
            EXPECT_LE(x2, 111) << call;
        }
    }
}

TEST(StmlObjects, ImagesFromTableIconsAndBitmaps) {
    Recorder d(60, 40);
    ZuBitmap icon(8, 6), table(5, 5);
    icon.Fill(ZuColor(0, 0, 255, 255));
    d.icons[2] = &icon;
    d.stdBitmaps[0] = &table;
    d.iconAlpha = 128;
    ZuSTML doc;
    doc.AddImage(44, &table);
    ZuSTMLRenderContext ctx{&doc, &d, 0, kBlack};
    struct Case {
        int32_t kind, value, w, h;
    };
    // The first three cases resolve to a bitmap. The others, an unregistered number, an icon the
    // drawer lacks and an unknown kind, must measure 0 x 0 and paint nothing.
    for (const Case& c : {Case{ZuSTMLImage::Table, 44, 5, 5}, Case{ZuSTMLImage::StdIcon, 2, 8, 6},
                          Case{ZuSTMLImage::StdBitmap, 0, 5, 5}, Case{ZuSTMLImage::Table, 45, 0, 0},
                          Case{ZuSTMLImage::StdIcon, 9, 0, 0}, Case{7, 0, 0, 0}}) {
        ZuSTMLImage img(c.kind, c.value);
        // Starting at -1 shows that a missing image really writes zeros instead of leaving the
        // outputs alone.
        int32_t w = -1, h = -1;
        img.GetNaturalSize(w, h, ctx);
        EXPECT_EQ(w, c.w) << c.kind << "/" << c.value;
        EXPECT_EQ(h, c.h) << c.kind << "/" << c.value;
        d.calls.clear();
        img.Paint(ctx, 0, 0, 39, 29, false);
        EXPECT_EQ(d.calls.size(), c.w ? 1u : 0u) << "a missing image draws nothing";
    }
    // Centred in its rectangle at natural size, with the state alpha; stretched when sized.
    d.calls.clear();
    // Left is (39 - 8) / 2 = 15 and top is (29 - 6) / 2 = 11, both rounded down.
    ZuSTMLImage img(ZuSTMLImage::StdIcon, 2);
    img.align = ZuSTMLObject::HCenter;
    img.Paint(ctx, 0, 0, 39, 29, false);
    EXPECT_EQ(d.calls, std::vector<std::string>{"StretchBlt 15 11 22 16 0 0 7 5 rgba(255,255,255,128)"});
    // 50 percent of 40 is 20 pixels, so both sides are 20 and the corner moves to (39 - 20) / 2 =
    // 9 and (29 - 20) / 2 = 4. The source is still the whole 8 x 6 icon.
    img.width = ZuSTMLSize::FromPercent(50);
    img.heightSize = ZuSTMLSize::FromPixels(20);
    d.calls.clear();
    img.Paint(ctx, 0, 0, 39, 29, false);
    EXPECT_EQ(d.calls, std::vector<std::string>{"StretchBlt 9 4 28 23 0 0 7 5 rgba(255,255,255,128)"});
    EXPECT_GT(d.Pixel(20, 15).R, 100);
    EXPECT_LT(d.Pixel(20, 15).G, 200) << "blended at half alpha";
}

TEST(StmlObjects, InlineImageKeepsItsWidthAndIsCentredInTheLine) {
    Recorder d(100, 60);
    ZuBitmap icon(8, 6);
    icon.Fill(ZuColor(0, 0, 255, 255));
    d.icons[2] = &icon;
    ZuSTML doc;
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Left;
    p->AddText(ZuString("ab"), 4, -1, false); // 20 px font: a line taller than the image
    auto* img = new ZuSTMLImage(ZuSTMLImage::StdIcon, 2);
    // Inside a line this width is ignored, and the height of 100 is cut to the line's height.
    img->width = ZuSTMLSize::FromPixels(40);
    img->heightSize = ZuSTMLSize::FromPixels(100);
    p->AddObject(img);
    p->AddText(ZuString("c"), 4, -1, false);
    doc.AddChild(p);
    doc.PaintInRect(d, 0, 0, 99, 59, false, -1, kBlack);
    const int32_t line = d.fonts[4]->GetPixelHeight();
    std::vector<std::string> blits;
    for (const std::string& c : d.calls)
        if (c.rfind("StretchBlt", 0) == 0) blits.push_back(c);
    // Pen at 12 after "ab"; the width stays 8, the height grows to the line only.
    EXPECT_EQ(blits, std::vector<std::string>{"StretchBlt 12 0 19 " + std::to_string(line - 1) +
                                              " 0 0 7 5 rgba(255,255,255,255)"});

    d.calls.clear();
    // With the height unset again the image returns to its natural 6 rows.
    img->heightSize = ZuSTMLSize();
    doc.PaintInRect(d, 0, 0, 99, 59, false, -1, kBlack);
    blits.clear();
    for (const std::string& c : d.calls)
        if (c.rfind("StretchBlt", 0) == 0) blits.push_back(c);
    const int32_t top = (line - 1 - 6) / 2;
    EXPECT_EQ(blits, std::vector<std::string>{"StretchBlt 12 " + std::to_string(top) + " 19 " +
                                              std::to_string(top + 5) + " 0 0 7 5 rgba(255,255,255,255)"})
        << "centred vertically";
}

TEST(StmlObjects, ClonesCopyTheirFields) {
    ZuSTMLIndicator ind;
    ind.value = 0.7;
    ind.width = ZuSTMLSize::FromPercent(30);
    ind.fillAlpha = 9;
    // Cloned through the base pointer type, so the cast below proves that the copy keeps its
    // concrete class.
    std::unique_ptr<ZuSTMLItem> copy(ind.Clone());
    auto* c = dynamic_cast<ZuSTMLIndicator*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->value, 0.7);
    EXPECT_EQ(c->width.kind, ZuSTMLSize::Percent);
    EXPECT_EQ(c->fillAlpha, 9);

    ZuSTMLParagraph p;
    p.AddText(ZuString("x"), 1, 2, true);
    p.AddObject(new ZuSTMLLine());
    std::unique_ptr<ZuSTMLItem> pc(p.Clone());
    auto* q = dynamic_cast<ZuSTMLParagraph*>(pc.get());
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->runs.Count(), 2);
    ASSERT_NE(q->runs[1]->object, nullptr);
    // A shared pointer would let a change to one paragraph's object show up in the other.
    EXPECT_NE(q->runs[1]->object, p.runs[1]->object) << "the object is cloned";
    EXPECT_NE(dynamic_cast<ZuSTMLLine*>(q->runs[1]->object), nullptr);
    EXPECT_EQ(q->runs[0]->font, 1);
}
