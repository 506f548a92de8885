#pragma once

#include "core/system/ZuSystem.h"

#include <string>

struct _XDisplay;

// A connection whose X errors and loss the process-wide handlers pass over (on), or no longer.
void ZuX11SetQuietConnection(_XDisplay* display, bool quiet);

// The warning box on an X server: a window of its own on a connection of its own (so that any
// thread may show it while the GUI thread's loop runs on), a warning sign, the text and an OK
// button. Return, Escape, space, a click on OK or the window manager's close end it.
class ZuX11WarningBox : public ZuWarningBox {
public:
    // The display's name as XOpenDisplay takes it.
    explicit ZuX11WarningBox(std::string displayName) : displayName_(std::move(displayName)) {}
    bool Show(const ZuString& text) override;

    // The class of the box's window (WM_CLASS), which tests and window managers go by.
    static constexpr const char* kWindowClass = "ZuWarning";

private:
    std::string displayName_;
};
