#pragma once
// The maker's window of general plug-in settings: the online exchange, confirmations,
// high-quality upsampling, tablet mode and surround, the exchange button, and the channel-mode
// and automation-protection choices. Every change takes effect at once. The plug-in owns the
// window (ReplaceSettingsWindow): closing it only hides it.

#include "core/ZuEventParams.h"
#include "core/ZuString.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/windows/ZuWindow.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include <cstdint>

class ZuButton;

// The settings the window's exchange parts reach: the exchange service and its run. The editor
// frame's Install sets the preset exchange's run; without one "Exchange now!" reports that it
// is not available.
struct ZuMakerExchange {
    // The service address the plug-in gets while the exchange is on.
    static ZuString ServiceAddress();
    // The plug-in and its preset manager get the address (on) or none (off); the manager's
    // address is the one the preset window's automatic exchange reads.
    static void ApplyAddress(ZuQuillstoneAudioEffectPlugin& plugin, bool on);
    // One exchange over the settings window; the run shows its own progress, result and error
    // boxes there.
    using RunFunction = void (*)(ZuQuillstoneAudioEffectPlugin& plugin, ZuControl* settingsWindow);
    static void SetRun(RunFunction run) noexcept;
    // Raises "The online preset exchange is not available." without a run.
    static void Run(ZuQuillstoneAudioEffectPlugin& plugin, ZuControl* settingsWindow);
};

class ZuQuillstoneAudioEffectPlugin::SettingsWindow : public ZuWindow {
public:
    explicit SettingsWindow(ZuQuillstoneAudioEffectPlugin* plugin);
    ~SettingsWindow() override;

    ZuCheckBox* ConfirmationsBox() const noexcept { return confirmations_; }
    ZuCheckBox* ExchangeBox() const noexcept { return exchange_; }
    // Null without the upsampling feature.
    ZuCheckBox* UpsamplingBox() const noexcept { return upsampling_; }
    ZuCheckBox* SurroundBox() const noexcept { return surround_; }
    ZuCheckBox* TabletBox() const noexcept { return tablet_; }
    ZuButton* ExchangeNowButton() const noexcept { return exchangeNow_; }
    ZuCheckBoxGroup& ChannelGroup() noexcept { return channelGroup_; }
    ZuCheckBoxGroup& ProtectionGroup() noexcept { return protectionGroup_; }

    // The editor's channel-mode display, refreshed after a mode choice.
    void SetChannelModeRefresh(void (*refresh)(void*), void* context) noexcept {
        modeRefresh_ = refresh;
        modeContext_ = context;
    }

    // The handlers (posted change events of the boxes lead here).
    void OnExchange(ZuOnNotifyParams* params);
    void OnOnlinePresetExchangeNow(ZuOnClickParams* params);
    void OnConfirmations(ZuOnNotifyParams* params);
    void OnUpsampling(ZuOnNotifyParams* params);
    void OnTablet(ZuOnNotifyParams* params);
    void OnSurround(ZuOnNotifyParams* params);
    void OnChannelMode(ZuOnNotifyParams* params);
    void OnProtection(ZuOnNotifyParams* params);

private:
    // Without row, the caller places the box in a layout of its own.
    ZuCheckBox* AddBox(ZuControl* panel, const char* name, const ZuString& markup, bool checked, bool row = true);

    ZuQuillstoneAudioEffectPlugin* plugin_;
    ZuCheckBox* confirmations_ = nullptr;
    ZuCheckBox* exchange_ = nullptr;
    ZuCheckBox* upsampling_ = nullptr;
    ZuCheckBox* surround_ = nullptr;
    ZuCheckBox* tablet_ = nullptr;
    ZuButton* exchangeNow_ = nullptr;
    ZuCheckBoxGroup channelGroup_;
    ZuCheckBoxGroup protectionGroup_;
    void (*modeRefresh_)(void*) = nullptr;
    void* modeContext_ = nullptr;
};
