/*
 * Lets a VST 2.4 host size, show, drive and close the plug-in's own editor, and passes on the keys
 * the host caught. Each editor call fetches the plug-in from the adapter afresh and runs inside a
 * guard. getRect and open both create the editor on demand, so a host may call them in either
 * order; close only detaches it, and an editor that still exists is used again by the next open.
 * Keys go through one translation that turns a VST key into the character and key-code events the
 * editor takes.
 */
#include "formats/vst2/ZuVst2Editor.h"

#include "core/ZuException.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>

namespace Vst2 {

namespace {

constexpr uint8_t kShift = 0x40;
constexpr uint8_t kAlt = 0x20;
constexpr uint8_t kCtrl = 0x10;

// The first argument of DispatchEditorKey: it tells whether the second one is a key code or a
// character.
constexpr int32_t kKeyPressed = 13;
constexpr int32_t kKeyReleased = 14;
constexpr int32_t kCharacter = 15;

// A size of 4 pixels or less is none; the rest fits the record's 16 bits.
VstInt16 Extent(int32_t size) noexcept { return size <= 4 ? 0 : static_cast<VstInt16>(std::min(size, 32767)); }

// The symbols a US keyboard's Shift gives the digits 0 to 9.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

}  // namespace

bool ZuAudioPluginVSTAdapter::ZuEditor::EnsureEditor(ZuAudioPlugin& plugin) {
    if (!plugin.GetEditor()) {
        // A host that asks for the editor shows it: the GUI object it makes uses the desktop.
        ZuAudioPlugin::RequestDesktopWindows(true);
        if (plugin.CreateEditor()) plugin.PrepareEditorSize();
    }
    return plugin.GetEditor() != nullptr;
}

bool ZuAudioPluginVSTAdapter::ZuEditor::getRect(ERect** rect) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ZuEditor::getRect", false, [&] {
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin || !EnsureEditor(*plugin)) return false;
        int32_t width = 0, height = 0;
        if (!plugin->GetEditorSize(width, height)) return false;
        // The host reads the rectangle through the pointer after this call returns, so it lives in
        // the object and not on the stack. An editor of 800 by 600 gives right 800 and bottom 600.
        rect_.top = 0;
        rect_.left = 0;
        rect_.right = Extent(width);
        rect_.bottom = Extent(height);
        *rect = &rect_;
        return true;
    });
}

bool ZuAudioPluginVSTAdapter::ZuEditor::open(void* parent) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ZuEditor::open", false, [&] {
        // Stored before the checks, so it stays set after a failed open until close clears it.
        systemWindow = parent;
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin) return false;
        EnsureEditor(*plugin);
        if (!plugin->GetEditor()) return false;
        return plugin->AttachEditor(reinterpret_cast<uintptr_t>(parent));
    });
}

void ZuAudioPluginVSTAdapter::ZuEditor::close() {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::ZuEditor::close", [&] {
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        if (plugin && plugin->GetEditor()) plugin->DetachEditor();
        systemWindow = nullptr;
    });
}

void ZuAudioPluginVSTAdapter::ZuEditor::idle() {
    ZuGuardedVoid("ZuAudioPluginVSTAdapter::ZuEditor::idle", [&] {
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        if (!plugin) return;
        // ProcessUpdate needs an editor; the pump and OnIdle run without one as well, as long as
        // there is a plug-in.
        if (plugin->GetEditor()) plugin->ProcessUpdate();
        // Our connection, the timers and the events posted to the GUI thread.
        plugin->PumpEditor();
        OnIdle();
    });
}

bool ZuAudioPluginVSTAdapter::ZuEditor::onKeyDown(VstKeyCode& key) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ZuEditor::onKeyDown", false, [&] {
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        return plugin && plugin->GetEditor() &&
               ProcessVSTKeyDown(*plugin, true, key.virt, key.character, ZuVSTModifierState(key.modifier));
    });
}

bool ZuAudioPluginVSTAdapter::ZuEditor::onKeyUp(VstKeyCode& key) {
    return ZuGuarded("ZuAudioPluginVSTAdapter::ZuEditor::onKeyUp", false, [&] {
        ZuAudioPlugin* plugin = adapter_->GetPlugin();
        return plugin && plugin->GetEditor() &&
               ProcessVSTKeyDown(*plugin, false, key.virt, key.character, ZuVSTModifierState(key.modifier));
    });
}

uint8_t ZuVSTModifierState(unsigned char modifiers) noexcept {
    uint8_t state = 0;
    if (modifiers & MODIFIER_SHIFT) state |= kShift;
    if (modifiers & MODIFIER_ALTERNATE) state |= kAlt;
    // Command and Control both count as Ctrl: Shift with Command gives 0x40 | 0x10 = 0x50.
    if (modifiers & (MODIFIER_COMMAND | MODIFIER_CONTROL)) state |= kCtrl;
    return state;
}

// Several keys share a code: 4 and 19 both give 13, 8 and 16 both give 34. ProcessVSTKeyDown takes
// a 0 as no key-code event to send.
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

bool ProcessVSTKeyDown(ZuAudioPlugin& plugin, bool down, int32_t virtualKey, int32_t character,
                       uint8_t hostModifiers) {
    return ZuGuarded("ProcessVSTKeyDown", false, [&] {
        // Our connection sees no key the host caught: the host's modifiers count as well.
        const uint8_t state = static_cast<uint8_t>(plugin.GetEditorInputState() | hostModifiers);
        // Without a character the table decides: virtual key 11 becomes 37 and only a key-code
        // event follows. With a character, the key is derived again from that character below.
        int32_t key = character == 0 ? TranslateVSTVirtualKey(virtualKey) : virtualKey;
        // Space counts as a character however it arrives: virtual key 7 becomes key 32 and then
        // character 32, so it gives a character event on key down and no key-code event.
        if (key == 32) character = 32;
        bool used = false;
        if (character != 0) {
            if (state & kShift) {
                if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
                else if (character >= '0' && character <= '9') character = kShiftedDigits[character - '0'];
            }
            if (down) used = plugin.DispatchEditorKey(kCharacter, character & 0xFFFF, state) || used;
            // Letters use the capital as key code: an unshifted a goes out as character 97 and
            // then key code 65.
            if (character >= 'a' && character <= 'z')
                key = character - ('a' - 'A');
            else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
                key = character;
            else
                return used;
        }
        if (key != 0) used = plugin.DispatchEditorKey(down ? kKeyPressed : kKeyReleased, key, state) || used;
        return used;
    });
}

}  // namespace Vst2
