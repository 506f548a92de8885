#pragma once
// The data side of the graph editors, meter bars, axis renderers and control invalidators
// the dynamics effect keeps for its editor. The window system is not there yet: these hold
// what the effect writes and reads, and paint nothing; the GUI brings the controls.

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

// Graph editor: the effect hands it graphs and asks for repaints from any thread.
class ZuGraphEditor {
public:
    virtual ~ZuGraphEditor() = default;
    virtual void SetGraph(ZuGraph*) {}
    virtual void InvalidateAsync() {}
    virtual void SetEditable(bool) {}
    virtual void Relayout() {}
};

// Schedules a repaint of its control from any thread; without a control it does nothing.
class ZuControlInvalidator {
public:
    void SetControl(void* control) noexcept { control_ = control; }
    void* GetControl() const noexcept { return control_; }
    void Trigger() noexcept {}

private:
    void* control_ = nullptr;
};
