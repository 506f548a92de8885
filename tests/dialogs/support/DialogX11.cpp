/*
 * Puts the X11 window system in place for a scope and supplies the window id, trimmed output and
 * owner placement shared by tests that drive real windows.
 */
#include "tests/dialogs/support/DialogX11.h"

#include "core/ZuEventProcessor.h"
#include "tests/dialogs/support/DialogGui.h"

#include <sstream>

namespace ZuDialogTest {

std::string XId(ZuNativeHandle handle) {
    std::ostringstream s;
    // A handle of 255 gives "0xff", without leading zeros.
    s << "0x" << std::hex << static_cast<unsigned long>(handle);
    return s.str();
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

X11Dialogs::X11Dialogs(const ZuGuiTest::XServer& server, ZuWindowsModule* module)
    : x11(new ZuWindowSystemX11(server.Display().c_str())),
      windows(module, LoadDefaultStyle(), x11),
      previous(ZuWindows::Install(&windows)) {}

X11Dialogs::~X11Dialogs() {
    // What is still queued is handled while these windows are installed.
    ZuEventProcessor::Global().Process();
    ZuWindows::Install(previous);
}

void PlaceOwner(ZuWindow& owner, bool detectMinimalSize) {
    owner.SetFlag(ZuControlFlag::AutoSaveState, false);
    if (!detectMinimalSize) owner.SetFlag(ZuControlFlag::DetectMinimalSize, false);
    owner.SetWindowRect(ZuRect(100, 100, 499, 399));
}

} // namespace ZuDialogTest
