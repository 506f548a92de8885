#include "gui/widgets/ZuPresetButtons.h"

#include <atomic>

namespace {
std::atomic<ZuPresetWindowOpener> presetWindowOpener{nullptr};
} // namespace

void ZuSetPresetWindowOpener(ZuPresetWindowOpener opener) noexcept { presetWindowOpener.store(opener); }

ZuPresetWindowOpener ZuGetPresetWindowOpener() noexcept { return presetWindowOpener.load(); }
