#pragma once

#include "core/ZuLock.h"

#include <memory>

// Re-entrant mutex with timed waits. A mutex whose owner thread ended without releasing
// it counts as taken by the next waiter.
class ZuMutex : public ZuSynchronizer {
public:
    ZuMutex();
    virtual ~ZuMutex();

    // A mutex whose creation failed is never taken: Lock then returns 1.
    int32_t Lock(int32_t timeout) override;
    void Unlock() override;

    bool IsValid() const noexcept { return handle_ != nullptr; }

protected:
    // Null when the system could not create the mutex.
    std::unique_ptr<ZuPlatform::RobustMutex> handle_;
};
