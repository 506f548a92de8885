#pragma once
// The limiter's own panels in the plug-in editor: the "Settings" caption button on the
// "Advanced" group and the meters block (gain reduction and output of two channels over the
// dB axis). No level-shape graph: the meters' control is what marks the editor open.

#include "dynamics/editor/BriscaEditorPanels.h"
#include "gui/widgets/ZuContentControls.h"

class ZuCaptionButton;

// "meters": owns nothing but takes its bars out of the effect before they go.
class BriscaLimiterMeters : public ZuContainer {
public:
    BriscaLimiterMeters(ZuControl* parent, BriscaAudioEffectPlugin& effect);
    ~BriscaLimiterMeters() override;

    BriscaAudioEffectPlugin& Effect() const noexcept { return effect_; }
    BriscaPanelMeter* outputMeters[BriscaAudioEffectPlugin::kMeterChannels] = {};
    BriscaPanelMeter* gainReductionMeters[BriscaAudioEffectPlugin::kMeterChannels] = {};

    // "Settings": the advanced window, modal over the editor.
    void OnAdvancedSettings(ZuOnItemParams<ZuCaptionButton*>* params);

private:
    BriscaAudioEffectPlugin& effect_;
};

// The limiter's contents in the editor's two parameter-panel containers {user, right}: the
// meters block and the "Settings" button.
void BriscaCreateLimiterEditorContents(BriscaAudioEffectPlugin& effect, void* parts);
