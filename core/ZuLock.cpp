/*
 * Maps the time-out of Lock onto a recursive platform lock.
 */
#include "core/ZuLock.h"

ZuLock::~ZuLock() = default;

int32_t ZuLock::Lock(int32_t timeout) {
    if (timeout == 0) return lock_.TryEnter() ? 0 : 1;
    lock_.Enter();
    return 0;
}

void ZuLock::Unlock() { lock_.Leave(); }
