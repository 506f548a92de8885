#pragma once
// The effect adapter's layer of the plug-in state document: the adapter's own keys, then the
// effect's attributes and the standard children, all read or written by one routine per layer
// (the context's storing flag picks the direction). Loading runs under the editor lock; an
// effect that builds its loaded state aside hands it to the audio thread whole between two
// blocks, any other load takes the processing lock with the blocks suspended and settled, so no
// block sees half-loaded settings or waits for the lock. Saving runs under the editor lock; the effect copies what the
// audio thread rewrites under the processing lock and writes the document after it.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include <cstdint>

class ZuAudioEffectPluginStateAdapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    // The version a document without "Version" stands for.
    static constexpr int32_t kLegacyStateVersion = 328448;
    // "MaxLFOBlockSize" is written only when it differs from this.
    static constexpr int32_t kStoredMaxLFOBlockSize = 256;

    ~ZuAudioEffectPluginStateAdapter() override;

    void Store(const ZuStoreContext& context) override;

    // The effect's attributes, then the standard children; loading initialises processing.
    void StoreSettings(const ZuStoreContext& context) override;
    // Controllers, multi-parameters, active presets, current preset index.
    void StoreStandardSettings(const ZuStoreContext& context);
    void StoreActivePresets(const ZuStoreContext& context);
    void StoreCurrentPresetIndex(const ZuStoreContext& context);
    // Editor layout and active presets are refreshed once a load is through.
    virtual void ActualiseAfterLoading();
    virtual void ActualiseActivePresetsAfterLoading() {}

    // -- Random settings: each runs suspended, under the editor then the processing lock, and
    // initialises processing again.
    // Every automation parameter moves by amount (1 = anywhere).
    virtual void GenerateRandomSettings(double amount);
    // Settings drawn from the presets; the number changed, 0 when nothing changed.
    virtual int32_t GenerateRandomSettingsSmart();
    // The preset manager's generator; without presets there is nothing to draw from.
    virtual int32_t GenerateRandomSettingsFromPresets() { return GetPresetManager().GenerateRandomSettingsFromPresets(); }
    // Each named multi-parameter gets a random value and drives its targets.
    virtual void GenerateRandomSettingsForMultiParameters(double amount);

    bool IsActivePresetEdit() const noexcept { return activePresetEdit_; }
    void SetActivePresetEdit(bool on) noexcept { activePresetEdit_ = on; }
    int32_t GetCurrentActivePreset() const noexcept { return currentActivePreset_; }
    void SetCurrentActivePreset(int32_t index) noexcept { currentActivePreset_ = index; }

    bool& ActivePresetEditFlag() noexcept override { return activePresetEdit_; }
    int32_t& CurrentActivePresetIndex() noexcept override { return currentActivePreset_; }

    // Channel mode of a stored name, ASCII case ignored; 0 for an unknown name.
    static int32_t ChannelModeFromName(const ZuString& name);

private:
    // The adapter's keys a document gives, read aside.
    struct LoadedKeys {
        int32_t version = 0;
        int32_t channelMode = 0;
        bool controllers = false;
        bool noteControllers = false;
        PresetTrigger trigger;
        bool bypass = false;
        int32_t lfoBlock = 0;
    };
    class LoadedChange;
    // A load whose effect builds its state aside (code 16) and that keeps the frame's set-up
    // (the channel mode, the latency) goes live by one exchange at a block edge: no block is
    // silenced or waits. False, nothing changed, when it cannot go that road.
    bool LoadBuiltAside(const ZuStoreContext& context);
    // Suspend, both locks, body; then re-initialise unless the body answers false.
    template <typename Body>
    void RunChangeBlock(const char* place, Body&& body);
    void StoreAdapterKeys(const ZuStoreContext& context);

    bool activePresetEdit_ = false;
    int32_t currentActivePreset_ = 0;
};
