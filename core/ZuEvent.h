#pragma once

#include "core/ZuEventParams.h"
#include "core/ZuEventProcessor.h"
#include "core/ZuEventTarget.h"
#include "core/ZuList.h"
#include "core/ZuModuleLock.h"

#include <atomic>
#include <thread>
#include <type_traits>
#include <utility>

[[noreturn]] void ZuEventNothingPending();
void ZuEventYield() noexcept;

// A typed event: a member of its source that receivers connect member functions to. Send
// runs the handlers at once; Post queues the record on the event and the event on a
// processor, whose thread runs the handlers later in posting order.
//
// Handler lists and pending records are guarded by the module-wide lock; Send and the
// handler loop of Dispatch run without it. Handlers are connected and disconnected on the
// thread that sends and dispatches.
template <typename P, typename H>
class ZuEvent : public ZuEventBase {
public:
    static constexpr bool kShortcut = std::is_same_v<H, ZuKeyboardShortcut>;

    ZuEvent() = default;
    ~ZuEvent() override;

    // The same pair may be connected twice and then runs twice.
    template <typename T, typename M>
    void Connect(T* target, void (M::*method)(P*)) {
        ConnectHandler(H::Make(target, method));
    }
    void ConnectHandler(const H& record);
    void Disconnect(ZuEventTarget* target) override;

    // True when at least one handler ran.
    bool Send(P record);
    // Queues a copy of the record, its processor field set; false and nothing queued when
    // the event has no handler (or, for shortcuts, no handler matches).
    bool PostRecord(ZuEventProcessor* processor, P record);
    // Post with the record's fields after the processor.
    template <typename... Fields>
    bool Post(ZuEventProcessor* processor, Fields&&... fields) {
        return PostRecord(processor, P{processor, std::forward<Fields>(fields)...});
    }
    // A click record {processor, sender, x, y}.
    template <typename S>
    bool PostClick(ZuEventProcessor* processor, S* sender, int32_t x, int32_t y) {
        return Post(processor, sender, x, y);
    }
    // A record whose first word is replaced by the processor it is queued with.
    bool PostValues(ZuEventProcessor* processor, P record) {
        record.processor = processor;
        return PostRecord(processor, record);
    }
    // Posts to the record's processor, or sends when it names none.
    bool Raise(const P& record) {
        return record.processor ? PostRecord(record.processor, record) : Send(record);
    }

    void Dispatch() override;
    void CancelPending() override;

    int32_t HandlerCount() const;
    int32_t PendingCount() const;

    // Keyboard-shortcut events: does a key-press (or key-release) handler answer the key?
    bool Matches(int32_t keyCode, uint8_t modifiers) const
        requires kShortcut
    {
        return AnyMatches(keyCode, modifiers, false);
    }
    bool MatchesOnKeyUp(int32_t keyCode, uint8_t modifiers) const
        requires kShortcut
    {
        return AnyMatches(keyCode, modifiers, true);
    }

protected:
    void DispatchHeld(ZuSynchronizer* held) override;

private:
    bool AnyMatches(int32_t keyCode, uint8_t modifiers, bool release) const {
        ZuGlobalLockScope scope;
        return AnyMatchesHeld(keyCode, modifiers, release);
    }
    // Under the module-wide lock.
    bool AnyMatchesHeld(int32_t keyCode, uint8_t modifiers, bool release) const {
        for (const H& h : handlers_)
            if (h.Matches(keyCode, modifiers, release)) return true;
        return false;
    }
    void RunHandlers(P& record);
    P TakeOldest();
    void DropPending() noexcept;

    ZuEventProcessor* processor_ = nullptr;
    ZuList<H, 2> handlers_;
    // Records before pendingHead_ are taken (their slots hold nothing); see TakeOldest.
    ZuList<P, 2> pending_;
    int32_t pendingHead_ = 0;
    // Handler loops of Dispatch in progress, and the thread running them: the destructor
    // on another thread waits for them to end.
    std::atomic<int32_t> dispatching_{0};
    std::thread::id dispatcher_; // written under the module-wide lock
};

template <typename P, typename H>
ZuEvent<P, H>::~ZuEvent() {
    ZuSynchronizer* lock = ZuGlobalLock::Get();
    lock->Lock(-1);
    for (;;) {
        // Again after every wait: a running handler may have posted this event once more.
        if (processor_) processor_->Remove(this);
        if (dispatching_.load(std::memory_order_acquire) == 0 || dispatcher_ == std::this_thread::get_id()) break;
        lock->Unlock();
        ZuEventYield();
        lock->Lock(-1);
    }
    for (const H& h : handlers_) h.Target()->RemoveEvent(this);
    handlers_.RemoveAll();
    DropPending();
    lock->Unlock();
}

template <typename P, typename H>
void ZuEvent<P, H>::ConnectHandler(const H& record) {
    ZuGlobalLockScope scope;
    handlers_.Append(record);
    record.Target()->AddEvent(this);
}

template <typename P, typename H>
void ZuEvent<P, H>::Disconnect(ZuEventTarget* target) {
    ZuGlobalLockScope scope;
    bool removed = false;
    for (int32_t i = 0; i < handlers_.Count();) {
        if (handlers_[i].Target() == target) {
            handlers_.RemoveAt(i);
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) target->RemoveEvent(this);
}

template <typename P, typename H>
void ZuEvent<P, H>::RunHandlers(P& record) {
    // The count is read again before every call: a handler may disconnect others.
    for (int32_t i = 0; i < handlers_.Count(); ++i) {
        const H h = handlers_[i];
        if constexpr (kShortcut) {
            if (!h.Matches(record.keyCode, record.modifiers, record.keyRelease != 0)) continue;
            record.extra1 = h.extra1;
            record.extra2 = h.extra2;
        }
        h.call.Invoke(&record);
    }
}

template <typename P, typename H>
bool ZuEvent<P, H>::Send(P record) {
    if (handlers_.IsEmpty()) return false;
    RunHandlers(record);
    return true;
}

template <typename P, typename H>
bool ZuEvent<P, H>::PostRecord(ZuEventProcessor* processor, P record) {
    ZuGlobalLockScope scope;
    if (!processor || handlers_.IsEmpty()) return false;
    if constexpr (kShortcut) {
        record.modifiers = static_cast<uint8_t>(record.modifiers & ~7u);
        if (!AnyMatchesHeld(record.keyCode, record.modifiers, record.keyRelease != 0)) return false;
    }
    record.processor = processor;
    processor_ = processor;
    pending_.Append(record);
    processor->Post(this);
    return true;
}

template <typename P, typename H>
void ZuEvent<P, H>::Dispatch() {
    ZuSynchronizer* lock = ZuGlobalLock::Get();
    lock->Lock(-1);
    DispatchHeld(lock);
}

template <typename P, typename H>
void ZuEvent<P, H>::DispatchHeld(ZuSynchronizer* held) {
    struct Hold {
        ZuSynchronizer* lock;
        ~Hold() {
            if (lock) lock->Unlock();
        }
    } hold{held};
    P record = TakeOldest();
    if constexpr (kShortcut) record.modifiers = static_cast<uint8_t>(record.modifiers & ~7u);
    dispatching_.fetch_add(1, std::memory_order_relaxed);
    dispatcher_ = std::this_thread::get_id();
    held->Unlock();
    hold.lock = nullptr;

    struct Done {
        std::atomic<int32_t>& count;
        ~Done() { count.fetch_sub(1, std::memory_order_release); }
    } done{dispatching_};
    RunHandlers(record);
}

template <typename P, typename H>
void ZuEvent<P, H>::CancelPending() {
    ZuGlobalLockScope scope;
    if (pendingHead_ >= pending_.Count()) return;
    if (processor_) processor_->Remove(this);
    DropPending();
}

// Called under the module-wide lock; see ZuDropTakenEntries.
template <typename P, typename H>
P ZuEvent<P, H>::TakeOldest() {
    const int32_t count = pending_.Count();
    if (pendingHead_ >= count) ZuEventNothingPending();
    P* slot = pending_.Data() + pendingHead_;
    P record(std::move(*slot));
    slot->~P();
    ++pendingHead_;
    ZuDropTakenEntries(pending_, pendingHead_);
    return record;
}

template <typename P, typename H>
void ZuEvent<P, H>::DropPending() noexcept {
    for (int32_t i = pendingHead_; i < pending_.Count(); ++i) pending_.Data()[i].~P();
    pending_.RemoveAll(true);
    pendingHead_ = 0;
}

template <typename P, typename H>
int32_t ZuEvent<P, H>::HandlerCount() const {
    ZuGlobalLockScope scope;
    return handlers_.Count();
}

template <typename P, typename H>
int32_t ZuEvent<P, H>::PendingCount() const {
    ZuGlobalLockScope scope;
    return pending_.Count() - pendingHead_;
}

// The send-only form: no queue, and targets keep no record of it, so the owner must
// disconnect a target that goes away.
template <typename P, typename H>
class ZuCallback : public ZuObject {
public:
    ZuCallback() = default;
    ZuCallback(const ZuCallback&) = delete;
    ZuCallback& operator=(const ZuCallback&) = delete;
    ~ZuCallback() override = default;

    template <typename T, typename M>
    void Connect(T* target, void (M::*method)(P*)) {
        ConnectHandler(H::Make(target, method));
    }
    void ConnectHandler(const H& record) {
        ZuGlobalLockScope scope;
        handlers_.Append(record);
    }
    virtual void Disconnect(ZuEventTarget* target) {
        ZuGlobalLockScope scope;
        for (int32_t i = 0; i < handlers_.Count();) {
            if (handlers_[i].Target() == target) handlers_.RemoveAt(i);
            else ++i;
        }
    }
    void Fire(P record) {
        for (int32_t i = 0; i < handlers_.Count(); ++i) {
            const H h = handlers_[i];
            h.call.Invoke(&record);
        }
    }
    int32_t HandlerCount() const {
        ZuGlobalLockScope scope;
        return handlers_.Count();
    }

private:
    ZuList<H, 2> handlers_;
};
