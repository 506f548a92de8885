// The processing frame of the dynamics effect: parameters into processor settings, one block
// under the effect lock, the look-ahead as latency, and the meter values of the editor.

#include "dynamics/BriscaAudioEffectPlugin.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "values/format/ZuValueFormats.h"
#include "vecprim/ZuFloatVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using ARP = BriscaFollower::ZuAttackReleaseProcessor;

double TimeCoefficient(double t) noexcept { return std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t); }

// The meter scale: levels below -60 dB show as empty.
double MeterPosition(double a) noexcept { return a >= 0.001 ? std::sqrt((a - 0.001) * 1.001001001001001) : 0.0; }

// The level graph shows square roots of amplitudes.
void CopySquareRoots(ZuEnvelope& to, const ZuEnvelope& from) {
    to.CopyFrom(from);
    for (ZuEnvelope::Point* p : to.Points) {
        p->x = std::sqrt(std::max(p->x, 0.0));
        p->y = std::sqrt(std::max(p->y, 0.0));
    }
}

} // namespace

int32_t BriscaAudioEffectPlugin::SetProcessing(int32_t channels, int32_t rate) {
    const bool sameRate = sampleRate_ == rate;
    ZuRelaxedStoreUncounted(channelCount_, std::clamp(channels, 0, 8));
    ZuRelaxedStore(sampleRate_, rate);
    const double w = std::trunc(0.4 * rate);
    for (int32_t c = 0; c < kMeterChannels; ++c) {
        ZuRelaxedStore(fastMeters_[c].value, 0.0);
        ZuRelaxedStore(slowMeters_[c].value, 0.0);
        loudness_[c].SetLength(std::max(w, 1.0));
        ZuRelaxedStore(shownLoudness_[c], 0.0);
    }
    PrepareProcessor(channelCount_, sameRate);
    processor_.ReserveScratch(std::max(maximumBlockLength_, kDefaultBlockLength), channelPointers_);
    processor_.AttackRelease.Lock = GetLock();
    validReserve_ = false;
    ReserveCurves();
    return 0;
}

// A host thread's set-up, never during a block: a longer block than this still runs, in pieces.
void BriscaAudioEffectPlugin::SetMaximumBlockLength(int32_t frames) {
    ZuScopedLock hold(GetLock());
    maximumBlockLength_ = std::max(frames, 0);
    processor_.ReserveScratch(std::max(maximumBlockLength_, kDefaultBlockLength), channelPointers_);
}

// An edition may prepare in its own way (the limiter's, editions/limiter/).
void BriscaAudioEffectPlugin::PrepareProcessing() {
    if (edition_.prepareProcessing) return (this->*edition_.prepareProcessing)();
    if (sampleRate_ <= 0) return;
    ZuScopedLock hold(GetLock());
    ReserveCurves();
    // The meters' coefficients depend on the rate alone.
    if (meterRate_ != sampleRate_ || alwaysPrepareFully) {
        meterFast_ = TimeCoefficient(0.1 * sampleRate_);
        meterSlow_ = TimeCoefficient(2.5 * sampleRate_);
        meterRate_ = sampleRate_;
        const double fast = meterFast_;
        const double slow = meterSlow_;
        for (int32_t c = 0; c < 8; ++c) {
            fastMeters_[c].coefficient = fast;
            fastMeters_[c].complement = 1 - fast;
            slowMeters_[c].coefficient = slow;
            slowMeters_[c].complement = 1 - slow;
        }
    }
    UpdateProcessingParameters(sampleRate_);
    // The prepare rewrites the shown level shape; host threads read the copy published here.
    if (shownChanged_) levelShapeEnvelope_.PublishShown();
    // The holds are the meters' refresh's: it resets them when it runs next.
    ResetMeterHolds();
    // No side-chain input: a loaded secondary-channel choice never asks for a second group.
    description_.inputBusLimit = sideChain_ && processor_.SecondaryInputRequested ? 2 : 1;
    // The shape graph's flag word belongs to the GUI thread, which keeps its own bits in it:
    // the editor side makes the points draggable while the custom shape is on when it paints.
    if (editorShapeControl_) editorShapeControl_->InvalidateAsync();
}

void BriscaAudioEffectPlugin::PrepareKey(double* key, int32_t rate) const noexcept {
    auto flag = [](bool b) { return b ? 1.0 : 0.0; };
    const BriscaFollower::SideChainFilter& side = processor_.SideChain;
    const bool filter = sideChain_ && On(side.Enabled);
    const double values[kPrepareKeyLength] = {
        flag(On(processor1On)), flag(On(processor2On)), flag(On(gateOn)), flag(On(expander1)), flag(On(expander2)),
        flag(doNotLimitAbove0dB), flag(Switch(Maximize)), static_cast<double>(Choice(ShapeMode)),
        P(Threshold1), P(Ratio1), P(KneeSize1), P(Range1), P(Threshold2), P(Ratio2), P(KneeSize2), P(Range2),
        P(GateThreshold), P(GateBottom), P(GateKnee), P(GateSize),
        // The rest: the gains, the times, the detector, the side chain.
        static_cast<double>(rate), flag(On(customShapeOn)), P(DryWet), P(TempGain), P(InputGain), P(OutputGain),
        P(Attack), P(Release), P(RMSLength), P(PeakHold), static_cast<double>(attackShapeMode),
        static_cast<double>(releaseShapeMode), P(LinkChannels), static_cast<double>(Choice(ReleaseMode)),
        P(AutoSpeed), P(LookAhead), flag(processor_.TrueRMS), flag(filter), filter ? P(Minimal) : 0.0,
        filter ? P(Maximal) : 0.0, filter ? P(Resonance) : 0.0, filter ? flag(Switch(UseSecondary)) : 0.0};
    static_assert(std::size(values) == kPrepareKeyLength);
    std::copy(values, values + kPrepareKeyLength, key);
}

bool BriscaAudioEffectPlugin::MovedStage(const double* key, BriscaFollower::Stage& from,
                                          BriscaFollower::Stage& to) const noexcept {
    // One stage, no gate, no maximising, the logarithmic shape, and nothing else changed.
    const bool first = key[0] != 0, second = key[1] != 0;
    if (first == second || key[2] != 0 || key[6] != 0 || key[7] != 2) return false;
    const int32_t k = first ? 0 : 1;
    const int32_t at = StageKeyAt(key);
    // Bitwise, as the kept curves' key is compared.
    if (std::memcmp(key, curveKey_, at * sizeof(double)) != 0 ||
        std::memcmp(key + at + 1, curveKey_ + at + 1, (kCurveKeyLength - at - 1) * sizeof(double)) != 0)
        return false;
    BriscaFollower::Stage* stages[2] = {&from, &to};
    const double* keys[2] = {curveKey_, key};
    for (int32_t j = 0; j < 2; ++j) {
        BriscaFollower::Stage& st = *stages[j];
        const double t = keys[j][at];
        st.Threshold = t * t;
        st.Ratio = MapRatio(keys[j][at + 1]);
        st.Knee = keys[j][at + 2];
        st.Range = keys[j][at + 3];
        st.Compressor = keys[j][3 + k] == 0;
    }
    return true;
}

bool BriscaAudioEffectPlugin::MoveThresholdOnly(const double* key, int32_t rate) {
    using ARP = BriscaFollower::ZuAttackReleaseProcessor;
    // The custom attack and release shapes are edited without a record: their set-up runs.
    if (!lastPrepareShifted_ || !channelsPrepared_ || !validCurve_ || alwaysPrepareFully ||
        attackShapeMode >= ARP::Custom || releaseShapeMode >= ARP::Custom)
        return false;
    // The last prepare shifted one stage, the first if it is on (MovedStage's choice).
    const int32_t at = StageKeyAt(key);
    if (std::memcmp(key, lastKey_, at * sizeof(double)) != 0 ||
        std::memcmp(key + at + 1, lastKey_ + at + 1, (kPrepareKeyLength - at - 1) * sizeof(double)) != 0)
        return false;
    BriscaFollower::Stage to = shownStage_;
    to.Threshold = key[at] * key[at];
    BriscaFollower::Settings& s = settings_;
    // The kept curve is the one the last shift read: its ends and slopes stand.
    const BriscaFollower::CurveShiftValues shift =
        BriscaFollower::ShiftTo(processor_.CurveShift, shiftFrom_, builtPlace_(shiftFrom_.Threshold), to);
    if (!(shift.High > shift.Low)) return false;
    lastKey_[at] = key[at];
    // What the full prepare's shifted road changes; every other value it would write is as it is.
    s.ReleaseThreshold = to.Threshold <= 1 ? to.Threshold : 0.3;
    processor_.AttackRelease.ApplyReleaseThreshold(s);
    processor_.CurveShift = shift;
    shownStage_ = to;
    FollowShownCurve(rate);
    blockSincePrepare_ = false;
    return true;
}

void BriscaAudioEffectPlugin::FollowShownCurve(int32_t rate) {
    // A block since the last shifted update: the moves go on, and the shown curve waits.
    if (lastPrepareShifted_ && blockSincePrepare_ && shownAge_ < rate / 50) {
        shownStale_ = true;
        shownChanged_ = false;
    } else {
        RebuildShownCurve();
    }
}

void BriscaAudioEffectPlugin::RebuildShownCurve() {
    // The full build's curve before the processor's conversion, its envelope's settings with it.
    shownCurve_.CopyFrom(automaticCurve_);
    BriscaFollower::BuildAutomaticCurve(&shownStage_, 1, nullptr, shownCurve_, 0, shownExtend_);
    CopySquareRoots(levelShapeEnvelope_, shownCurve_);
    shownAge_ = 0;
    shownStale_ = false;
    shownChanged_ = true;
}

void BriscaAudioEffectPlugin::UpdateProcessingParameters(int32_t rate) {
    if (edition_.updateProcessing) return (this->*edition_.updateProcessing)(rate);
    BriscaFollower::Settings& s = settings_;
    // Every value this prepare reads, once: a host thread may change one while it runs.
    double key[kPrepareKeyLength];
    PrepareKey(key, rate);
    if (MoveThresholdOnly(key, rate)) return;
    std::copy(key, key + kPrepareKeyLength, lastKey_);
    const bool processor1 = key[0] != 0, processor2 = key[1] != 0, gate = key[2] != 0;
    // The editor's caption buttons write the custom-shape and expander bytes directly.
    const bool customShape = key[kCurveKeyLength + 1] != 0;
    // The custom shape starts from the shown one: a shown shape the moves left behind catches up.
    if (customShape && shownStale_) RebuildShownCurve();
    const bool active = processor1 || processor2 || customShape || gate;
    // A change that leaves the automatic level shape as it is (a gain, a time, the detector)
    // keeps the curves the last prepare built, with the same bits: the key is compared bitwise.
    const bool automatic = active && !customShape && !alwaysPrepareFully && validCurve_;
    const bool keepCurves = automatic && std::memcmp(key, curveKey_, sizeof curveKey_) == 0;
    // A move of the one stage's threshold alone keeps the curve too, read shifted along the
    // diagonal where that gives the curve a build would.
    BriscaFollower::Stage from, to;
    BriscaFollower::CurveShiftValues shift;
    bool shifted = false;
    if (!keepCurves && automatic && MovedStage(key, from, to)) {
        const double place = from.Threshold > 0 ? builtPlace_(from.Threshold) : 0.0;
        shift = BriscaFollower::ShiftBetween(s.Curve1, from, place, to);
        shifted = shift.High > shift.Low;
        shiftFrom_ = from;
    }
    shownChanged_ = true;
    shownStale_ = false;
    if (keepCurves || shifted) static_cast<BriscaFollower::SettingsValues&>(s) = BriscaFollower::SettingsValues();
    else s.Reset(active && !customShape); // the automatic build replaces curve 1's points
    s.Depth = P(DryWet);
    s.InputGain = inputGain_((P(TempGain) + P(InputGain)) * 0.05);
    double compensation = P(TempGain);
    if (processor1 && compensation > 0 && P(Ratio1) > 1) compensation /= P(Ratio1);
    s.OutputGain = outputGain_((P(OutputGain) - compensation) * 0.05);
    ApplyTimeParameters(s, rate);
    s.ReleaseThreshold = 0.3;
    s.TwoCurves = true;

    if (active) {
        processor_.Inactive = false;
        if (customShape) {
            validCurve_ = false;
            s.ReleaseThreshold = BriscaFollower::SetCustomShape(levelShapeEnvelope_, s.Curve1);
        } else if (keepCurves) {
            s.ReleaseThreshold = automaticReleaseThreshold_;
            CopySquareRoots(levelShapeEnvelope_, automaticCurve_);
        } else if (shifted) {
            if (to.Threshold <= 1) s.ReleaseThreshold = to.Threshold;
            shownStage_ = to;
            shownExtend_ = key[5] != 0;
            FollowShownCurve(rate);
        } else {
            BriscaFollower::Stage stages[2];
            int32_t count = 0;
            const bool on[2] = {processor1, processor2};
            const bool expander[2] = {On(expander1), On(expander2)};
            const int32_t first[2] = {Threshold1, Threshold2};
            for (int32_t k = 0; k < 2; ++k) {
                if (!on[k]) continue;
                BriscaFollower::Stage& st = stages[count++];
                const double t = P(first[k]);
                st.Threshold = t * t;
                st.Ratio = MapRatio(P(first[k] + 1));
                st.Knee = P(first[k] + 2);
                st.Range = P(first[k] + 3);
                st.Compressor = !expander[k];
            }
            BriscaFollower::Gate gateStage;
            if (gate) {
                const double t = P(GateThreshold);
                const double b = P(GateBottom);
                gateStage.Threshold = t * t;
                gateStage.Knee = P(GateKnee);
                gateStage.Size = P(GateSize);
                gateStage.Bottom = b * b;
            }
            const double lowest = BriscaFollower::BuildAutomaticCurve(stages, count, gate ? &gateStage : nullptr,
                                                                      s.Curve1, 0, doNotLimitAbove0dB);
            if (lowest <= 1) s.ReleaseThreshold = lowest;
            // Curve 2 stays empty: it becomes curve 1's copy before any maximising.
            if (Switch(Maximize)) BriscaFollower::Maximize(s.Curve1, s.Curve2);
            CopySquareRoots(levelShapeEnvelope_, s.Curve1);
            automaticCurve_.CopyFrom(s.Curve1);
            automaticReleaseThreshold_ = s.ReleaseThreshold;
            std::copy(key, key + kCurveKeyLength, curveKey_);
            validCurve_ = true;
        }
        s.ShapeMode = std::clamp(Choice(ShapeMode), 0, 2);
        // Without side-chain records the filter keeps what the state document loaded.
        BriscaFollower::SideChainFilter& side = processor_.SideChain;
        if (sideChain_ && On(side.Enabled)) {
            side.MinimalFrequency = std::pow(10.0, P(Minimal));
            side.MaximalFrequency = std::pow(10.0, P(Maximal));
            side.Resonance = BriscaFollower::SideChainFilter::QFromResonance(P(Resonance));
            processor_.SecondaryInputRequested = Switch(UseSecondary);
        } else if (sideChain_) {
            processor_.SecondaryInputRequested = false;
        }
    } else {
        processor_.Inactive = true;
        validCurve_ = false;
        channelsPrepared_ = false;
        // The look-ahead keeps running while inactive, so the delays keep their content.
        for (int32_t c = 0; c < 8; ++c) processor_.ResetChannel(channelStates_[c], true);
        levelShapeEnvelope_.ClearPoints();
        levelShapeEnvelope_.AddEndPoints(0, 1);
    }

    const bool synchronised = ApplyDetectionParameters(s, rate);

    processor_.ApplySettings(s, keepCurves || shifted);
    processor_.CurveShift = shifted ? shift : BriscaFollower::CurveShiftValues();
    // A threshold move leaves the channels as they were prepared unless what they read changed.
    const ARP& ar = processor_.AttackRelease;
    const double channelKey[kChannelKeyLength] = {ar.PeakMode ? 1.0 : 0.0,
                                                  ar.TrueRMSActive ? 1.0 : 0.0,
                                                  ar.WindowLength,
                                                  static_cast<double>(ar.ReleaseMode),
                                                  ar.ManualReleaseCoefficient,
                                                  static_cast<double>(processor_.LookAheadLength)};
    if (!shifted || !channelsPrepared_ || synchronised ||
        std::memcmp(channelKey, channelKey_, sizeof channelKey) != 0) {
        for (int32_t c = 0; c < 8; ++c) processor_.PrepareChannel(channelStates_[c]);
        std::copy(channelKey, channelKey + kChannelKeyLength, channelKey_);
        channelsPrepared_ = true;
    }
    lastPrepareShifted_ = shifted;
    blockSincePrepare_ = false;
}

void BriscaAudioEffectPlugin::Process(const ZuAudioTimeInfo*, float** inputs, float** outputs, int32_t n) {
    ZuScopedLock hold(GetLock());
    if (!inputs || !outputs || n <= 0) return;
    // A block with no update before it: the threshold stopped moving, so the shown curve is the
    // one the settings build.
    if (shownStale_ && blockSincePrepare_) {
        RebuildShownCurve();
        levelShapeEnvelope_.PublishShown();
        if (editorShapeControl_) editorShapeControl_->InvalidateAsync();
    }
    blockSincePrepare_ = true;
    shownAge_ = std::min<int64_t>(shownAge_ + n, int64_t{1} << 40);
    const int32_t count = channelCount_;
    // Without a side-chain input the main input is also the side chain.
    processor_.ProcessBlock(inputs, outputs, sideChain_ && edition_.sideChainInput ? inputs + 8 : inputs, n, count,
                            channelPointers_);
    for (int32_t c = 0; c < count; ++c) ZuRelaxedStoreUncounted(shownLevels_[c], channelStates_[c].Y);
    const bool active = !processor_.Inactive;
    if (active && editionStage_) editionStage_->Process(*this, outputs, count, n);
    if (MetersShown()) FeedMeters(outputs, count, n, !active);
    PublishChannelGains(count);
}

// Both editions, while an editor is open: the block's values for the meters, as atomics only.
// Labels, holds and ranges are the GUI thread's (ProcessUpdate), so a block formats nothing.
void BriscaAudioEffectPlugin::FeedMeters(float** outputs, int32_t count, int32_t n, bool inactive) {
    // Meter values: no smoothed parameter reads them, so the frame's settled look stays valid.
    ZuRelaxedStoreUncounted(shownInactive_, inactive);
    // An inactive processor reduces nothing: its gain-reduction bars stay empty.
    for (int32_t c = 0; c < kMeterChannels && inactive; ++c) gainReductionRanges_[c].startSource.Write(2.0);
    for (int32_t c = 0; c < count && c < kMeterChannels; ++c) {
        const float peak = VectorMaxAbs(outputs[c], n);
        loudness_[c].AddSquares(outputs[c], n);
        ZuRelaxedStoreUncounted(shownLoudness_[c], loudness_[c].Sum() * loudness_[c].ReciprocalLength());
        FeedPeakMeters(peak, n, c);
    }
}

// Both editions, after a block: the channels' gains for the host's meters, and the lowest
// gain of each channel into the meter block it reads.
void BriscaAudioEffectPlugin::PublishChannelGains(int32_t count) {
    processor_.UpdateChannelGains(count, channelPointers_);
    ZuMeterBlock* minimum = description_.meterTarget;
    for (int32_t c = 0; c < count; ++c) {
        ZuRelaxedStoreUncounted(shownGains_[c], channelStates_[c].Gain);
        const double v = std::min(1.0, channelStates_[c].Gain);
        description_.channelValues[c] = v;
        if (minimum) minimum->channels[c] = std::min(minimum->channels[c], v);
    }
}

// Both editions: the follower's rate, times and shapes.
void BriscaAudioEffectPlugin::ApplyTimeParameters(BriscaFollower::Settings& s, int32_t rate) const noexcept {
    s.SampleRate = rate;
    s.Attack = P(Attack);
    s.Release = P(Release);
    s.RMSLength = P(RMSLength);
    s.PeakHold = P(PeakHold);
    s.AttackShape = attackShapeMode;
    s.ReleaseShape = releaseShapeMode;
}

// Both editions: channel link, release mode and look-ahead (the latency the host reads).
bool BriscaAudioEffectPlugin::ApplyDetectionParameters(BriscaFollower::Settings& s, int32_t rate) {
    const double link = P(LinkChannels);
    const bool crosses = BriscaFollower::LinkCrossesOne(processor_.Link, link);
    processor_.Link = link;
    ZuRelaxedStoreUncounted(shownLink_, link);
    if (crosses) processor_.SyncChannels(8, channelPointers_);

    const int32_t mode = Choice(ReleaseMode);
    if (mode != lastReleaseMode_) {
        lastReleaseMode_ = mode;
        parameters_[Slot(AutoSpeed)].SetFlag(ZuPluginParameter::FlagEnabled,
                                             mode == ARP::Automatic || mode == ARP::AutomaticFast);
        NotifyParametersChanged();
    }
    s.ReleaseMode = lastReleaseMode_;
    s.AutoSpeed = P(AutoSpeed);

    processor_.LookAheadLength = static_cast<int32_t>(ZuPluginParameter::RoundHalfUp(rate * P(LookAhead)));
    latency_.store(processor_.LookAheadLength, std::memory_order_relaxed);
    return crosses;
}

void BriscaAudioEffectPlugin::FeedPeakMeters(double peak, int32_t n, int32_t channel) {
    // The audio thread is the only writer; the GUI thread's refresh reads the values. A decay
    // below the denormal range is silence: an added floor would pile up to a level the labels show.
    for (PeakMeter* m : {&fastMeters_[channel], &slowMeters_[channel]}) {
        const double v = std::max(peak * peak, m->value * std::pow(m->coefficient, n));
        ZuRelaxedStoreUncounted(m->value, v < 1e-15 ? 0.0 : v);
    }
}

// GUI thread, without the effect lock: ranges and labels from what the blocks left.
void BriscaAudioEffectPlugin::UpdateMeters() {
    if (!MetersShown()) return;
    for (int32_t c = 0; c < kMeterChannels; ++c) {
        const double fast = std::sqrt(ZuRelaxedLoad(fastMeters_[c].value));
        outputHolds_[c] = std::max(outputHolds_[c], fast);
        outputRangesA_[c].startSource.Write(MeterPosition(fast));
        outputRangesA_[c].endSource.Write(MeterPosition(std::sqrt(std::max(ZuRelaxedLoad(shownLoudness_[c]), 0.0))));
        const double slow = MeterPosition(std::sqrt(ZuRelaxedLoad(slowMeters_[c].value)));
        outputRangesB_[c].startSource.Write(slow);
        outputRangesB_[c].endSource.Write(slow);
        if (outputMeters_[c] && outputHolds_[c] != shownOutputHolds_[c]) {
            shownOutputHolds_[c] = outputHolds_[c];
            outputMeters_[c]->SetLabelText(ZuFormatDecibelNumber(outputHolds_[c]));
        }
    }
}

void BriscaAudioEffectPlugin::UpdateGainReductionMeters() {
    if (!MetersShown()) return;
    if (__atomic_exchange_n(&holdsReset_, false, __ATOMIC_RELAXED)) {
        for (int32_t c = 0; c < kMeterChannels; ++c) {
            gainReductionHolds_[c] = 1.0;
            outputHolds_[c] = 0;
        }
    }
    const bool inactive = ZuRelaxedLoad(shownInactive_);
    for (int32_t c = 0; c < kMeterChannels; ++c) {
        const double g = ZuRelaxedLoad(shownGains_[c]);
        if (!inactive) gainReductionRanges_[c].startSource.Write(std::sqrt(std::max(g, 0.0)) + 1e-7);
        gainReductionHolds_[c] = std::min(gainReductionHolds_[c], g);
        if (gainReductionMeters_[c] && gainReductionHolds_[c] != shownReductionHolds_[c]) {
            shownReductionHolds_[c] = gainReductionHolds_[c];
            gainReductionMeters_[c]->SetLabelText(ZuFormatDecibelNumber(gainReductionHolds_[c]));
        }
    }
    UpdateMeters();
}

// GUI thread, every editor tick: no effect lock, so a tick never waits for a block and a block
// never waits for a tick.
void BriscaAudioEffectPlugin::ProcessUpdate() {
    ZuGuardedVoid("BriscaAudioEffectPlugin::ProcessUpdate", [&] {
        UpdateGainReductionMeters();
        if (editorShapeControl_) {
            editorShapeControl_->SetGraph(&levelGraph_);
            // The level lines follow the signal: their overlay alone, not the whole editor.
            editorShapeControl_->InvalidateGraphAsync(&levelGraph_);
        }
        if (MetersShown()) metersInvalidator_.Trigger();
    });
}

void BriscaAudioEffectPlugin::UpdateChannelMeters() {
    if (!MetersShown()) return;
    const int32_t count = ZuRelaxedLoad(channelCount_);
    for (int32_t c = 0; c < 8; ++c) {
        if (outputMeters_[c]) outputMeters_[c]->ShowBar(c < count);
        if (gainReductionMeters_[c]) gainReductionMeters_[c]->ShowBar(c < count);
    }
    if (editorShapeControl_) editorShapeControl_->RelayoutEditor();
}

// The latency the host is told: the processor's look-ahead, or what a new look-ahead value
// gives at the processing rate as soon as it is set (on the thread that set it), so the host
// hears of it before the next block takes it up.
int32_t BriscaAudioEffectPlugin::GetLatency() { return latency_.load(std::memory_order_relaxed); }

void BriscaAudioEffectPlugin::ParameterChanged(int32_t index) {
    if (edition_.parameterChanged) return (this->*edition_.parameterChanged)(index);
    // A host thread's change, while another host thread may set the processing up again.
    const int32_t rate = ZuRelaxedLoad(sampleRate_);
    if (index != LookAhead || rate <= 0) return;
    const double length = ZuPluginParameter::RoundHalfUp(rate * P(LookAhead));
    latency_.store(length > 0 ? static_cast<int32_t>(std::min(length, static_cast<double>(rate))) : 0,
                   std::memory_order_relaxed);
}
