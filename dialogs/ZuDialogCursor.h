#pragma once

#include <cstdint>

class ZuControl;

// Lifts the process-wide cursor override while a dialog is up, so that a forced wait cursor
// never hides the dialog's own, and puts the saved override back on every way out, an
// exception from the toolkit included.
class ZuDialogCursorPause {
public:
    ZuDialogCursorPause();
    ~ZuDialogCursorPause();
    ZuDialogCursorPause(const ZuDialogCursorPause&) = delete;
    ZuDialogCursorPause& operator=(const ZuDialogCursorPause&) = delete;

private:
    int32_t saved_ = -1;
};
