// The limiter's processing: forced internal values, the fixed three-point curve maximised to
// 0 dB and the look-ahead as a multiple of the attack; its stage (BriscaLimiterStage) saturates
// and applies the ceiling.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "dsp/ZuBlockHelpers.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cmath>

namespace {

double TimeCoefficient(double t) noexcept { return std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t); }

ZuEnvelope::Point& Append(ZuEnvelope& curve, double x, double y) {
    ZuEnvelope::Point* p = curve.AppendPoint(x, y, 0);
    p->c = 0;
    p->cx = 0;
    p->SmoothingType = 0;
    return *p;
}

} // namespace

void BriscaAudioEffectPlugin::PrepareLimiterProcessing() {
    if (sampleRate_ < 1) return;
    ZuScopedLock hold(GetLock());
    ReserveCurves();
    // The records behind the table hold what the limiter fixes. The look-ahead goes past the
    // record's range (up to 0.4 s): the latency is what attack and ratio give.
    ZuRelaxedStore(Record(LinkChannels).f.current, 0.0);
    ZuRelaxedStore(Record(RMSLength).f.current, 0.0);
    ZuRelaxedStore(Record(Maximize).b.current, static_cast<uint8_t>(1));
    ZuRelaxedStore(Record(LookAhead).f.current, P(Attack) * P(LookAheadRatio));
    ZuRelaxedStore(Record(Ratio1).f.current, 20.0);
    if (meterRate_ != sampleRate_) {
        meterFast_ = TimeCoefficient(0.1 * sampleRate_);
        meterSlow_ = TimeCoefficient(2.5 * sampleRate_);
        meterRate_ = sampleRate_;
    }
    for (int32_t c = 0; c < kMeterChannels; ++c) {
        fastMeters_[c].coefficient = meterFast_;
        fastMeters_[c].complement = 1 - meterFast_;
        slowMeters_[c].coefficient = meterSlow_;
        slowMeters_[c].complement = 1 - meterSlow_;
    }
    UpdateProcessingParameters(sampleRate_);
    // The holds are the meters' refresh's: it resets them when it runs next.
    ResetMeterHolds();
}

void BriscaAudioEffectPlugin::UpdateLimiterProcessing(int32_t rate) {
    BriscaFollower::Settings& s = settings_;
    s.Reset();
    s.InputGain = std::pow(10.0, (P(TempGain) + P(InputGain)) * 0.05);
    s.OutputGain = std::pow(10.0, (P(OutputGain) - P(TempGain)) * 0.05);
    ApplyTimeParameters(s, rate);
    s.Depth = P(DryWet);
    s.ReleaseThreshold = 0.3;
    validCurve_ = false;

    const bool active = On(processor1On) || On(processor2On) || customShapeOn || On(gateOn);
    if (active) {
        processor_.Inactive = false;
        // The curve is fixed whatever a loaded state says of a custom shape: no empty curve
        // ever reaches the processor.
        const double t = P(Threshold1);
        const double T = t * t;
        s.ReleaseThreshold = T;
        ZuEnvelope::Point& origin = Append(s.Curve1, 0, 0);
        origin.Flags &= static_cast<uint8_t>(~(ZuEnvelope::FixedX | ZuEnvelope::FixedY));
        ZuEnvelope::Point& knee = Append(s.Curve1, T, T);
        knee.SmoothX1 = P(KneeSize1);
        knee.SmoothX2 = P(KneeSize1);
        if (Choice(Character) == Clean) knee.Flags &= static_cast<uint8_t>(~ZuEnvelope::Proportional);
        Append(s.Curve1, 1, T).Flags |= ZuEnvelope::FixedX;
        s.Curve2.CopyFrom(s.Curve1);
        // Maximised: the working curve reaches 1 at T and stays there.
        if (Switch(Maximize)) s.Curve1.ScaleY(1 / T, false);
        s.TwoCurves = true;
        s.ShapeMode = std::clamp(Choice(ShapeMode), 0, 2);
    } else {
        processor_.Inactive = true;
        for (int32_t c = 0; c < 8; ++c) processor_.ResetChannel(channelStates_[c]);
    }

    ApplyDetectionParameters(s, rate);

    if (editionStage_) editionStage_->Prepare(*this);

    if (active) {
        processor_.ApplySettings(s);
        for (int32_t c = 0; c < 8; ++c) processor_.PrepareChannel(channelStates_[c]);
    }
    s.Curve1.ClearPoints();
    s.Curve2.ClearPoints();
}

void BriscaAudioEffectPlugin::LimiterParameterChanged(int32_t index) {
    // The look-ahead follows attack and ratio: the host hears of the latency before the next
    // block prepares.
    const int32_t rate = ZuRelaxedLoad(sampleRate_);
    if ((index != Slot(Attack) && index != Slot(LookAheadRatio)) || rate <= 0) return;
    const double length = ZuPluginParameter::RoundHalfUp(rate * (P(Attack) * P(LookAheadRatio)));
    latency_.store(length > 0 ? static_cast<int32_t>(std::min(length, static_cast<double>(rate))) : 0,
                   std::memory_order_relaxed);
}
