#pragma once
// The limiter's stage after the processor: the saturation curve and its blend, then the
// ceiling, and the limiter's record table. The limiter's product file hands them in as its
// edition, with the effect's steps it replaces (BriscaLimiterParameters.cpp,
// BriscaLimiterProcessing.cpp).

#include "dynamics/BriscaEdition.h"
#include "editions/limiter/BriscaSaturationCurve.h"

// Where each record name lives in the limiter (BriscaAudioEffectPlugin::NameCount entries).
const int8_t* BriscaLimiterSlots() noexcept;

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
