#pragma once

// The VST 2.4 editor of one instance: the plug-in's editor window attached to the window the
// host gives (an X window id), its size, idle time and the keys the host caught. The window,
// its controls and its size rules belong to the plug-in; this object only attaches it.

#include "formats/vst2/ZuVst2Adapter.h"

#include <cstdint>

class ZuAudioPlugin;

namespace Vst2 {

class ZuAudioPluginVSTAdapter::ZuEditor : public AEffEditor {
public:
    explicit ZuEditor(ZuAudioPluginVSTAdapter* adapter) : adapter_(adapter) {}
    ~ZuEditor() override = default;

    // The rectangle is this editor's own: two editors sized on two threads keep theirs.
    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& key) override;
    bool onKeyUp(VstKeyCode& key) override;

    // The own hooks: after every idle, and one more, both empty.
    virtual void OnIdle() {}
    virtual void OnReserved() {}

private:
    // Creates the editor when there is none (and then sizes it); whether one exists.
    bool EnsureEditor(ZuAudioPlugin& plugin);

    ZuAudioPluginVSTAdapter* adapter_;
    ERect rect_{};
};

// The window system's modifier bits (4 Ctrl, 5 Alt, 6 Shift) of a host key's modifiers.
uint8_t ZuVSTModifierState(unsigned char modifiers) noexcept;

// A VST virtual key as the toolkit's key code (the Windows virtual keys); 0 for the others.
int32_t TranslateVSTVirtualKey(int32_t virtualKey) noexcept;

// Hands a key the host caught to the plug-in's editor: a character event (on a key down) and
// a key-code event, with the modifiers of the window system and those the host reported.
// Whether a control used it; false after an exception.
bool ProcessVSTKeyDown(ZuAudioPlugin& plugin, bool down, int32_t virtualKey, int32_t character,
                       uint8_t hostModifiers);

}  // namespace Vst2
