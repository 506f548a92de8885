#pragma once
// Keys a plug-in host caught and hands to the editor as VST key codes (both formats use them).

#include <cstdint>

class ZuControl;

// A VST virtual key as the toolkit's key code (its Windows virtual key); 0 for keys it has none for.
int32_t TranslateVSTVirtualKey(int32_t virtualKey) noexcept;

// Dispatches a key of the host to the control's tree: the character (with Shift applied the way
// a US keyboard does) on a key down, then the key code, kind 13 down and 14 up. True when a
// control used it; false after an exception.
bool ProcessVSTKeyDown(bool down, int32_t virtualKey, int32_t character, ZuControl* control);
