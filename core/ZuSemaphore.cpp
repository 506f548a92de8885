/*
 * Wraps a platform semaphore; when its creation fails the handle is null, Lock returns 1 and
 * Unlock does nothing.
 */
#include "core/ZuSemaphore.h"

#include <new>

ZuSemaphore::ZuSemaphore() : handle_(new (std::nothrow) ZuPlatform::CountingSemaphore) {
    if (handle_ && !handle_->IsValid()) handle_.reset();
}

ZuSemaphore::~ZuSemaphore() = default;

int32_t ZuSemaphore::Lock(int32_t timeout) { return handle_ && handle_->Wait(timeout) ? 0 : 1; }

void ZuSemaphore::Unlock() {
    if (handle_) handle_->Release();
}
