#include "core/ZuMutex.h"

#include <new>

ZuMutex::ZuMutex() : handle_(new (std::nothrow) ZuPlatform::RobustMutex) {
    if (handle_ && !handle_->IsValid()) handle_.reset();
}

ZuMutex::~ZuMutex() = default;

int32_t ZuMutex::Lock(int32_t timeout) {
    // Without a handle nothing guards the caller, so it must not go on as if it held the lock.
    if (!handle_) return 1;
    switch (handle_->Lock(timeout)) {
    case ZuPlatform::WaitResult::Taken:
    case ZuPlatform::WaitResult::Abandoned:
        return 0;
    default:
        return 1;
    }
}

void ZuMutex::Unlock() {
    if (handle_) handle_->Unlock();
}
