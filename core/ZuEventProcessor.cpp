#include "core/ZuEventProcessor.h"

#include "core/ZuModuleLock.h"

ZuEventProcessor::~ZuEventProcessor() = default;

void ZuEventProcessor::Post(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    queue_.Append(event);
}

void ZuEventProcessor::Remove(ZuEventBase* event) {
    ZuGlobalLockScope scope;
    for (int32_t i = 0; i < queue_.Count();) {
        if (queue_[i] == event) queue_.RemoveAt(i);
        else ++i;
    }
}

void ZuEventProcessor::Process() {
    for (;;) {
        ZuSynchronizer* lock = ZuGlobalLock::Get();
        lock->Lock(-1);
        if (queue_.IsEmpty()) {
            lock->Unlock();
            return;
        }
        ZuEventBase* event = queue_[0];
        try {
            queue_.RemoveAt(0);
        } catch (...) {
            lock->Unlock();
            throw;
        }
        // Leaves the lock once it has the record.
        event->DispatchHeld(lock);
    }
}

void ZuEventProcessor::WakeUp() {}

int32_t ZuEventProcessor::QueuedCount() const {
    ZuGlobalLockScope scope;
    return queue_.Count();
}

ZuEventProcessor& ZuEventProcessor::Global() {
    static ZuEventProcessor* processor = new ZuEventProcessor;
    return *processor;
}
