#pragma once
// The limiter's stage after the processor: the saturation curve and its blend, then the
// ceiling. The limiter's product file hands it in as its edition.

#include "dynamics/BriscaEdition.h"
#include "editions/limiter/BriscaSaturationCurve.h"

class BriscaLimiterStage : public BriscaEditionStage {
public:
    static std::unique_ptr<BriscaEditionStage> Create();

    void Prepare(BriscaAudioEffectPlugin& effect) override;
    void Process(BriscaAudioEffectPlugin& effect, float** outputs, int32_t count, int32_t n) override;
    // The ceiling gain the last block used (1 until the first block).
    double OutputLimit() const noexcept override;

private:
    BriscaSaturationCurve saturation_;
    double saturationWet_ = 0;
    double saturationDry_ = 1;
    double ceilingGain_ = 1.0;
};
