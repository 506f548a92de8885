#pragma once
// Automatic gain compensation: the output is scaled so that its short-term loudness (K-weighted
// mean square over 0.4 s) follows the input's, with the gain held between 0.01 and 100 and
// ramped across each block. Runs at the host rate, outside any oversampling.

#include "dsp/ZuAudioDelay.h"
#include "dsp/ZuFilterCascade.h"
#include "dsp/ZuIntegratedLoudness.h"
#include "dsp/ZuMovingAverage.h"

#include <cstdint>

class ZuGainCompensation {
public:
    static constexpr int32_t kMaxChannels = 8;

    ZuGainCompensation() = default;
    ZuGainCompensation(const ZuGainCompensation&) = delete;
    ZuGainCompensation& operator=(const ZuGainCompensation&) = delete;
    ~ZuGainCompensation();

    // Fresh windows and filter states for the rate, the input delay lines stretched to the
    // delay, a fade-in from silence and two seconds without boost. Set delay first.
    void Setup(double sampleRate, int32_t channels);
    // Measures the first channels inputs (delayed by the delay).
    void MeasureInput(const float* const* inputs, int32_t count, int32_t channels);
    // Measures the first channels outputs, then scales them towards the input's loudness.
    void CorrectOutput(float* const* outputs, int32_t count, int32_t channels);

    // Host samples the input measurement lags, to match the latency the host was told.
    int32_t delay = 0;
    double windowLength = 0.4;

    double SampleRate() const noexcept { return sampleRate_; }
    int32_t Channels() const noexcept { return channels_; }
    double PreviousGain() const noexcept { return previousGain_; }
    int32_t StartCountdown() const noexcept { return countdown_; }
    const ZuMovingAverage& InputWindow() const noexcept { return inputWindow_; }
    const ZuMovingAverage& OutputWindow() const noexcept { return outputWindow_; }

private:
    void Measure(ZuKWeightingFilter* states, const float* const* signals, int32_t count, int32_t channels,
                 ZuMovingAverage& window, bool delayed);
    void Grow(int32_t count);

    ZuMovingAverage inputWindow_;
    ZuMovingAverage outputWindow_;
    ZuFilterCascade<2> design_;
    ZuKWeightingFilter inputStates_[kMaxChannels];
    ZuKWeightingFilter outputStates_[kMaxChannels];
    ZuList<float> power_;
    ZuList<float> filtered_;
    ZuAudioFilters::Delay<float> delays_[kMaxChannels];
    double sampleRate_ = 0.0;
    int32_t channels_ = 0;
    double previousGain_ = 0.0;
    int32_t countdown_ = 0;
};
