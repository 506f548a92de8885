#pragma once

#include "core/ZuLock.h"

// Holds a ZuSynchronizer for a scope. Construction throws "Could not acquire mutex."
// when the lock cannot be taken; nothing is held then.
class ZuScopedLock {
public:
    explicit ZuScopedLock(ZuSynchronizer& lock, int32_t timeout = -1);
    // The optional form: a null lock holds nothing.
    explicit ZuScopedLock(ZuSynchronizer* lock, int32_t timeout = -1);
    ~ZuScopedLock();

    ZuScopedLock(const ZuScopedLock&) = delete;
    ZuScopedLock& operator=(const ZuScopedLock&) = delete;

private:
    ZuSynchronizer* lock_;
};
