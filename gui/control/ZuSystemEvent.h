#pragma once

#include <cstdint>

// The input event record the window system hands to a root's dispatch. The window
// procedure fills it in; the control operations read it.
struct ZuSystemEvent {
    enum Kind : int32_t {
        LeftPress = 0,
        RightPress = 1,
        MiddlePress = 2,
        LeftRelease = 3,
        RightRelease = 4,
        MiddleRelease = 5,
        LeftDoubleClick = 6,
        RightDoubleClick = 7,
        MiddleDoubleClick = 8,
        Move = 9,
        Wheel = 10,
        Enter = 11,
        Leave = 12,
        KeyPressed = 13,
        KeyReleased = 14,
        Character = 15,
        FocusGained = 16,
        FocusLost = 17,
        Activation = 18,
        CollapsedChanged = 19,
        Hidden = 20,
    };

    int32_t kind = Move;
    // Input-state byte: bit 0 left, 1 middle, 2 right button, 4 Ctrl, 5 Alt, 6 Shift.
    uint8_t modifiers = 0;
    // Window coordinates.
    int32_t x = 0;
    int32_t y = 0;
    // Key code or character by kind.
    int32_t code = 0;
    // Wheel rotation, 120 per notch, positive away from the user.
    int32_t wheelDelta = 0;
    // Activation: whether the window gains the focus, and on losing it the framework window
    // that takes it (or null).
    bool active = false;
    class ZuControl* otherWindow = nullptr;

    // Whole notches toward zero; a partial notch still counts as one.
    static int32_t GetWheelSteps(int32_t delta) noexcept {
        if (delta >= 120 || delta <= -120) return delta / 120;
        return delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    }
    int32_t GetWheelSteps() const noexcept { return GetWheelSteps(wheelDelta); }
};
