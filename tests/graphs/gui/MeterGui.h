#pragma once

// The meter tests' window: the headless window system, the widget style (a monospaced font)
// with a palette of known style colours, and a 400 × 300 window at (100, 50).

#include "core/ZuEventProcessor.h"
#include "graphics/images/ZuBitmap.h"
#include "gui/windows/ZuWindow.h"
#include "tests/gui/support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ZuMeterTest {

class MeterStyle : public ZuGuiTest::WidgetStyle {
public:
    using WidgetStyle::WidgetStyle;
    // Index 1 a translucent blue, 5 opaque green, 7 opaque yellow; others as the flat style.
    ZuColor& GetStateColor(ZuColor& out, int32_t index, ZuControl* control, uint8_t state) override;
};

class MeterGui : public ::testing::Test {
protected:
    MeterGui();
    ~MeterGui() override;

    // Lays the window out, shows and paints it.
    void Open();
    // Paints what is invalid and answers the window's frame.
    const ZuBitmap& Frame();
    // The frame's pixel at the control's client point (x, y).
    uint32_t Pixel(const ZuControl* c, int32_t x, int32_t y);
    void Click(ZuControl* c, bool right = false);
    // Gives a control the client size, placed at (20, 20) of the window inside the style's border.
    template <typename C>
    C* Place(C* c, int32_t width, int32_t height) {
        const int32_t b = ZuGuiTest::FlatStyle::kBorder;
        c->posx = c->posy = 20;
        c->sizex = width + 2 * b;
        c->sizey = height + 2 * b;
        c->windowOriginX = window->windowOriginX + window->clientRect.x1 + 20;
        c->windowOriginY = window->windowOriginY + window->clientRect.y1 + 20;
        c->clientRect = c->clientClipRect = ZuRect(b, b, b + width - 1, b + height - 1);
        c->visibleRect = ZuRect(0, 0, c->sizex - 1, c->sizey - 1);
        return c;
    }
    void Repaint(ZuControl* c) {
        c->Invalidate();
        ws.PumpMessages(window.get());
    }
    // Colour blended over below, as the renderer blends.
    static uint32_t Over(uint32_t below, ZuColor colour);

    ZuGuiTest::CallLog log;
    MeterStyle& style = *new MeterStyle(log);
    ZuGuiTest::TestWindowSystem& ws = *new ZuGuiTest::TestWindowSystem();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> window;
};

} // namespace ZuMeterTest
