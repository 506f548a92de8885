/*
 * Keeps the list of events connected to a target, so that a dying target can disconnect from each
 * of them.
 */
#include "core/ZuEventTarget.h"

#include "core/ZuModuleLock.h"

ZuEventTarget::~ZuEventTarget() { Destroy(); }

void ZuEventTarget::AddEvent(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    // One entry serves several handlers, because the event's Disconnect drops all of this target's
    // handlers together.
    if (events_.Find(event) < 0) events_.Append(event);
}

void ZuEventTarget::RemoveEvent(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    const int32_t i = events_.Find(event);
    if (i >= 0) events_.RemoveAt(i);
}

void ZuEventTarget::Destroy() {
    ZuGlobalLockScope scope;
    while (!events_.IsEmpty()) {
        ZuEventBase* event = events_[0];
        // ZuEvent's Disconnect calls back into RemoveEvent, which shortens events_, hence the loop
        // rereads the first entry instead of iterating.
        event->Disconnect(this);
        // Disconnect removes the entry; never loop on one that stayed.
        if (!events_.IsEmpty() && events_[0] == event) events_.RemoveAt(0);
    }
    events_.RemoveAll();
}

int32_t ZuEventTarget::ConnectedEventCount() const {
    ZuGlobalLockScope scope;
    return events_.Count();
}

ZuEventBase::~ZuEventBase() = default;
