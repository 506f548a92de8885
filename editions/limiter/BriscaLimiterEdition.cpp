// The limiter's stage: the curve chosen per prepare, the blend and the ceiling per block.

#include "editions/limiter/BriscaLimiterEdition.h"

#include "dsp/ZuBlockHelpers.h"
#include "dynamics/BriscaAudioEffectPlugin.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cmath>

namespace {

using Effect = BriscaAudioEffectPlugin;

// Host threads write the records while the audio thread reads them.
double Value(Effect& effect, int32_t index) noexcept { return ZuRelaxedLoad(effect.Record(index).f.current); }

} // namespace

std::unique_ptr<BriscaEditionStage> BriscaLimiterStage::Create() {
    return std::make_unique<BriscaLimiterStage>();
}

void BriscaLimiterStage::Prepare(Effect& effect) {
    const double t = Value(effect, Effect::SaturationThreshold);
    // The curve takes the threshold squared: a setting of 0.5 arrives as 0.25.
    saturation_.Select(static_cast<uint32_t>(ZuRelaxedLoad(effect.Record(Effect::SaturationMode).e.current)), t * t);
}

void BriscaLimiterStage::Process(Effect& effect, float** outputs, int32_t count, int32_t n) {
    const double amount = Value(effect, Effect::Saturation);
    // A practically zero amount skips the curve and leaves the samples untouched; 0.3 mixes 0.3
    // wet with 0.7 dry.
    if (std::fabs(amount) >= 1e-50) {
        saturationWet_ = amount;
        saturationDry_ = 1 - amount;
        for (int32_t c = 0; c < count; ++c) saturation_.TransferBlock(outputs[c], n, saturationWet_, saturationDry_);
    }
    // Decibels to gain, capped at 1: -6 gives about 0.501, +3 gives 1. Rounding to float here
    // makes the published gain equal the factor applied to the samples.
    const double g = static_cast<float>(std::min(std::pow(10.0, Value(effect, Effect::Ceiling) * 0.05), 1.0));
    ZuRelaxedStore(ceilingGain_, g);
    const bool scale = std::fabs(g - 1) >= 1e-50;
    for (int32_t c = 0; c < count; ++c) {
        // Clamping must precede scaling: with a gain of 0.5, a sample of 1.5 becomes 1 and then
        // 0.5, while the reverse order would let 0.75 through.
        ZuAudioFilters::ClampBlock(outputs[c], n, -1.0f, 1.0f);
        if (scale) ZuFloatVector::Scale(outputs[c], n, static_cast<float>(g));
    }
}

double BriscaLimiterStage::OutputLimit() const noexcept { return ZuRelaxedLoad(ceilingGain_); }
