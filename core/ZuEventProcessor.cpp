/*
 * Queues events in posting order and runs them, with queue_ and head_ guarded by the module-wide
 * lock. Process takes one entry at a time and hands the held lock to the event's DispatchHeld, so
 * events posted by a handler are picked up by the same loop.
 */
#include "core/ZuEventProcessor.h"

#include "core/ZuModuleLock.h"

#include <atomic>

namespace {
std::atomic<void (*)()> gWakeHook{nullptr};
}

ZuEventProcessor::~ZuEventProcessor() = default;

void ZuEventProcessor::Post(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    queue_.Append(event);
}

void ZuEventProcessor::Remove(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    int32_t kept = 0;
    for (int32_t i = head_; i < queue_.Count(); ++i)
        if (queue_[i] != event) queue_[kept++] = queue_[i];
    head_ = 0;
    queue_.SetCount(kept, true);
}

void ZuEventProcessor::Process() {
    for (;;) {
        ZuSynchronizer* lock = ZuGlobalLock::Get();
        lock->Lock(-1);
        const int32_t count = queue_.Count();
        if (head_ >= count) {
            lock->Unlock();
            return;
        }
        // Advancing head_ before the handlers run lets a nested Process go on with the next entry.
        ZuEventBase* event = queue_[head_++];
        try {
            ZuDropTakenEntries(queue_, head_);
        } catch (...) {
            // No scope object owns the lock here, so a failure must release it by hand.
            lock->Unlock();
            throw;
        }
        // Leaves the lock once it has the record.
        event->DispatchHeld(lock);
    }
}

void ZuEventProcessor::WakeUp() {
    if (void (*hook)() = gWakeHook.load(std::memory_order_acquire)) hook();
}

void ZuEventProcessor::SetWakeHook(void (*hook)()) noexcept { gWakeHook.store(hook, std::memory_order_release); }

int32_t ZuEventProcessor::QueuedCount() const {
    ZuGlobalLockScope scope;
    return queue_.Count() - head_;
}

ZuEventProcessor& ZuEventProcessor::Global() {
    static ZuEventProcessor* processor = new ZuEventProcessor;
    return *processor;
}
