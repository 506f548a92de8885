#pragma once

// A GUI object over the headless window system with the flat style, whose cursors are one
// recorded object per standard index, and the controls and listeners the input tests use.

#include "core/ZuEventProcessor.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/GuiTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZuGuiTest {

// The flat style with a cursor object per standard index and a record of the indexes asked.
class CursorStyle : public FlatStyle {
public:
    using FlatStyle::FlatStyle;
    ZuCursor* GetStdCursor(int32_t index, ZuControl*, uint8_t) override {
        asked.push_back(index);
        if (index < 0 || index >= 14) return nullptr;
        if (!cursors[index]) cursors[index] = std::make_unique<ZuCursor>();
        return cursors[index].get();
    }
    // The standard index of a cursor object, or -1.
    int32_t IndexOf(const ZuObject* system) const;
    std::vector<int32_t> asked;
    std::unique_ptr<ZuCursor> cursors[14];
};

// Logs its enter, leave and capture-loss steps and what OnEvent sees; answers handled for the
// kinds in handles.
class Probe : public ZuControl {
public:
    Probe(CallLog& log, ZuControl* parent, const char* name) : ZuControl(parent, ZuString(name)), log_(log) {}
    bool OnEvent(ZuSystemEvent& event) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    std::vector<int32_t> handles;
    std::vector<int32_t> seen;

private:
    CallLog& log_;
};

// Records the click events of the controls it listens to.
class ClickListener : public ZuEventTarget {
public:
    explicit ClickListener(CallLog& log) : log_(log) {}
    void Listen(ZuControl* control);
    void Left(ZuOnClickParams* p) { Add("click", p); }
    void LeftDouble(ZuOnClickParams* p) { Add("doubleclick", p); }
    void Right(ZuOnClickParams* p) { Add("rightclick", p); }
    void LinkPress(ZuOnClickParams* p) { Add("linkpress", p); }

private:
    void Add(const char* what, ZuOnClickParams* p);
    CallLog& log_;
};

// The headless system with its capability bits to choose and a record of the tracking frames.
class TestWindowSystem : public ZuWindowSystemHeadless {
public:
    uint32_t GetCapabilities() override { return capabilities; }
    void DrawTrackingFrame(ZuControl*, int32_t x, int32_t y, int32_t width, int32_t height, bool erase) override {
        frames.push_back(std::string(erase ? "erase " : "draw ") + std::to_string(x) + "," + std::to_string(y) + " " +
                         std::to_string(width) + "x" + std::to_string(height));
    }
    uint32_t capabilities = 3;
    std::vector<std::string> frames;
};

// A window of the given size at (100, 50), with a native window.
class HeadlessGui : public ::testing::Test {
protected:
    HeadlessGui();
    ~HeadlessGui() override;

    std::unique_ptr<ZuWindow> MakeWindow(const char* name, int32_t width = 300, int32_t height = 200,
                                         ZuControl* owner = nullptr);
    // Places the control in its parent (and in the window) without a layout pass.
    static void Place(ZuControl* control, int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t Pump(ZuControl* window) { return ws.PumpMessages(window); }
    // The standard index of the cursor shown now, or -1.
    int32_t ShownCursor() const { return style.IndexOf(ws.GetCurrentCursor()); }

    CallLog log;
    CursorStyle& style = *new CursorStyle(log);
    TestWindowSystem& ws = *new TestWindowSystem();
    ZuWindows windows{nullptr, &style, &ws};
    ZuWindows* previous = nullptr;
};

} // namespace ZuGuiTest
