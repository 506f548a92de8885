#pragma once
// What the dynamics effect keeps of its editor's meters: the bars it hands labels and
// visibility to, and the meters' invalidator. The effect stays headless: the editor side
// (dynamics/editor/) makes the bars real meter controls and gives the invalidator its control.
// The level-shape graph editor is reached through ZuGraphEditorLink.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "graphs/ZuAxisRenderer.h"
#include "graphs/ZuBarMeterRanges.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/ZuGraph.h"

#include <cstdint>

class ZuSynchronizer;

// One bar of the effect's meter panel, as the GUI thread's refresh writes it. The plain bar
// keeps what it was told; the editor's meter control shows it.
class BriscaMeterBar {
public:
    virtual ~BriscaMeterBar() = default;
    virtual void ShowBar(bool on) { visible = on; }
    virtual void SetLabelText(const ZuString& text) { label = text; }

    bool visible = true;
    ZuString label;
};

// The output meter's level bar: from the bottom to the peak (its first value), in the first
// colour up to the RMS (its second value), in the third above the upper split.
class BriscaOutputLevelRange : public ZuBarMeterRanges::Range3Colors {
public:
    void UpdateValues() override {
        start = 0;
        end = startSource.Get();
        const double rms = endSource.Get();
        split1 = rms < end ? rms : end;
    }
};

// Repaints the meters' control; without a control it does nothing. GUI thread only (the
// effect's refresh): the audio thread leaves values in atomics and never repaints.
class BriscaMetersInvalidator {
public:
    using Function = void (*)(void* control);
    void SetControl(void* control, Function invalidate = nullptr) noexcept {
        control_ = control;
        invalidate_ = control ? invalidate : nullptr;
    }
    void* GetControl() const noexcept { return control_; }
    void Trigger() {
        if (control_ && invalidate_) invalidate_(control_);
    }

private:
    void* control_ = nullptr;
    Function invalidate_ = nullptr;
};
