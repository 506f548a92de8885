// The block road of the dynamics processor: side chain, look-ahead, link mixing and gain.

#include "dynamics/BriscaFollower.h"

#include "vecprim/VecArray.h"
#include "vecprim/ZuFloatVector.h"
#include "vecprim/vecmath/VecMath.h"

#include <cmath>
#include <cstring>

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

void BriscaFollower::SideChainFilter::Setup(double rate) {
    SampleRate = rate;
    if (!Enabled) {
        LowPassActive = false;
        HighPassActive = false;
    }
}

void BriscaFollower::SideChainFilter::FilterSideChain(ChannelStates&, const float* src, float* dst,
                                                      int32_t n) const noexcept {
    if (src != dst && n > 0) VecCopy32(src, dst, n);
}

void BriscaFollower::SideChainFilter::ResetChannel(ChannelStates&) const noexcept {}

BriscaFollower::BriscaFollower() = default;

void BriscaFollower::ApplySettings(Settings& settings) {
    settings.TrueRMS = TrueRMS;
    SetCurves(settings);
    if (Inactive) {
        LookAheadActive = false;
        return;
    }
    SideChain.Setup(settings.SampleRate);
    LookAheadActive = LookAheadLength > 0;
    SecondaryInputInUse = SecondaryInputRequested;
}

void BriscaFollower::PrepareChannel(ChannelState& state) {
    state.HookCounter = 0;
    state.Owner = this;
    if (!AttackRelease.PeakMode && AttackRelease.TrueRMSActive) state.Window.SetLength(AttackRelease.WindowLength);
    if (AttackRelease.ReleaseMode == ZuAttackReleaseProcessor::Manual)
        state.ReleaseCoefficient = AttackRelease.ManualReleaseCoefficient;
    if (Inactive) return;
    if (LookAheadLength > 0) {
        state.LookAhead.Resample(LookAheadLength);
    } else {
        state.LookAhead.~Delay();
        new (&state.LookAhead) ZuAudioFilters::Delay<float>();
    }
}

void BriscaFollower::ResetChannel(ChannelState& state) {
    state.Detector = 0;
    state.Y = 0;
    state.BlockMaximum = 0;
    state.ReleaseCoefficient = 0;
    state.AutomaticReleaseTime = 0;
    state.HookCounter = 0;
    state.Gain = 1.0;
    SideChain.ResetChannel(state.Filters);
    state.LookAhead.~Delay();
    new (&state.LookAhead) ZuAudioFilters::Delay<float>();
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

void BriscaFollower::ProcessBlock(float* const* inputs, float* const* outputs, float* const* sideChain, int32_t n,
                                  int32_t count, ChannelState* const* states) {
    if (count > 8) count = 8;
    if (count <= 0 || n <= 0) return;
    if (Inactive) {
        // The active path's result for a 1 : 1 curve, dry part included.
        const float gain = static_cast<float>(WetGain + DryGain);
        for (int32_t c = 0; c < count; ++c) ZuFloatVector::ScaleCopy(outputs[c], inputs[c], n, gain);
        LookAheadActive = false;
        return;
    }

    float* side[8];
    for (int32_t c = 0; c < count; ++c) side[c] = SecondaryInputInUse && sideChain ? sideChain[c] : inputs[c];

    bool filtered = false;
    if (SideChain.AnyStageOn() || Listening) {
        filtered = true;
        for (int32_t c = 0; c < count; ++c) {
            ChannelState& s = *states[c];
            BriscaGrowBlock(s.FilteredSideChain, n);
            VecAddConstInPlace(1e-15f, side[c], n);
            SideChain.FilterSideChain(s.Filters, side[c], s.FilteredSideChain.Data(), n);
            side[c] = s.FilteredSideChain.Data();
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
    } else {
        for (int32_t c = 0; c < count; ++c)
            if (inputs[c] != outputs[c]) VecCopy32(inputs[c], outputs[c], n);
    }

    ComputeGain(side, outputs, n, count, states, Link);

    if (filtered && SideChain.Enabled && Listening) {
        for (int32_t c = 0; c < count; ++c)
            if (side[c] != outputs[c]) VecCopy32(side[c], outputs[c], n);
    }
}

void BriscaFollower::ComputeGain(const float* const* s, float* const* outputs, int32_t n, int32_t count,
                                 ChannelState* const* states, double link) {
    if (count > 8) count = 8;
    if (count <= 0 || n <= 0) return;
    BriscaGrowBlock(Mixed, n);
    float* e = Mixed.Data();
    const double i2 = InputGain * InputGain;
    if (std::fabs(link - 1) < 1e-50) {
        VecSqr(s[0], e, n);
        for (int32_t k = 1; k < count; ++k) VecAddProduct(s[k], s[k], e, n);
        ZuFloatVector::Scale(e, n, static_cast<float>(i2 * (1.0 / count)));
        ApplyCurve(*states[0], e, n);
        for (int32_t c = 0; c < count; ++c) VectorMultiply(outputs[c], outputs[c], e, n);
        return;
    }
    if (std::fabs(link) < 1e-50 || count == 1) {
        const float w = static_cast<float>(i2);
        for (int32_t c = 0; c < count; ++c) {
            ZuFloatVector::MultiplyScaled(e, s[c], s[c], n, w);
            ApplyCurve(*states[c], e, n);
            VectorMultiply(outputs[c], outputs[c], e, n);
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
        VectorMultiply(outputs[c], outputs[c], e, n);
    }
}

void BriscaFollower::ApplyCurve(ChannelState& state, float* values, int32_t n) {
    if (n <= 0) return;
    state.Owner = this; // the custom steps reach their shapes through it
    AttackRelease.Follow(state, values, n);
    BriscaGrowBlock(Conversion1, n);
    BriscaGrowBlock(Conversion2, n);
    float* r = Conversion1.Data();
    float* t = Conversion2.Data();
    switch (ShapeMode) {
    case 1:
        VmSqrt(values, r, n);
        for (int32_t i = 0; i < n; ++i) {
            const double x = r[i];
            Curve1.Rewind(x);
            const double c = Curve1.ValueAt(x);
            values[i] = static_cast<float>(c * c) / values[i];
        }
        break;
    case 2: {
        VmLog10(values, r, n);
        for (int32_t i = 0; i < n; ++i) {
            const double x = r[i];
            Curve1.Rewind(x);
            r[i] = static_cast<float>(Curve1.ValueAt(x));
        }
        const float ten = 10.0f;
        uint32_t bits;
        std::memcpy(&bits, &ten, sizeof bits);
        VecSet32(bits, t, n);
        VmPow(t, r, t, n);
        for (int32_t i = 0; i < n; ++i) values[i] = t[i] / values[i];
        break;
    }
    default:
        for (int32_t i = 0; i < n; ++i) {
            const double x = values[i];
            Curve1.Rewind(x);
            values[i] = static_cast<float>(Curve1.ValueAt(x)) / values[i];
        }
        break;
    }
    ZuFloatVector::Scale(values, n, static_cast<float>(WetGain));
    VecAddConstInPlace(static_cast<float>(DryGain), values, n);
}
