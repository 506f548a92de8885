#pragma once
// The editor's meters as the block road sees them: an input, an output, a gain-reduction and a
// fourth meter over a window of up to eight channels. The meter controls and their panel
// belong to the editor; without one every pointer is null and the group is not shown.

#include <cstdint>

// One meter control, fed on the audio thread and painted on the GUI thread.
class ZuAudioMeter {
public:
    virtual ~ZuAudioMeter() = default;
    virtual void SetChannelCount(int32_t count) = 0;
    virtual void SetValue(double value) = 0;
    // position: the channel's place in the visible window.
    virtual void FeedChannel(int32_t position, const float* buffer, int32_t count) = 0;
    virtual void FeedChannelValue(int32_t position, double value) = 0;
    virtual void Refresh() = 0;
    virtual void Reset() = 0;
};

// The panel that holds the meters.
class ZuMeterPanel {
public:
    virtual ~ZuMeterPanel() = default;
    virtual void Invalidate() = 0;
    virtual void Relayout() = 0;
};

struct ZuMeterGroup {
    enum Meter : int32_t { Input = 0, Output = 1, GainReduction = 2, Fourth = 3, Count = 4 };
    static constexpr int32_t kWindow = 8;

    // Bound to a panel while the window system exists.
    bool IsShown() const;
    // Within the visible window: the channel's position there, else -1.
    int32_t PositionOf(int32_t channel) const noexcept {
        return channel >= first && channel < first + count ? channel - first : -1;
    }
    // The effect's channel count: the window shows up to eight of them.
    void SetChannelCount(int32_t channels) noexcept;
    void RefreshAll();
    void ResetAll();

    ZuAudioMeter* meters[Count] = {};
    ZuMeterPanel* panel = nullptr;
    int32_t first = 0;
    int32_t count = kWindow;
    int32_t total = kWindow;
    double value = 0.0;
};
