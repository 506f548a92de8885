#pragma once
// A modal window in which the user draws up to 32 step values as bars and picks how many
// steps are used. It edits its caller's steps and count in place, so the owner follows every
// change, and Cancel puts both back as they were when the window was built.

#include "core/ZuEventParams.h"
#include "graphs/gui/ZuBarGraph.h"
#include "gui/widgets/buttons/ZuDialogButtons.h"
#include "gui/windows/ZuWindow.h"
#include "presets/ZuPresetBase.h"
#include "presets/ZuPresetManager.h"

#include <cstdint>

class ZuGraphEditor;
class ZuTracker;
class ZuXMLItem;

class ZuStepSequencerEditor : public ZuWindow, public ZuPresetBase {
public:
    // count must not be null; steps points to 32 values. A count outside 2 ... 32 is clamped
    // in the target before the backup is taken.
    ZuStepSequencerEditor(const ZuString& name, const ZuString& title, int32_t* count, float* steps);
    ~ZuStepSequencerEditor() override;

    // Preset hooks: "Count" and "Item0" ... "Item31". Load clamps the count to 2 ... 32.
    // A new preset's name is asked first (false when cancelled); a replaced one keeps it.
    bool SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) override;
    bool LoadPreset(ZuXMLItem* preset, void* control) override;
    // The preset's name, as the manager shows presets without a picture.
    bool CreatePresetPreview(ZuXMLItem* preset, ZuContent& content, ZuControl* presetWindow) override;

    // What Cancel does: the backed-up values and count go back into the targets.
    void Restore();

    ZuStepSequencerBarGraph bars;
    ZuDialogButtons buttons;
    ZuGraphEditor* graph = nullptr;
    ZuTracker* countTracker = nullptr;
    // "StepSequence": its Random, Presets, previous and next buttons sit in the caption.
    ZuPresetManagerT<ZuStepSequencerEditor> presets;

private:
    void OnBarsChange(ZuOnNotifyParams* params);
    void OnCountChange(ZuOnNotifyParams* params);
    void OnCancel(ZuOnClickParams* params);

    float backupValues_[32] = {};
    int32_t backupCount_ = 0;
};
