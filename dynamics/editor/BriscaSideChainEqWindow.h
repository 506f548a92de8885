#pragma once
// The side-chain equaliser window: one graph editor over the side chain's equaliser and the
// caption switch that turns the equaliser on and off.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "graphs/ZuAxisRenderer.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

#include <cstdint>

class ZuCaptionButton;
class ZuEqualizerEditor;
class ZuGraphEditor;

// Shows the equaliser's graphs in the editor: band points (the view range's graph), the
// auto-listen graph, the response, the areas; log frequency against ±24 dB.
void SetupEditor(ZuEqualizerEditor& side, ZuGraphEditor& editor);

class BriscaAudioEffectPlugin::ZuSideChainEqSettings : public ZuWindow {
public:
    explicit ZuSideChainEqSettings(BriscaAudioEffectPlugin* effect);
    // The equaliser forgets the editor and its graphs leave it, under the equaliser's lock, so
    // a later refresh from the host reaches no control of this window.
    ~ZuSideChainEqSettings() override;

    // The look follows the switch at once; the processor reads the switch on every block, so
    // the host is not told.
    void OnEnableChange(ZuOnItemParams<ZuCaptionButton*>* params);
    // Whether the window shows the switched-on look.
    bool IsSwitchedOn() const noexcept { return switchedOn_; }

    BriscaAudioEffectPlugin* effect;
    ZuDialogButtons dialogButtons;
    ZuGraphEditor* editor = nullptr;
    ZuCaptionButton* enabledButton = nullptr;

private:
    ZuSynchronizer* EqualizerLock() const noexcept;
    ZuEqualizerEditor* side_ = nullptr;
    // The caption button's state; copied into the block's switch under the effect lock.
    bool enabled_ = false;
    bool switchedOn_ = false;
};
