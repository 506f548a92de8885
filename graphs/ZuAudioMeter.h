#pragma once
// A meter as the block road sees it: fed and refreshed on the audio thread, painted on the GUI
// thread. The controls live in graphs/gui; the plug-in framework reaches them only through this
// interface and the channel window it shares with them.

#include "core/ZuRelaxed.h"
#include "core/ZuString.h"

#include <algorithm>
#include <cstdint>

// The window of up to eight channels the meters show, and the rate they are fed at. The audio
// thread reads what the GUI thread's channel menu writes: every field goes through relaxed
// atomics.
struct ZuMeterChannels {
    static constexpr int32_t kWindow = 8;

    int32_t First() const noexcept { return ZuRelaxedLoad(first); }
    int32_t Shown() const noexcept { return ZuRelaxedLoad(shown); }
    int32_t Total() const noexcept { return ZuRelaxedLoad(total); }
    double SampleRate() const noexcept { return ZuRelaxedLoad(sampleRate); }
    // A first channel outside 0 … total − shown is refused.
    bool SetFirst(int32_t channel) noexcept {
        if (channel < 0 || channel > Total() - Shown()) return false;
        ZuRelaxedStore(first, channel);
        return true;
    }
    // Within the shown window: the channel's place there, else -1.
    int32_t PositionOf(int32_t channel) const noexcept {
        const int32_t f = First();
        return channel >= f && channel < f + Shown() ? channel - f : -1;
    }
    // total = channels, shown = at most eight of them, the first kept inside the run.
    void SetWindow(int32_t channels) noexcept {
        channels = std::max(channels, 0);
        ZuRelaxedStore(total, channels);
        ZuRelaxedStore(shown, std::min(channels, kWindow));
        ZuRelaxedStore(first, std::max(0, std::min(First(), channels - kWindow)));
    }

    int32_t first = 0;
    int32_t shown = kWindow;
    int32_t total = kWindow;
    double sampleRate = 44100.0;
};

class ZuAudioMeter {
public:
    virtual ~ZuAudioMeter() = default;
    // Zeroes the value the meter's button shows.
    virtual void ClearPeaks() = 0;
    virtual void SetSampleRate(const double* rate) = 0;
    // Kept within 0 … 8.
    virtual void SetChannelCount(int32_t count) = 0;
    // GUI thread: bars of the counted channels shown, the others hidden.
    virtual void UpdateBarVisibility() = 0;
    virtual void Reset() = 0;
    virtual ZuString GetValueText(const double* value) = 0;
    // channel: the place in the shown window; level: the block's largest absolute sample (or,
    // for a gain-reduction meter, the gain applied); count: the block length.
    virtual void FeedLevel(int32_t channel, double level, int32_t count) = 0;
    virtual void FeedBlock(int32_t channel, const float* samples, int32_t count) = 0;
    virtual void FeedAuxLevel(int32_t channel, double level, int32_t count) = 0;
    virtual void FeedAuxBlock(int32_t channel, const float* samples, int32_t count) = 0;
    // Audio thread, after each block: the fed state becomes bar positions and the value.
    virtual void Refresh() = 0;
    // The channel window the meter's menu moves; null until a set registers the meter.
    virtual void SetMeterSet(ZuMeterChannels* set) = 0;
};
