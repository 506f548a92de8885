/*
 * Passes the channel count, the sample rate and redraw or reset requests on to the meters that
 * exist, and answers through IsShown whether there is an editor to feed. Null slots are skipped.
 */
#include "plugin/adapter/ZuMeterGroup.h"

#include "plugin/host/ZuAudioPlugin.h"

#include <cmath>

bool ZuMeterGroup::IsShown() const {
    return ZuRelaxedLoad(panel) && ZuRelaxedLoad(open) && ZuAudioPlugin::AutomationUpdateRequestThread::GuiExists();
}

void ZuMeterGroup::SetChannelCount(int32_t channels) noexcept {
    // The window is set first, because Shown() below has to give the new count.
    SetWindow(channels);
    const double rate = SampleRate();
    for (ZuAudioMeter* m : meters)
        if (m) m->SetChannelCount(Shown());
    if (panel) panel->Invalidate();
    for (ZuAudioMeter* m : meters)
        if (m) {
            m->SetSampleRate(&rate);
            m->SetMeterSet(this);
        }
}

void ZuMeterGroup::SetSampleRate(double rate, bool force) noexcept {
    // The tolerance amounts to an equality test; force passes even an unchanged rate on to the
    // meters.
    if (!force && std::fabs(rate - SampleRate()) < 1e-50) return;
    ZuRelaxedStore(sampleRate, rate);
    for (ZuAudioMeter* m : meters)
        if (m) {
            m->SetSampleRate(&rate);
            m->SetMeterSet(this);
        }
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

void ZuMeterGroup::UpdateBarVisibility() {
    for (ZuAudioMeter* m : meters)
        if (m) m->UpdateBarVisibility();
}
