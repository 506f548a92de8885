#pragma once
// The advanced detector settings: the detector switches, the attack and release shape modes
// and the editors of the two custom shapes. Every control writes into the effect at once, under
// the effect lock, and tells it the settings changed; the next block prepares.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>

class ZuCheckBox;
class ZuGraphEditor;
class ZuSwitcher;

class BriscaAudioEffectPlugin::ZuAdvancedSettingsWindow : public ZuWindow {
public:
    explicit ZuAdvancedSettingsWindow(BriscaAudioEffectPlugin* effect);
    ~ZuAdvancedSettingsWindow() override;

    // Each shape editor is enabled exactly while its mode is one of the two custom ones.
    void UpdateShapeEditors();
    void OnShapeModeChange(ZuOnNotifyParams* params);

    BriscaAudioEffectPlugin* effect;
    ZuDialogButtons dialogButtons;
    ZuGraphEditor* attackShapeEditor = nullptr;
    ZuGraphEditor* releaseShapeEditor = nullptr;
    ZuEnvelopeGraph attackShapeGraph;
    ZuEnvelopeGraph releaseShapeGraph;
    ZuCheckBox* trueRMSBox = nullptr;
    ZuCheckBox* prefilteringBox = nullptr;
    ZuCheckBox* threePhaseBox = nullptr;
    ZuCheckBox* notLimitBox = nullptr;
    ZuSwitcher* attackModeSwitcher = nullptr;
    ZuSwitcher* releaseModeSwitcher = nullptr;

private:
    // What the controls show; copied into the effect under its lock on each change, as the
    // block road reads the effect's fields meanwhile.
    int8_t trueRMS_ = 0, prefiltering_ = 0, threePhase_ = 0, notLimit_ = 0;
    int32_t attackMode_ = 0, releaseMode_ = 0;
    void Commit();
    void OnSwitchChange(ZuOnNotifyParams* params);
    void OnModeChange(ZuOnNotifyParams* params);
    void OnShapeChange(ZuOnNotifyParams* params);
};
