#include "gui/windows/ZuWindows.h"

#include <atomic>

namespace {
std::atomic<ZuWindows*> installed{nullptr};
}

ZuWindows::~ZuWindows() {
    ZuWindows* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

ZuWindows* ZuWindows::Get() noexcept { return installed.load(std::memory_order_acquire); }

ZuWindows* ZuWindows::Install(ZuWindows* windows) noexcept { return installed.exchange(windows); }

void ZuWindows::AddWindow(ZuControl* window) {
    if (windows_.Find(window) < 0) windows_.Append(window);
}

void ZuWindows::RemoveWindow(ZuControl* window) {
    int32_t i = windows_.Find(window);
    if (i >= 0) windows_.RemoveAt(i);
}

ZuWindowSystem* ZuGetWindowSystem() noexcept {
    ZuWindows* windows = ZuWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}
