#pragma once

#include "core/ZuLock.h"

#include <memory>

// Counting semaphore: initial count 0, maximum 0x7fffffff. Lock takes one count
// (waiting up to the time-out), Unlock adds one.
class ZuSemaphore : public ZuSynchronizer {
public:
    ZuSemaphore();
    virtual ~ZuSemaphore();

    int32_t Lock(int32_t timeout) override;
    void Unlock() override;

private:
    std::unique_ptr<ZuPlatform::CountingSemaphore> handle_;
};
