#include "gui/windows/ZuWindowSystem.h"

#include <chrono>

uint32_t ZuWindowSystem::GetTime() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void ZuWindowSystem::ForgetControl(ZuControl*) {}

ZuClipboardBackend* ZuWindowSystem::GetClipboardBackend() { return nullptr; }

ZuPoint ZuWindowSystem::ClientToScreen(ZuControl* window, ZuPoint point) {
    const ZuRect r = GetWindowRect(window);
    return ZuPoint{r.x1 + point.x, r.y1 + point.y};
}
