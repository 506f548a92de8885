// The graph editor's gestures in a real X window without a window manager (one would take
// Alt-drags for itself): another client Alt-drags a rectangle, rolls the wheel and types the
// digits; after each step the view equals the one the same steps give headless.

#include "core/ZuEventProcessor.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/windows/ZuWindowMessage.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

using View = std::array<double, 4>;

// The order of the four numbers is fixed, as Text and the comparison of the steps go by index.
View ViewOf(const ZuGraphEditor& e) { return View{e.xBegin, e.xEnd, e.yBegin, e.yEnd}; }

// Seventeen digits tell any two different doubles apart, so a failure shows even a difference in
// the last bit.
std::string Text(const View& v) {
    std::ostringstream s;
    s.precision(17);
    s << v[0] << ".." << v[1] << " x " << v[2] << ".." << v[3];
    return s.str();
}

// The steps, in window coordinates of the editor's points.
struct Points {
    // The drag runs from the first point to the second, and the wheel turns at the third.
    int32_t x1, y1, x2, y2, wx, wy;
};

// The points hang on the editor's frame and its origin in the window, so the layout must be done
// before they are taken.
Points PointsOf(const ZuGraphEditor& e) {
    const int32_t ox = e.windowOriginX, oy = e.windowOriginY;
    return Points{ox + e.left + 40, oy + e.top + 30, ox + e.left + 160, oy + e.top + 110, ox + e.left + 70,
                  oy + e.top + 50};
}

// Both runs build their window here, so they get the same 320 by 240 pixels and the same
// pixel-to-value mapping. The callers use the editor pointer only until they reset the window.
std::unique_ptr<ZuWindow> MakeWindow(ZuGraphEditor*& editor) {
    auto window = std::make_unique<ZuWindow>(nullptr, ZuString("graphs"), ZuString("graphs"), false);
    editor = new ZuGraphEditor(window.get(), ZuString("editor"));
    window->SetClientControl(editor);
    window->SetWindowRect(ZuRect(200, 200, 519, 439));
    // With these two flags off, the window keeps the rectangle it was just given instead of being
    // resized or centred.
    window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
    window->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    window->PerformLayout();
    return window;
}

// Nine views: after the drag, after the wheel, after each of '0' … '9'.
std::vector<View> HeadlessViews() {
    CallLog log;
    auto* style = new WidgetStyle(log);
    auto* ws = new ZuWindowSystemHeadless();
    ZuWindows windows(nullptr, style, ws);
    // Install hands back the previous instance, which is put back at the end so that the X11 run
    // starts from a clean state.
    ZuWindows* previous = ZuWindows::Install(&windows);
    std::vector<View> views;
    {
        ZuGraphEditor* editor = nullptr;
        std::unique_ptr<ZuWindow> window = MakeWindow(editor);
        window->Show();
        window->Activate();
        ws->PumpMessages(window.get());
        editor->SetFocus();
        const Points p = PointsOf(*editor);
        auto pump = [&] {
            ws->PumpMessages(window.get());
            ZuEventProcessor::Global().Process();
        };
        ws->InjectMouse(window.get(), ZuMessageCode::MouseMove, p.x1, p.y1, 0x20);
        ws->InjectMouse(window.get(), ZuMessageCode::LeftDown, p.x1, p.y1, 0x21);
        ws->InjectMouse(window.get(), ZuMessageCode::MouseMove, p.x2, p.y2, 0x21);
        ws->InjectMouse(window.get(), ZuMessageCode::LeftUp, p.x2, p.y2, 0x20);
        pump();
        views.push_back(ViewOf(*editor));
        ws->InjectMouse(window.get(), ZuMessageCode::MouseMove, p.wx, p.wy, 0);
        ws->InjectWheel(window.get(), 120);
        pump();
        views.push_back(ViewOf(*editor));
        for (char c = '0'; c <= '9'; ++c) {
            ws->InjectKey(window.get(), ZuMessageCode::Character, c);
            pump();
            views.push_back(ViewOf(*editor));
        }
        // The window goes first, and what its end leaves in the event queue is processed while its
        // ZuWindows still exists.
        window.reset();
        ZuEventProcessor::Global().Process();
    }
    ZuWindows::Install(previous);
    return views;
}

TEST(GraphEditorX11, AltDragWheelAndDigitsGiveTheHeadlessViews) {
    std::string why;
    // The server is declared before everything that connects to it, so it is destroyed last.
    std::unique_ptr<XServer> server = XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 graph editor tests skipped: " << why;
    CallLog log;
    auto* style = new WidgetStyle(log);
    if (!style->HasFont()) {
        // No ZuWindows has taken the style yet at this point, so it has to be deleted by hand.
        delete style;
        ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
    }
    // The headless run installs and removes its own ZuWindows, so it must be over before the X11
    // one is installed.
    const std::vector<View> expected = HeadlessViews();
    // One view after the drag, one after the wheel and ten after the digits: 1 + 1 + 10 = 12.
    ASSERT_EQ(expected.size(), 12u);
    // If the drag did nothing in either run, equal views would prove nothing.
    ASSERT_NE(expected[0], (View{0, 1, 0, 1})) << "the drag zoomed headless";

    auto* ws = new ZuWindowSystemX11(server->Display().c_str());
    auto windows = std::make_unique<ZuWindows>(nullptr, style, ws);
    ZuWindows* previous = ZuWindows::Install(windows.get());
    {
        ZuGraphEditor* editor = nullptr;
        std::unique_ptr<ZuWindow> window = MakeWindow(editor);
        window->Show();
        auto pump = [&](const std::function<bool()>& condition) {
            return ws->PumpUntil(
                [&] {
                    // Queued events are processed before each check, since the condition may
                    // depend on their effect.
                    ZuEventProcessor::Global().Process();
                    return condition();
                },
                60000);
        };
        ASSERT_TRUE(pump([&] { return ws->IsMapped(window.get()); }));
        std::ostringstream id;
        id << "0x" << std::hex << static_cast<unsigned long>(ws->GetNativeHandle(window.get()));
        auto at = [&](int32_t x, int32_t y) {
            // With --window, xdotool counts the coordinates from the window's corner, which
            // matches the window coordinates in Points.
            return "mousemove --window " + id.str() + " " + std::to_string(x) + " " + std::to_string(y);
        };
        server->Run("xdotool " + at(5, 5));
        ws->FocusWindow(window.get());
        // Typed keys go to the focused window, so the test waits until the window is active.
        ASSERT_TRUE(pump([&] { return window->GetFlag(ZuControlFlag::Active); }));
        editor->SetFocus();
        const Points p = PointsOf(*editor);

        std::vector<View> views;
        View last = ViewOf(*editor);
        // Runs one command and waits for a view other than the last, so a step must change the
        // view or the wait runs out. Up to 20 more rounds then take in late events, such as the
        // release of Alt, before the view is stored and the next step begins.
        auto step = [&](const std::string& command) {
            server->Run("xdotool " + command);
            EXPECT_TRUE(pump([&] { return ViewOf(*editor) != last; })) << command;
            for (int i = 0; i < 20; ++i) {
                ws->Sync();
                if (ws->PumpMessages(window.get()) == 0) break;
            }
            ZuEventProcessor::Global().Process();
            last = ViewOf(*editor);
            views.push_back(last);
        };
        // The pointer passes a point close to the start first, so the drag has more than one move.
        // The view depends only on the corners, so the headless run can do without it.
        step(at(p.x1, p.y1) + " keydown alt mousedown 1 " + at(p.x1 + 10, p.y1 + 10) + " " + at(p.x2, p.y2) +
             " mouseup 1 keyup alt");
        // Button 4 is the upward wheel step in X11 and matches the 120 of the headless run.
        step(at(p.wx, p.wy) + " click 4");
        // Each digit gives another span than the one before: 0 gives 0.75^9, 1 gives 1, 2 gives
        // 0.75, down to 0.75^8 for 9. That satisfies the wait in step.
        for (char c = '0'; c <= '9'; ++c) step(std::string("type ") + c);
        ASSERT_EQ(views.size(), expected.size());
        for (size_t i = 0; i < views.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(views[i][k], expected[i][k], 1e-12) << "step " << i << ": " << Text(views[i]) << " against "
                                                                << Text(expected[i]);
        window.reset();
        ZuEventProcessor::Global().Process();
    }
    windows.reset();
    ZuWindows::Install(previous);
}

} // namespace
