#include "editor/ZuVSTKeys.h"

#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/control/ZuSystemEvent.h"

namespace {

constexpr uint8_t kShift = 0x40;

int32_t Shifted(int32_t c) noexcept {
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    static const char row[] = ")!@#$%^&*(";
    if (c >= '0' && c <= '9') return row[c - '0'];
    return c;
}

} // namespace

int32_t TranslateVSTVirtualKey(int32_t virtualKey) noexcept {
    switch (virtualKey) {
    case 1: return 8;
    case 2: return 9;
    case 4:
    case 19: return 13;
    case 6: return 27;
    case 7: return 32;
    case 8:
    case 16: return 34;
    case 9: return 35;
    case 10: return 36;
    case 11: return 37;
    case 12: return 38;
    case 13: return 39;
    case 14: return 40;
    case 15: return 33;
    case 18: return 42;
    case 21: return 45;
    case 22: return 46;
    case 23: return 47;
    default: return 0;
    }
}

bool ProcessVSTKeyDown(bool down, int32_t virtualKey, int32_t character, ZuControl* control) {
    return ZuGuarded("ProcessVSTKeyDown", false, [&] {
        if (!control) return false;
        const uint8_t modifiers = ZuControl::GetInputState();
        const ZuPoint at = control->GetCursorPos();
        int32_t key = character == 0 ? TranslateVSTVirtualKey(virtualKey) : virtualKey;
        if (key == 32) character = 32;
        bool used = false;
        auto dispatch = [&](int32_t kind, int32_t code) {
            ZuSystemEvent event;
            event.kind = kind;
            event.modifiers = modifiers;
            event.x = at.x;
            event.y = at.y;
            event.code = code;
            if (control->DispatchEventExternal(event) != 0) used = true;
        };
        if (character != 0) {
            if (modifiers & kShift) character = Shifted(character);
            if (down) dispatch(ZuSystemEvent::Character, static_cast<char16_t>(character));
            if (character >= 'a' && character <= 'z')
                key = character - 'a' + 'A';
            else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
                key = character;
            else
                return used;
        }
        if (key != 0) dispatch(down ? ZuSystemEvent::KeyPressed : ZuSystemEvent::KeyReleased, key);
        return used;
    });
}
