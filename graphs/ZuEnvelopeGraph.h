#pragma once
// The graph of one envelope: which envelope it shows (owned or not), the lock that guards
// its points, and the two change events. Painting, mouse editing, the context window and the
// presets come with the GUI toolkit; this is the part effects and automation adapters use.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "graphs/ZuGraph.h"

#include <cstdint>

class ZuXMLItem;

class ZuEnvelopeGraph : public ZuGraph {
public:
    enum : uint32_t {
        FlagDragging = 0x010,
        FlagFill = 0x020,
        FlagChangePending = 0x080,
        FlagNotifyAtOnce = 0x400,
        FlagOwnsEnvelope = 0x800,
        DefaultFlags = 0x0F63,
    };

    using ChangeEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;
    // The text shown for a point: (result, graph, point index).
    using PointInfoFunction = ZuString (*)(ZuString& result, ZuEnvelopeGraph& graph, int32_t index);

    // Starts with an empty envelope of its own.
    ZuEnvelopeGraph();
    ZuEnvelopeGraph(const ZuEnvelopeGraph&) = delete;
    ZuEnvelopeGraph& operator=(const ZuEnvelopeGraph&) = delete;
    ~ZuEnvelopeGraph() override;

    // A new empty envelope of its own: no points, both ranges 0..1.
    void CreateOwnEnvelope();
    // Shows the envelope; the graph deletes it later only when owned. Nothing is notified.
    void SetEnvelope(ZuEnvelope* envelope, bool owned);
    ZuEnvelope* GetEnvelope() const noexcept { return envelope_; }
    bool OwnsEnvelope() const noexcept { return (flags & FlagOwnsEnvelope) != 0; }

    // With notify at once, posts both change events to the global processor (data: the
    // graph); otherwise only remembers whether something changed.
    void NotifyChanged(bool changed);

    // The envelope into the element, or back from it.
    bool Save(ZuXMLItem& item) override;
    void Load(ZuXMLItem& item) override;

    // Guards the envelope's points; none locks nothing.
    ZuSynchronizer* lock = nullptr;
    int32_t minimumPointCount = 0;
    int32_t maximumPointCount = 0x7FFFFFFF;
    // The text shown while a point is dragged; none takes the editor's.
    PointInfoFunction pointInfo = nullptr;
    // Fired when the user edits the graph; automation adapters connect to it.
    ChangeEvent changeEvent;
    // The second event: automation adapters send it after they changed points.
    ChangeEvent secondChangeEvent;

private:
    ZuEnvelope* envelope_ = nullptr;
};
