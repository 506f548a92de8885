#pragma once

#include "core/ZuLock.h"

// The module-wide lock that guards every event list and the event processor's queue.
// It is this file's own re-entrant lock until a loading module hands in its lock, so that
// a loader and the modules it loads share one.
class ZuGlobalLock {
public:
    static ZuSynchronizer* Get() noexcept;
    // Null returns to this file's own lock.
    static void Set(ZuSynchronizer* lock) noexcept;
    static ZuLock& OwnLock() noexcept;

    static void Enter() noexcept;
    static void Leave() noexcept;
};

// Enters the module-wide lock for a scope and leaves the same lock on every exit.
class ZuGlobalLockScope {
public:
    ZuGlobalLockScope() noexcept : lock_(ZuGlobalLock::Get()) { lock_->Lock(-1); }
    ~ZuGlobalLockScope() { lock_->Unlock(); }
    ZuGlobalLockScope(const ZuGlobalLockScope&) = delete;
    ZuGlobalLockScope& operator=(const ZuGlobalLockScope&) = delete;

private:
    ZuSynchronizer* lock_;
};

// Set while the module is being unloaded: threads are then stopped with a bounded wait
// instead of being waited for.
void ZuSetModuleUnloading(bool unloading) noexcept;
bool ZuIsModuleUnloading() noexcept;
