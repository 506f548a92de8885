#include "ZuStringTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "core/system/ZuClipboard.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuBar.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/gui/support/XServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

using namespace ZuGuiTest;

namespace {

class BarRecord : public ZuEventTarget {
public:
    void OnMenu(ZuOnMenuParams* p) {
        menus.push_back(reinterpret_cast<ZuObject*>(p->value1));
        items.push_back(reinterpret_cast<ZuObject*>(p->value2));
    }
    std::vector<ZuObject*> menus, items;
};

// Real X input on a modal menu chain: with and without a window manager.
class MenusX11 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        server = XServer::Start(GetParam(), why);
        if (!server) GTEST_SKIP() << "X11 menu tests skipped: " << why;
        module.SetName(ZuString("MenusX11Test"));
        x11 = new ZuWindowSystemX11(server->Display().c_str());
        windows = std::make_unique<ZuWindows>(&module, new FlatStyle(log), x11);
        previous = ZuWindows::Install(windows.get());
    }
    void TearDown() override {
        if (!windows) return;
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
        windows.reset();
    }
    // The user's actions, started at once; each step waits for the window it needs (no sleeps).
    // The closing Escape ends a run whose keys went astray, so a fault fails rather than hangs.
    pid_t Act(const std::string& script, bool escape = true) {
        // focused NAME: until the window of that name has the input focus (given by the toolkit).
        // Both give up after a minute (a busy machine's pace), by the clock.
        const std::string focused = "focused() { end=$(($(date +%s) + 60)); while [ $(date +%s) -lt $end ]; do "
                                    "[ \"$(xdotool getwindowfocus getwindowname 2>/dev/null)\" = \"$1\" ] && return 0; "
                                    "done; return 1; }; "
                                    // gone NAME: until no window of that name is mapped.
                                    "gone() { end=$(($(date +%s) + 60)); while [ $(date +%s) -lt $end ]; do "
                                    "xdotool search --onlyvisible --name \"$1\" >/dev/null || return 0; done; return 1; }; ";
        return server->Spawn("/bin/sh -c " + ZuTest::ShellQuote(focused + script + (escape ? "; xdotool key Escape" : "")));
    }
    static void Reap(pid_t pid) {
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
    }
    // Whether the window system's native window is one no window manager takes over: created
    // override-redirect and left a child of the root (a managed window is framed).
    bool Unmanaged(ZuControl* window) {
        auto xid = static_cast<Window>(x11->GetNativeHandle(window));
        XWindowAttributes a{};
        if (!xid || !XGetWindowAttributes(x11->GetDisplay(), xid, &a)) return false;
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(x11->GetDisplay(), xid, &root, &parent, &kids, &n)) return false;
        if (kids) XFree(kids);
        return a.override_redirect && parent == root;
    }
    std::string Id(ZuControl* w) {
        std::ostringstream s;
        s << "0x" << std::hex << static_cast<unsigned long>(x11->GetNativeHandle(w));
        return s.str();
    }
    // A window with a bar of two entries, "File" (New, Open) and "Edit" (Cut, Copy), shown and
    // holding the keys.
    struct BarWindow;

    std::unique_ptr<XServer> server;
    std::string why;
    CallLog log;
    ZuWindowsModule module;
    ZuWindowSystemX11* x11 = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
};

TEST_P(MenusX11, KeysOpenTheSubmenuAndReturnChoosesInIt) {
    ZuMenu root(nullptr, ZuString("MenuRoot"));
    ZuMenu* sub = new ZuMenu(nullptr, ZuString("MenuSub"));
    root.AddMenuItem(ZuString("Open"), -1, 7);
    root.AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(sub, true);
    sub->AddMenuItem(ZuString("Deep"), -1, 9);
    sub->AddMenuItem(ZuString("Deeper"), -1, 10);
    root.current = 1;
    const pid_t user = Act("focused MenuRoot && xdotool key Right && focused MenuSub && xdotool key Down Down Return");
    const int32_t answer = root.ShowModalAt(300, 200, nullptr);
    Reap(user);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(root.chosenValue, 10);
    EXPECT_FALSE(x11->IsMapped(&root));
    EXPECT_FALSE(x11->IsMapped(sub));
    // Both are menus to the X server; a plain window is not.
    EXPECT_TRUE(Unmanaged(&root));
    EXPECT_TRUE(Unmanaged(sub));
    ZuWindow plain(nullptr, ZuString("Plain"), ZuString("Plain"), true);
    plain.SetWindowRect(ZuRect(10, 10, 109, 59));
    plain.Show();
    EXPECT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&plain); }, 60000));
    EXPECT_FALSE(Unmanaged(&plain));
}

// Another client (as a window manager falling back after a window went) moves the focus to the
// root while the menu is open: the menu takes it back, and keys reach it again.
TEST_P(MenusX11, AnOpenMenuTakesTheFocusBackFromAnotherClient) {
    ZuMenu root(nullptr, ZuString("MenuRoot"));
    root.AddMenuItem(ZuString("Open"), -1, 7);
    root.AddMenuItem(ZuString("Save"), -1, 8);
    root.current = 0;
    // Sent to the menu's window itself, so that a menu left without the focus still ends.
    const std::string end = "; for w in $(xdotool search --onlyvisible --name '^MenuRoot$'); do xdotool key --window $w Escape; xdotool keyup Escape; done";
    const pid_t user = Act("focused MenuRoot && xdotool windowfocus $(xwininfo -root | awk '/Window id:/ {print $4}') && "
                           "focused MenuRoot && xdotool key Down Return" + end,
                           false);
    const int32_t answer = root.ShowModalAt(300, 200, nullptr);
    Reap(user);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(root.chosenValue, 8);
}

TEST_P(MenusX11, MouseMovesOpenTheSubmenuAndAClickInItChooses) {
    ZuMenu root(nullptr, ZuString("MenuRoot"));
    ZuMenu* sub = new ZuMenu(nullptr, ZuString("MenuSub"));
    root.AddMenuItem(ZuString("Open"), -1, 7);
    root.AddMenuItem(ZuString("More"), -1, 0)->SetSubmenu(sub, true);
    sub->AddMenuItem(ZuString("Deep"), -1, 9);
    sub->AddMenuItem(ZuString("Deeper"), -1, 10);
    // Two rows each: the second row's middle is three quarters down the window.
    const std::string secondRow = "mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4))";
    const pid_t user = Act("focused MenuRoot && eval $(xdotool search --onlyvisible --name MenuRoot getwindowgeometry "
                           "--shell) && xdotool " + secondRow + " && eval $(timeout 60 xdotool search --sync --onlyvisible --name "
                           "MenuSub getwindowgeometry --shell) && xdotool " + secondRow + " click 1");
    const int32_t answer = root.ShowModalAt(300, 200, nullptr);
    Reap(user);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(root.chosenValue, 10);
    EXPECT_FALSE(x11->IsMapped(sub));
}

TEST_P(MenusX11, AClickOutsideTheChainCancelsIt) {
    ZuMenu root(nullptr, ZuString("MenuRoot"));
    root.AddMenuItem(ZuString("Open"), -1, 7);
    root.AddMenuItem(ZuString("Save"), -1, 8);
    root.current = 0;
    // The popup takes the pointer once its window is mapped, which on a slow run can be a moment
    // after it has the focus: a click that came too early is made again, as a user would. A menu
    // still open after that is ended by Return, which chooses "Open": the answer then says so.
    const pid_t user = Act("focused MenuRoot && end=$(($(date +%s) + 60)); while [ $(date +%s) -lt $end ]; do "
                           "xdotool mousemove 1500 900 click 1; "
                           "xdotool search --onlyvisible --name '^MenuRoot$' >/dev/null || break; sleep 0.2; done; "
                           "gone MenuRoot || xdotool key Return",
                           false);
    const int32_t answer = root.ShowModalAt(300, 200, nullptr);
    Reap(user);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(root.chosenValue, -1);
    EXPECT_FALSE(x11->IsMapped(&root));
}

struct MenusX11::BarWindow {
    explicit BarWindow(MenusX11& test);
    // xdotool's words for a point of entry i that belongs to it alone (an overlap belongs to the
    // earlier entry).
    std::string At(int32_t i) {
        const ZuRect r = bar->GetEntryRect(i);
        return std::to_string(bar->windowOriginX + r.x2 - 1) + " " + std::to_string(bar->windowOriginY + 12);
    }
    ZuWindow window{nullptr, ZuString("BarWindow"), ZuString("BarWindow"), true};
    ZuMenuBar* bar = nullptr;
    ZuMenu* file = nullptr;
    ZuMenu* edit = nullptr;
    ZuMenuItem* copy = nullptr;
    BarRecord record;
    std::string move;
};

MenusX11::BarWindow::BarWindow(MenusX11& test) {
    window.SetFlag(ZuControlFlag::DetectMinimalSize, false);
    window.SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    window.SetWindowRect(ZuRect(200, 150, 599, 249));
    bar = new ZuMenuBar(&window, ZuString("bar"));
    bar->posx = 0;
    bar->posy = 0;
    bar->sizex = 400;
    bar->sizey = 24;
    file = new ZuMenu(nullptr, ZuString("MenuFile"));
    file->AddMenuItem(ZuString("New"), -1, 1);
    file->AddMenuItem(ZuString("Open"), -1, 2);
    edit = new ZuMenu(nullptr, ZuString("MenuEdit"));
    edit->AddMenuItem(ZuString("Cut"), -1, 11);
    copy = edit->AddMenuItem(ZuString("Copy"), -1, 12);
    bar->AddEntry(ZuContent::FromString(ZuString("File"), 0), file, true, true);
    bar->AddEntry(ZuContent::FromString(ZuString("Edit"), 0), edit, true, true);
    bar->MenuEvent.Connect(&record, &BarRecord::OnMenu);
    window.Show();
    ZuWindowSystemX11* x11 = test.x11;
    EXPECT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&window); }, 60000));
    // The press on the bar goes to a window that holds the keys (a window manager may still be
    // giving them to it).
    window.Activate();
    EXPECT_TRUE(test.server->HoldFocus(test.Id(&window))) << "the bar's window never held the focus";
    EXPECT_TRUE(x11->PumpUntil([&] { return window.GetFlag(ZuControlFlag::Active); }, 60000));
    move = "xdotool mousemove --window " + test.Id(&window) + " ";
}

TEST_P(MenusX11, TheBarTracksAcrossItsEntriesAndReturnChoosesInTheOpenMenu) {
    BarWindow b(*this);
    if (HasFailure()) return;
    // Press on "File": its menu opens with the focus. Over "Edit": its menu opens, "File"'s
    // closes. Down Down Return chooses "Copy".
    const pid_t user = Act(b.move + b.At(0) + " click 1 && focused MenuFile && " + b.move + b.At(1) +
                           " && focused MenuEdit && gone MenuFile && xdotool key Down Down Return");
    int status = 0;
    bool exited = false;
    x11->PumpUntil(
        [&] {
            if (!exited && waitpid(user, &status, WNOHANG) == user) exited = true;
            return !b.record.menus.empty() || exited;
        },
        60000);
    // The script's last key may still be on its way.
    x11->PumpUntil([&] { return !b.record.menus.empty(); }, 60000);
    if (!exited) Reap(user);
    ASSERT_EQ(b.record.menus.size(), 1u);
    EXPECT_EQ(b.record.menus[0], b.edit);
    EXPECT_EQ(b.record.items[0], b.copy);
    EXPECT_EQ(b.edit->chosenValue, 12);
    EXPECT_EQ(b.bar->hotEntry, -1);
    EXPECT_FALSE(b.bar->tracking);
    EXPECT_TRUE(x11->PumpUntil([&] { return !x11->IsMapped(b.edit) && !x11->IsMapped(b.file); }, 60000));
    EXPECT_TRUE(Unmanaged(b.edit));
}

// A menu that goes while it holds the keys must not leave them to the root: a window manager
// answers that by focusing a window of its own choice, and its answer may come after the next
// menu took the keys. A second client plays such a manager at its slowest: once it saw the
// focus fall to the root, it waits for the next menu to hold the keys, then gives them to the
// bar's window.
TEST_P(MenusX11, MovingBetweenEntriesNeverLeavesTheKeysToTheRoot) {
    BarWindow b(*this);
    if (HasFailure()) return;
    std::unique_ptr<Display, int (*)(Display*)> watch(XOpenDisplay(server->Display().c_str()), XCloseDisplay);
    ASSERT_TRUE(watch);
    const Window rootWindow = DefaultRootWindow(watch.get());
    XSelectInput(watch.get(), rootWindow, FocusChangeMask);
    auto focusIs = [&](ZuControl* w) {
        Window f = 0;
        int revert = 0;
        XGetInputFocus(watch.get(), &f, &revert);
        return f == static_cast<Window>(x11->GetNativeHandle(w));
    };
    // The root's focus events up to the last round trip: whether the focus fell to it.
    auto fell = [&] {
        bool any = false;
        XEvent e;
        while (XCheckTypedWindowEvent(watch.get(), rootWindow, FocusIn, &e))
            any = any || e.xfocus.detail == NotifyInferior || e.xfocus.detail == NotifyPointerRoot ||
                  e.xfocus.detail == NotifyDetailNone;
        return any;
    };
    server->Run(b.move + b.At(0) + " click 1");
    ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(b.file) && focusIs(b.file); }, 60000));
    fell();
    server->Run(b.move + b.At(1));
    bool dropped = false;
    ASSERT_TRUE(x11->PumpUntil(
        [&] {
            const bool settled = !x11->IsMapped(b.file) && x11->IsMapped(b.edit) && focusIs(b.edit);
            dropped = fell() || dropped;
            return settled;
        },
        60000));
    if (dropped) {
        XSetInputFocus(watch.get(), static_cast<Window>(x11->GetNativeHandle(&b.window)), RevertToParent, CurrentTime);
        XSync(watch.get(), False);
    }
    EXPECT_FALSE(dropped) << "the focus fell to the root when \"File\"'s menu closed";
    server->Run("xdotool key Down Down Return");
    EXPECT_TRUE(x11->PumpUntil([&] { return !b.record.menus.empty(); }, 60000));
    ASSERT_EQ(b.record.menus.size(), 1u);
    EXPECT_EQ(b.record.items[0], b.copy);
}

// An edit's context menu without a handler of its own is a real menu: Return on its first row
// copies the selection to the X clipboard.
TEST_P(MenusX11, ReturnInAnEditsMenuChoosesCopy) {
    ZuWindow window(nullptr, ZuString("EditWindow"), ZuString("EditWindow"), true);
    auto* edit = new ZuEdit(&window, ZuString("e"), ZuString("copy me"));
    edit->SetEditFlag(ZuEdit::ClipboardKeys, true);
    edit->SetSelection(5, 7);
    ZuEdit::SetMenuHandler(nullptr);
    ZuClipboard::SetText(ZuString("before"));
    const pid_t user = Act("focused EditMenu && xdotool key Return");
    edit->ShowContextMenu();
    Reap(user);
    EXPECT_EQ(ZuTest::Utf8(ZuClipboard::GetText()), "me");
    EXPECT_EQ(ZuTest::Utf8(edit->GetText()), "copy me");
    // Another client reads it from the X clipboard while this one serves the selection.
    const std::string other = server->RunWhilePumping("xclip -selection clipboard -o", [this](const std::function<bool()>& ended) {
        return x11->PumpUntil(ended, 60000);
    });
    EXPECT_EQ(other, "me");
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MenusX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Openbox") : std::string("Bare");
                         });

} // namespace
