#pragma once

#include "gui/control/ZuControl.h"

// A top-level window: the root of its own control tree with a native window. Everything a
// window does is what the ZuControl operations do on a root; this class only sets one up.
class ZuWindow : public ZuControl {
public:
    // taskBar: a top-most window with a task-bar button, else a top-most tool window.
    ZuWindow(ZuControl* owner, const ZuString& name, const ZuString& caption, bool taskBar);

    // The window lock, the owner's style, the root flags and types, the scaled size, the
    // native window, the GUI object's list and the window's own window handler.
    void InitializeWindow(ZuControl* owner, const ZuString& caption, bool taskBar, ZuPoint position, int32_t width,
                          int32_t height);
    // The same for a control of another class that is to stand as a top-level window.
    static void InitializeAsWindow(ZuControl* control, ZuControl* owner, const ZuString& caption, bool taskBar,
                                   ZuPoint position, int32_t width, int32_t height);
    // Creates the native window and enters the window into the owner's list; the
    // native-window flag is set only once it exists.
    void OpenNativeWindow(const ZuString& caption, bool taskBar, ZuPoint position, int32_t width, int32_t height,
                          ZuControl* ownerWindow);

private:
    static void OpenNativeWindowOf(ZuControl* control, const ZuString& caption, bool taskBar, ZuPoint position,
                                   int32_t width, int32_t height, ZuControl* ownerWindow);
};
