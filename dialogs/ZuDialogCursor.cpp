#include "dialogs/ZuDialogCursor.h"

#include "gui/windows/ZuWindows.h"

ZuDialogCursorPause::ZuDialogCursorPause() {
    ZuWindows* windows = ZuWindows::Get();
    if (!windows) return;
    saved_ = windows->GetCursorOverride();
    // Also gives the control under the pointer its own cursor again.
    windows->SetCursorOverride(-1);
}

ZuDialogCursorPause::~ZuDialogCursorPause() {
    ZuWindows* windows = ZuWindows::Get();
    if (!windows) return;
    try {
        windows->SetCursorOverride(saved_);
    } catch (...) {
        // Unwinding already: the override is stored before the cursor is refreshed.
    }
}
