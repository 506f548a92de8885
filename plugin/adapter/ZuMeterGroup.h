#pragma once
// The editor's meters as the block road sees them: an input, an output, a gain-reduction and a
// fourth meter over a window of up to eight channels. The meter controls and their panel
// belong to the editor; without one every pointer is null and the group is not shown.

#include "graphs/ZuAudioMeter.h"

#include <cstdint>

// The panel that holds the meters.
class ZuMeterPanel {
public:
    virtual ~ZuMeterPanel() = default;
    virtual void Invalidate() = 0;
    virtual void Relayout() = 0;
};

struct ZuMeterGroup : ZuMeterChannels {
    enum Meter : int32_t { Input = 0, Output = 1, GainReduction = 2, Fourth = 3, Count = 4 };

    // Bound to a panel while the window system exists and the editor is open.
    bool IsShown() const;
    // The host shows the editor (meters fed) or hides it (the block road does no meter work).
    void SetOpen(bool on) noexcept { ZuRelaxedStore(open, on); }
    // The effect's channel count: the window shows up to eight of them, and each meter counts
    // the shown ones.
    void SetChannelCount(int32_t channels) noexcept;
    // Stored and passed on unless unforced and the same.
    void SetSampleRate(double rate, bool force) noexcept;
    void RefreshAll();
    void ResetAll();
    // GUI thread.
    void UpdateBarVisibility();

    ZuAudioMeter* meters[Count] = {};
    ZuMeterPanel* panel = nullptr;
    bool open = true;
};
