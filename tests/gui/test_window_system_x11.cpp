/*
 * Exercises the X11 window system against real X servers and checks it from the outside, through
 * command-line X tools, second Xlib connections and a headless twin that paints the same picture.
 * A test opens the fixture, creates recording windows, shows and activates them, and then injects
 * input or requests from another client. What comes back reaches those windows only while the GUI
 * thread pumps, so a test waits by pumping until a condition holds and then settles the queue
 * before it compares the recorded events. Servers are shared between tests, so whatever a test
 * changes on one of them can be met by the next. Closing removes the windows before the GUI object
 * and then installs the previous GUI object again.
 */
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuStringList.h"
#include "core/system/ZuClipboard.h"
#include "graphics/images/ZuAlphaMask.h"
#include "graphics/images/ZuBitmap.h"
#include "graphics/images/ZuCursor.h"
#include "gui/control/ZuControl.h"
#include "gui/windows/ZuControlInvalidator.h"
#include "gui/windows/ZuWindowSystemHeadless.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/gui/support/XServer.h"
#include "tests/support/ZuExceptionTestSupport.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>

// Xlib last: its macros (None, Status, Bool) would break the project's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace ZuGuiTest;
using ZuTest::FromUtf8;
using ZuTest::Utf8;

namespace {

// The servers this binary's tests share: one bare, one with openbox; each started on first use.
XServer* SharedServer(bool wm, std::string& why) {
    // Index 0 is the bare server, index 1 the one with openbox. A start is attempted once per kind
    // and the outcome kept, so a failed start is not repeated for every test. Later callers go to
    // NoDisplay with the stored reason and get null.
    static std::unique_ptr<XServer> servers[2];
    static std::string reasons[2];
    static bool tried[2] = {false, false};
    int i = wm ? 1 : 0;
    if (!tried[i]) {
        tried[i] = true;
        servers[i] = XServer::Start(wm, reasons[i]);
    } else if (!servers[i]) {
        ZuTest::NoDisplay(reasons[i]);
    }
    why = reasons[i];
    // The pointer stays the property of the static array, which lives until the process ends;
    // callers must not delete it.
    return servers[i].get();
}

// The flat style: a control's invalidation reaches its window through the control itself.
using PaintingStyle = FlatStyle;

// A top-level window that records what reaches it (GUI thread only).
class Probe : public ZuControl {
public:
    explicit Probe(const char* name) : ZuControl(nullptr, ZuString(name)) {}
    bool OnEvent(ZuSystemEvent& event) override {
        // The event is recorded before the hook runs, so a hook that calls Count already sees the
        // current event. The record is a copy: changes the hook makes to the event do not show in
        // it.
        events.push_back(event);
        if (onEvent) onEvent(event);
        return true;
    }
    void OnSize(int32_t width, int32_t height) override {
        // The fields and the placement are brought up to date before the hook runs, because a hook
        // may ask the window system for another size and so come back in here.
        sizex = width;
        sizey = height;
        ++sizes;
        UpdatePlacement();
        if (onSize) onSize(width, height);
    }
    void OnCaptureLost() override { ++captureLost; }
    bool OnDropFiles(const ZuStringList& files) override {
        for (int32_t i = 0; i < files.Count(); ++i) dropped.push_back(Utf8(files[i]));
        return true;
    }
    void Paint(ZuDrawer* drawer) override {
        ++paints;
        // A painter replaces the normal painting completely. onPaint runs after the drawing, so a
        // hook there can end a modal loop knowing that this paint has been done.
        if (painter)
            painter(drawer);
        else
            ZuControl::Paint(drawer);
        if (onPaint) onPaint();
    }
    int Count(int32_t kind) const {
        int n = 0;
        for (const ZuSystemEvent& e : events) n += e.kind == kind;
        return n;
    }
    // The kinds the window system made; the enter, leave and focus events the tree sends
    // itself are left out.
    std::vector<int32_t> Kinds(bool withMoves = false) const {
        // Recorded Enter, Move, LeftPress, LeftRelease gives {LeftPress, LeftRelease}. withMoves
        // brings back activations as well as moves, since one condition filters both.
        std::vector<int32_t> k;
        for (const ZuSystemEvent& e : events) {
            const bool own = e.kind == ZuSystemEvent::Enter || e.kind == ZuSystemEvent::Leave ||
                             e.kind == ZuSystemEvent::FocusGained || e.kind == ZuSystemEvent::FocusLost;
            if (!own && (withMoves || (e.kind != ZuSystemEvent::Move && e.kind != ZuSystemEvent::Activation)))
                k.push_back(e.kind);
        }
        return k;
    }

    // Grows until a test clears it. Expectations on counts and kinds therefore cover everything
    // since the last clear, not just the latest command.
    std::vector<ZuSystemEvent> events;
    std::function<void(ZuSystemEvent&)> onEvent;
    std::function<void(ZuDrawer*)> painter;
    std::function<void()> onPaint;
    std::function<void(int32_t, int32_t)> onSize;
    std::vector<std::string> dropped;
    int sizes = 0;
    int captureLost = 0;
    int paints = 0;
};

// Formats a window id for the -id and --window arguments of the X tools: 4194305 becomes
// "0x400001".
std::string Hex(unsigned long id) {
    std::ostringstream s;
    s << "0x" << std::hex << id;
    return s.str();
}

// One number of an xwininfo report.
int WinInfo(const std::string& report, const std::string& label) {
    // The first occurrence of the label counts, and atoi skips the blanks behind it: "Width: 300"
    // with label "Width:" gives 300. A missing label gives INT32_MIN, a value no expected
    // coordinate or size equals, so a failed xwininfo call cannot pass for a window at 0.
    size_t at = report.find(label);
    if (at == std::string::npos) return INT32_MIN;
    return std::atoi(report.c_str() + at + label.size());
}

// A GUI object over the X11 window system on one of the shared servers.
class X11Fixture {
protected:
    bool Open(bool wm) {
        server = SharedServer(wm, why);
        if (!server) return false;
        // ws is handed to the ZuWindows object below and never deleted here. The member is a
        // borrowed pointer for the tests, good until Close resets windows.
        ws = new ZuWindowSystemX11(server->Display().c_str());
        windows = std::make_unique<ZuWindows>(nullptr, new PaintingStyle(log), ws);
        previous = ZuWindows::Install(windows.get());
        return true;
    }
    void Close() {
        // The probes go first, while the window system they were created in still exists.
        // GoogleTest calls TearDown even after a skipped SetUp; server is null then, nothing was
        // installed, and previous must not be installed either.
        probes.clear();
        windows.reset();
        if (server) ZuWindows::Install(previous);
    }

    Probe* NewWindow(const char* name, int32_t x, int32_t y, int32_t w, int32_t h, const char* title = "probe",
                     bool taskBar = false) {
        auto probe = std::make_unique<Probe>(name);
        // The size is written straight into the fields instead of going through OnSize, so this
        // setup adds nothing to the sizes counter and calls no hook.
        probe->SetFlag(ZuControlFlag::LaidOut, true);
        probe->sizex = w;
        probe->sizey = h;
        // The paint pass paints what the placement made visible.
        probe->UpdatePlacement();
        ws->CreateNativeWindow(probe.get(), FromUtf8(title), taskBar, ZuPoint{x, y}, w, h);
        // The vector holds pointers, so a Probe keeps its address when more windows are added. The
        // raw pointers captured by hooks and conditions rely on that.
        probes.push_back(std::move(probe));
        return probes.back().get();
    }
    std::string Id(Probe* p) { return Hex(static_cast<unsigned long>(ws->GetNativeHandle(p))); }
    bool Pump(const std::function<bool()>& condition, int32_t ms = 60000) { return ws->PumpUntil(condition, ms); }
    // Shown and mapped, its first paint done.
    void Show(Probe* p) {
        // The request is only posted; the mapping happens while Pump runs. The fatal assertions
        // need a function returning void, which is why this helper and Activate report nothing to
        // their caller. For a probe that was shown before, paints is already above zero, so the
        // last wait holds at once.
        ws->ShowFromAnyThread(p);
        ASSERT_TRUE(Pump([&] { return ws->IsMapped(p); }));
        ws->InvalidateWindowRect(p, ZuRect(0, 0, p->sizex, p->sizey), true);
        ASSERT_TRUE(Pump([&] { return p->paints > 0; }));
    }
    void Activate(Probe* p) {
        ws->FocusWindow(p);
        ASSERT_TRUE(Pump([&] { return p->GetFlag(ZuControlFlag::Active); }));
        // The Active flag can be set while the server still has focus notices under way. The round
        // trip and the pump bring in what was pending, and the clear then lets the test start from
        // an empty record.
        ws->Sync();
        ws->PumpMessages(p);
        p->events.clear();
    }
    // Everything the server made so far, dispatched.
    void Settle(Probe* p) {
        // Dispatching can itself send requests that make the server produce new events, so one
        // round is not enough. The loop ends with the first round in which, after a round trip to
        // the server, nothing was left to dispatch.
        do {
            ws->Sync();
        } while (ws->PumpMessages(p) > 0);
    }
    // A command run by another thread while this one keeps the loop going (the command may
    // need this process to answer, as a selection read does).
    std::string RunWhilePumping(const std::string& command) {
        return server->RunWhilePumping(command, [this](const std::function<bool()>& ended) { return Pump(ended, 60000); });
    }

    // Declared before windows on purpose to keep: members are destroyed in reverse order, so the
    // log the style was built with outlives the GUI object that was given the style.
    CallLog log;
    std::string why;
    XServer* server = nullptr;
    ZuWindowSystemX11* ws = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
    std::vector<std::unique_ptr<Probe>> probes;
};

// Tests without a window manager, where a window lands exactly at the requested position with no
// frame around it. Expected root coordinates can thus be computed from the arguments of NewWindow.
class X11 : public ::testing::Test, protected X11Fixture {
protected:
    void SetUp() override {
        if (!Open(false)) GTEST_SKIP() << "X11 window-system tests skipped: " << why;
    }
    void TearDown() override { Close(); }
};

// The same under openbox (true) and without a window manager (false).
class X11Managed : public ::testing::TestWithParam<bool>, protected X11Fixture {
protected:
    void SetUp() override {
        if (!Open(GetParam())) GTEST_SKIP() << "X11 window-system tests skipped: " << why;
    }
    void TearDown() override { Close(); }
};

// The parameter is also the wm argument of Open. The name generator makes the variants readable in
// the test list, ending in /None and /Openbox.
INSTANTIATE_TEST_SUITE_P(WindowManager, X11Managed, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "None"; });

TEST_P(X11Managed, WindowHasItsGeometryNameAndStatesAndMaximizesOverTheWorkArea) {
    Probe* w = NewWindow("w", 100, 50, 300, 200, "Gain \xc3\xa4");
    Show(w);
    // Rectangles include their last pixel: x 100 with width 300 ends at 100 + 300 - 1 = 399, and y
    // 50 with height 200 ends at 249.
    ASSERT_TRUE(Pump([&] {
        ZuRect r = ws->GetWindowRect(w);
        return r.x1 == 100 && r.y1 == 50 && r.x2 == 399 && r.y2 == 249;
    })) << "GetWindowRect";
    std::string info;
    // The server is asked again in every round, because a window manager places and sizes a window
    // in its own time. The last report is kept in info for the failure message.
    EXPECT_TRUE(Pump([&] {
        info = server->Run("xwininfo -id " + Id(w));
        return WinInfo(info, "Absolute upper-left X:") == 100 && WinInfo(info, "Absolute upper-left Y:") == 50 &&
               WinInfo(info, "Width:") == 300 && WinInfo(info, "Height:") == 200;
    })) << info;
    EXPECT_NE(server->Run("xprop -id " + Id(w) + " _NET_WM_NAME").find("\"Gain \xc3\xa4\""), std::string::npos);
    std::string states = server->Run("xprop -id " + Id(w) + " _NET_WM_STATE");
    EXPECT_NE(states.find("_NET_WM_STATE_ABOVE"), std::string::npos) << states;
    EXPECT_NE(states.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << states;

    // The work area: the window manager's, else the whole screen.
    ZuRect area(0, 0, 1919, 1079);
    // The property holds x, y, width and height, converted here to inclusive corners: 0, 0, 1920,
    // 1080 would become (0, 0, 1919, 1079). With several desktops the property lists several
    // groups of four; sscanf reads the first.
    if (GetParam()) {
        std::string root = server->Run("xprop -root _NET_WORKAREA");
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(root.c_str(), "_NET_WORKAREA(CARDINAL) = %d, %d, %d, %d", &x, &y, &width, &height), 4)
            << root;
        area = ZuRect(x, y, x + width - 1, y + height - 1);
    }
    EXPECT_EQ(ws->GetWorkArea(nullptr), area);
    ws->MaximizeWindow(w);
    EXPECT_TRUE(ws->IsMaximized(w));
    ASSERT_TRUE(Pump([&] { return ws->GetWindowRect(w) == area; })) << "maximized";
    // The server's geometry follows once the window manager has done it.
    EXPECT_TRUE(Pump([&] {
        info = server->Run("xwininfo -id " + Id(w));
        return WinInfo(info, "Width:") == area.x2 - area.x1 + 1 && WinInfo(info, "Height:") == area.y2 - area.y1 + 1;
    })) << info;
    ws->RestoreWindow(w);
    EXPECT_FALSE(ws->IsMaximized(w));
    ASSERT_TRUE(Pump([&] { return ws->GetWindowRect(w) == ZuRect(100, 50, 399, 249); })) << "restored";
    EXPECT_TRUE(Pump([&] {
        info = server->Run("xwininfo -id " + Id(w));
        return WinInfo(info, "Absolute upper-left X:") == 100 && WinInfo(info, "Width:") == 300;
    })) << info;

    // A task-bar window keeps off the skip-taskbar state.
    Probe* t = NewWindow("t", 10, 10, 50, 40, "task", true);
    // This window is never shown, so the states are read as they stand after creation.
    EXPECT_EQ(server->Run("xprop -id " + Id(t) + " _NET_WM_STATE").find("SKIP_TASKBAR"), std::string::npos);
}

TEST_F(X11, WorkAreaIsTheMonitorOfThePoint) {
    // The geometry reads width in pixels/millimetres x height in pixels/millimetres + x + y. The
    // two monitors split the 1920 pixel screen into columns 0 to 959 and 960 to 1919, and "none"
    // ties them to no output.
    server->Run("xrandr --setmonitor zu-left 960/254x1080/286+0+0 none && "
                "xrandr --setmonitor zu-right 960/254x1080/286+960+0 none");
    // The third point lies 3081 pixels right of the right monitor's last column (5000 - 1919) and
    // 4041 right of the left one's, so the right monitor is the nearest.
    ZuPoint left{100, 500}, right{1500, 100}, beyond{5000, 100};
    EXPECT_EQ(ws->GetWorkArea(&left), ZuRect(0, 0, 959, 1079));
    EXPECT_EQ(ws->GetWorkArea(&right), ZuRect(960, 0, 1919, 1079));
    // A point off every monitor: the nearest.
    EXPECT_EQ(ws->GetWorkArea(&beyond), ZuRect(960, 0, 1919, 1079));
    // The server is shared, so the monitors have to go again or later tests would see a work area
    // of half the screen. The closing "true" lets the command line succeed even if a deletion
    // fails.
    server->Run("xrandr --delmonitor zu-left; xrandr --delmonitor zu-right; true");
}

TEST_F(X11, ClicksBecomePressesReleasesDoubleClicksAndWheelSteps) {
    Probe* w = NewWindow("w", 200, 200, 400, 300);
    Show(w);
    Activate(w);
    struct Case {
        const char* xdotool;
        std::vector<int32_t> kinds;
        int32_t wheelSteps;
    };
    using E = ZuSystemEvent;
    // Two clicks 80 ms apart make a double click, 700 ms apart two single ones. In a double click
    // the second press is replaced by LeftDoubleClick while its release stays. Buttons 4 and 5 are
    // the X wheel: a whole click gives one Wheel event, +1 or -1 step, with no separate release.
    const Case cases[] = {
        {"click 1", {E::LeftPress, E::LeftRelease}, 0},
        {"click --repeat 2 --delay 80 1", {E::LeftPress, E::LeftRelease, E::LeftDoubleClick, E::LeftRelease}, 0},
        {"click --repeat 2 --delay 700 1", {E::LeftPress, E::LeftRelease, E::LeftPress, E::LeftRelease}, 0},
        {"click 3", {E::RightPress, E::RightRelease}, 0},
        {"click 4", {E::Wheel}, 1},
        {"click 5", {E::Wheel}, -1},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case somewhere else, so no press makes a double click with the case before.
        int x = 40 + 30 * i++;
        server->Run("xdotool mousemove --window " + Id(w) + " " + std::to_string(x) + " 60 " + c.xdotool);
        // The wait ends as soon as enough events have arrived. Settle then collects whatever
        // follows, so a surplus event also shows up in the comparison below.
        Pump([&] { return w->Kinds().size() >= c.kinds.size(); });
        Settle(w);
        EXPECT_EQ(w->Kinds(), c.kinds) << c.xdotool;
        for (const ZuSystemEvent& e : w->events) {
            if (e.kind == E::Wheel) {
                EXPECT_EQ(e.GetWheelSteps(), c.wheelSteps) << c.xdotool;
            }
            if (e.kind == E::LeftPress) {
                EXPECT_EQ(e.x, x) << c.xdotool;
                EXPECT_NE(e.modifiers & 1, 0) << c.xdotool;
            }
        }
        w->events.clear();
    }
}

TEST_F(X11, KeysBecomeVirtualKeysAndCharactersUtf16Units) {
    Probe* w = NewWindow("w", 200, 200, 400, 300);
    Show(w);
    server->Run("xdotool mousemove --window " + Id(w) + " 20 20");
    Activate(w);
    using E = ZuSystemEvent;

    server->Run("xdotool key shift+Tab");
    // At least two presses are due, one for Shift and one for Tab. Common keymaps give the keysym
    // ISO_Left_Tab instead of Tab while Shift is held; the window must still receive code 9, with
    // Shift in the modifiers.
    Pump([&] { return w->Count(E::KeyPressed) >= 2; });
    Settle(w);
    bool tab = false;
    for (const E& e : w->events)
        if (e.kind == E::KeyPressed && e.code == 9) {
            tab = true;
            EXPECT_NE(e.modifiers & 0x40, 0) << "Shift";
        }
    EXPECT_TRUE(tab);
    w->events.clear();

    // Bound in the keymap first: a program that binds keys as it types unbinds them again before
    // a client may have looked the key up.
    server->Run("xmodmap -e 'keycode 200 = adiaeresis EuroSign' -e 'keycode 201 = U1D11E'");
    server->Run("xdotool type 'a\xc3\xa4\xe2\x82\xac\xf0\x9d\x84\x9e'");
    // Four characters give five events, since U+1D11E does not fit one UTF-16 unit. 0x1D11E -
    // 0x10000 = 0xD11E; its upper ten bits 0x34 give 0xD834 and its lower ten bits 0x11E give
    // 0xDD1E.
    Pump([&] { return w->Count(E::Character) >= 5; });
    Settle(w);
    std::vector<int32_t> units;
    for (const E& e : w->events)
        if (e.kind == E::Character) units.push_back(e.code);
    EXPECT_EQ(units, (std::vector<int32_t>{0x61, 0xE4, 0x20AC, 0xD834, 0xDD1E}));
    w->events.clear();

    // Held down: the server repeats the press, never the release.
    server->Run("xdotool keydown Return sleep 1 keyup Return");
    Pump([&] { return w->Count(E::KeyReleased) >= 1; });
    Settle(w);
    int downs = 0, ups = 0, returns = 0;
    for (const E& e : w->events) {
        downs += e.kind == E::KeyPressed && e.code == 13;
        ups += e.kind == E::KeyReleased && e.code == 13;
        returns += e.kind == E::Character && e.code == 13;
    }
    // How many repeats fit into the second depends on the server's repeat delay and rate, so only
    // a lower bound is checked. Every repeated press must bring its own character 13, which the
    // last comparison ties to the same count.
    EXPECT_GE(downs, 2);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(returns, downs) << "a control character as a character";
}

TEST_F(X11, ReleaseOutsideReachesTheCapturingWindowAndEndsTheGrab) {
    Probe* w = NewWindow("w", 100, 100, 300, 200);
    Show(w);
    Activate(w);
    w->onEvent = [&](ZuSystemEvent& e) {
        if (e.kind == ZuSystemEvent::LeftPress) ws->SetMouseCapture(w, true);
        if (e.kind == ZuSystemEvent::LeftRelease) ws->SetMouseCapture(w, false);
    };
    // The button goes down at client (20, 20) and up at root (900, 700), far outside the window.
    // With the window at (100, 100), the release has to arrive as client (800, 600).
    server->Run("xdotool mousemove --window " + Id(w) + " 20 20 mousedown 1 mousemove 900 700 mouseup 1");
    ASSERT_TRUE(Pump([&] { return w->Count(ZuSystemEvent::LeftRelease) == 1; }));
    for (const ZuSystemEvent& e : w->events)
        if (e.kind == ZuSystemEvent::LeftRelease) {
            EXPECT_EQ(e.x, 800);
            EXPECT_EQ(e.y, 600);
        }
    EXPECT_EQ(w->captureLost, 1) << "capture-changed at once";
    // Released: another client can take the pointer.
    Display* other = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(other, nullptr);
    // The server answers AlreadyGrabbed while another client holds the pointer, so GrabSuccess
    // proves that the window system's grab is really gone and not just forgotten on its own side.
    EXPECT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           0, 0, CurrentTime),
              GrabSuccess);
    XUngrabPointer(other, CurrentTime);
    XCloseDisplay(other);
}

TEST_P(X11Managed, PopupDeactivatesOnAPressOutsideButNotOverAMixer) {
    // The geometry puts the mixer over about x 1200 to 1399 and y 600 to 679, so the click at
    // (1250, 630) hits it. (550, 320) lies inside the popup at (500, 300), and (100, 900) lies in
    // neither window.
    pid_t mixer = server->Spawn("xmessage -title Mixer -geometry 200x80+1200+600 mixer");
    ASSERT_GT(mixer, 0);
    // Searched until found: a search meeting a window the manager drops meanwhile fails.
    ASSERT_FALSE(server->FindMapped("^Mixer$").empty()) << "no mapped Mixer";
    Probe* p = NewWindow("p", 500, 300, 200, 100);
    p->SetFlag(ZuControlFlag::Modal, true);
    p->SetFlag(ZuControlFlag::CloseOnDeactivation, true);
    p->modalResult = 0;
    // What the event dispatch will do: a deactivated close-on-deactivation window closes.
    p->onEvent = [&](ZuSystemEvent& e) {
        if (e.kind == ZuSystemEvent::Activation && !e.active) ws->EndModal(p, 2);
    };
    Show(p);
    Activate(p);

    // Over the mixer; the move back over the popup marks that the press was handled.
    server->Run("xdotool mousemove 1250 630 click 1 mousemove 550 320");
    ASSERT_TRUE(Pump([&] { return p->Count(ZuSystemEvent::Move) > 0; }));
    // A deactivation that came late would still be in the queue when the move arrives. Settling
    // first makes the following check, that none was recorded, mean something.
    Settle(p);
    for (const ZuSystemEvent& e : p->events) EXPECT_FALSE(e.kind == ZuSystemEvent::Activation && !e.active);
    EXPECT_EQ(p->modalResult, 0);

    server->Run("xdotool mousemove 100 900 click 1");
    EXPECT_TRUE(Pump([&] { return p->modalResult == 2; }));
    // The result was already set by the hook, so the loop has nothing to wait for and hands back
    // 2.
    EXPECT_EQ(ws->RunModalLoop(p), 2);
    kill(mixer, SIGTERM);
    // The killed child is reaped, so it does not stay behind as a zombie of the test process.
    int status = 0;
    waitpid(mixer, &status, 0);
}

// The press that activates a window: whether its release follows at once (a quick click) or
// only after the server has told of the focus (a held button), both reach the window, and the
// activation leaves the capture the press took.
TEST_P(X11Managed, FirstPressOnANewWindowActivatesItAndKeepsItsCaptureAndRelease) {
    using E = ZuSystemEvent;
    // In turn: press and release in one go, a press held until the focus has arrived, and a double
    // click whose first press does the activating.
    const char* const clicks[] = {"click 1", "mousedown 1", "click --repeat 2 --delay 80 1"};
    int x = 100;
    for (const char* click : clicks) {
        Probe* w = NewWindow("w", x, 300, 200, 150);
        // The windows are 200 wide and start at 100, 400 and 700, so they do not overlap. The
        // earlier ones stay open, and each new window has to take the activation over.
        x += 300;
        Show(w);
        // Holds captureLost as it stood at the first release, and -1 until then. Later releases
        // must not overwrite it: in the double click case the first release gives the capture back
        // itself, which raises the counter for a good reason.
        int lostBeforeRelease = -1;
        // A press takes the capture, as a button does; its release gives it back.
        w->onEvent = [&](ZuSystemEvent& e) {
            if (e.kind == E::LeftPress || e.kind == E::LeftDoubleClick) ws->SetMouseCapture(w, true);
            if (e.kind == E::LeftRelease) {
                if (lostBeforeRelease < 0) lostBeforeRelease = w->captureLost;
                ws->SetMouseCapture(w, false);
            }
        };
        const bool held = std::strcmp(click, "mousedown 1") == 0;
        server->Run("xdotool mousemove --window " + Id(w) + " 40 60 " + click);
        if (held) {
            ASSERT_TRUE(Pump([&] { return w->Count(E::LeftPress) == 1 && w->GetFlag(ZuControlFlag::Active); }));
            // Whatever the server tells of the focus arrives while the button is down.
            Settle(w);
            server->Run("xdotool mouseup 1");
        }
        const size_t releases = std::strstr(click, "repeat") ? 2 : 1;
        ASSERT_TRUE(Pump([&] { return static_cast<size_t>(w->Count(E::LeftRelease)) == releases; })) << click;
        Settle(w);
        std::vector<int32_t> expected{E::LeftPress, E::LeftRelease};
        if (releases == 2) expected = {E::LeftPress, E::LeftRelease, E::LeftDoubleClick, E::LeftRelease};
        // Kinds leaves out activation and focus events, so the comparison covers just the mouse
        // events; the activation is checked through the flag and the foreground control below.
        EXPECT_EQ(w->Kinds(), expected) << click;
        EXPECT_TRUE(w->GetFlag(ZuControlFlag::Active)) << click;
        EXPECT_EQ(lostBeforeRelease, 0) << click << ": the activation ended the press's capture";
        EXPECT_EQ(ws->GetForegroundControl(), w) << click;
    }
}

// A window that answers a size by taking it and then its minimal one (as a layout does): the
// server's notices of the first size come after the second was asked for, and must not set the
// window back, or the two would alternate for ever.
TEST_P(X11Managed, SizeSetBackByTheWindowSettles) {
    Probe* w = NewWindow("w", 100, 100, 320, 240);
    Show(w);
    bool answering = false;
    // SetSize can come back into OnSize and so into this hook; the answering flag stops that
    // recursion. A notice of 204 x 122 is the resting state and gets no answer, while any other
    // size is taken first and then replaced by 204 x 122.
    w->onSize = [&](int32_t width, int32_t height) {
        if (answering || (width == 204 && height == 122)) return;
        answering = true;
        ws->SetSize(w, width, height);
        ws->SetSize(w, 204, 122);
        answering = false;
    };
    w->OnSize(300, 200);
    int rounds = 0;
    // Stops when a round dispatches nothing, or after 50 rounds. Without the limit, two sizes that
    // keep answering each other would hang the test instead of failing it.
    do {
        ws->Sync();
    } while (ws->PumpMessages(w) > 0 && ++rounds < 50);
    EXPECT_LT(rounds, 50) << "still resizing after " << w->sizes << " sizes";
    EXPECT_EQ(w->sizex, 204);
    EXPECT_EQ(w->sizey, 122);
    // The inclusive corners are 100 + 204 - 1 = 303 and 100 + 122 - 1 = 221.
    ASSERT_TRUE(Pump([&] { return ws->GetWindowRect(w) == ZuRect(100, 100, 303, 221); }))
        << "the server's size: " << server->Run("xwininfo -id " + Id(w));
    // A size from outside (another client's request) still reaches the window.
    const int before = w->sizes;
    server->Run("xdotool windowsize " + Id(w) + " 250 150");
    ASSERT_TRUE(Pump([&] { return w->sizes > before; }));
}

TEST_F(X11, WarpMovesThePointerWithoutAMoveEvent) {
    Probe* w = NewWindow("w", 300, 200, 200, 100);
    Show(w);
    Activate(w);
    // The pointer is first taken out of the window, which covers x 300 to 499 and y 200 to 299, so
    // the warp below is a real change of position. That move's events are settled and cleared
    // away.
    server->Run("xdotool mousemove 700 700");
    Settle(w);
    w->events.clear();
    // Client (10, 10) is root (310, 210). The server reports a warped pointer with the same motion
    // events as a moved mouse, so the window system has to tell its own warps apart; Settle gives
    // such an event every chance to show up.
    EXPECT_TRUE(ws->SetCursorPos(w, ZuPoint{10, 10}));
    EXPECT_NE(server->Run("xdotool getmouselocation").find("x:310 y:210"), std::string::npos);
    Settle(w);
    EXPECT_EQ(w->Count(ZuSystemEvent::Move), 0);
    EXPECT_EQ(ws->GetScreenCursorPos().x, 310);
    EXPECT_EQ(ws->GetClientCursorPos(w).y, 10);
    // A real move afterwards is input again.
    server->Run("xdotool mousemove 330 230");
    EXPECT_TRUE(Pump([&] { return w->Count(ZuSystemEvent::Move) > 0; }));
}

TEST_F(X11, InvalidationFromAnotherThreadPaintsDuringAModalLoop) {
    Probe* w = NewWindow("w", 100, 100, 200, 100);
    Show(w);
    ZuControlInvalidator invalidator(w);
    // The time of the request is written by the other thread and read while painting on this one,
    // hence the atomic. painted is touched on the GUI thread alone and can be a plain integer.
    std::atomic<int64_t> asked{0};
    int64_t painted = 0;
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    w->onPaint = [&] {
        // A paint from before the request is not the one measured, and of those after it only the
        // first counts.
        if (asked.load() == 0 || painted) return;
        painted = now();
        ws->EndModal(w, 1);
    };
    w->modalResult = 0;
    std::thread other([&] {
        asked.store(now());
        invalidator.InvalidateAll();
    });
    EXPECT_EQ(ws->RunModalLoop(w), 1);
    other.join();
    // The control is detached after the other thread has been joined, so no call to the
    // invalidator can still be running.
    invalidator.SetControl(nullptr);
    ASSERT_GT(painted, 0);
    // The road: the invalidator thread (50 ms), the force flag (10 ms), the eventfd.
    std::printf("[ latency ] thread invalidation to paint: %.1f ms\n", (painted - asked.load()) / 1000.0);
}

TEST_F(X11, ClipboardGoesBothWaysAsTextFormatsAndInPieces) {
    Probe* w = NewWindow("w", 10, 10, 50, 50);
    (void)w;
    ZuClipboard::SetText(FromUtf8("h\xc3\xa9llo"));
    EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "h\xc3\xa9llo");
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "h\xc3\xa9llo") << "our own content";
    std::string targets = RunWhilePumping("xclip -selection clipboard -o -t TARGETS");
    EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;

    Display* probe = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(probe, nullptr);
    Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
    // The owner while our process holds the clipboard. The lambda below needs it to tell that
    // xclip has taken over: the owner must be neither 0 nor this window, or GetText could still
    // read our own content.
    const Window ours = XGetSelectionOwner(probe, clipboard);
    // xclip serves from a child of its own; it owns the selection a moment after it returned.
    auto xclipIn = [&](const std::string& command) {
        server->Run(command);
        EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
            Window owner = XGetSelectionOwner(probe, clipboard);
            return owner != 0 && owner != ours;
        })) << command;
    };
    // The -l 1 limits xclip to one request, after which it quits. That matters at the end of the
    // test, where the clipboard has to be without an owner.
    xclipIn("printf 'a\\nb' | xclip -selection clipboard -i -l 1");
    EXPECT_EQ(Utf8(ZuClipboard::GetText()), "a\nb");

    const uint32_t format = ZuClipboard::RegisterFormat(ZuString("Test Fmt"));
    // The length is given because the second byte is zero, where a plain C string would end. The
    // data also holds a byte that is not valid UTF-8, so a conversion to text on the way would
    // change it.
    std::string small("\x01\x00\xff tail", 7);
    ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(static_cast<int32_t>(small.size()));
    std::memcpy(bytes.Data(), small.data(), small.size());
    ZuClipboard::SetData(format, bytes);
    targets = RunWhilePumping("xclip -selection clipboard -o -t TARGETS");
    EXPECT_NE(targets.find("Test Fmt"), std::string::npos) << targets;
    EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o -t 'Test Fmt'"), small);

    // 1 MB each way: INCR.
    ZuTest::TempDir dir;
    // 1 << 20 is 1048576 bytes, sent in pieces instead of as one property. The generator has a
    // fixed seed, so every run sends the same bytes, zeros included.
    std::string big(1 << 20, '\0');
    std::mt19937 random(56);
    for (char& c : big) c = static_cast<char>(random());
    ZuSharedBuffer large = ZuSharedBuffer::Allocate(static_cast<int32_t>(big.size()));
    std::memcpy(large.Data(), big.data(), big.size());
    ZuClipboard::SetData(format, large);
    RunWhilePumping("xclip -selection clipboard -o -t 'Test Fmt' > " + ZuTest::ShellQuote(dir.Path("out")));
    EXPECT_TRUE(ZuTest::ReadFile(dir.Path("out")) == big) << "read by xclip";
    // Reversed, so the way back cannot pass with bytes left over from the way out.
    std::reverse(big.begin(), big.end());
    ZuTest::WriteFile(dir.Path("in"), big);
    xclipIn("xclip -selection clipboard -i -l 1 -t 'Test Fmt' < " + ZuTest::ShellQuote(dir.Path("in")));
    ZuSharedBuffer got;
    ZuClipboard::GetData(format, got);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(got.Data()), static_cast<size_t>(got.Size())) == big)
        << "read from xclip, " << got.Size() << " bytes";

    // With xclip gone nobody owns it.
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] { return XGetSelectionOwner(probe, clipboard) == 0; }));
    XCloseDisplay(probe);
    std::string message;
    try {
        ZuClipboard::GetText();
    } catch (const ZuException& e) {
        message = Utf8(e.Message());
    }
    // rfind with position 0 tests for a prefix, so the message may go on after this sentence. If
    // GetText did not throw, message would be empty and the check would fail.
    EXPECT_EQ(message.rfind("No data present in clipboard.", 0), 0u) << message;
}

TEST_F(X11, ClipboardCallsOfOtherThreadsRunOnTheGuiThread) {
    Probe* w = NewWindow("w", 10, 10, 50, 50);
    (void)w;
    // Runs body on a second thread while this one keeps pumping. The clipboard call is carried out
    // by the GUI thread, so joining at once would leave the two threads waiting for each other.
    auto onAnotherThread = [&](const std::function<void()>& body) {
        std::atomic<bool> done{false};
        std::thread other([&] {
            body();
            done.store(true);
        });
        // Deliberately not a fatal assertion by effect: returning here would destroy a thread that
        // has not been joined, and that terminates the process.
        EXPECT_TRUE(Pump([&] { return done.load(); }));
        other.join();
    };
    onAnotherThread([] { ZuClipboard::SetText(FromUtf8("from a thread")); });
    EXPECT_EQ(RunWhilePumping("xclip -selection clipboard -o"), "from a thread");

    Display* probe = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(probe, nullptr);
    Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
    const Window ours = XGetSelectionOwner(probe, clipboard);
    server->Run("printf 'x y' | xclip -selection clipboard -i -l 1");
    EXPECT_TRUE(ZuTest::EventuallyWithin(ZuTest::kDisplayWait, [&] {
        Window owner = XGetSelectionOwner(probe, clipboard);
        return owner != 0 && owner != ours;
    }));
    XCloseDisplay(probe);
    std::string read;
    onAnotherThread([&] { read = Utf8(ZuClipboard::GetText()); });
    EXPECT_EQ(read, "x y");
}

// A second client drops two files with the XDND protocol (version 5), as a file manager does.
TEST_F(X11, FilesDroppedByAnotherClientArriveAsDropFiles) {
    Probe* w = NewWindow("w", 100, 100, 300, 200);
    Show(w);
    Display* source = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(source, nullptr);
    auto atom = [&](const char* name) { return XInternAtom(source, name, False); };
    Window from = XCreateSimpleWindow(source, DefaultRootWindow(source), 0, 0, 1, 1, 0, 0, 0);
    const Window to = static_cast<Window>(ws->GetNativeHandle(w));
    XSelectInput(source, from, PropertyChangeMask);

    for (bool accepts : {false, true}) {
        w->SetFlag(ZuControlFlag::AcceptsFiles, accepts);
        w->dropped.clear();
        XSetSelectionOwner(source, atom("XdndSelection"), from, CurrentTime);
        // Client (40, 40) of the window at (100, 100) is root (140, 140), the same point the
        // XdndPosition message below names, so the pointer and the protocol agree.
        XWarpPointer(source, 0, to, 0, 0, 0, 0, 40, 40);
        // The first data word carries the source window in all of these messages; the other four
        // depend on the type. With an empty event mask the server delivers the event to the client
        // that created the target window. The flush is needed because nothing else pushes this
        // connection's output buffer out.
        auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = to;
            e.xclient.message_type = atom(type);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(from);
            e.xclient.data.l[1] = l1;
            e.xclient.data.l[2] = l2;
            e.xclient.data.l[3] = l3;
            e.xclient.data.l[4] = l4;
            XSendEvent(source, to, False, NoEventMask, &e);
            XFlush(source);
        };
        // Answers the source's part until the message of the type arrives; its data.
        auto await = [&](const char* type, long* data) {
            // Source and target both live on this thread, so the source's queue is emptied inside
            // the condition of our own loop. XPending comes first because XNextEvent would block
            // on an empty queue and stop the target from ever answering.
            return Pump([&] {
                while (XPending(source)) {
                    XEvent e;
                    XNextEvent(source, &e);
                    if (e.type == ClientMessage && e.xclient.message_type == atom(type)) {
                        std::memcpy(data, e.xclient.data.l, sizeof e.xclient.data.l);
                        return true;
                    }
                    if (e.type == SelectionRequest) {
                        const XSelectionRequestEvent& r = e.xselectionrequest;
                        // One URI has an empty host and one names localhost, and both must lose
                        // that part. The escapes stand for bytes: %20 is a space and %C3%A4 the
                        // UTF-8 form of U+00E4, so the paths become "/tmp/a b.txt" and
                        // "/tmp/c\xc3\xa4.wav".
                        std::string list = "file:///tmp/a%20b.txt\r\nfile://localhost/tmp/c%C3%A4.wav\r\n";
                        XChangeProperty(source, r.requestor, r.property, r.target, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(list.data()),
                                        static_cast<int>(list.size()));
                        XEvent reply{};
                        // The data is already in the requestor's property when this notice goes
                        // out. Naming the property in it tells the target that the conversion
                        // succeeded.
                        reply.xselection.type = SelectionNotify;
                        reply.xselection.requestor = r.requestor;
                        reply.xselection.selection = r.selection;
                        reply.xselection.target = r.target;
                        reply.xselection.property = r.property;
                        reply.xselection.time = r.time;
                        XSendEvent(source, r.requestor, False, NoEventMask, &reply);
                        XFlush(source);
                    }
                }
                return false;
            });
        };
        // The protocol version sits in the top byte, and a clear bit 0 says that the offered types
        // are in the message itself, here one. The position packs root x into the upper 16 bits
        // and y into the lower.
        send("XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), 0, 0);
        send("XdndPosition", 0, (140L << 16) | 140, CurrentTime, static_cast<long>(atom("XdndActionCopy")));
        long status[5] = {};
        ASSERT_TRUE(await("XdndStatus", status));
        EXPECT_EQ(status[1] & 1, accepts ? 1 : 0);
        // The drop is sent even when the status refused it. The target has to finish the exchange
        // either way, with bit 0 of XdndFinished clear and no files delivered in the refused case.
        send("XdndDrop", 0, CurrentTime, 0, 0);
        long finished[5] = {};
        ASSERT_TRUE(await("XdndFinished", finished));
        EXPECT_EQ(finished[1] & 1, accepts ? 1 : 0);
        Settle(w);
        if (accepts) {
            EXPECT_EQ(w->dropped, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/c\xc3\xa4.wav"}));
        } else {
            EXPECT_TRUE(w->dropped.empty());
        }
    }
    XCloseDisplay(source);
}

TEST_F(X11, RequestsOnAWindowThatWentAreRecordedNotFatal) {
    Probe* w = NewWindow("w", 100, 100, 200, 100);
    Show(w);
    const unsigned long id = static_cast<unsigned long>(ws->GetNativeHandle(w));
    // Someone else destroys it (a host closing its editor's frame).
    Display* other = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, id);
    // The round trip makes sure the window is destroyed before our requests go out. Nothing is
    // pumped in between, so the window system has not yet heard of it and sends requests for a
    // dead id.
    XSync(other, False);
    XCloseDisplay(other);
    w->SetCaption(ZuString("gone"), 0);
    ws->SetTitle(w);
    ws->SetPosition(w, ZuPoint{5, 5});
    ws->SetSize(w, 120, 80);
    ws->InvalidateWindowRect(w, ZuRect(0, 0, 120, 80), true);
    ws->UpdateNativeWindow(w);
    // X errors arrive later than the requests that caused them, so the list is complete only after
    // a round trip. Xlib's default handler would end the process at the first one.
    ws->Sync();
    std::vector<ZuWindowSystemX11::ErrorRecord> errors = ws->Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().code, BadWindow);
    EXPECT_EQ(errors.front().resource, id);
    EXPECT_TRUE(ws->IsConnected());
    // The connection still serves.
    Probe* next = NewWindow("next", 50, 50, 80, 60);
    Show(next);
}

TEST(X11Connection, ALostConnectionLeavesEveryWindowInert) {
#if defined(__SANITIZE_THREAD__)
    // libX11 releases its display lock on the way into the I/O-error handlers and the call that
    // met the error releases it again once the handler returns: ThreadSanitizer halts on that.
    GTEST_SKIP() << "a lost X connection is not run under ThreadSanitizer (libX11 unlocks its display twice)";
#endif
    std::string why;
    // A server of its own, because the test kills it and the shared ones must stay up for the
    // others.
    std::unique_ptr<XServer> server = XServer::Start(false, why);
    if (!server) GTEST_SKIP() << "X11 window-system tests skipped: " << why;
    CallLog log;
    auto* ws = new ZuWindowSystemX11(server->Display().c_str());
    auto windows = std::make_unique<ZuWindows>(nullptr, new PaintingStyle(log), ws);
    ZuWindows* previous = ZuWindows::Install(windows.get());
    {
        // The inner block destroys the probe while the window system still exists, in the same
        // order as the fixture's Close.
        Probe w("w");
        w.SetFlag(ZuControlFlag::LaidOut, true);
        w.sizex = 200;
        w.sizey = 100;
        ws->CreateNativeWindow(&w, ZuString("lost"), false, ZuPoint{10, 20}, 200, 100);
        ws->ShowFromAnyThread(&w);
        ASSERT_TRUE(ws->PumpUntil([&] { return ws->IsMapped(&w); }, 60000));
        server->Kill();
        ws->PumpMessages(&w);
        EXPECT_FALSE(ws->IsConnected());
        ws->SetTitle(&w);
        ws->SetRect(&w, ZuRect(0, 0, 99, 99));
        // With no server to ask, the answer has to come from the rectangle remembered at SetRect.
        EXPECT_EQ(ws->GetWindowRect(&w), ZuRect(0, 0, 99, 99)) << "what it knew";
        ws->InvalidateWindowRect(&w, ZuRect(0, 0, 100, 100), true);
        EXPECT_EQ(ws->PumpMessages(&w), 1) << "the paint, into nothing";
        EXPECT_FALSE(ws->SetCursorPos(&w, ZuPoint{1, 1}));
        EXPECT_TRUE(ws->GetWorkArea(nullptr).IsEmpty());
        EXPECT_EQ(ws->GetForegroundControl(), nullptr);
        ws->MaximizeWindow(&w);
        ws->HideWindow(&w);
        ws->SetMouseCapture(&w, true);
        ws->SetMouseCapture(&w, false);
        w.modalResult = 0;
        EXPECT_EQ(ws->RunModalLoop(&w), 0) << "a loop nothing could end returns";
        // Unlike the window calls, which quietly do nothing, the clipboard reports the lost
        // connection with an exception.
        EXPECT_EQ(ZuTest::MessageOf([] { ZuClipboard::SetText(ZuString("x")); }), "Error opening system clipboard.");
    }
    windows.reset();
    ZuWindows::Install(previous);
}

// Nested flat panels with caption bars, painted the same through either window system.
void PaintPanels(ZuDrawer* d, int32_t width, int32_t height, int variant) {
    const ZuColor back(0xE0, 0xE0, 0xE0, 255), frame(0x40, 0x40, 0x40, 255), caption(0x90, 0x50, 0x20, 255);
    d->FillRectangle(0, 0, width - 1, height - 1, back, ZuColorOp::Copy);
    ZuRect r(8, 8, width - 9, height - 9);
    // For 320 x 240 the panels are (8, 8, 311, 231), (20, 28, 299, 219), (32, 48, 287, 207) and
    // (44, 68, 275, 195), so all four levels are drawn. The width limit ends the nesting early in
    // small windows.
    for (int level = 0; level < 4 && r.x2 - r.x1 > 30; ++level) {
        d->FillRectangle(r.x1, r.y1, r.x2, r.y2, frame, ZuColorOp::Copy);
        // The channels stay within a byte: at level 3 red is 0x90 + 0x50 = 0xE0 and green 0xF0 -
        // 0x60 = 0x90. The variant changes blue alone, so the two pictures have the same shapes.
        ZuColor fill(static_cast<uint8_t>(0x30 * level + 0x50), static_cast<uint8_t>(0xF0 - 0x20 * level),
                     static_cast<uint8_t>(variant ? 0x20 : 0xC0), 255);
        d->FillRectangle(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, fill, ZuColorOp::Copy);
        d->FillRectangle(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y1 + 12, caption, ZuColorOp::Alphablend);
        r = ZuRect(r.x1 + 12, r.y1 + 20, r.x2 - 12, r.y2 - 12);
    }
}

TEST_F(X11, ScreenshotEqualsTheHeadlessFrameAlsoAfterPartialRepaintAndRemap) {
    const int32_t width = 320, height = 240;
    int variant = 0;
    // Captures variant by reference: setting it to 1 later changes what both windows paint, but
    // the change shows only where they are repainted.
    auto painter = [&](ZuDrawer* d) { PaintPanels(d, width, height, variant); };
    Probe* w = NewWindow("x11", 400, 300, width, height);
    w->painter = painter;
    // The headless twin paints under a GUI object of its own: the tree's renderer paints into
    // the window system of the installed one.
    auto* headlessSystem = new ZuWindowSystemHeadless();
    ZuWindows headlessWindows(nullptr, new PaintingStyle(log), headlessSystem);
    ZuWindowSystemHeadless& headless = *headlessSystem;
    // Swaps the installed GUI object for the length of a scope and puts the previous one back,
    // also when the scope is left early.
    struct Installed {
        ZuWindows* previous;
        explicit Installed(ZuWindows* w) : previous(ZuWindows::Install(w)) {}
        ~Installed() { ZuWindows::Install(previous); }
    };
    Probe h("headless");
    h.SetFlag(ZuControlFlag::LaidOut, true);
    h.sizex = width;
    h.sizey = height;
    h.painter = painter;
    h.UpdatePlacement();
    headless.CreateNativeWindow(&h, ZuString("h"), false, ZuPoint{0, 0}, width, height);
    // The headless half runs in a block of its own, so that the X11 object is installed again
    // before the X11 window paints.
    auto paintBoth = [&](const ZuRect& rect) {
        {
            Installed swap(&headlessWindows);
            headless.InvalidateWindowRect(&h, rect, true);
            headless.PumpMessages(&h);
        }
        ws->InvalidateWindowRect(w, rect, true);
        ws->UpdateNativeWindow(w);
        Settle(w);
    };
    ZuTest::TempDir dir;
    auto difference = [&](const char* name) {
        ZuBitmap frame(*headless.GetFrameBuffer(&h));
        frame.SetAlpha(255);
        frame.SavePNGFile(FromUtf8(dir.Path(std::string(name) + ".png")));
        std::string xwd = dir.Path(std::string(name) + ".xwd");
        server->Run("xwd -silent -id " + Id(w) + " > " + ZuTest::ShellQuote(xwd));
        // The AE metric counts the pixels that differ, and compare prints the number on its error
        // stream. That is why err is returned and why equality reads "0".
        ZuTest::ShellResult r = ZuTest::RunShell("compare -metric AE -alpha off xwd:" + ZuTest::ShellQuote(xwd) + " " +
                                                     ZuTest::ShellQuote(dir.Path(std::string(name) + ".png")) + " null:",
                                                 dir);
        return r.err;
    };
    ws->ShowFromAnyThread(w);
    ASSERT_TRUE(Pump([&] { return ws->IsMapped(w); }));
    paintBoth(ZuRect(0, 0, width, height));
    EXPECT_EQ(difference("whole"), "0");

    // Only the rectangle shows the change, on both.
    variant = 1;
    paintBoth(ZuRect(30, 40, 150, 120));
    EXPECT_EQ(difference("partial"), "0");

    // Unmapped and mapped again: exposure copies the whole buffer back, as an uncover does.
    int paints = w->paints;
    {
        Installed swap(&headlessWindows);
        headless.Uncover(&h, ZuRect(0, 0, width - 1, height - 1));
        headless.PumpMessages(&h);
    }
    ws->HideWindow(w);
    ASSERT_TRUE(Pump([&] { return !ws->IsMapped(w); }));
    ws->ShowFromAnyThread(w);
    ASSERT_TRUE(Pump([&] { return ws->IsMapped(w); }));
    Settle(w);
    EXPECT_EQ(w->paints, paints) << "an exposure repaints no control";
    EXPECT_EQ(difference("remapped"), "0");
    // The headless window is taken down with its own GUI object installed, as it was for painting.
    Installed swap(&headlessWindows);
    headless.DestroyNativeWindow(&h);
}

TEST_F(X11, FocusMovesBetweenWindowsCloseComesFromTheProtocolAndOtherThreadsPost) {
    Probe* a = NewWindow("a", 100, 100, 200, 100);
    Probe* b = NewWindow("b", 400, 100, 200, 100);
    Show(a);
    Show(b);
    Activate(a);
    ws->FocusWindow(b);
    ASSERT_TRUE(Pump([&] { return a->Count(ZuSystemEvent::Activation) > 0 && b->GetFlag(ZuControlFlag::Active); }));
    for (const ZuSystemEvent& e : a->events)
        if (e.kind == ZuSystemEvent::Activation) {
            EXPECT_FALSE(e.active);
            EXPECT_EQ(e.otherWindow, b) << "the framework window that took the focus";
        }
    EXPECT_EQ(ws->GetForegroundControl(), b);

    // The window manager's close: WM_DELETE_WINDOW, as a second client sends it.
    Display* other = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(other, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = static_cast<Window>(ws->GetNativeHandle(a));
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    a->SetFlag(ZuControlFlag::Visible, true);
    XSendEvent(other, close.xclient.window, False, NoEventMask, &close);
    XFlush(other);
    EXPECT_TRUE(Pump([&] { return !ws->IsMapped(a); })) << "closed by its close request";
    EXPECT_FALSE(ws->IsWindowVisible(a));
    XCloseDisplay(other);

    // Other threads reach windows by posting only; wakes that find one waiting add none.
    std::thread([&] {
        // The join blocks the GUI thread until the other one is done. That works because these
        // calls only post; their effect comes with the pump below.
        ws->ShowFromAnyThread(a);
        ws->HideWindow(b);
        for (int i = 0; i < 1000; ++i) ws->Wake();
    }).join();
    EXPECT_TRUE(Pump([&] { return ws->IsMapped(a) && !ws->IsMapped(b); }));
    Settle(a);
    // The queue was just settled, so this single wake is the one message the pump can find.
    ws->Wake();
    EXPECT_EQ(ws->PumpMessages(a), 1);
}

TEST_F(X11, CursorsAreMadeOncePerCursorTimersTickAndShapesCut) {
    Probe* w = NewWindow("w", 10, 10, 100, 100);
    Show(w);
    ZuCursor cursor;
    auto* image = new ZuBitmap(16, 16);
    image->Fill(ZuColor(0, 0, 255, 255));
    cursor.SetImage(image);
    cursor.SetHotSpot(3, 4);
    ws->SetCursor(&cursor);
    // The first use attaches the native cursor to the ZuCursor. Finding the same object after the
    // second use shows that it was reused and not made again.
    ZuObject* made = cursor.Attachments().Find(0x44433357);
    ASSERT_NE(made, nullptr);
    ws->SetCursor(&cursor);
    EXPECT_EQ(cursor.Attachments().Find(0x44433357), made);
    ws->SetCursor(nullptr);

    int ticks = 0;
    struct Timed : ZuControl {
        Timed(ZuControl* parent, int* n) : ZuControl(parent, ZuString("timed")), n_(n) {}
        void OnTimer() override { ++*n_; }
        int* n_;
    };
    auto* timed = new Timed(w, &ticks);
    ws->SetControlTimer(timed, 20);
    EXPECT_TRUE(Pump([&] { return ticks >= 3; }));
    // An interval of 0 stops the timer. Settling afterwards would bring out a tick that was still
    // queued.
    ws->SetControlTimer(timed, 0);
    int after = ticks;
    Settle(w);
    EXPECT_EQ(ticks, after);
    // An id that names no window: recorded, the window stays where it was.
    const size_t errors = ws->Errors().size();
    ws->EmbedInWindow(w, 42, 0);
    EXPECT_GT(ws->Errors().size(), errors);
    EXPECT_EQ(ws->HostWindowOf(w), 0u);

    // The shape keeps the pixels of coverage 100 and up: here the left 40 columns.
    ZuAlphaMask mask;
    mask.SetSize(100, 100);
    // Columns 40 to 59 hold 99, just under the limit of 100, so the extents would come out 60 wide
    // if they were counted. Columns 60 to 99 hold 0.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x) mask.SetValue(x, y, x < 40 ? 255 : (x < 60 ? 99 : 0));
    ws->SetWindowShape(w, mask);
    std::string shape = server->Run("xwininfo -shape -id " + Id(w));
    EXPECT_NE(shape.find("Window shape extents:  40x100+0+0"), std::string::npos) << shape;
}

} // namespace

namespace {

// The parent and children of an X window, asked on a connection of the test's own.
struct Tree {
    unsigned long parent = 0;
    std::vector<unsigned long> children;
};
Tree TreeOf(Display* d, unsigned long w) {
    Tree t;
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    // When the query fails, as for a window that is gone, the Tree stays empty with parent 0.
    // Otherwise Xlib allocates the child list, which has to be freed here and is null for a window
    // without children.
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        t.parent = parent;
        t.children.assign(kids, kids + n);
        if (kids) XFree(kids);
    }
    return t;
}

bool Readable(int fd) {
    // A timeout of 0 makes this a look at the descriptor's present state, without waiting.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

// A host's window on another connection: the editor becomes its child at the origin and shows
// there; detached, it leaves the host's window empty; a host that destroys its window with the
// editor inside gets a new child at the next attach.
TEST_F(X11, EmbeddedWindowIsAChildOfTheHostsWindowAndLeavesItCleanWhenDetached) {
    Display* host = XOpenDisplay(server->Display().c_str());
    ASSERT_NE(host, nullptr);
    auto hostWindow = [&] {
        Window w = XCreateSimpleWindow(host, DefaultRootWindow(host), 200, 150, 500, 400, 0, 0, 0);
        XMapWindow(host, w);
        // The window must exist on the server before its id is used over the window system's own
        // connection; the server keeps no order between two connections.
        XSync(host, False);
        return w;
    };
    Window frame = hostWindow();
    Probe* w = NewWindow("editor", 30, 40, 320, 240);
    ws->EmbedInWindow(w, frame, 0);
    EXPECT_EQ(ws->HostWindowOf(w), frame);
    Show(w);
    unsigned long id = static_cast<unsigned long>(ws->GetNativeHandle(w));
    EXPECT_EQ(TreeOf(host, id).parent, frame);
    EXPECT_EQ(TreeOf(host, frame).children, std::vector<unsigned long>{id});
    std::string info = server->Run("xwininfo -id " + Id(w));
    // The host's window is at (200, 150), and the editor sits at its origin, although it was
    // created for (30, 40).
    EXPECT_EQ(WinInfo(info, "Absolute upper-left X:"), 200) << info;
    EXPECT_EQ(WinInfo(info, "Absolute upper-left Y:"), 150) << info;
    EXPECT_EQ(WinInfo(info, "Width:"), 320) << info;
    // The editor resizes itself inside the host's window.
    ws->SetSize(w, 360, 260);
    ASSERT_TRUE(Pump([&] { return WinInfo(server->Run("xwininfo -id " + Id(w)), "Width:") == 360; }));

    // Closing: unmapped and back at the root; the host's window has no child of ours.
    ws->HideWindow(w);
    ws->EmbedInWindow(w, 0, 0);
    // The host's connection asks about the tree next, so the reparenting has to be complete on the
    // server first.
    ws->Sync();
    EXPECT_EQ(ws->HostWindowOf(w), 0u);
    EXPECT_EQ(TreeOf(host, id).parent, DefaultRootWindow(host));
    EXPECT_TRUE(TreeOf(host, frame).children.empty());
    EXPECT_FALSE(ws->IsMapped(w));

    // Reopened in a new host window; then the host destroys that window with ours inside.
    Window second = hostWindow();
    ws->EmbedInWindow(w, second, 0);
    Show(w);
    EXPECT_EQ(TreeOf(host, id).parent, second);
    XDestroyWindow(host, second);
    XSync(host, False);
    // A handle of 0 means that the native window is gone while the control lives on. The next
    // embedding makes a new one, whose id has to be read again because the old one is dead.
    ASSERT_TRUE(Pump([&] { return ws->GetNativeHandle(w) == 0; })) << "the server's notice of the destruction";
    ws->EmbedInWindow(w, frame, 0);
    const unsigned long again = static_cast<unsigned long>(ws->GetNativeHandle(w));
    ASSERT_NE(again, 0u);
    EXPECT_EQ(TreeOf(host, again).parent, frame);
    Show(w);
    // An id that names no window leaves the editor where it was.
    const size_t before = ws->Errors().size();
    ws->EmbedInWindow(w, 0x7FFFFFF, 0);
    EXPECT_GT(ws->Errors().size(), before);
    EXPECT_EQ(ws->HostWindowOf(w), frame);
    XDestroyWindow(host, frame);
    XCloseDisplay(host);
}

// A host's loop watches the descriptors: a post makes the eventfd readable, a pump takes it
// back, so a level-triggered loop does not spin.
TEST_F(X11, EventDescriptorsAreTheEventfdAndTheConnectionAndAPumpDrainsTheWakeups) {
    int fds[4] = {-1, -1, -1, -1};
    // The return value is the number of descriptors written, limited by the room given: two with
    // room for four, one with room for one, and none for a null array. The eventfd comes first.
    ASSERT_EQ(ws->GetEventDescriptors(fds, 4), 2);
    EXPECT_EQ(ws->GetEventDescriptors(fds, 1), 1);
    EXPECT_NE(fds[0], fds[1]);
    Probe* w = NewWindow("w", 10, 10, 100, 80);
    // Creating the window may leave work in the queue; settling takes the eventfd back to
    // unreadable, so the wake below is the sole cause of the change.
    Settle(w);
    EXPECT_FALSE(Readable(fds[0]));
    std::thread([&] { ws->Wake(); }).join();
    EXPECT_TRUE(Readable(fds[0]));
    ws->PumpMessages(w);
    EXPECT_FALSE(Readable(fds[0]));
    EXPECT_EQ(ws->GetEventDescriptors(nullptr, 4), 0);
}
