/*
 * Takes the object on construction and releases it in the same mode; object_ is set only after
 * Acquire succeeded or stays null.
 */
#include "core/ZuScopedAccess.h"

#include "core/ZuException.h"

ZuScopedAccess::ZuScopedAccess(ZuSynchronizationObject* object, uint32_t mode, int32_t timeout)
    : object_(nullptr), mode_(mode) {
    if (!object) return;
    if (object->Acquire(mode, timeout) != 0)
        ZuRaise(ZuException::Failure, "Could not acquire emulated synchronization object.");
    object_ = object;
}

ZuScopedAccess::~ZuScopedAccess() {
    if (object_) object_->Release(mode_);
}
