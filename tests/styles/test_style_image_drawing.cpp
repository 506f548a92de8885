// How a state-image set picks its picture and alpha, and how one picture is drawn: the layer
// that fits, the gradient band, the alphas and the top strip.
#include "graphics/draw/ZuDrawerToZuBitmap.h"
#include "gui/control/ZuControlTypes.h"
#include "styles/ZuStyleImages.h"
#include "tests/styles/support/TexturedFixture.h"

#include "ZuBitmapTestSupport.h"

#include <gtest/gtest.h>

using namespace ZuStyleTest;

namespace {

// Builds state-image sets and images directly in memory, without a pack, and draws them through
// LoggingDrawer. That drawer keeps a text line per operation and also paints a bitmap, so a test
// can check which calls were made, with what rectangle and alpha, or which pixels resulted. Since
// no definition is read, whatever Read would derive, such as an image's size from its bitmap, has
// to be set by hand. Rectangles include their last row and column throughout.
constexpr uint8_t E = ZuDrawState::Enabled, F = ZuDrawState::Focused, H = ZuDrawState::Highlighted,
                  P = ZuDrawState::Pressed;

// Takes the bitmap by value and moves it into the layer, so a caller's named bitmap stays usable.
// The default minw of 0 lets the layer fit any width.
std::unique_ptr<ZuStyleImageLayer> Layer(ZuBitmap bitmap, int32_t minw = 0) {
    auto l = std::make_unique<ZuStyleImageLayer>();
    l->bitmap = std::move(bitmap);
    l->attributes.minw = minw;
    return l;
}

TEST(StyleImageDrawing, StateChoosesImageAndAlpha) {
    // images: 0 normal, 1 focused, 2 hl, 3 focusedhl, 4 clicked, 5 clickedhl, 6 disabled.
    struct Case {
        // The input is the state and the images given besides normal; the expected picture is an
        // index into the set. The picture falls back to one that is given, but the alpha follows
        // the state alone: enabled, pressed, focused and hovered with images 1 and 3 draws image 3
        // with the alpha of index 5, which is 60. Without Enabled the other bits do not matter.
        uint8_t state;
        std::vector<int> given;
        int image;
        uint8_t alpha;
    } cases[] = {
        {E | P | F, {1}, 1, 50},        // no clicked images: the focused one, the clicked alpha
        {E | P | F | H, {1, 3}, 3, 60}, // hovered too: focusedhl with the clickedhl alpha
        {E | P | H, {4, 5}, 5, 60},
        {E | P | H, {4}, 4, 60},
        {E | P, {}, 0, 50},
        {E | F | H, {1, 2}, 1, 40},
        {E | F | H, {2}, 2, 40},
        {E | H, {2}, 2, 30},
        {E | H, {}, 0, 30},
        {E, {1, 2, 3, 4, 5, 6}, 0, 10},
        {H, {6}, 6, 70}, // disabled and hovered: disabled image and alpha
        {H | P | F, {1, 4}, 0, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        ZuStyleStateImages set;
        for (int i = 0; i < 7; ++i) {
            // The width serves as a label that tells which image Select returned. The alphas are
            // 10 × (index + 1), so 60 identifies index 5.
            set.images[i].attributes.width = i;
            set.alphas[i] = uint8_t(10 * (i + 1));
        }
        set.images[0].given = 1;
        for (int g : c.given) set.images[g].given = 1;
        EXPECT_EQ(set.Select(c.state).attributes.width, c.image);
        EXPECT_EQ(set.GetAlpha(c.state), c.alpha);
    }
}

TEST(StyleImageDrawing, FirstFittingLayerIsDrawn) {
    ZuStyleImage image;
    // The wider layer comes first, since the first fitting one wins. At width 40 it fails its
    // minimum of 50 and the 5 × 5 layer is drawn; at exactly 50 it fits.
    image.layers.push_back(Layer(ZuTest::Filled(4, 4, ZuTest::White), 50));
    image.layers.push_back(Layer(ZuTest::Filled(5, 5, ZuTest::White), 0));
    for (auto [width, wide] : {std::pair{40, false}, std::pair{60, true}, std::pair{50, true}}) {
        LoggingDrawer d(nullptr, nullptr, 60, 8);
        image.Draw(d, 0, 0, width - 1, 7, 255);
        ASSERT_EQ(d.Lines("stretch").size(), 1u) << width;
        EXPECT_EQ(d.Lines("stretch")[0].substr(0, 11), wide ? "stretch 4x4" : "stretch 5x5") << width;
    }
    // A layer that fits nowhere draws nothing.
    image.layers.back()->attributes.minh = 100;
    LoggingDrawer d(nullptr, nullptr, 30, 8);
    // Neither layer fits now: the first needs a width of 50 and gets 30, the second needs a height
    // of 100 and gets 8.
    image.Draw(d, 0, 0, 29, 7, 255);
    EXPECT_TRUE(d.log.empty());
}

TEST(StyleImageDrawing, GradientBandInTheMiddle) {
    struct Case {
        // The brightest channel moves by the gradient and the others keep their ratio to it: (0,
        // 50, 100) with 16 gives (0, 58, 116). A dark fill becomes lighter and a bright one
        // darker, as (50, 100, 200) becomes (46, 92, 184). Black has no ratio to keep, so its
        // three channels all rise by 16. Alpha is unchanged.
        ZuColor fill, middle;
        int32_t gradient;
    } cases[] = {
        {ZuColor(0, 50, 100, 255), ZuColor(0, 58, 116, 255), 16},
        {ZuColor(50, 100, 200, 255), ZuColor(46, 92, 184, 255), 16},
        {ZuColor(0, 0, 0, 255), ZuColor(16, 16, 16, 255), 16},
        // Bands beyond the byte are kept at its ends instead of wrapping round.
        {ZuColor(100, 100, 100, 255), ZuColor(255, 255, 255, 255), 200},
        {ZuColor(0, 0, 130, 255), ZuColor(0, 0, 0, 255), 200},
        {ZuColor(0, 0, 0, 255), ZuColor(255, 255, 255, 255), 0x1FF},
        {ZuColor(0, 50, 100, 0x80), ZuColor(0, 58, 116, 0x80), 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.fill) + " " + std::to_string(c.gradient));
        ZuStyleImage image;
        image.attributes.color = c.fill;
        image.attributes.gradient = c.gradient;
        LoggingDrawer d(nullptr, nullptr, 6, 21);
        // Of the 21 rows, 0 to 10 run towards the band and 11 to 20 back to the fill, so the
        // middle row 10 belongs to the upper half.
        image.Draw(d, 0, 0, 5, 20, 255);
        // Split at the middle row: down to the band, then back to the fill at the bottom.
        EXPECT_EQ(d.Lines("gradient"),
                  (std::vector<std::string>{"gradient " + Hex(c.fill) + " " + Hex(c.middle) + " 0,0,5,10 clip 0,0,5,20",
                                            "gradient " + Hex(c.middle) + " " + Hex(c.fill) + " 0,11,5,20 clip 0,0,5,20"}));
    }
    // The band reaches the pixels: the middle row is the band's colour, the edges the fill's,
    // as the drawer's own gradient makes them.
    ZuStyleImage image;
    // The gradient is left unset and the expected band is still the one for 16, which is therefore
    // the default of a new image.
    image.attributes.color = ZuColor(0, 50, 100, 255);
    LoggingDrawer d(nullptr, nullptr, 6, 21), reference(nullptr, nullptr, 6, 21);
    image.Draw(d, 0, 0, 5, 20, 255);
    // The qualified call goes straight to the base drawer's gradient, past any override in
    // LoggingDrawer, and so gives an independent reference.
    reference.ZuDrawerToZuBitmap::FillRectangleGradientMirrored(0, 0, 5, 20, ZuColor(0, 50, 100, 255),
                                                                ZuColor(0, 58, 116, 255), 2, ZuColorOp::Alphablend);
    for (int y = 0; y < 21; ++y) EXPECT_EQ(d.bitmap.PixelAt(3, y), reference.bitmap.PixelAt(3, y)) << y;
    // Guards against both bitmaps being equal merely because no gradient was painted.
    EXPECT_NE(d.bitmap.PixelAt(3, 10), d.bitmap.PixelAt(3, 0));
}

TEST(StyleImageDrawing, AlphasScaleByTheDrawingAlpha) {
    struct Case {
        // The image's alpha scales the layer and not the fill: image alpha 0 still gives a fill of
        // 255. The drawing alpha scales both, so 127 turns either 255 into 127. A layer with alpha
        // 0 is still passed to the drawer, while a colour with alpha 0 produces no fill.
        uint8_t imageAlpha, drawingAlpha, layer;
        uint8_t colourAlpha, fill;
    } cases[] = {
        {255, 255, 255, 0x80, 128}, {0, 255, 0, 0xFF, 255}, {127, 255, 127, 0x00, 0}, {255, 127, 127, 0xFF, 127},
    };
    for (const Case& c : cases) {
        ZuStyleImage image;
        image.attributes.alpha = c.imageAlpha;
        image.attributes.color = ZuColor(1, 2, 3, c.colourAlpha);
        // Turns off the default gradient, so that the colour is logged as one plain fill.
        image.attributes.gradient = 0;
        image.attributes.rectanglecolor = ZuColor(1, 2, 3, c.colourAlpha);
        image.layers.push_back(Layer(ZuTest::Filled(3, 3, ZuColor(255, 255, 255, 255))));
        LoggingDrawer d(nullptr, nullptr, 20, 20);
        image.Draw(d, 0, 0, 9, 9, c.drawingAlpha);
        ASSERT_EQ(d.Lines("stretch").size(), 1u);
        EXPECT_EQ(d.Lines("stretch")[0], "stretch 3x3 0,0,9,9 alpha " + std::to_string(c.layer));
        if (c.colourAlpha) {
            ASSERT_EQ(d.Lines("fill").size(), 1u);
            // The log writes red first, so ZuColor(1, 2, 3) appears as 030201. The 13 characters
            // are "fill " and eight hex digits, the last two being the scaled alpha.
            EXPECT_EQ(d.Lines("fill")[0].substr(0, 13), "fill 030201" + [&] {
                char b[3];
                std::snprintf(b, sizeof b, "%02X", c.fill);
                return std::string(b);
            }());
        } else {
            EXPECT_TRUE(d.Lines("fill").empty());
        }
    }
    // The insets narrow the fill and the outline, not the bitmap.
    ZuStyleImage framed;
    framed.attributes.color = ZuColor(1, 2, 3, 255);
    framed.attributes.gradient = 0;
    framed.attributes.rectangleborderx = 2;
    framed.attributes.rectanglebordery = 1;
    LoggingDrawer d(nullptr, nullptr, 20, 20);
    // The rectangle 0,0,9,9 loses 2 columns at the left and right and 1 row at the top and bottom,
    // which leaves 2,1,7,8.
    framed.Draw(d, 0, 0, 9, 9, 255);
    EXPECT_EQ(d.Lines("fill")[0], "fill 030201FF 2,1,7,8 clip 0,0,19,19");
    // A new image draws nothing.
    ZuStyleImage empty;
    LoggingDrawer e(nullptr, nullptr, 20, 20);
    empty.Draw(e, 0, 0, 9, 9, 255);
    EXPECT_TRUE(e.log.empty());
}

TEST(StyleImageDrawing, DrawTopKeepsTheImageHeight) {
    ZuBitmap rows(4, 10);
    // Every row gets its own shade, from 0 to 180, so a stretched or shifted copy would not match
    // row for row.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 4; ++x) rows.PixelAt(x, y) = ZuColor(uint8_t(y * 20), 0, 0, 255);
    ZuStyleImage image;
    image.layers.push_back(Layer(rows));
    image.attributes.width = 4;
    image.attributes.height = 10;
    const ZuColor marker(7, 7, 7, 255);
    // The image's rows as the drawer copies them at their own size.
    ZuBitmap copied = ZuTest::Filled(4, 30, marker);
    ZuDrawerToZuBitmap r(&copied);
    r.BitBlt(0, 0, 3, 9, rows, 0, 0, ZuColor(255, 255, 255, 255), ZuColorOp::Alphablend);
    // The two heights lie on either side of the image's 10 rows. At 30 the rows below the image
    // keep the marker; at 6 the image is cut off after six rows and not squeezed.
    for (int height : {30, 6}) {
        ZuBitmap target = ZuTest::Filled(4, 30, marker);
        ZuDrawerToZuBitmap d(&target);
        image.DrawTop(d, 0, 0, 3, height - 1, 255);
        for (int y = 0; y < 30; ++y) {
            const bool drawn = y < 10 && y < height;
            EXPECT_EQ(target.PixelAt(1, y), drawn ? copied.PixelAt(1, y) : marker) << height << " row " << y;
        }
        // The clip rectangle must cover the whole target again, so that later drawing is not
        // confined to the strip.
        ZuRect clip;
        d.GetClipRect(&clip);
        EXPECT_EQ(clip, ZuRect(0, 0, 3, 29));
    }
}

TEST(StyleImageDrawing, SizesOfAnImage) {
    ZuStyleImage image;
    image.attributes.width = 7;
    image.attributes.height = 9;
    // Starting from -1 shows that the zeros below are really written.
    int32_t w = -1, h = -1;
    image.GetFirstLayerSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Without layers the minimal size is the image's own width and height, whereas the first-layer
    // size is 0.
    image.GetMinimalSize(w, h);
    EXPECT_EQ(w, 7);
    image.layers.push_back(Layer(ZuTest::Filled(5, 6, ZuTest::White), 20));
    image.layers.push_back(Layer(ZuTest::Filled(3, 2, ZuTest::White), 0));
    image.layers.back()->attributes.minh = 30;
    image.GetFirstLayerSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 6);
    // With layers present the 7 × 9 attributes no longer count, and the last layer's bitmap gives
    // the minimal size, 3 × 2.
    image.GetMinimalSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    image.attributes.minimalsizebycorners = 1;
    // Now the layer minimums count, with the largest taken per axis: 20 from the first layer and
    // 30 from the second.
    image.GetMinimalSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 30);
}

} // namespace
