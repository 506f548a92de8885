#include "graphs/ZuEnvelopeGraph.h"

#include "core/ZuEventProcessor.h"
#include "io/xml/ZuXMLItem.h"

ZuEnvelopeGraph::ZuEnvelopeGraph() {
    flags = DefaultFlags;
    CreateOwnEnvelope();
}

ZuEnvelopeGraph::~ZuEnvelopeGraph() {
    if (OwnsEnvelope()) delete envelope_;
}

void ZuEnvelopeGraph::CreateOwnEnvelope() {
    SetEnvelope(new ZuEnvelope(), true);
}

void ZuEnvelopeGraph::SetEnvelope(ZuEnvelope* envelope, bool owned) {
    if (envelope != envelope_ && OwnsEnvelope()) delete envelope_;
    envelope_ = envelope;
    flags = owned ? flags | FlagOwnsEnvelope : flags & ~static_cast<uint32_t>(FlagOwnsEnvelope);
}

void ZuEnvelopeGraph::NotifyChanged(bool changed) {
    if (flags & FlagNotifyAtOnce) {
        ZuEventProcessor* processor = &ZuEventProcessor::Global();
        changeEvent.Post(processor, static_cast<ZuObject*>(this));
        secondChangeEvent.Post(processor, static_cast<ZuObject*>(this));
        return;
    }
    if (changed) flags |= FlagChangePending;
    else flags &= ~static_cast<uint32_t>(FlagChangePending);
}

bool ZuEnvelopeGraph::Save(ZuXMLItem& item) {
    if (!envelope_) return true;
    ZuStorageContext context;
    context.storing = true;
    context.item = &item;
    envelope_->Store(context);
    return true;
}

void ZuEnvelopeGraph::Load(ZuXMLItem& item) {
    if (!envelope_) return;
    ZuStorageContext context;
    context.storing = false;
    context.item = &item;
    envelope_->Store(context);
}
