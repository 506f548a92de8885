// A markup document painted by a control of a window on the headless window system, with the
// base style read from a definition pack: the pixels of the presented frame.

#include "gui/control/ZuControl.h"
#include "gui/render/ZuRenderer_ZuBitmap.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "styles/stml/ZuSTML.h"
#include "styles/stml/ZuSTMLObjects.h"
#include "styles/stml/ZuSTMLParagraph.h"
#include "tests/styles/stml/support/StmlTestDrawer.h"
#include "tests/styles/support/StylePack.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Paints its document over its whole client area in its own font and the style's text colour.
class MarkupControl : public ZuControl {
public:
    using ZuControl::ZuControl;
    void Paint(ZuDrawer* drawer) override {
        doc.PaintInRect(*drawer, 0, 0, sizex - 1, sizey - 1, false, -1, ZuColor());
    }
    ZuSTML doc;
};

// The base style painting through the bitmap renderer.
class RenderingStyle : public ZuStyleTest::TestStyle {
public:
    ZuRenderer* GetRenderer() override { return &renderer_; }

private:
    ZuRenderer_ZuBitmap renderer_;
};

ZuStyleTest::TestStyle* MakeStyle() {
    ZuStyleTest::UseTestFonts();
    auto* style = new RenderingStyle();
    ZuStyleTest::PackBuilder pack = ZuStyleTest::PackBuilder::Minimal();
    // Opaque black text, so the gradients and glyphs are read exactly.
    std::string& c = pack.children;
    c.replace(c.find("FF000080"), 8, "000000FF");
    style->LoadBytes(pack.Build());
    return style;
}

class StmlWindow : public ::testing::Test {
protected:
    StmlWindow() {
        previous = ZuWindows::Install(&windows);
        window.controlType = ZuControlType::Window;
        window.SetFlag(ZuControlFlag::KeepWindowSize, true);
        window.sizex = 200;
        window.sizey = 100;
        ws.CreateNativeWindow(&window, ZuString("w"), false, ZuPoint{0, 0}, 200, 100);
        markup = new MarkupControl(&window, ZuString("markup"));
        markup->controlType = ZuControlType::Static;
        markup->posx = 20;
        markup->posy = 10;
        markup->sizex = 160;
        markup->sizey = 80;
        markup->SetFlag(ZuControlFlag::AutoSize, false);
    }
    ~StmlWindow() override { ZuWindows::Install(previous); }

    const ZuBitmap& PaintOnce() {
        window.PerformLayout();
        ws.PumpMessages(&window);
        // The system shows the whole window.
        ws.Uncover(&window, ZuRect(0, 0, 199, 99));
        ws.PumpMessages(&window);
        EXPECT_GT(ws.PresentedRects(&window).size(), 0u);
        return *ws.GetFrameBuffer(&window);
    }

    ZuWindowSystemHeadless& ws = *new ZuWindowSystemHeadless();
    ZuStyleTest::TestStyle* style = MakeStyle();
    ZuWindows windows{nullptr, style, &ws};
    ZuWindows* previous = nullptr;
    ZuControl window{nullptr, ZuString("window")};
    MarkupControl* markup = nullptr;
};

} // namespace

TEST_F(StmlWindow, GradientsInverseBoxesGlyphsAndObjectsReachTheFrame) {
    if (!ZuStmlTest::HaveDejaVu()) ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + ZuStmlTest::kDejaVuSans);
    ZuSTML& doc = markup->doc;
    // A 21-row band: a container filled red around a transparent rectangle that sizes it.
    auto* band = new ZuSTMLContainer();
    band->fill = ZuColor(0, 0, 255, 255);
    auto* spacer = new ZuSTMLRectangle();
    spacer->heightSize = ZuSTMLSize::FromPixels(21);
    spacer->fillColor = ZuColor();
    band->AddChild(spacer);
    doc.AddChild(band);
    // Inverse text: white glyphs on boxes of the (black) text colour.
    auto* p = new ZuSTMLParagraph();
    p->flags = ZuSTMLParagraph::Left;
    p->AddText(ZuString("MMMM"), -1, -1, true);
    doc.AddChild(p);
    // A green indicator from min to the value at half.
    auto* ind = new ZuSTMLIndicator();
    ind->width = ZuSTMLSize::FromPercent(100);
    ind->heightSize = ZuSTMLSize::FromPixels(12);
    ind->color = ZuColor(0, 255, 0, 255);
    ind->value = 0.5;
    doc.AddChild(ind);

    const ZuBitmap& frame = PaintOnce();
    const ZuColor windowColour = frame.PixelAt(2, 2);
    // The control's client area in the frame: where the band's red starts.
    int32_t x0 = -1, y0 = -1;
    for (int32_t y = 0; y < frame.GetHeight() && y0 < 0; ++y)
        for (int32_t x = 0; x < frame.GetWidth(); ++x)
            if (frame.PixelAt(x, y).R > 200 && frame.PixelAt(x, y).G < 20) {
                x0 = x, y0 = y;
                break;
            }
    ASSERT_GE(y0, 10) << "the band";
    ASSERT_GE(x0, 20);
    // The band's gradient: red at its edges, the second colour (239) in its middle row.
    EXPECT_NEAR(frame.PixelAt(x0 + 80, y0).R, 255, 3);
    EXPECT_NEAR(frame.PixelAt(x0 + 80, y0 + 10).R, 239, 3);
    EXPECT_NEAR(frame.PixelAt(x0 + 80, y0 + 20).R, 255, 12);
    EXPECT_EQ(frame.PixelAt(x0 + 80, y0 + 10).G, 0);
    EXPECT_EQ(frame.PixelAt(x0 - 1, y0 + 10), windowColour) << "left of the control";

    ZuFont* font = style->GetStdFont(0);
    ASSERT_NE(font, nullptr);
    const int32_t top = y0 + 21, lineHeight = font->GetPixelHeight();
    const int32_t textWidth = font->GetTextWidth(ZuString("MMMM"));
    int32_t black = 0, white = 0;
    for (int32_t y = top; y < top + lineHeight; ++y)
        for (int32_t x = x0; x < x0 + textWidth; ++x) {
            const ZuColor c = frame.PixelAt(x, y);
            black += c == ZuColor(0, 0, 0, 255);
            white += c.R > 200 && c.G > 200 && c.B > 200;
        }
    EXPECT_GT(black, textWidth * lineHeight / 3) << "the inverse boxes";
    EXPECT_GT(white, 20) << "the glyphs, brightness inverted";
    EXPECT_EQ(frame.PixelAt(x0 + textWidth + 2, top + 2), windowColour) << "no box past the text";

    const int32_t iy = top + lineHeight + 6;
    const ZuColor bar = frame.PixelAt(x0 + 20, iy);
    EXPECT_GT(bar.G, 200) << "the bar";
    EXPECT_LT(bar.R, 30);
    EXPECT_EQ(frame.PixelAt(x0 + 120, iy), windowColour) << "past the value";
}
