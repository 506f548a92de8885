#pragma once

#include "core/ZuLock.h"
#include "core/ZuObject.h"

#include <cstdint>

// A lock emulated in user code with access modes. Waiting threads poll and yield; they
// never sleep in the kernel. The mode word's low 28 bits are the mode (0 shared,
// 1 exclusive); bit 30 in Release skips the yield after the last hold.
class ZuSynchronizationObject : public ZuObject {
public:
    static constexpr uint32_t kModeMask = 0x0FFFFFFF;
    static constexpr uint32_t kNoYield = 0x40000000;
    static constexpr uint32_t kShared = 0;
    static constexpr uint32_t kExclusive = 1;

    ZuSynchronizationObject() = default;
    ZuSynchronizationObject(const ZuSynchronizationObject&) = delete;
    ZuSynchronizationObject& operator=(const ZuSynchronizationObject&) = delete;
    ~ZuSynchronizationObject() override;

    // 0 when acquired, 1 on time-out; -1 waits for ever, 0 makes one attempt.
    int32_t Acquire(uint32_t modeWord, int32_t timeout);
    void Release(uint32_t modeWord);

protected:
    // Called with the inner lock held.
    virtual void Request(uint32_t mode);
    virtual bool CanAcquire(uint32_t mode) = 0;
    virtual void Take(uint32_t mode);
    virtual void EndRequest(bool granted, uint32_t mode);
    // One release; true when nobody holds the object any more.
    virtual bool ReleaseHold(uint32_t mode);

    ZuLock inner_;
};

// The re-entrant reader/writer lock of a window. Writers go first: a thread holding nothing
// gets no shared access while an exclusive request or hold exists. A thread that already
// holds the lock takes further shared holds at once, and a shared holder's exclusive request
// is granted once every other shared hold belongs to threads that wait to write.
class ZuERWLock : public ZuSynchronizationObject {
public:
    ZuERWLock();
    ~ZuERWLock() override;

    // Counters, read under the inner lock (for diagnostics and tests).
    int32_t SharedHolds();
    int32_t ExclusiveHolds();
    int32_t ExclusiveRequests();
    int32_t RequestersSharedHolds();
    // The calling thread's own holds.
    uint16_t ThreadSharedHolds() const;
    uint16_t ThreadExclusiveHolds() const;

protected:
    void Request(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
    void Take(uint32_t mode) override;
    void EndRequest(bool granted, uint32_t mode) override;
    bool ReleaseHold(uint32_t mode) override;

private:
    int32_t Read(const int32_t& counter);

    int32_t sharedHolds_ = 0;
    int32_t exclusiveHolds_ = 0;
    int32_t exclusiveRequests_ = 0;
    int32_t requestersSharedHolds_ = 0;
    // Keys this lock's word in each thread's table; never reused, unlike an address.
    uint64_t key_;
};
