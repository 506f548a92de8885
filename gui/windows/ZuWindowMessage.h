#pragma once

#include "core/ZuString.h"
#include "graphics/ZuRect.h"

#include <cstdint>
#include <vector>

class ZuControl;

// The toolkit's own message vocabulary: every backend translates its native messages into
// these, and one window procedure handles them.
enum class ZuMessageCode : int32_t {
    Create,
    Destroy,
    Size,          // a = width, b = height; flag: the system maximized the window
    Focus,         // the window gains the keyboard focus
    KillFocus,     // target = the window that takes it (or null)
    Paint,
    Close,
    KeyDown,       // a = virtual-key code
    KeyUp,
    Character,     // a = UTF-16 code unit
    Timer,         // target = the control whose timer fired
    MouseMove,     // x, y in client coordinates, modifiers
    LeftDown,
    RightDown,
    MiddleDown,
    LeftUp,
    RightUp,
    MiddleUp,
    LeftDoubleClick,
    RightDoubleClick,
    MiddleDoubleClick,
    Wheel,         // a = delta (120 per notch)
    Sizing,        // rect = the proposed window rectangle (right and bottom exclusive), changed in place
    CaptureChanged,
    DropFiles,     // files
    MouseLeave,
    EndModal,      // target = the window whose modal loop ends
    Wake,
    Invalidate,    // target = the control to invalidate
    Show,
    Hide,
    Quit,
    Other,         // anything else: default handling
};

struct ZuWindowMessage {
    ZuMessageCode code = ZuMessageCode::Other;
    ZuControl* window = nullptr;
    ZuControl* target = nullptr;
    int32_t x = 0, y = 0;
    int32_t a = 0, b = 0;
    uint8_t modifiers = 0;
    bool flag = false;
    ZuRect rect;
    std::vector<ZuString> files;
};
