#pragma once
// The data side of the graph editors, bar meters, axis renderers and control invalidators
// the dynamics effect keeps for its editor. The window system is not there yet: these hold
// what the effect writes and reads, and paint nothing; the GUI brings the controls.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "graphs/ZuGraph.h"

#include <cstdint>

class ZuSynchronizer;

// The value ranges of a bar meter; each value marks itself changed when written.
class ZuBarMeter {
public:
    struct BoundValue {
        double value = 0;
        bool changed = false;
        // Writes and marks only a different value.
        void Set(double v) noexcept {
            if (v == value) return;
            value = v;
            changed = true;
        }
    };
    struct RangeColor {
        int32_t color = 1;
        BoundValue value;
    };
    struct Range2Colors {
        int32_t colors[2] = {1, 5};
        double split = 0.5;
        BoundValue values[2];
    };
    struct Range3Colors {
        int32_t colors[3] = {1, 5, 3};
        uint32_t ownColor = 0;
        double splits[2] = {1.0 / 3.0, 2.0 / 3.0};
        BoundValue values[2];
    };

    bool visible = true;
    ZuString label;
};

// The decibel labels of a volume axis.
class ZuAxisRendererVolumedB {
public:
    ZuStringList labels;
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
