/*
 * Implements a polling lock: Acquire files a request, then retries CanAcquire under the briefly
 * held inner lock, yielding between tries. The base class runs that loop, and its virtual steps
 * decide who gets in. ZuERWLock fills them in with lock-wide totals guarded by the inner lock and
 * a per-thread table of holds, by which it recognises re-entry. Totals and table change together,
 * so a hold must be released by the thread that took it, in the same mode.
 */
#include "core/ZuERWLock.h"

#include "platform/ZuPlatformSync.h"

#include <atomic>
#include <vector>

// ---------------------------------------------------------------------------
// ZuSynchronizationObject

ZuSynchronizationObject::~ZuSynchronizationObject() = default;

void ZuSynchronizationObject::Request(uint32_t) {}
void ZuSynchronizationObject::Take(uint32_t) {}
void ZuSynchronizationObject::EndRequest(bool, uint32_t) {}
bool ZuSynchronizationObject::ReleaseHold(uint32_t) { return false; }

int32_t ZuSynchronizationObject::Acquire(uint32_t modeWord, int32_t timeout) {
    const uint32_t mode = modeWord & kModeMask;
    inner_.Lock(-1);
    Request(mode);
    inner_.Unlock();

    if (timeout == -1) {
        inner_.Lock(-1);
        while (!CanAcquire(mode)) {
            inner_.Unlock();
            ZuPlatform::YieldThread();
            inner_.Lock(-1);
        }
        Take(mode);
        EndRequest(true, mode);
        inner_.Unlock();
        return 0;
    }

    const uint32_t start = ZuPlatform::TickCount();
    for (;;) {
        inner_.Lock(-1);
        if (CanAcquire(mode)) {
            // The endless wait calls Take first; for ZuERWLock both orders come out alike, as an
            // exclusive Take leaves the shared count that EndRequest subtracts unchanged.
            EndRequest(true, mode);
            Take(mode);
            inner_.Unlock();
            return 0;
        }
        inner_.Unlock();
        ZuPlatform::YieldThread();
        // Unsigned difference: a wrap of the tick count neither stretches nor cuts the wait.
        const uint32_t elapsed = ZuPlatform::TickCount() - start;
        // Widened to 64 bits so that a tick difference beyond the int32_t range still compares as
        // positive.
        if (static_cast<int64_t>(elapsed) >= timeout) {
            inner_.Lock(-1);
            // Otherwise a timed-out writer would leave exclusiveRequests_ raised and keep new
            // readers out.
            EndRequest(false, mode);
            inner_.Unlock();
            return 1;
        }
    }
}

void ZuSynchronizationObject::Release(uint32_t modeWord) {
    inner_.Lock(-1);
    const bool free = ReleaseHold(modeWord & kModeMask);
    inner_.Unlock();
    if (free && (modeWord & kNoYield) == 0) ZuPlatform::YieldThread();
}

// ---------------------------------------------------------------------------
// ZuERWLock

namespace {

// Relaxed order is enough for the increment: keys need only be unique.
std::atomic<uint64_t> g_nextKey{1};

// One thread's holds of one lock: high half exclusive, low half shared.
struct Holds {
    uint64_t key;
    uint16_t exclusive;
    uint16_t shared;
};

// Only locks the thread holds have an entry, so the table stays as small as the nesting
// of locks, however many locks exist.
// Static TLS like every thread-local of a plug-in file, whose block then never has to be
// allocated on a thread's first use.
__attribute__((tls_model("initial-exec"))) thread_local std::vector<Holds> t_holds;

Holds ThreadHolds(uint64_t key) {
    for (const Holds& h : t_holds)
        if (h.key == key) return h;
    return Holds{key, 0, 0};
}

void StoreThreadHolds(const Holds& holds) {
    for (size_t i = 0; i < t_holds.size(); ++i) {
        if (t_holds[i].key != holds.key) continue;
        if (holds.exclusive == 0 && holds.shared == 0) {
            // Entry order carries no meaning, so the last entry fills the gap instead of shifting
            // the rest.
            t_holds[i] = t_holds.back();
            t_holds.pop_back();
        } else {
            t_holds[i] = holds;
        }
        return;
    }
    if (holds.exclusive != 0 || holds.shared != 0) t_holds.push_back(holds);
}

} // namespace

ZuERWLock::ZuERWLock() : key_(g_nextKey.fetch_add(1, std::memory_order_relaxed)) {}

ZuERWLock::~ZuERWLock() = default;

void ZuERWLock::Request(uint32_t mode) {
    if (mode == kShared) return;
    ++exclusiveRequests_;
    // The requester stays inside Acquire until EndRequest, so its shared count cannot change
    // meanwhile and the same number is subtracted there.
    requestersSharedHolds_ += ThreadHolds(key_).shared;
}

bool ZuERWLock::CanAcquire(uint32_t mode) {
    const Holds t = ThreadHolds(key_);
    if (mode == kShared) {
        if (t.exclusive > 0 || t.shared > 0) return true;
        return exclusiveHolds_ <= 0 && exclusiveRequests_ <= 0;
    }
    if (t.exclusive > 0) return true;
    // Example: threads A and B hold one shared each, so sharedHolds_ is 2. A asks for exclusive
    // and the requesters' sum is 1, so A waits. When B asks too, the sum is 2 and whichever polls
    // first gets in.
    return exclusiveHolds_ <= 0 && sharedHolds_ == requestersSharedHolds_;
}

void ZuERWLock::Take(uint32_t mode) {
    Holds t = ThreadHolds(key_);
    if (mode == kShared) {
        ++sharedHolds_;
        ++t.shared;
    } else {
        ++exclusiveHolds_;
        ++t.exclusive;
    }
    StoreThreadHolds(t);
}

void ZuERWLock::EndRequest(bool, uint32_t mode) {
    if (mode == kShared) return;
    --exclusiveRequests_;
    requestersSharedHolds_ -= ThreadHolds(key_).shared;
}

bool ZuERWLock::ReleaseHold(uint32_t mode) {
    Holds t = ThreadHolds(key_);
    if (mode == kShared) {
        --sharedHolds_;
        --t.shared;
    } else {
        --exclusiveHolds_;
        --t.exclusive;
    }
    StoreThreadHolds(t);
    return sharedHolds_ == 0 && exclusiveHolds_ == 0;
}

int32_t ZuERWLock::Read(const int32_t& counter) {
    inner_.Lock(-1);
    // Taken by reference so that the counter is read here, under the lock, not at the call.
    const int32_t value = counter;
    inner_.Unlock();
    return value;
}

int32_t ZuERWLock::SharedHolds() { return Read(sharedHolds_); }
int32_t ZuERWLock::ExclusiveHolds() { return Read(exclusiveHolds_); }
int32_t ZuERWLock::ExclusiveRequests() { return Read(exclusiveRequests_); }
int32_t ZuERWLock::RequestersSharedHolds() { return Read(requestersSharedHolds_); }
uint16_t ZuERWLock::ThreadSharedHolds() const { return ThreadHolds(key_).shared; }
uint16_t ZuERWLock::ThreadExclusiveHolds() const { return ThreadHolds(key_).exclusive; }
