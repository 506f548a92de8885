/*
 * Picks the module-wide lock anew at each use: the lock installed in g_current, or a process-local
 * fallback while none is. The unloading flag is separate state.
 */
#include "core/ZuModuleLock.h"

#include <atomic>
#include <new>

namespace {

std::atomic<ZuSynchronizer*> g_current{nullptr};
std::atomic<bool> g_unloading{false};

} // namespace

ZuLock& ZuGlobalLock::OwnLock() noexcept {
    // Never destroyed: events in static objects may still take it during static destruction.
    alignas(ZuLock) static unsigned char storage[sizeof(ZuLock)];
    static ZuLock* lock = new (storage) ZuLock;
    return *lock;
}

ZuSynchronizer* ZuGlobalLock::Get() noexcept {
    ZuSynchronizer* lock = g_current.load(std::memory_order_acquire);
    return lock ? lock : &OwnLock();
}

void ZuGlobalLock::Set(ZuSynchronizer* lock) noexcept { g_current.store(lock, std::memory_order_release); }

// Enter and Leave each look the lock up, so Set must not run between the two calls of a pair.
void ZuGlobalLock::Enter() noexcept { Get()->Lock(-1); }

void ZuGlobalLock::Leave() noexcept { Get()->Unlock(); }

void ZuSetModuleUnloading(bool unloading) noexcept { g_unloading.store(unloading, std::memory_order_release); }

bool ZuIsModuleUnloading() noexcept { return g_unloading.load(std::memory_order_acquire); }
