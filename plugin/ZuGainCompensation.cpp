/*
 * Follows the power of input and output in two moving windows and scales the output by the square
 * root of their ratio. In each block MeasureInput comes before CorrectOutput, which reads both
 * windows; Setup precedes them, since it sizes the windows and designs the filter. Both
 * measurements go through Measure and its scratch buffers, so they must not run at the same time
 * on one object.
 */
#include "plugin/ZuGainCompensation.h"

#include "dsp/ZuBlockHelpers.h"
#include "vecprim/VecArray.h"
#include "vecprim/ZuFloatVector.h"

#include <cmath>

ZuGainCompensation::~ZuGainCompensation() {
    ZuKWeightingFilter::DestroyArray(inputStates_);
    ZuKWeightingFilter::DestroyArray(outputStates_);
}

void ZuGainCompensation::Setup(double rate, int32_t channels) {
    sampleRate_ = rate;
    channels_ = channels < 0 ? 0 : (channels > kMaxChannels ? kMaxChannels : channels);
    inputWindow_.SetLength(rate * windowLength);
    outputWindow_.SetLength(rate * windowLength);
    ZuKWeightingFilter::Design(design_, rate);
    for (int32_t c = 0; c < channels_; ++c) {
        inputStates_[c].Release();
        outputStates_[c].Release();
    }
    if (delay > 0)
        for (int32_t c = 0; c < channels_; ++c) delays_[c].Resample(delay);
    previousGain_ = 0.0;
    const double countdown = 2.0 * rate;
    // Limited before the cast, which is undefined outside the int32_t range; a negative or NaN
    // rate gives 0, and 48000 gives 96000 samples.
    countdown_ = countdown > 0 ? (countdown < 2147483647.0 ? static_cast<int32_t>(countdown) : 2147483647) : 0;
}

void ZuGainCompensation::Grow(int32_t count) {
    if (power_.Count() < count) power_.AppendRepeated(count - power_.Count(), 0.0f);
    if (filtered_.Count() < count) filtered_.AppendRepeated(count - filtered_.Count(), 0.0f);
}

void ZuGainCompensation::Measure(ZuKWeightingFilter* states, const float* const* signals, int32_t count,
                                 int32_t channels, ZuMovingAverage& window, bool delayed) {
    Grow(count);
    float* power = power_.Data();
    float* x = filtered_.Data();
    if (channels > kMaxChannels) channels = kMaxChannels;
    for (int32_t c = 0; c < channels; ++c) {
        const float* source = signals[c];
        if (delayed && delay > 0 && delays_[c].Length() > 0) {
            delays_[c].Process(source, x, count);
            source = x;
        }
        states[c].Process(design_, source, x, count);
        // The first channel overwrites the old power and later ones add to it, so no clearing pass
        // is needed.
        if (c == 0) VecSqr(x, power, count);
        else VecAddProduct(x, x, power, count);
    }
    ZuFloatVector::Scale(power, count, static_cast<float>(1.0 / channels));
    window.Add(power, count);
}

void ZuGainCompensation::MeasureInput(const float* const* inputs, int32_t count, int32_t channels) {
    if (count <= 0 || channels <= 0) return;
    Measure(inputStates_, inputs, count, channels, inputWindow_, true);
}

void ZuGainCompensation::CorrectOutput(float* const* outputs, int32_t count, int32_t channels) {
    if (count <= 0 || channels <= 0) return;
    if (channels > kMaxChannels) channels = kMaxChannels;
    // Measured before the gain is applied, so the correction does not feed back into its own
    // measurement.
    Measure(outputStates_, outputs, count, channels, outputWindow_, false);
    const double out = outputWindow_.Sum() * outputWindow_.ReciprocalLength();
    const double in = inputWindow_.Sum() * inputWindow_.ReciprocalLength();
    double g = 1.0;
    // Near silence the ratio means nothing, so the gain stays 1. Otherwise in = 0.04 and out =
    // 0.01 give sqrt(4) = 2, cut to 1 while the countdown runs.
    if (out >= 1e-10) {
        g = std::sqrt(in / out);
        if (g < 0.01) g = 0.01;
        if (g > 100.0) g = 100.0;
    }
    if (countdown_ > 0) {
        countdown_ -= count;
        if (g > 1.0) g = 1.0;
    }
    const float start = static_cast<float>(previousGain_);
    // Spreads the change over the block: from 0 to 1 in 500 samples is 0.002 per sample.
    const float step = static_cast<float>((g - previousGain_) / count);
    for (int32_t c = 0; c < channels; ++c) VectorApplyGainRamp(outputs[c], outputs[c], count, start, step);
    previousGain_ = g;
}
