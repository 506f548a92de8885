#pragma once
// Loudness of the output as one bar for all channels, in loudness units relative to -23: the
// momentary (0.4 s) or short-term (3 s) mean square of the K-weighted channels, or the gated
// integrated loudness, chosen from the meter's menu.

#include "dsp/ZuIntegratedLoudness.h"
#include "dsp/ZuMovingAverage.h"
#include "graphs/gui/ZuPeakMeter.h"

#include <cstdint>

class ZuPeakMeterLoudnessBase : public ZuPeakMeterItem {
public:
    ZuPeakMeterLoudnessBase(ZuControl* parent, const ZuString& name);
    ~ZuPeakMeterLoudnessBase() override;

    // 10 log10(max(p, 1e-20)) + 22.309 + offset.
    double Loudness(double power) const noexcept;
    double Position(double loudness) const noexcept;

    ZuBarMeter::Range3Colors loudnessRange;
    ZuBarMeter::Range3Colors maximumMarker;
    double minimum = -36.0, maximum = 18.0;
    double offset = 0.0;
};

class ZuPeakMeterLoudness : public ZuPeakMeterLoudnessBase {
public:
    enum Mode : int32_t { Momentary = 0, ShortTerm = 1, Integrated = 2 };
    // Blocks are weighted in pieces of this many samples, so that no block size allocates.
    static constexpr int32_t kChunk = 256;

    ZuPeakMeterLoudness(ZuControl* parent, const ZuString& name, bool menuEnabled);
    ~ZuPeakMeterLoudness() override;

    void ClearPeaks() override;
    void ShowMenu(ZuControl* sender) override;
    void SetSampleRate(const double* rate) override;
    void Reset() override;
    ZuString GetValueText(const double* value) override;
    void FeedLevel(int32_t channel, double level, int32_t count) override;
    // The channels of one block come in turn, channel 0 first, from buffers that stay valid until
    // the last counted channel's call: the integrated measurement takes them all at once then.
    void FeedBlock(int32_t channel, const float* samples, int32_t count) override;
    void Refresh() override;

    // The choice of the menu: 100 + mode.
    void Choose(int32_t value);
    int32_t GetMode() const noexcept { return ZuRelaxedLoad(mode_); }
    double GetMaximumPower() const noexcept { return ZuRelaxedLoad(maximumPower_); }
    // The channel-weighted mean square of the mode's windows.
    double WeightedPower(int32_t mode) const noexcept;

    const bool menuEnabled;
    ZuFilterCascade<2> design;
    ZuKWeightingFilter filters[kChannels];
    ZuMovingAverage momentary[kChannels];
    ZuMovingAverage shortTerm[kChannels];
    ZuAudioIntegratedLoudnessComputer integrated;

private:
    void SetWindows(ZuMovingAverage* windows, double seconds, double rate);
    void PrepareIntegrated(double rate);
    void ApplyClear() noexcept;
    void Weight(int32_t channel, const float* samples, int32_t count, bool toMomentary, bool toShortTerm) noexcept;
    // The pending channels of one block weighted once, for the windows and the integration.
    void WeightPending(int32_t count) noexcept;
    void DropPending() noexcept;

    int32_t mode_ = ShortTerm;
    double maximumPower_ = 0.0;
    // Raised by ClearPeaks on the GUI thread, taken by the audio side.
    bool clearPending_ = false;
    float scratch_[kChunk] = {};
    const float* pending_[ZuAudioBlockProcessor::kMaxGroups * ZuAudioBlockProcessor::kMaxChannels] = {};
    int32_t pendingCounts_[ZuAudioBlockProcessor::kMaxChannels] = {};
    bool pendingSet_ = false;
    // The waiting channels have reached the windows already.
    bool pendingWeighted_ = false;
};
