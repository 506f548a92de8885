#pragma once
// The editor's meters: a container of up to eight channel bars, a value button under them and
// an optional title. The audio thread feeds and refreshes them (relaxed atomics, no lock, no
// allocation); the GUI thread paints them, makes the button's caption and runs the menu.

#include "graphs/ZuAudioMeter.h"
#include "graphs/gui/ZuBarMeter.h"
#include "graphs/gui/ZuMeterAxis.h"
#include "gui/widgets/ZuContentControls.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class ZuButton;

// One row of a meter's channel menu.
struct ZuMeterMenuItem {
    ZuString text;
    bool checked;
    int32_t value;
    ZuString help = ZuString();
};

class ZuPeakMeterItem : public ZuContainer, public ZuAudioMeter {
public:
    static constexpr int32_t kChannels = 8;

    // Shows the rows over the sender instead of the menu and answers the chosen value, -1 for
    // none. Without one the rows are a ZuMenu at the pointer.
    using MenuHandler = std::function<int32_t(ZuControl* sender, const ZuMeterMenuItem* items, int32_t count)>;
    static void SetMenuHandler(MenuHandler handler);

    ZuPeakMeterItem(ZuControl* parent, const ZuString& name);
    ~ZuPeakMeterItem() override;

    void ClearPeaks() override;
    virtual void ShowMenu(ZuControl* sender);
    void SetChannelCount(int32_t count) override;
    void UpdateBarVisibility() override;
    ZuString GetValueText(const double* value) override;
    void FeedLevel(int32_t, double, int32_t) override {}
    void FeedBlock(int32_t channel, const float* samples, int32_t count) override;
    void FeedAuxLevel(int32_t, double, int32_t) override {}
    void FeedAuxBlock(int32_t channel, const float* samples, int32_t count) override;
    // Stores the value for the caption; the GUI thread makes the text before the button paints.
    void Refresh() override;
    void SetMeterSet(ZuMeterChannels* set) override { ZuRelaxedStore(meterSet_, set); }

    // GUI thread: the value button's caption from the last refreshed value.
    void UpdateValueCaption();
    int32_t GetChannelCount() const noexcept { return ZuRelaxedLoad(channelCount_); }
    double GetPeakValue() const noexcept { return ZuRelaxedLoad(peak_[0]); }
    ZuMeterChannels* GetMeterSet() const noexcept { return ZuRelaxedLoad(meterSet_); }
    // The rows of the last menu built.
    const std::vector<ZuMeterMenuItem>& GetMenuRows() const noexcept { return menuRows_; }

    ZuBarMeter* bars[kChannels] = {};
    ZuButton* valueButton = nullptr;

protected:
    // Title (when caption is not empty), value button and count bars.
    void SetUp(const ZuString& caption, int32_t count);
    // The channel's index when it is one of the counted ones, else -1.
    int32_t Counted(int32_t channel) const noexcept {
        return channel >= 0 && channel < GetChannelCount() ? channel : -1;
    }
    // Shows menuRows_ through the handler; the chosen value or -1.
    int32_t RunMenu(ZuControl* sender);
    void RaisePeak(double v) noexcept {
        if (v > ZuRelaxedLoad(peak_[0])) ZuRelaxedStoreUncounted(peak_[0], v);
    }

    // The value the button shows and 7 spares.
    double peak_[8] = {};

private:
    class ValueButton;
    void OnValueClick(ZuOnClickParams*);
    void OnRightClick(ZuOnClickParams* p);

    int32_t channelCount_ = kChannels;
    ZuMeterChannels* meterSet_ = nullptr;
    // Handed from Refresh to the caption.
    double refreshed_ = 0.0;
    bool refreshPending_ = false;
    // The caption's value, GUI thread.
    double captionValue_ = 0.0;
    bool captionSet_ = false;

protected:
    std::vector<ZuMeterMenuItem> menuRows_;
};

// Smoothing and hold of one channel: the envelope is the smoothed squared level, b the decay
// per sample.
struct ZuMeterBallistics {
    double envelope = 0.0;
    double a = 0.0, b = 0.0;
    double held = 0.0;
    int32_t counter = 0;
    int32_t holdLength = 256;
    // b^n of the last block length, kept by the feeding thread alone: blocks seldom change length.
    double powerBase = -1.0, power = 0.0;
    int32_t powerCount = -1;

    ZuMeterBallistics() noexcept { SetTimeConstant(256.0); }
    // In samples; below 1e-50 no smoothing.
    void SetTimeConstant(double samples) noexcept;
    // x ≥ 0 over n samples.
    void Feed(double x, int32_t n) noexcept {
        n = std::max(n, 0);
        const double base = ZuRelaxedLoad(b);
        if (n != powerCount || base != powerBase) [[unlikely]] UpdatePower(base, n);
        // Read for display alone: no smoothed parameter waits on these, so the stores go
        // uncounted (a counted one is a locked add on a line every thread shares, per block).
        const double decayed = ZuRelaxedLoad(envelope) * power;
        ZuRelaxedStoreUncounted(envelope, std::max(x * x, decayed) + 1e-15);
        const double h = ZuRelaxedLoad(held);
        const int32_t length = ZuRelaxedLoad(holdLength);
        const int64_t reached = int64_t{ZuRelaxedLoad(counter)} + n;
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(reached, 2147483647));
        // A held NaN gives way at once rather than blanking the marker for the whole hold.
        if (x > h || count >= length || h != h) {
            ZuRelaxedStoreUncounted(held, x);
            ZuRelaxedStoreUncounted(counter, 0);
        } else {
            ZuRelaxedStoreUncounted(counter, count);
        }
    }
    void Clear() noexcept;

private:
    void UpdatePower(double base, int32_t n) noexcept;
};

class ZuPeakMeterPeak : public ZuPeakMeterItem {
public:
    ZuPeakMeterPeak(ZuControl* parent, const ZuString& name);
    ~ZuPeakMeterPeak() override;

    void SetSampleRate(const double* rate) override;
    void Reset() override;
    void FeedLevel(int32_t channel, double level, int32_t count) override;
    // The item's, without a second virtual call.
    void FeedBlock(int32_t channel, const float* samples, int32_t count) override;
    void Refresh() override;

    ZuMeterBallistics channel[kChannels];
    ZuBarMeter::Range2Colors levelRange[kChannels];
    ZuBarMeter::Range2Colors holdMarker[kChannels];
};

class ZuPeakMeterGainReduction : public ZuPeakMeterItem {
public:
    ZuPeakMeterGainReduction(ZuControl* parent, const ZuString& name, int32_t colorIndex);
    ~ZuPeakMeterGainReduction() override;

    void SetSampleRate(const double* rate) override;
    void Reset() override;
    ZuString GetValueText(const double* value) override;
    // level: the gain applied, 1 for none.
    void FeedLevel(int32_t channel, double gain, int32_t count) override;
    void Refresh() override;

    ZuMeterBallistics channel[kChannels];
    ZuBarMeter::RangeColor reductionRange[kChannels];
    ZuBarMeter::RangeColor holdMarker[kChannels];

protected:
    // The remaining gain of the channel, 0 … 1, from the envelope and from the held reduction.
    double EnvelopeGain(int32_t c) const noexcept;
    double HeldGain(int32_t c) const noexcept;
};

class ZuPeakMeterGainReductionLogarithmic : public ZuPeakMeterGainReduction {
public:
    ZuPeakMeterGainReductionLogarithmic(ZuControl* parent, const ZuString& name, double minimumDecibels,
                                        int32_t colorIndex);
    ~ZuPeakMeterGainReductionLogarithmic() override;

    void Refresh() override;
    // 0 dB at the top, the minimum and below at the bottom.
    double Position(double gain) const noexcept;

    double minimumDecibels;
};

// The meter family: one instance, its nested names the meter classes.
template <int32_t Meters, int32_t Channels, int32_t, int32_t, int32_t, int32_t, int32_t>
struct ZuPeakMeterT {
    static constexpr int32_t kMeters = Meters;
    static constexpr int32_t kChannels = Channels;
    using Item = ZuPeakMeterItem;
    using PeakMeter = ZuPeakMeterPeak;
    using GainReductionMeter = ZuPeakMeterGainReduction;
    using GainReductionMeterLogarithmic = ZuPeakMeterGainReductionLogarithmic;
    using LoudnessMeterITU1700Base = class ZuPeakMeterLoudnessBase;
    using LoudnessMeterITU1770 = class ZuPeakMeterLoudness;
    using AxisBase = ZuPeakMeterAxisBase;
    using AxisdB = ZuPeakMeterAxisdB;
    using AxisdBLogarithmic = ZuPeakMeterAxisdBLogarithmic;
};
using ZuPeakMeter = ZuPeakMeterT<4, 8, 1, 1, 0, 32, 32>;
static_assert(ZuPeakMeter::kChannels == ZuPeakMeterItem::kChannels);
