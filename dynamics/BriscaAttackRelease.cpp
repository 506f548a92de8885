// The detector and the attack/release follower.

#include "dynamics/BriscaFollower.h"

#include "dynamics/BriscaBlockMath.h"

#include "vecprim/VecArray.h"
#include "vecprim/VecStatistics.h"
#include "vecprim/ZuFloatVector.h"
#include "vecprim/vecmath/VecMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using ARP = BriscaFollower::ZuAttackReleaseProcessor;

namespace {

const char* const kModeNames[ARP::ModeCount] = {"Slowest", "Slow",    "Medium", "Fast",
                                                 "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};

inline double Blend(double y, double x, double a) noexcept { return std::exp((1 - a) * std::log(y) + a * std::log(x)); }

inline double AtMostOne(double v) noexcept { return v > 1 ? 1 : v; }

// The hooks act on every 16th sample of their channel.
inline bool HookDue(BriscaFollower::ChannelState& s) noexcept {
    if (++s.HookCounter < 16) return false;
    s.HookCounter = 0;
    return true;
}

// 1 - T as a divisor: a threshold at or above full scale would make it 0 or negative and
// the release coefficient 1 or NaN, so the follower would never fall again.
inline double BelowFullScale(double threshold) noexcept { return std::max(1 - threshold, 1e-9); }

// Every sample of the block at least +0 and finite: their bits without a sign bit lie below
// infinity's. One running maximum of integers, no branch.
bool FiniteAndNotNegative(const float* x, int32_t n) noexcept {
    uint32_t m[4] = {0, 0, 0, 0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t b[4];
        std::memcpy(b, x + i, sizeof b);
        for (int32_t k = 0; k < 4; ++k) m[k] = std::max(m[k], b[k]);
    }
    for (; i < n; ++i) {
        uint32_t b;
        std::memcpy(&b, x + i, sizeof b);
        m[0] = std::max(m[0], b);
    }
    return std::max(std::max(m[0], m[1]), std::max(m[2], m[3])) < 0x7F800000u;
}

// The follower's outputs of a chunk: every amplitude, then the exponentials of the r release
// logarithms (two at a time) over theirs.
void PlaceOutputs(const double* amplitudes, double* logs, const int32_t* at, int32_t r, float* out,
                  int32_t m) noexcept {
    for (int32_t i = 0; i < m; ++i) out[i] = static_cast<float>(amplitudes[i]);
    BriscaBlockMath::ExpOfDoubles(logs, logs, r);
    for (int32_t k = 0; k < r; ++k) out[at[k]] = static_cast<float>(logs[k]);
}

double CustomValue(ZuEnvelopeComputer& computer, double d) {
    computer.Rewind(d);
    return computer.ValueAt(d);
}

// One attack step of the logarithmic-release loops from the amplitude y: the linear step inline,
// any other through the step function.
template <bool kLinearAttack, class State, class Step>
inline double AttackFrom(State& state, Step attack, double x, double y, double qA) {
    if constexpr (kLinearAttack) {
        return x + (y - x) * qA; // StepLinear
    } else {
        state.Y = y;
        attack(state, x, qA);
        return state.Y;
    }
}

} // namespace

ZuString ARP::ModeName(int32_t mode) {
    if (mode < 0 || mode >= ModeCount) return ZuString();
    return ZuString(kModeNames[mode]);
}

int32_t ARP::ParseMode(const ZuString& name) {
    for (int32_t i = 0; i < ModeCount; ++i) {
        if (name == ZuString(kModeNames[i])) return i;
    }
    return Fast;
}

double ARP::TimeCoefficient(double t) noexcept { return std::fabs(t) < 1e-50 ? 0.0 : std::exp(-1.0 / t); }

ARP::ZuAttackReleaseProcessor() { ResetCustomShapes(); }

void ARP::ResetCustomShapes() {
    for (ZuEnvelope* shape : {&CustomAttackShape, &CustomReleaseShape}) {
        shape->Points.RemoveAll();
        shape->MinX = 0;
        shape->MaxX = 1;
        shape->MinY = 0;
        shape->MaxY = 4;
        shape->AddEndPoints(1, 1);
    }
}

void ARP::SetupAttackRelease(const Settings& s) {
    const double r = s.SampleRate;
    SampleRate = r;
    AttackCoefficient = AttackTime(r * s.Attack);
    WindowLength = r * s.RMSLength;
    PeakMode = std::fabs(WindowLength) < 1e-50;
    TrueRMSActive = s.TrueRMS;
    if (!PeakMode && !TrueRMSActive) {
        RMSFeedback = RMSTime(WindowLength);
        RMSInputWeight = 1 - RMSFeedback;
    }
    PeakHoldDecay = PeakHoldTime(r * s.PeakHold);
    ReleaseMode = s.ReleaseMode;

    const double a = std::max(s.Attack, 0.001);
    const double R = s.Release;
    Block[2] = a;
    Block[3] = R;
    Block[5] = r;
    switch (ReleaseMode) {
    case Manual:
        ManualReleaseCoefficient = ReleaseTime(r * R);
        Hook = &ReleaseNone;
        break;
    case Automatic:
    case AutomaticFast:
        Block[2] = r * a;
        Block[3] = r * R;
        Block[1] = 16 * s.AutoSpeed;
        Block[0] = -16 * s.AutoSpeed;
        Hook = ReleaseMode == Automatic ? &ReleaseAutomatic : &ReleaseAutomaticFast;
        break;
    case Linear1:
        Block[1] = R - a;
        Hook = &ReleaseLinear1;
        break;
    case Opto:
        Block[2] = R;
        break;
    default:
        break;
    }
    ApplyReleaseThreshold(s);

    static constexpr StepFunction kAttack[ModeCount] = {&StepLogarithmic,      &StepRoot,       &StepAdaptiveRise,
                                                        &StepLinear,           &StepPower,      &StepAdaptiveRiseFast,
                                                        &StepCustomRise,       &StepCustomLogRise};
    static constexpr StepFunction kRelease[ModeCount] = {&StepPower,       &StepLinear,      &StepRoot,
                                                         &StepLogarithmic, &StepAdaptiveFall, &StepAdaptiveFallSquared,
                                                         &StepCustomFall,  &StepCustomLogFall};
    if (s.AttackShape >= 0 && s.AttackShape < ModeCount) {
        AttackStep = kAttack[s.AttackShape];
        if (s.AttackShape >= Custom) CustomAttackComputer.Build(CustomAttackShape);
    }
    if (s.ReleaseShape >= 0 && s.ReleaseShape < ModeCount) {
        ReleaseStep = kRelease[s.ReleaseShape];
        if (s.ReleaseShape >= Custom) CustomReleaseComputer.Build(CustomReleaseShape);
    }
}

void ARP::ApplyReleaseThreshold(const Settings& s) {
    const double a = std::max(s.Attack, 0.001);
    const double R = s.Release;
    const double T = s.ReleaseThreshold;
    Block[4] = T;
    switch (ReleaseMode) {
    case Linear1:
        Block[0] = 1 / BelowFullScale(T);
        break;
    case Linear2:
    case Opto:
        Block[0] = ReleaseMode == Linear2 ? (R - a) / BelowFullScale(T) : (a - R) / BelowFullScale(T);
        Hook = std::fabs(T) < 1e-50 ? &ReleaseByLevelUnthresholded : &ReleaseByLevel;
        break;
    default:
        break;
    }
}

void ARP::Detect(ChannelState& state, float* values, int32_t n) const noexcept {
    double d = state.Detector;
    const double k = PeakHoldDecay;
    if (PeakMode && k == 0 && !std::signbit(d) && FiniteAndNotNegative(values, n)) {
        // Without a hold every d * k is +0, so each step keeps its sample as it is.
        d = values[n - 1];
    } else if (PeakMode) {
        for (int32_t i = 0; i < n; ++i) {
            d = std::max(static_cast<double>(values[i]), d * k);
            values[i] = static_cast<float>(d);
        }
    } else if (TrueRMSActive) {
        state.Window.PushAll(values, n, [&d, k, values](int32_t i, double m) {
            d = std::max(m, d * k);
            values[i] = static_cast<float>(d);
        });
    } else {
        ZuFloatVector::Scale(values, n, static_cast<float>(RMSInputWeight));
        const double f = RMSFeedback;
        for (int32_t i = 0; i < n; ++i) {
            d = std::max(f * d + values[i], d * k);
            values[i] = static_cast<float>(d);
        }
    }
    state.Detector = d;

    VmSqrt(values, values, n);
    VecAddConstInPlace(1e-15f, values, n);

    state.Y += 1e-15;
}

void ARP::FollowSteps(ChannelState& state, float* values, int32_t n) const noexcept {
    const StepFunction attack = AttackStep;
    const StepFunction release = ReleaseStep;
    const HookFunction hook = Hook;
    const double qA = AttackCoefficient;
    if (release == &StepLogarithmic) {
        const bool hooked = hook != &ReleaseNone, linear = attack == &StepLinear;
        if (hooked) {
            if (linear) FollowLogarithmicRelease<true, true>(state, values, n);
            else FollowLogarithmicRelease<true, false>(state, values, n);
        } else {
            if (linear) FollowLogarithmicRelease<false, true>(state, values, n);
            else FollowLogarithmicRelease<false, false>(state, values, n);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const double x = values[i];
            if (x > state.Y) attack(state, x, qA);
            else release(state, x, state.ReleaseCoefficient);
            hook(Block, state);
            values[i] = static_cast<float>(state.Y);
        }
    }
}

void ARP::Follow(ChannelState& state, float* values, int32_t n) const noexcept {
    if (n <= 0) {
        state.BlockMaximum = 0;
        return;
    }
    Detect(state, values, n);
    FollowSteps(state, values, n);
    float maximum = 0;
    VecMax(values, n, &maximum);
    state.BlockMaximum = maximum;
}

void ARP::FollowPair(ChannelState& a, ChannelState& b, float* va, float* vb, int32_t n) const noexcept {
    // The chains are interleaved only where no step reads or writes the state (a linear
    // attack, a logarithmic release, no hook); otherwise one channel after the other.
    if (n <= 0 || ReleaseStep != &StepLogarithmic || AttackStep != &StepLinear || Hook != &ReleaseNone) {
        Follow(a, va, n);
        Follow(b, vb, n);
        return;
    }
    Detect(a, va, n);
    Detect(b, vb, n);
    // The steps of FollowLogarithmicRelease<false, true> for both channels in one loop, their
    // states in locals. A release step files its logarithm in a dense list; each chunk then
    // writes the attack amplitudes and puts the release logarithms' exponentials over them.
    constexpr int32_t kChunk = 64;
    const double qA = AttackCoefficient;
    const double qa = a.ReleaseCoefficient, qb = b.ReleaseCoefficient;
    double ya = a.Y, yb = b.Y, la = 0, lb = 0;
    bool exactA = true, exactB = true, logA = false, logB = false;
    double logsA[kChunk], logsB[kChunk], ampA[kChunk], ampB[kChunk], relA[kChunk + 1], relB[kChunk + 1];
    int32_t atA[kChunk + 1], atB[kChunk + 1];
    for (int32_t at = 0; at < n; at += kChunk) {
        const int32_t m = std::min(kChunk, n - at);
        float* wa = va + at;
        float* wb = vb + at;
        BriscaBlockMath::LogOfFloats(wa, logsA, m);
        BriscaBlockMath::LogOfFloats(wb, logsB, m);
        int32_t ra = 0, rb = 0;
        for (int32_t i = 0; i < m; ++i) {
            {
                const double x = wa[i];
                const bool rising = exactA ? x > ya : logsA[i] > la;
                if (rising) {
                    if (!exactA) ya = BriscaBlockMath::Exp(la);
                    ya = x + (ya - x) * qA;
                    exactA = true;
                    logA = false;
                } else {
                    if (!logA) la = BriscaBlockMath::Log(ya);
                    la = (1 - qa) * logsA[i] + qa * la;
                    exactA = false;
                    logA = true;
                }
                ampA[i] = ya;
                relA[ra] = la;
                atA[ra] = i;
                ra += rising ? 0 : 1;
            }
            {
                const double x = wb[i];
                const bool rising = exactB ? x > yb : logsB[i] > lb;
                if (rising) {
                    if (!exactB) yb = BriscaBlockMath::Exp(lb);
                    yb = x + (yb - x) * qA;
                    exactB = true;
                    logB = false;
                } else {
                    if (!logB) lb = BriscaBlockMath::Log(yb);
                    lb = (1 - qb) * logsB[i] + qb * lb;
                    exactB = false;
                    logB = true;
                }
                ampB[i] = yb;
                relB[rb] = lb;
                atB[rb] = i;
                rb += rising ? 0 : 1;
            }
        }
        PlaceOutputs(ampA, relA, atA, ra, wa, m);
        PlaceOutputs(ampB, relB, atB, rb, wb, m);
    }
    a.Y = exactA ? ya : BriscaBlockMath::Exp(la);
    b.Y = exactB ? yb : BriscaBlockMath::Exp(lb);
    float maximum = 0;
    VecMax(va, n, &maximum);
    a.BlockMaximum = maximum;
    maximum = 0;
    VecMax(vb, n, &maximum);
    b.BlockMaximum = maximum;
}

// The logarithmic release: the follower's logarithm is carried from one release step to the
// next instead of being taken again, and the logarithms of the inputs and the exponentials of
// the outputs stay out of the sample-to-sample chain, so the independent calls overlap. An
// attack step brings the amplitude back first; the logarithm of what it leaves is taken only
// when a release step follows (the steps between compare amplitudes). Under a hook (the automatic and level-driven
// release times) the amplitude is also taken on the hook's every 16th sample (each hook starts
// with HookDue), whose coefficient the next steps use; without one the coefficient stays for
// the block, as no step writes it.
template <bool kHooked, bool kLinearAttack>
void ARP::FollowLogarithmicRelease(ChannelState& state, float* values, int32_t n) const noexcept {
    constexpr int32_t kChunk = 64;
    const StepFunction attack = AttackStep;
    const HookFunction hook = Hook;
    const double qA = AttackCoefficient;
    const double fixedQ = state.ReleaseCoefficient;
    double y = state.Y;
    double ly = 0;
    bool exact = true;    // y holds the amplitude, not only its logarithm ly
    bool haveLog = false; // ly holds the logarithm: taken when a release step first needs it, so
                          // a run of attack steps takes none
    double logs[kChunk];
    double amplitudes[kChunk]; // the amplitude where one was taken, -1 where logs holds the result
    double dense[kChunk];
    int32_t where[kChunk];
    for (int32_t at = 0; at < n; at += kChunk) {
        const int32_t m = std::min(kChunk, n - at);
        float* v = values + at;
        BriscaBlockMath::LogOfFloats(v, logs, m);
        for (int32_t i = 0; i < m; ++i) {
            const double x = v[i];
            const bool rising = exact ? x > y : logs[i] > ly;
            if (rising) {
                y = AttackFrom<kLinearAttack>(state, attack, x, exact ? y : BriscaBlockMath::Exp(ly), qA);
                exact = true;
                haveLog = false;
                amplitudes[i] = y;
            } else {
                if (!haveLog) ly = BriscaBlockMath::Log(y);
                const double q = kHooked ? state.ReleaseCoefficient : fixedQ;
                ly = (1 - q) * logs[i] + q * ly;
                exact = false;
                haveLog = true;
                logs[i] = ly;
                amplitudes[i] = -1;
            }
            if constexpr (kHooked) {
                if (state.HookCounter >= 15) {
                    if (!exact) {
                        y = BriscaBlockMath::Exp(ly);
                        exact = true;
                        amplitudes[i] = y;
                    }
                    state.Y = y;
                }
                hook(Block, state);
            }
        }
        // The logarithms still to be taken back, in a dense list without a branch.
        int32_t r = 0;
        for (int32_t i = 0; i < m; ++i) {
            dense[r] = logs[i];
            where[r] = i;
            r += amplitudes[i] < 0 ? 1 : 0;
        }
        PlaceOutputs(amplitudes, dense, where, r, v, m);
    }
    state.Y = exact ? y : BriscaBlockMath::Exp(ly);
}

int32_t ARP::FollowToLogs(ChannelState& state, float* values, double* logs, int32_t* at, int32_t n) const noexcept {
    if (n <= 0) {
        state.BlockMaximum = 0;
        return 0;
    }
    Detect(state, values, n);
    return AttackStep == &StepLinear ? FollowReleaseToLogs<true>(state, values, logs, at, n)
                                     : FollowReleaseToLogs<false>(state, values, logs, at, n);
}

// FollowLogarithmicRelease<false, ...>'s steps, without the exponentials of the release steps: their
// logarithms are filed densely (every step writes its slot; only a release step moves on). The
// block maximum comes from the largest attack amplitude and the exponential of the largest
// release logarithm, the largest of the amplitudes Follow would have written.
template <bool kLinearAttack>
int32_t ARP::FollowReleaseToLogs(ChannelState& state, float* values, double* logs, int32_t* at,
                                 int32_t n) const noexcept {
    constexpr int32_t kChunk = 64;
    const StepFunction attack = AttackStep;
    const double qA = AttackCoefficient;
    const double q = state.ReleaseCoefficient;
    double y = state.Y;
    double ly = 0;
    bool exact = true;
    bool haveLog = false;
    float highest = 0;
    double highestLog = -1e308;
    int32_t r = 0;
    double inputs[kChunk];
    for (int32_t from = 0; from < n; from += kChunk) {
        const int32_t m = std::min(kChunk, n - from);
        float* v = values + from;
        BriscaBlockMath::LogOfFloats(v, inputs, m);
        for (int32_t i = 0; i < m; ++i) {
            const double x = v[i];
            const bool rising = exact ? x > y : inputs[i] > ly;
            if (rising) {
                y = AttackFrom<kLinearAttack>(state, attack, x, exact ? y : BriscaBlockMath::Exp(ly), qA);
                exact = true;
                haveLog = false;
                const float out = static_cast<float>(y);
                v[i] = out;
                highest = std::max(highest, out);
            } else {
                if (!haveLog) ly = BriscaBlockMath::Log(y);
                ly = (1 - q) * inputs[i] + q * ly;
                exact = false;
                haveLog = true;
                highestLog = std::max(highestLog, ly);
            }
            logs[r] = ly;
            at[r] = from + i;
            r += rising ? 0 : 1;
        }
    }
    state.Y = exact ? y : BriscaBlockMath::Exp(ly);
    if (r > 0) highest = std::max(highest, static_cast<float>(BriscaBlockMath::Exp(highestLog)));
    state.BlockMaximum = highest;
    return r;
}

void ARP::StepLinear(ChannelState& s, double x, double q) noexcept { s.Y = x + (s.Y - x) * q; }

void ARP::StepLogarithmic(ChannelState& s, double x, double q) noexcept {
    s.Y = std::exp((1 - q) * std::log(x) + q * std::log(s.Y));
}

void ARP::StepPower(ChannelState& s, double x, double q) noexcept {
    const double x2 = x * x;
    s.Y = std::sqrt(x2 + (s.Y * s.Y - x2) * q);
}

void ARP::StepRoot(ChannelState& s, double x, double q) noexcept {
    const double r = std::sqrt(x);
    const double v = r + (std::sqrt(s.Y) - r) * q;
    s.Y = v * v;
}

void ARP::StepAdaptiveRise(ChannelState& s, double x, double q) noexcept {
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * (x - s.Y + 0.9)));
}

void ARP::StepAdaptiveFall(ChannelState& s, double x, double q) noexcept {
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * (s.Y - x + 0.9)));
}

void ARP::StepAdaptiveRiseFast(ChannelState& s, double x, double q) noexcept {
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * (4 * (x - s.Y) + 0.9)));
}

void ARP::StepAdaptiveFallSquared(ChannelState& s, double x, double q) noexcept {
    const double m = std::max(0.9, 2.1 * (s.Y - x) + 0.7);
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * m * m));
}

void ARP::StepCustomRise(ChannelState& s, double x, double q) {
    const double d = x - s.Y;
    const double c = CustomValue(s.Owner->AttackRelease.CustomAttackComputer, d);
    s.Y = s.Y + AtMostOne((1 - q) * (c * c + 1e-10)) * d;
}

void ARP::StepCustomFall(ChannelState& s, double x, double q) {
    const double d = s.Y - x;
    const double c = CustomValue(s.Owner->AttackRelease.CustomReleaseComputer, d);
    s.Y = s.Y - AtMostOne((1 - q) * (c * c + 1e-10)) * d;
}

void ARP::StepCustomLogRise(ChannelState& s, double x, double q) {
    const double d = x - s.Y;
    const double c = CustomValue(s.Owner->AttackRelease.CustomAttackComputer, d);
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * (c * c + 1e-10)));
}

void ARP::StepCustomLogFall(ChannelState& s, double x, double q) {
    const double d = s.Y - x;
    const double c = CustomValue(s.Owner->AttackRelease.CustomReleaseComputer, d);
    s.Y = Blend(s.Y, x, AtMostOne((1 - q) * (c * c + 1e-10)));
}

void ARP::ReleaseNone(const double*, ChannelState&) noexcept {}

void ARP::ReleaseAutomatic(const double* b, ChannelState& s) noexcept {
    if (!HookDue(s)) return;
    const double t = s.AutomaticReleaseTime + (s.Y - b[4]) * b[1];
    s.AutomaticReleaseTime = s.Y > b[4] ? std::min(t, b[3]) : std::max(t, b[2]);
    s.ReleaseCoefficient = TimeCoefficient(s.AutomaticReleaseTime);
}

void ARP::ReleaseAutomaticFast(const double* b, ChannelState& s) noexcept {
    if (!HookDue(s)) return;
    if (s.Y > b[4]) s.AutomaticReleaseTime = std::min(s.AutomaticReleaseTime + b[1], b[3]);
    else s.AutomaticReleaseTime = std::max(s.AutomaticReleaseTime + b[0], b[2]);
    s.ReleaseCoefficient = TimeCoefficient(s.AutomaticReleaseTime);
}

void ARP::ReleaseLinear1(const double* b, ChannelState& s) noexcept {
    if (!HookDue(s)) return;
    const double c = s.Y > b[4] ? std::sqrt((s.Y - b[4]) * b[0]) * b[1] : 0.0;
    s.ReleaseCoefficient = TimeCoefficient((c + b[2]) * b[5]);
}

void ARP::ReleaseByLevel(const double* b, ChannelState& s) noexcept {
    if (!HookDue(s)) return;
    const double v = s.Y > b[4] ? std::min(1.0, s.Y - b[4]) * b[0] : 0.0;
    const double t = std::max(v + b[2], 0.0001);
    s.ReleaseCoefficient = TimeCoefficient(t * b[5]);
}

void ARP::ReleaseByLevelUnthresholded(const double* b, ChannelState& s) noexcept {
    if (!HookDue(s)) return;
    const double t = std::min(1.0, s.Y) * b[0] + b[2];
    s.ReleaseCoefficient = TimeCoefficient(t * b[5]);
}
