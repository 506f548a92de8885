/*
 * Pairs Lock with Unlock over a scope; lock_ is stored only once the lock is held, so Unlock never
 * runs unpaired.
 */
#include "core/ZuScopedLock.h"

#include "core/ZuException.h"

ZuScopedLock::ZuScopedLock(ZuSynchronizer& lock, int32_t timeout) : ZuScopedLock(&lock, timeout) {}

ZuScopedLock::ZuScopedLock(ZuSynchronizer* lock, int32_t timeout) : lock_(nullptr) {
    if (!lock) return;
    if (lock->Lock(timeout) != 0) ZuRaise(ZuException::Failure, "Could not acquire mutex.");
    lock_ = lock;
}

ZuScopedLock::~ZuScopedLock() {
    if (lock_) lock_->Unlock();
}
