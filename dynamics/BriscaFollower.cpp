// The block road of the dynamics processor: side chain, look-ahead, link mixing and gain.

#include "dynamics/BriscaFollower.h"

#include "core/ZuRelaxed.h"
#include "dynamics/BriscaBlockMath.h"

#include "vecprim/VecArray.h"
#include "vecprim/ZuFloatVector.h"
#include "vecprim/vecmath/VecMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

#include <emmintrin.h>

void BriscaGrowBlock(ZuList<float>& list, int32_t n) {
    if (list.Count() < n) list.AppendRepeated(n - list.Count(), 0.0f);
}

BriscaFollower::Settings::Settings() {
    for (ZuEnvelope* e : {&Curve1, &Curve2}) {
        e->MinX = 0;
        e->MaxX = 1;
        e->MinY = 0;
        e->MaxY = 1;
    }
}

void BriscaFollower::Settings::ClearCurves() {
    Curve1.ClearPoints();
    Curve2.ClearPoints();
}

void BriscaFollower::Settings::Reset(bool keepCurve1Points) {
    static_cast<SettingsValues&>(*this) = SettingsValues();
    if (!keepCurve1Points) Curve1.ClearPoints();
    Curve2.ClearPoints();
    for (ZuEnvelope* e : {&Curve1, &Curve2}) {
        e->MinX = 0;
        e->MaxX = 1;
        e->MinY = 0;
        e->MaxY = 1;
        e->DrawingMode = false;
        e->SnapToGridX = false;
        e->SnapToGridY = false;
    }
}

void BriscaFollower::ReserveStorage(int32_t points, double rate, int32_t count, ChannelState* const* states) {
    points = std::max(points, kCurvePoints);
    const int32_t items = ItemsForPoints(points);
    for (ZuEnvelopeComputer* c : {&Curve1, &Curve2, &AttackRelease.CustomAttackComputer, &AttackRelease.CustomReleaseComputer})
        if (c->SlotCount() < items) c->Reserve(items);
    if (!(rate > 0)) return;
    // The longest window and delay the records allow: 0.1 s and one second.
    const double window = 0.1 * rate + 1;
    const int32_t delay = static_cast<int32_t>(std::min(rate + 1, 2147483647.0));
    for (int32_t c = 0; c < 8; ++c) {
        states[c]->Window.Reserve(window);
        states[c]->LookAhead.Reserve(delay);
        if (c < count) SideChain.PrepareObjects(states[c]->Filters);
    }
}

BriscaFollower::SideChainFilter::SideChainFilter() { SetSampleRate(SampleRate); }

namespace {
// At or above half the rate the RBJ formulas put the poles outside the unit circle.
void DesignSection(ZuAudioFilters::Filter<double>& d, int32_t type, double gainDb, double f, double fs, double q) {
    if (f >= fs * 0.5) {
        d.type = type;
        d.frequency = f;
        d.sampleRate = fs;
        d.q = q;
        d.gain = gainDb;
        d.SetPassThrough();
    } else {
        d.Set(type, gainDb, f, fs, q);
    }
}

// A switch stored as "0"/"1"; a missing key keeps the value.
// Some of these are host parameters' group switches, which host threads set at any time.
void StoreFlag(const ZuStorageContext& context, const char* key, bool& value) {
    if (context.storing) {
        context.item->SetAttributeInt(key, ZuRelaxedLoad(value) ? 1 : 0);
    } else {
        const ZuString text = context.item->GetAttributeOrEmpty(key);
        if (!text.IsEmpty()) ZuRelaxedStore(value, text.ToInteger() != 0);
    }
}
} // namespace

void BriscaFollower::SideChainFilter::SetSampleRate(double rate) {
    SampleRate = rate;
    for (int32_t i = 0; i < PrefilterCount; ++i) {
        const ZuFilterSectionEntry& e = ZuPreFilterTable[i];
        DesignSection(Prefilter[i], e.type, e.gainDb, std::pow(10.0, e.log10Frequency), rate, e.q);
    }
    PhaseNetwork.Design(rate, ZuAudioFilters::AllPassTable[0]);
    ZuEqualizerBase::Format format;
    format.sampleRate = rate;
    format.gainScale = 1.0f;
    Equalizer.SetFormat(format);
}

void BriscaFollower::SideChainFilter::Setup(double rate) {
    SampleRate = rate;
    if (!ZuRelaxedLoad(Enabled)) { // a host parameter's group switch
        LowPassActive = false;
        HighPassActive = false;
        return;
    }
    LowPassActive = std::fabs(MaximalFrequency - 20000.0) >= 1.0;
    if (LowPassActive) DesignSection(LowPass, ZuAudioFilters::LowPass, 0.0, MaximalFrequency, rate, Resonance);
    HighPassActive = std::fabs(20.0 - MinimalFrequency) >= 1.0;
    if (HighPassActive) DesignSection(HighPass, ZuAudioFilters::HighPass, 0.0, MinimalFrequency, rate, HighPassQ);
}

void BriscaFollower::SideChainFilter::FilterSideChain(ChannelStates& states, const float* src, float* dst,
                                                      int32_t n) noexcept {
    if (n <= 0) return;
    const float* cur = src;
    if (Prefiltering) {
        ZuAudioFilters::ProcessSections(Prefilter, PrefilterCount, states.Prefilter, cur, dst, n);
        cur = dst;
    }
    if (LowPassActive) {
        ZuAudioFilters::ProcessSections(&LowPass, 1, &states.LowPass, cur, dst, n);
        cur = dst;
    }
    if (HighPassActive) {
        ZuAudioFilters::ProcessSections(&HighPass, 1, &states.HighPass, cur, dst, n);
        cur = dst;
    }
    if (EqualizerOn) {
        Equalizer.Process(states.Equalizer, cur, dst, n);
        cur = dst;
    }
    if (ThreePhase) {
        BriscaGrowBlock(PhaseA, n);
        BriscaGrowBlock(PhaseB, n);
        BriscaGrowBlock(Combined, n);
        float* a = PhaseA.Data();
        float* b = PhaseB.Data();
        float* c = Combined.Data();
        PhaseNetwork.Process(states.Phase, cur, a, b, n);
        const double pi = 3.14159265358979323846;
        // Two more phases at 45 and 135 degrees; with |a| and |b| the rectified sum of four
        // phases is nearly flat over a period.
        ZuFloatVector::Mix(c, a, static_cast<float>(std::sin(pi / 4)), b, static_cast<float>(std::cos(pi / 4)), n);
        VecAbs(c, dst, n);
        ZuFloatVector::Mix(c, a, static_cast<float>(std::sin(3 * pi / 4)), b, static_cast<float>(std::cos(3 * pi / 4)),
                           n);
        VecAbsInPlace(c, n);
        VecAddInPlace(c, dst, n);
        VecAbsInPlace(a, n);
        VecAddInPlace(a, dst, n);
        VecAbsInPlace(b, n);
        VecAddInPlace(b, dst, n);
        VecMulConstInPlace(0.35355338f, dst, n);
        return;
    }
    if (cur != dst) VecCopy32(cur, dst, n);
}

void BriscaFollower::SideChainFilter::ResetChannel(ChannelStates& states) noexcept {
    // Cleared, not freed: a reset on the audio thread (an update that switches the processor
    // off) then makes no heap call when the stages run again.
    states.LowPass.Clear();
    states.HighPass.Clear();
    for (auto& s : states.Equalizer.bands) s.Clear();
    states.Equalizer.highPass.Clear();
    states.Equalizer.lowPass.Clear();
    for (auto& s : states.Prefilter) s.Clear();
    for (auto& s : states.Phase) s.Clear();
}

void BriscaFollower::SideChainFilter::PrepareObjects(ChannelStates& states) noexcept {
    for (int32_t i = 0; i < kPrefilterSections; ++i) states.Prefilter[i].SetCoefficients(Prefilter[i]);
    states.LowPass.SetCoefficients(LowPass);
    states.HighPass.SetCoefficients(HighPass);
    for (int32_t i = 0; i < 8; ++i) states.Phase[i].SetCoefficients(PhaseNetwork.sections[i]);
    for (int32_t i = 0; i < 10; ++i) {
        states.Equalizer.highPass.states[i].SetCoefficients(Equalizer.highPass.sections[i]);
        states.Equalizer.lowPass.states[i].SetCoefficients(Equalizer.lowPass.sections[i]);
    }
}

void BriscaFollower::SideChainFilter::GrowScratch(int32_t n) {
    BriscaGrowBlock(PhaseA, n);
    BriscaGrowBlock(PhaseB, n);
    BriscaGrowBlock(Combined, n);
}

void BriscaFollower::ReserveScratch(int32_t n, ChannelState* const* states) {
    if (n <= ScratchLength) return;
    // Every block grows together, so a stage that starts later finds its block sized.
    n = static_cast<int32_t>(std::min<int64_t>((static_cast<int64_t>(n) + kScratchGranule - 1) / kScratchGranule *
                                                   kScratchGranule,
                                               int64_t{1} << 30));
    BriscaGrowBlock(Mixed, n);
    BriscaGrowBlock(MixedPair, n);
    BriscaGrowBlock(Conversion1, n);
    BriscaGrowBlock(Conversion2, n);
    GrowReleaseList(n);
    SideChain.GrowScratch(n);
    for (int32_t c = 0; c < 8; ++c)
        if (states[c]) BriscaGrowBlock(states[c]->FilteredSideChain, n);
    ScratchLength = n;
}

void BriscaFollower::SideChainFilter::Store(const ZuStorageContext& context, bool full) {
    ZuXMLItem& item = *context.item;
    auto flag = [&](const char* key, bool& value) { StoreFlag(context, key, value); };
    // A stored value is held to what the records could give (frequencies 20 Hz to 20 kHz, a Q
    // of the resonance's range); one that is no number keeps the value there was.
    auto number = [&](const char* key, double& value, double low, double high) {
        if (context.storing) {
            item.SetAttributeDouble(key, value);
        } else {
            const ZuString text = item.GetAttributeOrEmpty(key);
            if (text.IsEmpty()) return;
            const double v = text.ToDouble();
            if (std::isfinite(v)) value = std::clamp(v, low, high);
        }
    };
    flag("EnabledSideChain", Enabled);
    if (full) {
        const double lowQ = QFromResonance(0), highQ = QFromResonance(1);
        number("SideChainMinF", MinimalFrequency, 20.0, 20000.0);
        number("SideChainMaxF", MaximalFrequency, 20.0, 20000.0);
        number("SideChainResonance", Resonance, lowQ, highQ);
        number("SideChainMaxQ", HighPassQ, lowQ, highQ);
    }
    flag("DynamicsPsychoAcousticPrefiltering", Prefiltering);
    flag("ThreePhaseFiltering", ThreePhase);
    flag("SideChainEqEnabled", EqualizerOn);
    if (context.storing) {
        Equalizer.Store(ZuStorageContext{true, item.GetOrAddSubItem("SideChainEq")});
    } else if (ZuXMLItem* child = item.FindSubItem("SideChainEq")) {
        Equalizer.Store(ZuStorageContext{false, child});
    } else {
        ZuXMLItem empty;
        Equalizer.Store(ZuStorageContext{false, &empty});
    }
}

BriscaFollower::BriscaFollower() = default;

void BriscaFollower::ApplySettings(Settings& settings, bool keepCurves) {
    settings.TrueRMS = TrueRMS;
    SetCurves(settings, keepCurves);
    // The delay runs while inactive too: the output is always delayed by the latency the
    // host is told.
    LookAheadActive = LookAheadLength > 0;
    if (Inactive) return;
    SideChain.Setup(settings.SampleRate);
    SecondaryInputInUse = SecondaryInputRequested;
}

void BriscaFollower::PrepareChannel(ChannelState& state) {
    // The window and the hook cadence are the signal's history, like the follower: an update
    // that keeps the window's length keeps both. Cleared on every update, the detector would
    // read low after each parameter change, and how often that happens depends on the host's
    // blocks (the frame updates once per smoothing step).
    state.Owner = this;
    if (!AttackRelease.PeakMode && AttackRelease.TrueRMSActive) {
        if (!state.WindowInUse ||
            state.Window.Length() != ZuMovingAverage::WholeLength(AttackRelease.WindowLength))
            state.Window.SetLength(AttackRelease.WindowLength);
        state.WindowInUse = true;
    } else {
        state.WindowInUse = false;
    }
    if (AttackRelease.ReleaseMode == ZuAttackReleaseProcessor::Manual)
        state.ReleaseCoefficient = AttackRelease.ManualReleaseCoefficient;
    if (LookAheadLength > 0) {
        state.LookAhead.Resample(LookAheadLength);
    } else {
        state.LookAhead.Clear();
    }
}

void BriscaFollower::ResetChannel(ChannelState& state, bool keepDelay) {
    state.Detector = 0;
    state.Y = 0;
    state.BlockMaximum = 0;
    state.ReleaseCoefficient = 0;
    state.AutomaticReleaseTime = 0;
    state.HookCounter = 0;
    state.WindowInUse = false; // the next update starts the window empty
    state.Gain = 1.0;
    SideChain.ResetChannel(state.Filters);
    if (keepDelay) return;
    state.LookAhead.Clear();
}

bool BriscaFollower::LinkCrossesOne(double before, double after) noexcept {
    return (std::fabs(before - 1) < 1e-50) != (std::fabs(after - 1) < 1e-50);
}

void BriscaFollower::SyncChannels(int32_t count, ChannelState* const* states) {
    if (count > 8) count = 8;
    const bool full = std::fabs(Link - 1) < 1e-50;
    for (int32_t c = 1; c < count; ++c) {
        if (full) {
            ResetChannel(*states[c]);
        } else {
            states[c]->Y = states[0]->Y;
            states[c]->AutomaticReleaseTime = states[0]->AutomaticReleaseTime;
        }
    }
}

bool BriscaFollower::HasOutlandishSample(const float* x, int32_t n) noexcept {
    // |x| <= the bound exactly when the bits without the sign are at most the bound's (NaNs and
    // infinities lie above it). Without the sign the bits are non-negative as signed integers,
    // so eight at a time are compared as such and the answers gathered: no early exit, no branch.
    uint32_t limit;
    std::memcpy(&limit, &kLargestSideChainSample, sizeof limit);
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF), bound = _mm_set1_epi32(static_cast<int32_t>(limit));
    __m128i above = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)), magnitude);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 4)), magnitude);
        above = _mm_or_si128(above, _mm_or_si128(_mm_cmpgt_epi32(a, bound), _mm_cmpgt_epi32(b, bound)));
    }
    bool outlandish = _mm_movemask_epi8(above) != 0;
    for (; i < n; ++i) {
        uint32_t b;
        std::memcpy(&b, x + i, sizeof b);
        outlandish = outlandish || (b & 0x7FFFFFFFu) > limit;
    }
    return outlandish;
}

void BriscaFollower::ProcessBlock(float* const* inputs, float* const* outputs, float* const* sideChain, int32_t n,
                                  int32_t count, ChannelState* const* states) {
    if (count > 8) count = 8;
    if (count <= 0 || n <= 0) return;
    if (ScratchLength == 0) ReserveScratch(n, states);
    if (n <= ScratchLength) {
        ProcessPiece(inputs, outputs, sideChain, n, count, states);
        return;
    }
    // The host's block is longer than it said at set-up: pieces, never a heap call. The meters
    // read the block's maxima, so they are gathered over the pieces.
    float* in[8];
    float* out[8];
    float* side[8];
    double maxima[8];
    for (int32_t c = 0; c < count; ++c) {
        in[c] = inputs[c];
        out[c] = outputs[c];
        side[c] = sideChain ? sideChain[c] : nullptr;
        maxima[c] = 0;
    }
    for (int32_t done = 0; done < n;) {
        const int32_t piece = std::min(ScratchLength, n - done);
        ProcessPiece(in, out, sideChain ? side : nullptr, piece, count, states);
        for (int32_t c = 0; c < count; ++c) {
            maxima[c] = std::max(maxima[c], states[c]->BlockMaximum);
            in[c] += piece;
            out[c] += piece;
            if (side[c]) side[c] += piece;
        }
        done += piece;
    }
    for (int32_t c = 0; c < count; ++c) states[c]->BlockMaximum = maxima[c];
}

namespace {

// No output is any channel's input or side chain: the outputs may then be written before every
// input and side chain was read.
bool Apart(float* const* inputs, float* const* outputs, float* const* side, int32_t count) noexcept {
    for (int32_t c = 0; c < count; ++c)
        for (int32_t k = 0; k < count; ++k)
            if (outputs[c] == inputs[k] || outputs[c] == side[k]) return false;
    return true;
}

} // namespace

void BriscaFollower::ProcessPiece(float* const* inputs, float* const* outputs, float* const* sideChain, int32_t n,
                                  int32_t count, ChannelState* const* states) {
    if (Inactive) {
        // The active path's result for a 1 : 1 curve, dry part included.
        const float gain = static_cast<float>(WetGain + DryGain);
        for (int32_t c = 0; c < count; ++c) {
            if (LookAheadActive) {
                states[c]->LookAhead.Process(inputs[c], outputs[c], n);
                ZuFloatVector::Scale(outputs[c], n, gain);
            } else {
                ZuFloatVector::ScaleCopy(outputs[c], inputs[c], n, gain);
            }
        }
        return;
    }

    float* side[8];
    for (int32_t c = 0; c < count; ++c) side[c] = SecondaryInputInUse && sideChain ? sideChain[c] : inputs[c];

    // A sample no signal has (no number, infinite, or so large its power overflows) is silence
    // for the detector and the filters: in their sums and memories it would stay for ever. The
    // main signal passes as it is.
    for (int32_t c = 0; c < count; ++c) {
        if (!side[c] || !HasOutlandishSample(side[c], n)) continue;
        ChannelState& s = *states[c];
        BriscaGrowBlock(s.FilteredSideChain, n);
        float* clean = s.FilteredSideChain.Data();
        const float* from = side[c];
        for (int32_t i = 0; i < n; ++i) clean[i] = std::fabs(from[i]) <= kLargestSideChainSample ? from[i] : 0.0f;
        side[c] = clean;
    }

    bool filtered = false;
    if (SideChain.AnyStageOn() || ZuRelaxedLoad(Listening)) {
        filtered = true;
        for (int32_t c = 0; c < count; ++c) {
            ChannelState& s = *states[c];
            BriscaGrowBlock(s.FilteredSideChain, n);
            // The guard goes into the filters' own copy: the host's buffers, and so the output,
            // keep their samples (silence stays exact zeros).
            float* guarded = s.FilteredSideChain.Data();
            VecAddConst(side[c], 1e-15f, guarded, n);
            SideChain.FilterSideChain(s.Filters, guarded, guarded, n);
            side[c] = guarded;
        }
    }

    if (LookAheadActive) {
        // The delay overwrites the outputs; a side chain that lives there is saved first.
        for (int32_t c = 0; c < count; ++c) {
            if (side[c] != outputs[c]) continue;
            ChannelState& s = *states[c];
            BriscaGrowBlock(s.FilteredSideChain, n);
            VecCopy32(outputs[c], s.FilteredSideChain.Data(), n);
            side[c] = s.FilteredSideChain.Data();
        }
        for (int32_t c = 0; c < count; ++c) states[c]->LookAhead.Process(inputs[c], outputs[c], n);
        ComputeGain(side, outputs, n, count, states, Link);
    } else if (Apart(inputs, outputs, side, count)) {
        // The gain multiplies the inputs straight into the outputs: no copy first.
        ComputeGain(side, outputs, n, count, states, Link, inputs);
    } else {
        for (int32_t c = 0; c < count; ++c)
            if (inputs[c] != outputs[c]) VecCopy32(inputs[c], outputs[c], n);
        ComputeGain(side, outputs, n, count, states, Link);
    }

    if (filtered && ZuRelaxedLoad(SideChain.Enabled) && ZuRelaxedLoad(Listening)) {
        for (int32_t c = 0; c < count; ++c)
            if (side[c] != outputs[c]) VecCopy32(side[c], outputs[c], n);
    }
}

void BriscaFollower::ComputeGain(const float* const* s, float* const* outputs, int32_t n, int32_t count,
                                 ChannelState* const* states, double link, const float* const* sources) {
    if (count > 8) count = 8;
    if (count <= 0 || n <= 0) return;
    const float* const* from = sources ? sources : outputs;
    BriscaGrowBlock(Mixed, n);
    float* e = Mixed.Data();
    const double i2 = InputGain * InputGain;
    if (std::fabs(link - 1) < 1e-50) {
        VecSqr(s[0], e, n);
        for (int32_t k = 1; k < count; ++k) VecAddProduct(s[k], s[k], e, n);
        ZuFloatVector::Scale(e, n, static_cast<float>(i2 * (1.0 / count)));
        ApplyCurve(*states[0], e, n);
        for (int32_t c = 0; c < count; ++c) VectorMultiply(outputs[c], from[c], e, n);
        return;
    }
    if (std::fabs(link) < 1e-50 || count == 1) {
        const float w = static_cast<float>(i2);
        int32_t c = 0;
        // Unlinked channels two at a time: their followers' chains overlap.
        if (count >= 2) BriscaGrowBlock(MixedPair, n);
        // (A host's second side chain that is its first output waits for that output.)
        for (; c + 2 <= count && s[c + 1] != outputs[c]; c += 2) {
            float* f = MixedPair.Data();
            ZuFloatVector::MultiplyScaled(e, s[c], s[c], n, w);
            ZuFloatVector::MultiplyScaled(f, s[c + 1], s[c + 1], n, w);
            ApplyCurvePair(*states[c], *states[c + 1], e, f, n);
            VectorMultiply(outputs[c], from[c], e, n);
            VectorMultiply(outputs[c + 1], from[c + 1], f, n);
        }
        for (; c < count; ++c) {
            ZuFloatVector::MultiplyScaled(e, s[c], s[c], n, w);
            ApplyCurve(*states[c], e, n);
            VectorMultiply(outputs[c], from[c], e, n);
        }
        return;
    }
    const float own = static_cast<float>(i2 * (1 - link + link / count));
    const float other = static_cast<float>(i2 * link / count);
    for (int32_t c = 0; c < count; ++c) {
        ZuFloatVector::MultiplyScaled(e, s[c], s[c], n, own);
        for (int32_t k = 0; k < count; ++k)
            if (k != c) ZuFloatVector::AddMultiplyScaled(e, s[k], s[k], n, other);
        ApplyCurve(*states[c], e, n);
        VectorMultiply(outputs[c], from[c], e, n);
    }
}

void BriscaFollower::GrowReleaseList(int32_t n) {
    if (ReleaseLogs.Count() < n) ReleaseLogs.AppendRepeated(n - ReleaseLogs.Count(), 0.0);
    if (ReleaseAt.Count() < n) ReleaseAt.AppendRepeated(n - ReleaseAt.Count(), 0);
}

void BriscaFollower::ApplyCurve(ChannelState& state, float* values, int32_t n) {
    if (n <= 0) return;
    state.Owner = this; // the custom steps reach their shapes through it
    if (CurveThroughLogs()) {
        GrowReleaseList(n);
        {
            // The root, the logarithm and the power switch the floating-point state once.
            VmStateScope vectorState;
            const int32_t count = AttackRelease.FollowToLogs(state, values, ReleaseLogs.Data(), ReleaseAt.Data(), n);
            LogarithmicShape(values, ReleaseLogs.Data(), ReleaseAt.Data(), count, n);
        }
        // The mix in the block's own state, as every other shape's.
        ZuFloatVector::Scale(values, n, static_cast<float>(WetGain));
        VecAddConstInPlace(static_cast<float>(DryGain), values, n);
        return;
    }
    AttackRelease.Follow(state, values, n);
    CurveGains(values, n);
}

void BriscaFollower::ApplyCurvePair(ChannelState& a, ChannelState& b, float* va, float* vb, int32_t n) {
    if (n <= 0) return;
    if (CurveThroughLogs()) {
        // Through the logarithms one channel after the other: ApplyCurve's bits.
        ApplyCurve(a, va, n);
        ApplyCurve(b, vb, n);
        return;
    }
    a.Owner = this;
    b.Owner = this;
    AttackRelease.FollowPair(a, b, va, vb, n);
    CurveGains(va, n);
    CurveGains(vb, n);
}

namespace {

// The positions a shifted curve is read at; answers whether every level and every position lies
// inside the curve's ends, where neither the clamp nor the continuation changes a value (a NaN
// is outside). The offset is a float's value: a level less it, in float, is the exact difference
// rounded once, as in double. The block's least and greatest levels tell whether all lie inside
// (the position rises with the level).
bool ShiftedPositions(const BriscaFollower::CurveShiftValues& k, const float* x, float* u, int32_t n) noexcept {
    const float offset = static_cast<float>(k.Offset);
    const __m128 off = _mm_set1_ps(offset);
    __m128 least = _mm_set1_ps(std::numeric_limits<float>::infinity()), most = _mm_sub_ps(_mm_setzero_ps(), least);
    __m128 unordered = _mm_setzero_ps();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        least = _mm_min_ps(least, v);
        most = _mm_max_ps(most, v);
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(v, v));
        _mm_storeu_ps(u + i, _mm_sub_ps(v, off));
    }
    float lows[4], highs[4];
    _mm_storeu_ps(lows, least);
    _mm_storeu_ps(highs, most);
    float a = std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3]));
    float b = std::max(std::max(highs[0], highs[1]), std::max(highs[2], highs[3]));
    bool ordered = _mm_movemask_ps(unordered) == 0;
    for (; i < n; ++i) {
        const float v = x[i];
        a = std::min(a, v);
        b = std::max(b, v);
        ordered = ordered && v == v;
        u[i] = v - offset;
    }
    if (ordered && a >= k.Low && b <= k.High && static_cast<double>(a - offset) >= k.Low &&
        static_cast<double>(b - offset) < k.High)
        return true;
    // A level or a position beyond an end: the clamped positions.
    for (int32_t j = 0; j < n; ++j) u[j] = static_cast<float>(std::clamp(static_cast<double>(x[j]), k.Low, k.High) - k.Offset);
    return false;
}

} // namespace

void BriscaFollower::CurveGains(float* values, int32_t n) {
    BriscaGrowBlock(Conversion1, n);
    BriscaGrowBlock(Conversion2, n);
    float* r = Conversion1.Data();
    float* t = Conversion2.Data();
    switch (ShapeMode) {
    case 1:
        VmSqrt(values, r, n);
        // The curve's squares first, then the quotients four at a time.
        Curve1.ValuesAt(r, n, [t](int32_t i, double c) { t[i] = static_cast<float>(c * c); });
        BriscaBlockMath::DivideInto(t, values, n);
        break;
    case 2: {
        VmLog10(values, r, n);
        if (CurveShift.Offset != 0) {
            const CurveShiftValues k = CurveShift;
            if (ShiftedPositions(k, r, t, n))
                Curve1.ValuesAt(t, n, [r, &k](int32_t i, double c) { r[i] = static_cast<float>(c + k.Offset); });
            else
                Curve1.ValuesAt(t, n, [r, t, &k](int32_t i, double c) {
                    r[i] = static_cast<float>(k.Continued(t[i], c) + k.Offset);
                });
        } else {
            Curve1.ValuesAt(r, n, [r](int32_t i, double c) { r[i] = static_cast<float>(c); });
        }
        const float ten = 10.0f;
        uint32_t bits;
        std::memcpy(&bits, &ten, sizeof bits);
        VecSet32(bits, t, n);
        VmPow(t, r, t, n);
        BriscaBlockMath::DivideInto(t, values, n);
        break;
    }
    default:
        Curve1.ValuesAt(values, n, [t](int32_t i, double c) { t[i] = static_cast<float>(c); });
        BriscaBlockMath::DivideInto(t, values, n);
        break;
    }
    ZuFloatVector::Scale(values, n, static_cast<float>(WetGain));
    VecAddConstInPlace(static_cast<float>(DryGain), values, n);
}

void BriscaFollower::LogarithmicShape(float* values, const double* logs, const int32_t* at, int32_t count, int32_t n) {
    BriscaGrowBlock(Conversion1, n);
    BriscaGrowBlock(Conversion2, n);
    float* r = Conversion1.Data();
    float* t = Conversion2.Data();
    // The attack steps' levels through the vector logarithm, the release steps' from their own.
    VmLog10(values, r, n);
    constexpr double kLog10OfE = 0.43429448190325182765;
    for (int32_t k = 0; k < count; ++k) r[at[k]] = static_cast<float>(logs[k] * kLog10OfE);
    // The shape's output over the level in the logarithm: no quotient, and below the knee (the
    // shape's slope 1) the level's rounding cancels.
    if (CurveShift.Offset != 0) {
        // Shifted: the level less the offset goes in, and the ends' clamp adds what the level
        // lies beyond them; inside, the position's rounding cancels as above.
        const CurveShiftValues k = CurveShift;
        if (ShiftedPositions(k, r, t, n)) {
            Curve1.ValuesAt(t, n, [r, t](int32_t i, double c) { r[i] = static_cast<float>(c - static_cast<double>(t[i])); });
        } else {
            Curve1.ValuesAt(t, n, [r, t, &k](int32_t i, double c) {
                const double u = t[i], x = r[i];
                // What the level lies beyond the ends (zero inside), in the order that keeps a NaN.
                const double beyond = std::min(std::max(x, k.Low), k.High) - x;
                r[i] = static_cast<float>(k.Continued(u, c) - u + beyond);
            });
        }
    } else {
        Curve1.ValuesAt(r, n, [r](int32_t i, double c) { r[i] = static_cast<float>(c - static_cast<double>(r[i])); });
    }
    const float ten = 10.0f;
    uint32_t bits;
    std::memcpy(&bits, &ten, sizeof bits);
    VecSet32(bits, t, n);
    VmPow(t, r, values, n);
}

void BriscaFollower::Store(const ZuStorageContext& context) {
    if (context.storing) {
        Store(context, GetPreparedValues());
        return;
    }
    ZuXMLItem& item = *context.item;
    auto flag = [&](const char* key, bool& value) { StoreFlag(context, key, value); };
    {
        const ZuString text = item.GetAttributeOrEmpty("LinkChannels");
        const double v = text.IsEmpty() ? Link : text.ToDouble();
        if (std::isfinite(v)) Link = v;
    }
    flag("SideChainPlay", Listening);
    flag("SideChainSecondaryChannel", SecondaryInputRequested);
    {
        const ZuString text = item.GetAttributeOrEmpty("LookAheadDelay");
        if (!text.IsEmpty()) {
            // The stored delay is the latency the host sees until the next update: never
            // negative, never beyond the longest look-ahead (one second).
            const int64_t longest = static_cast<int64_t>(std::llround(std::max(SideChain.SampleRate, 0.0)));
            LookAheadLength = static_cast<int32_t>(std::clamp<int64_t>(text.ToInteger(), 0, longest));
        }
    }
    flag("TrueRMS", TrueRMS);
    SideChain.Store(context, FilterKeysStored);
}

void BriscaFollower::Store(const ZuStorageContext& context, const PreparedValues& prepared) {
    ZuXMLItem& item = *context.item;
    auto flag = [&](const char* key, bool value) { StoreFlag(context, key, value); };
    item.SetAttributeDouble("LinkChannels", prepared.Link);
    flag("SideChainPlay", Listening);
    flag("SideChainSecondaryChannel", prepared.SecondaryInputRequested);
    item.SetAttributeInt("LookAheadDelay", prepared.LookAheadLength);
    flag("TrueRMS", TrueRMS);
    SideChain.Store(context, FilterKeysStored);
}

void BriscaFollower::StoreCustomShapes(const ZuStorageContext& context) {
    ZuXMLItem& item = *context.item;
    const char* const names[2] = {"CustomAttackShape", "CustomReleaseShape"};
    ZuEnvelope* const shapes[2] = {&AttackRelease.CustomAttackShape, &AttackRelease.CustomReleaseShape};
    for (int32_t k = 0; k < 2; ++k) {
        if (context.storing) {
            shapes[k]->Store(ZuStorageContext{true, item.GetOrAddSubItem(names[k])});
        } else if (ZuXMLItem* child = item.FindSubItem(names[k])) {
            shapes[k]->Store(ZuStorageContext{false, child});
        }
    }
}
