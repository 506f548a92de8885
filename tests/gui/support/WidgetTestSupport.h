#pragma once

// The style and window the scroll-bar, edit and vector-editor tests share: the cursor style
// with a 12-pixel monospaced font (every character 7 pixels wide), scroll bars with 10-pixel
// arrows, and a laid-out headless window to put the widgets in.

#include "core/ZuEventProcessor.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/control/ZuSystemEvent.h"
#include "tests/gui/support/HeadlessGui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZuGuiTest {

// Its drawers answer the font, so measuring contents works.
class FontRenderer : public RecordingRenderer {
public:
    FontRenderer(CallLog& log, ZuFont& font) : RecordingRenderer(log), font_(font) {}
    ZuDrawer* CreateDrawer(ZuControl* control) override;
    // Paints into the window's drawer (when the window system has one) through a drawer that
    // answers the font and the style's colours, so texts paint too.
    void PaintControl(ZuControl* control, const ZuRect& rect) override;

private:
    ZuFont& font_;
};

class WidgetStyle : public CursorStyle {
public:
    static constexpr int32_t kArrow = 10;
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

    explicit WidgetStyle(CallLog& log);
    bool HasFont() const { return font.IsOpen(); }
    ZuFont* GetStdFont(int32_t) override { return font.IsOpen() ? &font : nullptr; }
    int32_t OnScrollBarMouse(ZuControl* control, ZuSystemEvent& event) override;
    int32_t HitTestScrollBar(ZuControl* control, int32_t x, int32_t y, int32_t) override;
    void PaintControl(ZuControl* control, ZuDrawer* drawer) override;
    // The advance of every character of the font.
    int32_t CharWidth() { return font.GetTextWidth(ZuString("M")); }
    ZuRenderer* GetRenderer() override { return &fontRenderer; }

    ZuFont font;
    FontRenderer fontRenderer;
};

// A 400 × 300 window at (100, 50) on the headless system (work area 1920 × 1040).
class WidgetGui : public ::testing::Test {
protected:
    WidgetGui();
    ~WidgetGui() override;

    void SetUp() override;
    // Lays the window out and shows it.
    void Open();
    // Runs the posted events; the number of change events of the control among them.
    int Changes(ZuControl* control);
    void Listen(ZuControl* control);

    static ZuSystemEvent Mouse(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0);
    static ZuSystemEvent Key(int32_t kind, int32_t code, uint8_t modifiers = 0);
    // Through the window's dispatch, as the window procedure hands it on.
    int32_t Send(ZuSystemEvent event) { return window->DispatchEvent(event); }
    // Press and release of one key.
    void Press(int32_t code, uint8_t modifiers = 0);
    void Type(const std::u16string& text);
    // A point of the control, in window coordinates.
    static int32_t X(const ZuControl* c, int32_t dx) { return c->windowOriginX + dx; }
    static int32_t Y(const ZuControl* c, int32_t dy) { return c->windowOriginY + dy; }

    CallLog log;
    WidgetStyle& style = *new WidgetStyle(log);
    TestWindowSystem& ws = *new TestWindowSystem();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
    std::unique_ptr<ZuWindow> window;

private:
    class ChangeListener : public ZuEventTarget {
    public:
        void OnChange(ZuOnNotifyParams* p) { senders.push_back(static_cast<ZuControl*>(p->sender)); }
        std::vector<ZuControl*> senders;
    };
    ChangeListener changes_;
};

} // namespace ZuGuiTest
