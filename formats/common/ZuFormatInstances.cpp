/*
 * Keeps one mutex-guarded count of live instances and destroys the module when that count falls
 * back to zero.
 */
#include "formats/common/ZuFormatInstances.h"

#include "module/ZuModuleEntry.h"

#include <mutex>

namespace {
std::mutex& CountLock() {
    static std::mutex lock;
    return lock;
}
int32_t g_count = 0;
} // namespace

void ZuFormatInstanceAdded() noexcept {
    std::lock_guard<std::mutex> hold(CountLock());
    ++g_count;
}

void ZuFormatInstanceRemoved() noexcept {
    std::lock_guard<std::mutex> hold(CountLock());
    // Teardown runs with the non-recursive lock held, so it must not call these functions.
    if (g_count > 0 && --g_count == 0) ZuDestroyModuleInstance();
}

int32_t ZuFormatInstanceCount() noexcept {
    std::lock_guard<std::mutex> hold(CountLock());
    return g_count;
}
