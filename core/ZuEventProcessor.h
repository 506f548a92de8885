#pragma once

#include "core/ZuEventTarget.h"
#include "core/ZuList.h"
#include "core/ZuObject.h"

#include <cstring>

// For first-in first-out queues over a ZuList whose entries before head are taken (and
// disposed of by the taker): taking moves nothing, and the taken part is dropped once it is
// the whole list or half of it, so that draining stays linear. Entries move as raw bytes.
template <typename L>
void ZuDropTakenEntries(L& list, int32_t& head) {
    const int32_t count = list.Count();
    if (head < count && (head < 32 || head * 2 < count)) return;
    const int32_t taken = head;
    head = 0;
    std::memmove(static_cast<void*>(list.Data()), static_cast<const void*>(list.Data() + taken),
                 sizeof(*list.Data()) * static_cast<size_t>(count - taken));
    list.SetCount(count - taken, true);
}

// The first-in first-out queue of posted events: one entry per posted record. The GUI
// thread drains it; handlers run without the module-wide lock, so they may post, connect,
// disconnect and drain it again.
class ZuEventProcessor : public ZuObject {
public:
    ZuEventProcessor() = default;
    ZuEventProcessor(const ZuEventProcessor&) = delete;
    ZuEventProcessor& operator=(const ZuEventProcessor&) = delete;
    ~ZuEventProcessor() override;

    // Both under the module-wide lock.
    void Post(ZuEventBase* event);
    // Removes every entry of the event.
    void Remove(ZuEventBase* event);
    // Runs queued events until the queue is empty. An exception from a handler leaves the
    // remaining entries queued for the next call.
    void Process();
    // Called after a worker thread has posted; runs the wake hook, if one is set.
    virtual void WakeUp();
    // The GUI object sets its loop's wake here, so that a worker's post reaches a loop asleep
    // on its window system (null: none).
    static void SetWakeHook(void (*hook)()) noexcept;

    int32_t QueuedCount() const;

    // The process's one processor; never destroyed, so that events in static objects can
    // still remove their entries at exit.
    static ZuEventProcessor& Global();

private:
    // Entries before head_ are taken (see ZuDropTakenEntries).
    ZuList<ZuEventBase*, 2> queue_;
    int32_t head_ = 0;
};
