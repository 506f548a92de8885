#pragma once

#include "core/ZuERWLock.h"

// Holds a ZuSynchronizationObject in shared (0) or exclusive (1) mode for a scope.
// Construction throws "Could not acquire emulated synchronization object." when the object
// cannot be taken; a null object holds nothing.
class ZuScopedAccess {
public:
    ZuScopedAccess(ZuSynchronizationObject* object, uint32_t mode, int32_t timeout = -1);
    ~ZuScopedAccess();

    ZuScopedAccess(const ZuScopedAccess&) = delete;
    ZuScopedAccess& operator=(const ZuScopedAccess&) = delete;

private:
    ZuSynchronizationObject* object_;
    uint32_t mode_;
};
