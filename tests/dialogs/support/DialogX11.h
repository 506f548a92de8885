#pragma once

// The dialogs on a real X server: the X11 window system installed with the built-in style for
// a scope's life, and what the xdotool side of a test needs.

#include "gui/windows/ZuWindow.h"
#include "gui/windows/ZuWindowSystemX11.h"
#include "gui/windows/ZuWindows.h"
#include "tests/gui/support/XServer.h"

#include <string>

class ZuWindowsModule;

namespace ZuDialogTest {

// A window's X id as xdotool takes it.
std::string XId(ZuNativeHandle handle);
// A command's output without its trailing newlines and blanks.
std::string Trimmed(std::string s);

// Installed on construction; the previous windows come back on destruction, also when an
// assertion leaves the test early.
class X11Dialogs {
public:
    explicit X11Dialogs(const ZuGuiTest::XServer& server, ZuWindowsModule* module = nullptr);
    ~X11Dialogs();
    X11Dialogs(const X11Dialogs&) = delete;
    X11Dialogs& operator=(const X11Dialogs&) = delete;

    ZuWindowSystemX11* x11;
    ZuWindows windows;
    ZuWindows* previous;
};

// An owner window keeping no state, at the place the tests click into.
void PlaceOwner(ZuWindow& owner, bool detectMinimalSize = false);

} // namespace ZuDialogTest
