#pragma once
// The data side of the graph editors, bar meters, axis renderers and control invalidators
// the dynamics effect keeps for its editor. The window system is not there yet: these hold
// what the effect writes and reads, and paint nothing; the GUI brings the controls.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"
#include "dsp/envelope/ZuEnvelope.h"

#include <cstdint>

class ZuSynchronizer;

// A graph shown by a graph editor.
class ZuGraph : public ZuEventTarget {
public:
    enum Flags : uint32_t { Editable = 0x01, Visible = 0x02, OverlayPainter = 0x04, SecondPass = 0x08 };

    ZuGraph() = default;
    ~ZuGraph() override = default;
    ZuGraph(const ZuGraph&) = delete;
    ZuGraph& operator=(const ZuGraph&) = delete;

    uint32_t flags = Visible;
    uint32_t ownColor = 0; // B, G, R, A from the low byte; alpha 0 takes the style colour
    int32_t styleColor = 1;
    double opacity = 1.0;
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
};

// A graph over an envelope the user edits; edits fire the change event under the lock.
class ZuEnvelopeGraph : public ZuGraph {
public:
    // The text shown for a point: (result, graph, point index).
    using PointInfoFunction = ZuString (*)(ZuString& result, ZuEnvelopeGraph& graph, int32_t index);

    ZuEnvelopeGraph() { flags |= Editable; }
    ~ZuEnvelopeGraph() override {
        if (owned_) delete envelope_;
    }

    // The graph shows envelope; with owned it deletes it.
    void SetEnvelope(ZuEnvelope* envelope, bool owned) {
        if (owned_ && envelope_ != envelope) delete envelope_;
        envelope_ = envelope;
        owned_ = owned;
    }
    ZuEnvelope* GetEnvelope() const noexcept { return envelope_; }

    PointInfoFunction pointInfo = nullptr;
    ZuSynchronizer* lock = nullptr;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> changeEvent;

private:
    ZuEnvelope* envelope_ = nullptr;
    bool owned_ = false;
};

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
