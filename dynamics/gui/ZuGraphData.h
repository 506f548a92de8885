#pragma once
// The data side of the meter bars, axis renderers and the meters' invalidator the dynamics
// effect keeps for its editor: these hold what the effect writes and reads, and paint
// nothing. The level-shape graph editor is reached through ZuGraphEditorLink.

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

// One bar of the product's own meter panel as the effect writes it; the panel's controls come
// with the editor.
struct BriscaMeterBar {
    bool visible = true;
    ZuString label;
};

// Schedules a repaint of the meters' control from any thread; without a control it does
// nothing. Named apart from the toolkit's invalidator, which a plug-in file with an editor
// links beside this.
class BriscaMetersInvalidator {
public:
    void SetControl(void* control) noexcept { control_ = control; }
    void* GetControl() const noexcept { return control_; }
    void Trigger() noexcept {}

private:
    void* control_ = nullptr;
};
