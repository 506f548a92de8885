// The K-weighting filter apart from the loudness computer: gain compensation uses it in files
// that carry no loudness meter.

#include "dsp/ZuIntegratedLoudness.h"

#include <cmath>

void ZuKWeightingFilter::Design(ZuFilterCascade<2>& design, double fs) {
    design.SetCount(2);
    ZuAudioFilters::Filter<double>& shelf = design.sections[0];
    shelf.type = ZuAudioFilters::HighShelf;
    shelf.frequency = 1501.5;
    shelf.sampleRate = fs;
    shelf.q = 0.7072;
    shelf.gain = 4.0;
    // 2 pi times 1501.5 Hz over the rate; the divisor 1.4144 below is twice the Q.
    const double w1 = 9434.20273873015 / fs;
    shelf.cosW0 = std::cos(w1);
    shelf.alpha = std::sin(w1) / 1.4144;
    // The argument is the amplitude 10^(gain / 40), about 1.259 for 4 dB.
    shelf.ComputeCoefficients(std::pow(10.0, 0.1));

    ZuAudioFilters::Filter<double>& highPass = design.sections[1];
    highPass.type = ZuAudioFilters::HighPass;
    highPass.frequency = 38.05;
    highPass.sampleRate = fs;
    highPass.q = 0.5;
    highPass.gain = 0.0;
    const double w2 = 239.07520093818323 / fs;
    highPass.cosW0 = std::cos(w2);
    // With a Q of 0.5 the divisor 2q is 1, so alpha is the sine itself.
    highPass.alpha = std::sin(w2);
    highPass.ComputeCoefficients(1.0);
    // Raises the whole chain by about 0.043 dB. Only the b coefficients are scaled, so the poles
    // stay put, and it has to follow ComputeCoefficients.
    const double g = std::pow(10.0, 0.00216);
    highPass.b0 *= g;
    highPass.b1 *= g;
    highPass.b2 *= g;
}

void ZuKWeightingFilter::Release() noexcept {
    stages[0].Release();
    stages[1].Release();
}

// Expects kMaxChannels states and leaves the array itself to its owner.
void ZuKWeightingFilter::DestroyArray(ZuKWeightingFilter* states) noexcept {
    for (int32_t i = 0; i < ZuAudioBlockProcessor::kMaxChannels; ++i) states[i].Release();
}
