#pragma once
// The handlers behind the editor's few settings controls: the upsampling switcher, the style
// chooser and the surround box of the settings window.

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"

#include <cstdint>

class ZuControl;
class ZuQuillstoneAudioEffectPlugin;
class ZuAudioEffectPluginToAudioPluginAdapter;

// The module data folder's style file.
extern const char* const ZuStyleConfigurationFile;

class ZuSpecialEventTarget : public ZuEventTarget {
public:
    explicit ZuSpecialEventTarget(ZuQuillstoneAudioEffectPlugin* plugin) noexcept : plugin_(plugin) {}

    // The editor window and its controls, set by whoever assembles the editor (none: null).
    void SetEditor(ZuControl* editor) noexcept { editor_ = editor; }
    void SetUpsamplingSwitcher(ZuControl* switcher) noexcept { upsamplingSwitcher_ = switcher; }
    // The editor's channel-mode button refresh (the editor's menus).
    void SetChannelModeButtonUpdate(void (*update)(void*), void* context) noexcept {
        updateModeButton_ = update;
        modeContext_ = context;
    }

    void OnUpsamplingChange(ZuOnNotifyParams* params);
    // The upsampling value to the plug-in (a re-initialisation only when it changed), then the
    // switcher and the channel-mode button.
    void UpdateUpsamplingFactor();
    // The default style's configuration window, then "Style.cfg" and the host's editor size.
    void OnEditStyle(ZuOnNotifyParams* params);

    // The size the host is asked for: collapsed where the editor is collapsed and has one.
    static void EditorSize(const ZuControl& editor, int32_t& width, int32_t& height) noexcept;

private:
    ZuQuillstoneAudioEffectPlugin* plugin_;
    ZuControl* editor_ = nullptr;
    ZuControl* upsamplingSwitcher_ = nullptr;
    void (*updateModeButton_)(void*) = nullptr;
    void* modeContext_ = nullptr;
};

// The settings window's "Surround" box changed: the key is written, and the restart message
// shows whether or not the value moved (the running plug-in keeps its layout).
void ZuOnSurroundChange(bool surround, ZuControl* owner);
