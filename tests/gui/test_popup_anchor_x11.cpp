// Popups of a window reparented into a host's X window (a plug-in editor) open at their anchor:
// the window's own stored position is relative to the host, so the screen point comes from the
// X server. Skips when Xvfb is not installed.

#include "ZuStringTestSupport.h"
#include "core/ZuEventProcessor.h"
#include "gui/menus/ZuMenu.h"
#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "module/ZuModule.h"
#include "tests/gui/support/GuiTestDoubles.h"
#include "tests/gui/support/XServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Xlib last: its macros would break the project's headers.
#include <X11/Xlib.h>

using namespace ZuGuiTest;

namespace {

// Runs against a private X server started without a window manager, so nothing frames or moves the
// host window and exact screen coordinates can be compared.
class PopupAnchorX11 : public ::testing::Test {
protected:
    void SetUp() override {
        server = XServer::Start(false, why);
        // The skip returns from here with windows still null; TearDown runs all the same and
        // relies on that null to do nothing.
        if (!server) GTEST_SKIP() << "X11 popup tests skipped: " << why;
        module.SetName(ZuString("PopupAnchorX11Test"));
        x11 = new ZuWindowSystemX11(server->Display().c_str());
        windows = std::make_unique<ZuWindows>(&module, new FlatStyle(log), x11);
        previous = ZuWindows::Install(windows.get());
    }
    void TearDown() override {
        if (!windows) return;
        // Pending events are processed while this test's ZuWindows is still installed. The
        // previous one goes back before the reset, so the installed pointer never refers to a
        // destroyed object.
        ZuEventProcessor::Global().Process();
        ZuWindows::Install(previous);
        windows.reset();
    }
    // Where the server has the window's top-left corner.
    ZuPoint ServerCorner(ZuControl* window) {
        Display* d = x11->GetDisplay();
        int x = 0, y = 0;
        Window child = 0;
        // Translating the window's own (0, 0) to root coordinates counts every parent in between,
        // so the answer holds for a reparented window, whatever position the toolkit has stored.
        XTranslateCoordinates(d, static_cast<Window>(x11->GetNativeHandle(window)), DefaultRootWindow(d), 0, 0, &x,
                              &y, &child);
        return ZuPoint{x, y};
    }

    std::string why;
    std::unique_ptr<XServer> server;
    CallLog log;
    ZuWindowsModule module;
    ZuWindowSystemX11* x11 = nullptr;
    std::unique_ptr<ZuWindows> windows;
    ZuWindows* previous = nullptr;
};

TEST_F(PopupAnchorX11, AMenuOfAnEmbeddedWindowOpensUnderItsAnchor) {
    // The host's window at (310, 220) on the screen.
    Display* d = x11->GetDisplay();
    // The border width is 0, so a child at (0, 0) of the host has its corner at exactly (310, 220)
    // on the screen.
    const Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 310, 220, 600, 400, 0, 0, 0);
    XMapWindow(d, host);
    XSync(d, False);

    ZuWindow editor(nullptr, ZuString("Embedded"), ZuString("Embedded"), true);
    editor.SetFlag(ZuControlFlag::DetectMinimalSize, false);
    editor.SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    editor.SetWindowRect(ZuRect(0, 0, 399, 299));
    auto* anchor = new ZuControl(&editor, ZuString("anchor"));
    anchor->posx = 150;
    anchor->posy = 40;
    anchor->sizex = 60;
    anchor->sizey = 20;
    editor.Show();
    editor.AttachToHostWindow(static_cast<ZuNativeHandle>(host));
    ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&editor); }, 10000));
    editor.PerformLayout();
    x11->PumpMessages(&editor);
    ASSERT_EQ(editor.posx, 0) << "the stored position is the host's business";

    // Settles the premise first: the stored x is 0 while the server has the corner at 310, so a
    // popup placed from the stored position would miss by the host's offset.
    const ZuPoint corner = ServerCorner(&editor);
    ASSERT_EQ(corner.x, 310);
    ASSERT_EQ(corner.y, 220);
    // The anchor's bottom-left corner. With an anchor origin of (150, 40) inside the window, the
    // expected point is (310 + 150, 220 + 40 + 20) = (460, 280).
    const ZuPoint below = anchor->ToScreen(ZuPoint{0, anchor->sizey});
    EXPECT_EQ(below.x, 310 + anchor->windowOriginX);
    EXPECT_EQ(below.y, 220 + anchor->windowOriginY + anchor->sizey);

    ZuMenu menu(nullptr, ZuString("AnchoredMenu"));
    menu.AddMenuItem(ZuString("One"), -1, 1);
    menu.AddMenuItem(ZuString("Two"), -1, 2);
    // Unlike ShowModalAt, this is followed by the test's own pumping, which waits for the menu to
    // be mapped before its rectangle is read.
    menu.PopupAtControl(anchor, &editor, nullptr);
    ASSERT_TRUE(x11->PumpUntil([&] { return x11->IsMapped(&menu); }, 10000));
    const ZuRect shown = x11->GetWindowRect(&menu);
    EXPECT_EQ(shown.x1, below.x);
    EXPECT_EQ(shown.y1, below.y);
    menu.Cancel();
    x11->PumpUntil([&] { return !x11->IsMapped(&menu); }, 10000);
    // Destroying an X window destroys its subwindows too, so the editor is taken out of the host
    // first.
    editor.AttachToHostWindow(0);
    XDestroyWindow(d, host);
    XSync(d, False);
}

} // namespace
