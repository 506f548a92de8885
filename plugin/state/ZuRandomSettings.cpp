/*
 * Randomises the plug-in's settings in three ways, each run through RunChangeBlock, which silences
 * the blocks, takes both locks and prepares processing again afterwards.
 */
#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "plugin/ZuPlugin.h"

template <typename Body>
void ZuAudioEffectPluginStateAdapter::RunChangeBlock(const char* place, Body&& body) {
    // Blocks output silence meanwhile instead of waiting on the locks.
    SuspendAndSettle();
    // Declared outside the guarded body, so processing resumes after both locks are released, and
    // also when an exception leaves this function.
    struct Resumer {
        ZuAudioPlugin& plugin;
        ~Resumer() { plugin.Resume(); }
    } resumer{*this};
    ZuGuardedVoid(place, [&] {
        ZuScopedLock editor(GetEditorLock());
        ZuScopedLock processing(GetProcessingLock());
        // A body that changed nothing returns false, which spares the re-initialisation.
        if (!body()) return;
        InitProcessing();
        SetInterpolationReseed();
    });
}

void ZuAudioEffectPluginStateAdapter::GenerateRandomSettings(double amount) {
    RunChangeBlock("ZuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&] {
        // Each adapter draws its own values.
        for (int32_t i = 0; i < GetAdapterCount(); ++i) GetAdapter(i)->Randomize(amount);
        return true;
    });
}

int32_t ZuAudioEffectPluginStateAdapter::GenerateRandomSettingsSmart() {
    int32_t changed = 0;
    RunChangeBlock("ZuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart", [&] {
        changed = GenerateRandomSettingsFromPresets();
        if (changed <= 0) return false;
        if (effect_) effect_->RandomizeGeneratorsFromPresets();
        return true;
    });
    // Zero or a negative result from the presets is reported as 0, as is a body that failed before
    // setting the count.
    return changed > 0 ? changed : 0;
}

void ZuAudioEffectPluginStateAdapter::GenerateRandomSettingsForMultiParameters(double amount) {
    RunChangeBlock("ZuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters", [&] {
        if (ZuMultiParameterSet* set = GetMultiParameterSet()) set->Randomize(amount);
        return true;
    });
}
