// Envelope editing in a real X window without a window manager: another client drags a point,
// double-clicks empty space, opens the context window on a point (randomizes it there and
// leaves with Escape), selects all with Ctrl+A and deletes with Delete. After each step the envelope
// equals the one the same steps give headless.

#include "core/ZuEventProcessor.h"
#include "core/ZuRandomSeed.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/gui/ZuEnvelopeGraphMenuWindow.h"
#include "graphs/gui/ZuGraphEditor.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowMessage.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/WidgetTestSupport.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace ZuGuiTest;

namespace {

using Point = ZuEnvelope::Point;

// The envelope as text: every point's position and flags.
std::string Snapshot(const ZuEnvelope& e) {
    std::string out;
    char buffer[96];
    for (const Point* p : e.Points) {
        std::snprintf(buffer, sizeof buffer, "(%.17g %.17g %u) ", p->x, p->y, static_cast<unsigned>(p->Flags));
        out += buffer;
    }
    return out;
}

struct Scene {
    std::unique_ptr<ZuWindow> window;
    ZuGraphEditor* editor = nullptr;
    ZuEnvelopeGraph graph;

    Scene() {
        ZuEnvelopeGraph::SetMenuRunner(nullptr);
        window = std::make_unique<ZuWindow>(nullptr, ZuString("envelope"), ZuString("envelope"), false);
        editor = new ZuGraphEditor(window.get(), ZuString("editor"));
        editor->SetEditorFlags(ZuGraphEditor::ZoomX | ZuGraphEditor::ZoomY, false);
        editor->AddGraph(&graph, false);
        window->SetClientControl(editor);
        window->SetWindowRect(ZuRect(200, 200, 519, 439));
        window->SetFlag(ZuControlFlag::DetectMinimalSize, false);
        window->SetFlag(ZuControlFlag::MoveToScreenCentre, false);
        window->PerformLayout();
        ZuEnvelope& e = *graph.GetEnvelope();
        e.AppendPoint(0, 0.2, 0)->Flags |= ZuEnvelope::FixedX;
        e.AppendPoint(0.25, 0.5, 0);
        e.AppendPoint(0.5, 0.3, 0);
        e.AppendPoint(0.75, 0.7, 0);
        e.AppendPoint(1, 0.4, 0)->Flags |= ZuEnvelope::FixedX;
        graph.Prepare(*editor);
    }
    ~Scene() {
        editor->graphs.clear();
        window.reset();
        ZuEventProcessor::Global().Process();
    }
    // A value position in the window's pixels.
    int32_t X(double x) const { return editor->windowOriginX + static_cast<int32_t>(graph.ToPixelX(x)); }
    int32_t Y(double y) const { return editor->windowOriginY + static_cast<int32_t>(graph.ToPixelY(y)); }
};

struct Spots {
    int32_t fromX, fromY, toX, toY; // the drag of the point at 0.5
    int32_t doubleX, doubleY;       // empty space
    int32_t menuX, menuY;           // the point at 0.25
};

Spots SpotsOf(const Scene& s) {
    return Spots{s.X(0.5), s.Y(0.3), s.X(0.5) + 12, s.Y(0.3) - 30, s.X(0.375), s.Y(0.95), s.X(0.25), s.Y(0.5)};
}

struct Headless {
    std::vector<std::string> snapshots;
    // Where the context window's Randomize button is pressed, in its own pixels: near its left
    // end, since the window may be wider than the screen (it keeps its left edge on it).
    int32_t randomizeX = 0, randomizeY = 0;
};

constexpr uint8_t kLeft = 0x01, kRight = 0x04, kCtrl = 0x10;

Headless HeadlessRun() {
    CallLog log;
    auto* style = new WidgetStyle(log);
    auto* ws = new ZuWindowSystemHeadless();
    ZuWindows windows(nullptr, style, ws);
    ZuWindows* previous = ZuWindows::Install(&windows);
    Headless out;
    {
        Scene s;
        s.window->Show();
        s.window->Activate();
        ws->PumpMessages(s.window.get());
        s.editor->SetFocus();
        const Spots p = SpotsOf(s);
        ZuWindow* w = s.window.get();
        auto settle = [&] {
            ws->PumpMessages(w);
            ZuEventProcessor::Global().Process();
            out.snapshots.push_back(Snapshot(*s.graph.GetEnvelope()));
            ws->AdvanceTime(ZuWindows::kQuietPeriod + 1);
        };
        ws->InjectMouse(w, ZuMessageCode::MouseMove, p.fromX, p.fromY, 0);
        ws->InjectMouse(w, ZuMessageCode::LeftDown, p.fromX, p.fromY, kLeft);
        ws->InjectMouse(w, ZuMessageCode::MouseMove, p.fromX + 5, p.fromY - 5, kLeft);
        ws->InjectMouse(w, ZuMessageCode::MouseMove, p.toX, p.toY, kLeft);
        ws->InjectMouse(w, ZuMessageCode::LeftUp, p.toX, p.toY, 0);
        settle();

        ws->InjectMouse(w, ZuMessageCode::MouseMove, p.doubleX, p.doubleY, 0);
        ws->InjectMouse(w, ZuMessageCode::LeftDown, p.doubleX, p.doubleY, kLeft);
        ws->InjectMouse(w, ZuMessageCode::LeftUp, p.doubleX, p.doubleY, 0);
        ws->InjectMouse(w, ZuMessageCode::LeftDoubleClick, p.doubleX, p.doubleY, kLeft);
        ws->InjectMouse(w, ZuMessageCode::LeftUp, p.doubleX, p.doubleY, 0);
        settle();

        bool opened = false;
        ws->AddScriptStep([&] {
            const auto& list = windows.Windows();
            auto* menu = dynamic_cast<ZuEnvelopeGraphMenuWindow*>(list[list.Count() - 1]);
            ASSERT_NE(menu, nullptr);
            ZuButton* button = menu->randomize;
            ASSERT_NE(button, nullptr);
            opened = true;
            out.randomizeX = button->windowOriginX + std::min(button->sizex / 2, 40);
            out.randomizeY = button->windowOriginY + button->sizey / 2;
            ws->InjectMouse(menu, ZuMessageCode::MouseMove, out.randomizeX, out.randomizeY, 0);
            ws->InjectMouse(menu, ZuMessageCode::LeftDown, out.randomizeX, out.randomizeY, kLeft);
            ws->InjectMouse(menu, ZuMessageCode::LeftUp, out.randomizeX, out.randomizeY, 0);
            ws->InjectKey(menu, ZuMessageCode::KeyDown, 0x1B);
            ws->InjectKey(menu, ZuMessageCode::KeyUp, 0x1B);
        });
        ZuRandomSeed::Set(1);
        ws->InjectMouse(w, ZuMessageCode::MouseMove, p.menuX, p.menuY, 0);
        ws->InjectMouse(w, ZuMessageCode::RightDown, p.menuX, p.menuY, kRight);
        ws->InjectMouse(w, ZuMessageCode::RightUp, p.menuX, p.menuY, 0);
        settle();
        EXPECT_TRUE(opened);

        s.editor->SetFocus();
        ws->SetInputState(kCtrl);
        ws->InjectKey(w, ZuMessageCode::KeyDown, 0x41);
        ws->InjectKey(w, ZuMessageCode::KeyUp, 0x41);
        ws->PumpMessages(w);
        ws->SetInputState(0);
        settle();
        ws->InjectKey(w, ZuMessageCode::KeyDown, 0x2E);
        ws->InjectKey(w, ZuMessageCode::KeyUp, 0x2E);
        settle();
    }
    ZuWindows::Install(previous);
    return out;
}

TEST(EnvelopeGraphX11, DragDoubleClickMenuCtrlAAndDeleteGiveTheHeadlessEnvelopes) {
    std::string why;
    std::unique_ptr<XServer> server = XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 envelope tests skipped: " << why;
    CallLog log;
    auto* style = new WidgetStyle(log);
    if (!style->HasFont()) {
        delete style;
        ZU_SKIP_WITHOUT_DISPLAY(std::string("no font at ") + WidgetStyle::kFontPath);
    }
    const Headless expected = HeadlessRun();
    ASSERT_EQ(expected.snapshots.size(), 5u);
    // Every step changed the envelope headless: the drag, the insert, the randomized point,
    // the selection, the deletion (the x-fixed ends stay).
    for (size_t i = 1; i < expected.snapshots.size(); ++i)
        EXPECT_NE(expected.snapshots[i], expected.snapshots[i - 1]) << "step " << i;

    auto* ws = new ZuWindowSystemX11(server->Display().c_str());
    // Escape is held down while the context window closes; on a slow run the server would
    // repeat it into the envelope's window, which closes on Escape.
    XKeyboardControl noRepeat{};
    noRepeat.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(ws->GetDisplay(), KBAutoRepeatMode, &noRepeat);
    XSync(ws->GetDisplay(), False);
    auto windows = std::make_unique<ZuWindows>(nullptr, style, ws);
    ZuWindows* previous = ZuWindows::Install(windows.get());
    {
        Scene s;
        s.window->Show();
        const int32_t waitMs = static_cast<int32_t>(ZuTest::kDisplayWait.count() * 1000);
        auto pump = [&](const std::function<bool()>& condition) {
            return ws->PumpUntil(
                [&] {
                    ZuEventProcessor::Global().Process();
                    return condition();
                },
                waitMs);
        };
        ASSERT_TRUE(pump([&] { return ws->IsMapped(s.window.get()); }));
        const unsigned long xid = static_cast<unsigned long>(ws->GetNativeHandle(s.window.get()));
        std::ostringstream id;
        id << "0x" << std::hex << xid;
        auto at = [&](int32_t x, int32_t y) {
            return "mousemove --window " + id.str() + " " + std::to_string(x) + " " + std::to_string(y);
        };
        // The context window, while it is up.
        auto menuUp = [&] {
            const auto& list = windows->Windows();
            for (int32_t i = 0; i < list.Count(); ++i)
                if (auto* menu = dynamic_cast<ZuEnvelopeGraphMenuWindow*>(list[i]); menu && ws->IsMapped(menu))
                    return true;
            return false;
        };
        // Keys go to the envelope's window once the server says it holds the focus (not only
        // once this process asked for it). Asked again each second: a closing context window
        // may hand the focus on after an earlier request.
        auto holdFocus = [&] {
            auto asked = std::chrono::steady_clock::time_point{};
            const bool held = pump([&] {
                Window focus = None;
                int revert = 0;
                XGetInputFocus(ws->GetDisplay(), &focus, &revert);
                if (focus == xid && s.window->GetFlag(ZuControlFlag::Active)) return true;
                if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(1)) {
                    ws->FocusWindow(s.window.get());
                    asked = std::chrono::steady_clock::now();
                }
                return false;
            });
            s.editor->SetFocus();
            if (!held) {
                Window focus = None;
                int revert = 0;
                XGetInputFocus(ws->GetDisplay(), &focus, &revert);
                XWindowAttributes a{};
                XGetWindowAttributes(ws->GetDisplay(), xid, &a);
                std::printf("focus 0x%lx, window 0x%lx map state %d, active %d\n", static_cast<unsigned long>(focus), xid,
                            a.map_state, s.window->GetFlag(ZuControlFlag::Active) ? 1 : 0);
            }
            return held;
        };
        server->Run("xdotool " + at(5, 5));
        ASSERT_TRUE(holdFocus()) << "the envelope's window did not get the focus";
        const Spots p = SpotsOf(s);

        std::vector<std::string> snapshots;
        std::string last = Snapshot(*s.graph.GetEnvelope());
        // One xdotool run per step; it may need this process to answer (the context window
        // runs modally inside it), so the events are turned while it runs.
        auto step = [&](const std::string& command) {
            server->RunWhilePumping("timeout " + std::to_string(ZuTest::kDisplayWait.count()) + " xdotool " + command,
                                    [&](const std::function<bool()>& ended) { return pump(ended); });
            EXPECT_TRUE(pump([&] { return Snapshot(*s.graph.GetEnvelope()) != last; })) << command;
            // Whatever the server still holds for this process is handled before the next step.
            EXPECT_TRUE(pump([&] {
                ws->Sync();
                return ws->PumpMessages(s.window.get()) == 0;
            })) << command;
            ZuEventProcessor::Global().Process();
            last = Snapshot(*s.graph.GetEnvelope());
            snapshots.push_back(last);
        };
        step(at(p.fromX, p.fromY) + " mousedown 1 " + at(p.fromX + 5, p.fromY - 5) + " " + at(p.toX, p.toY) +
             " mouseup 1");
        step(at(p.doubleX, p.doubleY) + " click --repeat 2 --delay 60 1");
        ZuRandomSeed::Set(1);
        // Escape is sent to the context window, which closes on the press (a release sent after
        // it would name a window that is gone).
        step(at(p.menuX, p.menuY) + " click 3 search --sync --onlyvisible --name ropert mousemove --window %1 " +
             std::to_string(expected.randomizeX) + " " + std::to_string(expected.randomizeY) +
             " click 1 keydown Escape");
        ASSERT_TRUE(pump([&] { return !menuUp(); })) << "the context window stayed up";
        // No key is left down for the steps that type.
        const KeyCode escape = XKeysymToKeycode(ws->GetDisplay(), XK_Escape);
        auto escapeDown = [&] {
            char keys[32] = {};
            XQueryKeymap(ws->GetDisplay(), keys);
            return (keys[escape / 8] & (1 << (escape % 8))) != 0;
        };
        if (escapeDown()) server->Run("xdotool keyup Escape");
        ASSERT_TRUE(pump([&] { return !escapeDown(); })) << "Escape stayed down";
        ASSERT_TRUE(holdFocus()) << "the envelope's window did not get the focus back";
        // Ctrl is let go after the A, whose release selects.
        step("keydown ctrl key a keyup ctrl");
        ASSERT_TRUE(holdFocus());
        step("key Delete");
        ASSERT_EQ(snapshots.size(), expected.snapshots.size());
        for (size_t i = 0; i < snapshots.size(); ++i)
            EXPECT_EQ(snapshots[i], expected.snapshots[i]) << "step " << i;
    }
    windows.reset();
    ZuWindows::Install(previous);
}

} // namespace
