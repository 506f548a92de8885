#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"

class ZuEventBase;
class ZuSynchronizer;

// Every receiver of events. It remembers the events holding at least one of its handlers,
// so that destroying it disconnects it everywhere and no event calls a dead object.
class ZuEventTarget : public ZuObject {
public:
    ZuEventTarget() = default;
    // A copy is connected to nothing; assignment keeps the receiver's own connections.
    ZuEventTarget(const ZuEventTarget&) : ZuObject() {}
    ZuEventTarget& operator=(const ZuEventTarget&) { return *this; }
    ~ZuEventTarget() override;

    // Both under the module-wide lock. AddEvent keeps each event once.
    void AddEvent(ZuEventBase* event);
    void RemoveEvent(ZuEventBase* event);
    // Disconnects from every event and frees the list (what the destructor does).
    void Destroy();

    int32_t ConnectedEventCount() const;

private:
    ZuList<ZuEventBase*, 2> events_;
};

// What every event offers its targets and the event processor.
class ZuEventBase : public ZuEventTarget {
public:
    ZuEventBase() = default;
    ZuEventBase(const ZuEventBase&) = delete;
    ZuEventBase& operator=(const ZuEventBase&) = delete;
    ~ZuEventBase() override;

    // Runs the oldest posted record.
    virtual void Dispatch() = 0;
    // Drops all posted records.
    virtual void CancelPending() = 0;
    // Removes every handler of the target.
    virtual void Disconnect(ZuEventTarget* target) = 0;

protected:
    friend class ZuEventProcessor;
    // Dispatch entered with the module-wide lock already held once by the caller: takes the
    // oldest record, leaves that hold and runs the handlers. The processor uses it so that no
    // other thread can destroy the event between taking its queue entry and its record.
    virtual void DispatchHeld(ZuSynchronizer* held) = 0;
};
