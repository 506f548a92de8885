#pragma once
// The "Advanced settings" window of a signal generator: the custom sample and its depth, the
// shape operations, harmonics 2 to 8 and the two transformation envelopes with their switches.
// It edits the generator in place; the owner recomputes it on every change event.

#include "core/ZuEventParams.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"

class ZuCaptionButton;
class ZuEnvelopeEditorControl;
class ZuPanel;
class ZuSignalGenerator;

class ZuSignalGeneratorEditorAdvanced : public ZuWindow {
public:
    // generator must not be null; it is never deleted here.
    explicit ZuSignalGeneratorEditorAdvanced(ZuSignalGenerator* generator);
    ~ZuSignalGeneratorEditorAdvanced() override;

    // Asks for an audio file and makes it the generator's custom sample; errors are shown
    // and leave the previous sample.
    void LoadSample();
    // The transformation controls' contents follow the generator's two switches.
    void UpdateTransformStates();

    ZuDialogButtons buttons;
    ZuSignalGenerator* generator;
    ZuEnvelopeEditorControl* transform = nullptr;
    ZuEnvelopeEditorControl* amplitudeTransform = nullptr;
    ZuPanel* customSample = nullptr;
    ZuCaptionButton* loadButton = nullptr;
    ZuCaptionButton* transformSwitch = nullptr;
    ZuCaptionButton* amplitudeSwitch = nullptr;

private:
    void OnLoadSample(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnSwitch(ZuOnItemParams<ZuCaptionButton*>* params);
    void OnChildChange(ZuOnNotifyParams* params);
};
