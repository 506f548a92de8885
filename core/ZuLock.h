#pragma once

#include "platform/ZuPlatformSync.h"

#include <cstdint>

// The plain lock interface. Lock returns 0 when the lock is held and nonzero when it could
// not be taken; a time-out of -1 waits for ever.
class ZuSynchronizer {
public:
    ZuSynchronizer(const ZuSynchronizer&) = delete;
    ZuSynchronizer& operator=(const ZuSynchronizer&) = delete;

    virtual int32_t Lock(int32_t timeout) = 0;
    virtual void Unlock() = 0;

protected:
    ZuSynchronizer() = default;
    // Never deleted through the interface.
    ~ZuSynchronizer() = default;
};

// Re-entrant lock within the process. Time-out 0 only tries; any other time-out waits
// for ever.
class ZuLock : public ZuSynchronizer {
public:
    ZuLock() = default;
    virtual ~ZuLock();

    int32_t Lock(int32_t timeout) override;
    void Unlock() override;

private:
    ZuPlatform::RecursiveLock lock_;
};
