#include "module/ZuWindows.h"

#include <atomic>

namespace {
std::atomic<ZuWindows*> gWindows{nullptr};
std::atomic<ZuWindowsGlobal::Destroyer> gDestroyer{nullptr};
} // namespace

ZuWindows* ZuWindowsGlobal::Get() noexcept { return gWindows.load(std::memory_order_acquire); }

void ZuWindowsGlobal::Set(ZuWindows* windows, Destroyer destroyer) noexcept {
    if (destroyer) gDestroyer.store(destroyer, std::memory_order_release);
    gWindows.store(windows, std::memory_order_release);
}

void ZuWindowsGlobal::Destroy() noexcept {
    ZuWindows* windows = gWindows.exchange(nullptr, std::memory_order_acq_rel);
    if (windows) {
        if (Destroyer destroyer = gDestroyer.load(std::memory_order_acquire)) destroyer(windows);
    }
}
