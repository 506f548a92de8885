#include "plugin/adapter/ZuMeterGroup.h"

#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>

bool ZuMeterGroup::IsShown() const { return panel && ZuAudioPlugin::AutomationUpdateRequestThread::GuiExists(); }

void ZuMeterGroup::SetChannelCount(int32_t channels) noexcept {
    total = channels;
    count = std::min(channels, kWindow);
    first = std::max(0, std::min(first, channels - kWindow));
    for (ZuAudioMeter* m : meters)
        if (m) m->SetChannelCount(channels);
}

void ZuMeterGroup::RefreshAll() {
    for (ZuAudioMeter* m : meters)
        if (m) m->Refresh();
    if (panel) panel->Invalidate();
}

void ZuMeterGroup::ResetAll() {
    for (ZuAudioMeter* m : meters)
        if (m) m->Reset();
}
