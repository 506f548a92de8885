#pragma once
// The effect's own panels in the plug-in editor: caption buttons on four of the parameter
// panel's groups, the level-shape graph editor "shapeeditor" with its custom-shape button, and
// under the graph the meters block (gain reduction and output per channel, a dB axis).

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "graphs/gui/ZuBarMeter.h"
#include "graphs/gui/ZuGraphEditor.h"

#include <cstdint>

class ZuCaptionButton;
class ZuControl;

// One of the meters block's bars: the effect's refresh hands it labels and visibility.
class BriscaPanelMeter : public ZuBarMeter, public BriscaMeterBar {
public:
    BriscaPanelMeter(ZuControl* parent, const ZuString& name, BriscaAudioEffectPlugin& effect);
    void ShowBar(bool on) override;
    void SetLabelText(const ZuString& text) override;

private:
    void OnMeterClick(ZuOnNotifyParams* params);
    BriscaAudioEffectPlugin& effect_;
};

// The meters block's contents in meters (help, the dB axis row at the bottom, per channel an
// output and a gain-reduction bar, the channels past the effect's count hidden), bound to the
// effect under its lock; the bars land in outputs and gainReductions (MeterChannels() each).
void BriscaBuildMeters(BriscaAudioEffectPlugin& effect, ZuControl* meters, BriscaPanelMeter** outputs,
                       BriscaPanelMeter** gainReductions);
// Before the bars go: the effect forgets them and the meters control (if they are still its).
void BriscaUnbindMeters(BriscaAudioEffectPlugin& effect, ZuControl* meters, BriscaPanelMeter* const* outputs);

// "shapeeditor": the graph editor that also handles the effect's caption buttons. It goes
// with the editor's control tree; before its meters go it takes itself out of the effect.
class BriscaShapeGraphEditor : public ZuGraphEditor {
public:
    BriscaShapeGraphEditor(ZuControl* parent, BriscaAudioEffectPlugin& effect);
    ~BriscaShapeGraphEditor() override;

    BriscaAudioEffectPlugin& Effect() const noexcept { return effect_; }
    ZuControl* meters = nullptr;
    BriscaPanelMeter* outputMeters[8] = {};
    BriscaPanelMeter* gainReductionMeters[8] = {};

    void OnAdvancedSettings(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnSideChainEq(ZuOnItemParams<ZuCaptionButton*>* params);
    // "Expander" and "customshape": the byte is switched already; the host hears of it and
    // the next block prepares.
    void OnSettingsButton(ZuOnItemParams<ZuCaptionButton*>* params);

private:
    BriscaAudioEffectPlugin& effect_;
};

// The effect's contents in the editor's two parameter-panel containers {user, right}.
void BriscaCreateEditorContents(BriscaAudioEffectPlugin& effect, void* parts);
// The caption buttons and the shape editor in container; returns the shape editor.
BriscaShapeGraphEditor* CreateShapePanel(BriscaAudioEffectPlugin& effect, ZuControl* container);

// Makes every dynamics effect build its panels when its editor opens (once per process; the
// plug-in files call it beside ZuInstallPluginEditor).
void BriscaInstallEditorPanels();
// The edition's own contents maker, or null for the full product's.
BriscaAudioEffectPlugin::EditorContentsMaker BriscaProductEditorContents() noexcept;
