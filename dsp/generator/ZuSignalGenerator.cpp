/*
 * Builds one cycle of a periodic signal into Table, with its peak scaled and its first sample
 * repeated at the end. Update holds Lock and picks one of two routes by Mode: UpdateNormal mixes a
 * shape morph, an envelope, steps and a custom sample and then warps the result stage by stage,
 * while UpdateHarmonics sums harmonics by an inverse FFT. ConvertToHarmonics analyses the finished
 * Table and switches to the second route. The members A, B, C and stepTable_ are scratch that
 * later stages overwrite, so the order of the stages decides what each one holds.
 */
#include "dsp/generator/ZuSignalGenerator.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "dsp/ZuBlockHelpers.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "dsp/envelope/ZuEnvelopePolynomials.h"
#include "dsp/samples/ZuAudioSample.h"
#include "vecprim/VecArray.h"
#include "vecprim/VecComplex.h"
#include "vecprim/ZuFloatVector.h"
#include "vecprim/fft/FftReal.h"
#include "vecprim/vecmath/VecMath.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace {

constexpr int32_t N = ZuSignalGenerator::TableSize;
// Wraps an index by a bitwise and, which needs N to be a power of two; -1 becomes N - 1.
constexpr int32_t Mask = N - 1;
// Depths from Full up count as 1 and depths below On as 0, so a source that cannot be heard is
// neither computed nor mixed. Tiny is the magnitude below which a warp is skipped.
constexpr double Full = 0.99999;
constexpr double On = 0.00001;
constexpr double Tiny = 1e-50;

float gShapes[ZuSignalGenerator::ShapeCount][N];

// Same order as the tables in gShapes. Neighbours in this order are the pairs that a fractional
// ShapePosition blends.
const char* const gShapeNames[ZuSignalGenerator::ShapeCount] = {
    "Exponencial",      "Triangle",    "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics",        "More harmonics", "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Saw",              "Full saw",    "Noise",        "Mess",
};

// Fills a cycle from its first quarter, f(0) to f(2048): mirrored about sample 2048 for the first
// half, then negated for the second.
template <typename F>
void Symmetric(float* t, F f) {
    for (int32_t i = 0; i <= 2048; ++i) {
        const float v = static_cast<float>(f(i));
        t[i] = v;
        t[4096 - i] = v;
        t[4096 + i] = -v;
        // At i = 0 this index would be N, one past the table.
        if (i > 0) t[N - i] = -v;
    }
}

void BuildShapes() {
    const double pi = std::numbers::pi;
    // A quarter sine: 0 at i = 0 and 1 at i = 2048, the range Symmetric asks for.
    auto quarter = [pi](int32_t i) { return std::sin(pi * i / 4096.0); };
    auto theta = [pi](int32_t i) { return 2 * pi * i / N; };
    Symmetric(gShapes[0], [](int32_t i) { return std::pow(i / 2048.0, 4); });
    Symmetric(gShapes[1], [](int32_t i) { return i / 2048.0; });
    Symmetric(gShapes[2], [&](int32_t i) { return std::pow(quarter(i), 8); });
    Symmetric(gShapes[3], [&](int32_t i) { return std::pow(quarter(i), 4); });
    Symmetric(gShapes[4], [&](int32_t i) { return std::pow(quarter(i), 2); });
    Symmetric(gShapes[5], [&](int32_t i) { return quarter(i); });
    for (int32_t i = 0; i < N; ++i) {
        const double t = theta(i);
        gShapes[6][i] = static_cast<float>(0.5 * std::sin(t) + 0.3 * std::sin(2 * t) + 0.1 * std::sin(4 * t));
        gShapes[7][i] = static_cast<float>(gShapes[6][i] + 0.05 * std::sin(8 * t) + 0.02 * std::sin(16 * t));
        gShapes[8][i] = static_cast<float>(0.3 * std::sin(t) + 0.2 * std::sin(1.1 * t) + 0.2 * std::sin(1.2 * t) +
                                           0.2 * std::sin(1.3 * t) + 0.1 * std::sin(1.4 * t));
    }
    // The partials at 1.1 to 1.4 times the base do not close after one cycle, so 1024 samples at
    // each end fade to 0 and the wrap has no jump.
    for (int32_t i = 0; i <= 1023; ++i) {
        gShapes[8][i] = static_cast<float>(gShapes[8][i] * (i / 1023.0));
        gShapes[8][N - 1 - i] = static_cast<float>(gShapes[8][N - 1 - i] * (i / 1023.0));
    }
    Symmetric(gShapes[9], [&](int32_t i) { return std::sqrt(quarter(i)); });
    Symmetric(gShapes[10], [&](int32_t i) { return std::pow(quarter(i), 0.2); });
    float* rect = gShapes[11];
    for (int32_t i = 0; i < N; ++i) rect[i] = i < 4096 ? 1.0f : -1.0f;
    // Ramps of 16 samples between 0 and full level replace the hard edges; samples 0, 4095, 4096
    // and N - 1 all end up at zero.
    for (int32_t i = 0; i <= 15; ++i) {
        const float v = static_cast<float>(i / 15.0);
        rect[i] = rect[4095 - i] = v;
        rect[4096 + i] = rect[N - 1 - i] = -v;
    }
    // Shape 12 falls from 1 to just above 0, shape 13 from 1 to just above -1.
    for (int32_t i = 0; i < N; ++i) {
        gShapes[12][i] = static_cast<float>(1 - i / 8192.0);
        gShapes[13][i] = static_cast<float>(1 - i / 4096.0);
    }
    // Fixed starting values and wrapping unsigned arithmetic make both tables the same in every
    // run. The first s is 2531011, its upper bits are 38, and the sample is 38 * 2 / 32767 - 1,
    // about -0.998.
    uint32_t s = 0;
    uint32_t u = 0;
    for (int32_t i = 0; i < N; ++i) {
        s = s * 214013u + 2531011u;
        gShapes[14][i] = static_cast<float>(((s >> 16) & 0x7FFF) * (2.0 / 32767) - 1);
        gShapes[15][i] = static_cast<float>(((u ^ 0xCCDD1122u) % 1000000u) * 2e-6 - 1);
        u += 1111917978u;
    }
}

// The source cycle read at a position in samples, linear between neighbours, wrapping.
inline float ReadAt(const float* w, double p) noexcept {
    // floor, not truncation, keeps the fraction in 0..1 for negative positions: -0.25 gives j = -1
    // and f = 0.75, so a quarter of the last sample and three quarters of the first.
    const double j = std::floor(p);
    const double f = p - j;
    const int32_t k = static_cast<int32_t>(static_cast<int64_t>(j) & Mask);
    return static_cast<float>(w[k] * (1 - f) + w[(k + 1) & Mask] * f);
}

// Clones each point, so the two envelopes share none. Both must be different objects, since the
// target is emptied before the source is read.
void CopyEnvelope(ZuEnvelope& to, const ZuEnvelope& from) {
    to.Points.RemoveAll();
    for (const ZuEnvelope::Point* p : from.Points) to.Points.Append(new ZuEnvelope::Point(*p));
    to.MinX = from.MinX, to.MaxX = from.MaxX, to.MinY = from.MinY, to.MaxY = from.MaxY;
    to.DrawingMode = from.DrawingMode, to.SnapToGridX = from.SnapToGridX, to.SnapToGridY = from.SnapToGridY;
}

// Replaces the range and all points; each tuple is x, y and flags, and every point gets the
// fourth-order curve type.
void SetPoints(ZuEnvelope& e, double minX, double maxX, double minY, double maxY,
               std::initializer_list<std::tuple<double, double, uint8_t>> points) {
    e.MinX = minX, e.MaxX = maxX, e.MinY = minY, e.MaxY = maxY;
    e.Points.RemoveAll();
    for (const auto& [x, y, flags] : points) {
        auto* p = new ZuEnvelope::Point(x, y, 0);
        p->Flags = flags;
        p->Type = ZuEnvelope::TypeFourthOrder;
        e.Points.Append(p);
    }
}

float PeakOf(const float* v, int32_t n) { return VectorMaxAbs(v, n); }

} // namespace

// Every constructor comes through here, possibly on several threads at once; call_once lets one
// build the tables while the others wait. Afterwards they are only read.
void ZuSignalGenerator::InitShapeTables() {
    static std::once_flag once;
    std::call_once(once, BuildShapes);
}

const float* ZuSignalGenerator::ShapeTable(int32_t position) noexcept {
    return position >= 0 && position < ShapeCount ? gShapes[position] : nullptr;
}

const char* ZuSignalGenerator::ShapeName(int32_t position) noexcept {
    return position >= 0 && position < ShapeCount ? gShapeNames[position] : "";
}

// The index stays in 0..14 so that index + 1 is a valid table too: 3.25 gives index 3 and fraction
// 0.25, and 15 gives index 14 and fraction 1.
double ZuSignalGenerator::SplitShapePosition(double position, int32_t& index) noexcept {
    if (position >= 15) {
        index = 14;
        return 1;
    }
    // Written as a negated comparison so that NaN also goes to 0.
    if (!(position >= 0)) position = 0;
    index = static_cast<int32_t>(position);
    return position - index;
}

ZuSignalGenerator::ZuSignalGenerator() {
    InitShapeTables();
    SetPoints(Envelope, 0, 1, -1, 1, {{0, 0, 0x0F}, {0.25, 1, 0x0C}, {0.75, -1, 0x0C}, {1, 0, 0x0F}});
    for (int32_t i = 0; i < MaxSteps; ++i) Steps[i] = i % 2 ? -1.0f : 1.0f;
    SetPoints(Ops.Transform, 0, 1, 0, 1, {{0, 0, 0x0D}, {1, 1, 0x0D}});
    SetPoints(Ops.AmplitudeTransform, -1, 1, -1, 1, {{-1, -1, 0x0D}, {1, 1, 0x0D}});
    Smoothing.SetWidth(1);
    Presets.SetName("ZuSignalGenerator");
    Presets.SetOwner(this);
    // Last, because it ends in Update, which reads the shape tables and envelopes set up above.
    Reset();
}

// Copies the finished Table along with the settings, so no Update is needed. Presets stays this
// object's own, and stepTable_ is left out because Update refills it before reading it. A new
// setting has to be added here by hand.
ZuSignalGenerator& ZuSignalGenerator::operator=(const ZuSignalGenerator& o) {
    if (this == &o) return *this;
    ZuScopedLock hold(Lock);
    Rate = o.Rate, Period = o.Period, ShapeFraction = o.ShapeFraction;
    std::memcpy(Table, o.Table, sizeof Table);
    std::memcpy(A, o.A, sizeof A);
    std::memcpy(B, o.B, sizeof B);
    std::memcpy(C, o.C, sizeof C);
    Mode = o.Mode, ShapePosition = o.ShapePosition, CycleLength = o.CycleLength, Cycles = o.Cycles;
    CopyEnvelope(Envelope, o.Envelope);
    EnvelopeDepth = o.EnvelopeDepth;
    std::memcpy(Steps, o.Steps, sizeof Steps);
    StepItemCount = o.StepItemCount, StepDepth = o.StepDepth;
    HasCustomSample = o.HasCustomSample;
    std::memcpy(CustomSample, o.CustomSample, sizeof CustomSample);
    CustomDepth = o.CustomDepth, Smoothness = o.Smoothness;
    // The kernel follows from the width; the FFT records are made anew for the same sizes.
    smoothingWidth_ = o.smoothingWidth_;
    Smoothing.SetWidth(smoothingWidth_);
    Ops.Phase = o.Ops.Phase, Ops.Skew = o.Ops.Skew, Ops.FullSkew = o.Ops.FullSkew, Ops.Halve = o.Ops.Halve;
    std::memcpy(Ops.Harmonic, o.Ops.Harmonic, sizeof Ops.Harmonic);
    std::memcpy(Ops.HarmonicPhase, o.Ops.HarmonicPhase, sizeof Ops.HarmonicPhase);
    Ops.TransformEnable = o.Ops.TransformEnable, Ops.AmplitudeTransformEnable = o.Ops.AmplitudeTransformEnable;
    CopyEnvelope(Ops.Transform, o.Ops.Transform);
    CopyEnvelope(Ops.AmplitudeTransform, o.Ops.AmplitudeTransform);
    HarmonicsCount = o.HarmonicsCount;
    std::memcpy(HarmonicsX, o.HarmonicsX, sizeof HarmonicsX);
    std::memcpy(HarmonicsY, o.HarmonicsY, sizeof HarmonicsY);
    if (o.Fft.size > 0) Fft.Prepare(o.Fft.size);
    return *this;
}

// Leaves ShapePosition, the envelope points, the step values and the cycle length alone. With all
// depths and warps at 0 the cycle is then the plain shape morph.
void ZuSignalGenerator::Reset() {
    EnvelopeDepth = StepDepth = CustomDepth = Smoothness = 0;
    Mode = ModeNormal;
    HasCustomSample = false;
    HarmonicsCount = 16;
    for (int32_t k = 0; k < MaxHarmonics; ++k) HarmonicsX[k] = HarmonicsY[k] = 0;
    // Only the fundamental, so harmonics mode starts from a single partial.
    HarmonicsX[0] = 1;
    Ops.Phase = Ops.Skew = Ops.FullSkew = Ops.Halve = 0;
    for (int32_t k = 0; k < 9; ++k) Ops.Harmonic[k] = Ops.HarmonicPhase[k] = 0;
    Ops.TransformEnable = Ops.AmplitudeTransformEnable = false;
    Update();
}

// The lock covers the whole rebuild; the two workers do not take it themselves and rely on being
// called from here.
void ZuSignalGenerator::Update() {
    ZuScopedLock hold(Lock);
    if (Mode == ModeHarmonics) UpdateHarmonics();
    else UpdateNormal();
}

// A carries the cycle from step 3 to step 10, and Table is written only from step 11 on. C holds
// the shape mix until step 3 has used it, B the envelope; both then serve the warps as scratch.
void ZuSignalGenerator::UpdateNormal() {
    // 1. The shape morph.
    ShapePosition = std::clamp(std::isnan(ShapePosition) ? 0.0 : ShapePosition, 0.0, 15.0);
    int32_t index = 0;
    ShapeFraction = SplitShapePosition(ShapePosition, index);
    float* S = C;
    ZuFloatVector::Mix(S, gShapes[index], static_cast<float>(1 - ShapeFraction), gShapes[index + 1],
                       static_cast<float>(ShapeFraction), N);

    // 2. Depth classes, the envelope and the steps.
    const double customDepth = HasCustomSample ? CustomDepth : 0;
    const bool envFull = EnvelopeDepth >= Full, envOn = EnvelopeDepth >= On;
    const bool stepFull = StepDepth >= Full, stepOn = StepDepth >= On;
    const bool customFull = customDepth >= Full, customOn = customDepth >= On;
    float* E = B;
    if (envOn && !customFull) {
        ZuEnvelopeComputer computer(Envelope);
        computer.FillFloat(E, 0, 1.0 / N, N);
    }
    float* T = stepTable_; // a member: Update may run on a host thread with a small stack
    if (stepOn && !customFull) {
        const int32_t count = std::clamp(StepItemCount, 0, static_cast<int32_t>(MaxSteps));
        for (int32_t i = 0; i < count; ++i) {
            // Computing both borders from i leaves no gap or overlap when count does not divide N:
            // 3 steps cover 0..2729, 2730..5460 and 5461..8191.
            const int32_t from = static_cast<int32_t>(static_cast<int64_t>(N) * i / count);
            const int32_t to = static_cast<int32_t>(static_cast<int64_t>(N) * (i + 1) / count);
            const float v = static_cast<float>(Steps[i] * StepDepth);
            for (int32_t k = from; k < to; ++k) T[k] = v;
        }
        // The loop wrote nothing, and the buffer may still hold powers from step 6 of an earlier
        // run.
        if (count == 0) std::memset(T, 0, sizeof(float) * N);
    }

    // 3. The cycle.
    if (customFull) {
        std::memcpy(A, CustomSample, sizeof A);
    } else if (stepFull && !customOn) {
        std::memcpy(A, T, sizeof A);
    } else if (envFull && !stepOn && !customOn) {
        std::memcpy(A, E, sizeof A);
    } else if (!envOn && !stepOn && !customOn) {
        std::memcpy(A, S, sizeof A);
    } else if (envFull && stepOn && !stepFull && !customOn) {
        // T already carries the factor StepDepth, so only the envelope is scaled: at 0.25 the
        // result is 0.25 * step + 0.75 * envelope.
        std::memcpy(A, T, sizeof A);
        ZuFloatVector::AddScaled(A, E, N, static_cast<float>(1 - StepDepth));
    } else {
        // The general case lays envelope, steps and custom sample over the shape in that order,
        // each covering what lies below by its depth. Without steps, envelope and custom depths of
        // 0.5 leave 0.25 shape, 0.25 envelope and 0.5 custom sample.
        std::memcpy(A, envFull ? E : S, sizeof A);
        if (envOn && !envFull && !stepFull)
            ZuFloatVector::Mix(A, A, static_cast<float>(1 - EnvelopeDepth), E, static_cast<float>(EnvelopeDepth), N);
        if (stepOn) ZuFloatVector::Mix(A, A, static_cast<float>(1 - StepDepth), T, static_cast<float>(StepDepth), N);
        if (customOn)
            ZuFloatVector::Mix(A, A, static_cast<float>(1 - customDepth), CustomSample, static_cast<float>(customDepth), N);
    }

    float* W = B; // the previous cycle of each warp
    // 4. Phase.
    if (std::fabs(Ops.Phase) >= Tiny) {
        // Rounds to whole samples. Phase 0.25 gives 2048, so the old sample 0 moves to 2048; -0.25
        // gives -2048, which becomes 6144. A full turn changes nothing.
        int32_t shift = static_cast<int32_t>(std::floor(Ops.Phase * N + 0.5));
        if (shift < 0) shift += N;
        if (shift >= 1 && shift <= N - 1) {
            std::memcpy(W, A, sizeof A);
            for (int32_t i = 0; i < N; ++i) A[i] = W[(i - shift) & Mask];
        }
    }
    // 5. Skew: a cubic with equal end slopes 3^Skew.
    if (std::fabs(Ops.Skew) >= Tiny) {
        // The curve maps output position to read position and keeps both ends and the middle in
        // place. At Skew 1 the slopes are 3 and the quarter point reads at 0.4375; steeper ends
        // would make the reading run backwards around the middle.
        ZuCubic cubic;
        const double k = std::pow(3.0, Ops.Skew);
        cubic.SetHermite(ZuPointD{0, 0}, k, ZuPointD{1, 1}, k);
        std::memcpy(W, A, sizeof A);
        for (int32_t i = 0; i < N; ++i) {
            const float c = static_cast<float>(cubic.ValueAt(static_cast<double>(i) / (N - 1)));
            A[i] = ReadAt(W, static_cast<double>(c) * (N - 1));
        }
    }
    // 6. FullSkew: a power curve from one end (the powers by the vector primitive).
    if (std::fabs(Ops.FullSkew) >= Tiny) {
        // FullSkew 1 gives exponent 10, so the middle of the cycle reads at 0.5^10, about sample
        // 8. A negative value mirrors the curve: the middle then reads about 8 samples before the
        // end.
        const float e = static_cast<float>(std::pow(10.0, std::fabs(Ops.FullSkew)));
        float* t = stepTable_; // the steps are mixed in by now
        float* exponent = C;
        for (int32_t i = 0; i < N; ++i) {
            const float u = static_cast<float>(static_cast<double>(i) / (N - 1));
            t[i] = Ops.FullSkew > 0 ? u : 1 - u;
            exponent[i] = e;
        }
        VmPow(t, exponent, t, N);
        std::memcpy(W, A, sizeof A);
        for (int32_t i = 0; i < N; ++i) {
            const double at = Ops.FullSkew > 0 ? t[i] : 1.0 - t[i];
            A[i] = ReadAt(W, at * (N - 1));
        }
    }
    // 7. Halve: the two half cycles get s and 8192 - s samples.
    if (std::fabs(Ops.Halve) >= Tiny) {
        // Halve 0.5 gives 6143 samples to the first half and 2049 to the second. At 1 or -1 the
        // shorter half still has 2 samples, and the range test below skips anything beyond.
        const int32_t s = 4096 - static_cast<int32_t>(Ops.Halve * -4094.0);
        if (s != 4096 && s >= 2 && s <= N - 2) {
            std::memcpy(W, A, sizeof A);
            VectorResample(A, s, W, 4096);
            VectorResample(A + s, N - s, W + 4096, 4096);
        }
    }
    // 8. Added harmonics: the cycle played k times per cycle.
    bool anyHarmonic = false;
    for (int32_t k = 2; k <= 8; ++k) anyHarmonic |= std::fabs(Ops.Harmonic[k]) >= Tiny;
    if (anyHarmonic) {
        // All harmonics read this copy, so one added earlier does not feed into the next.
        std::memcpy(W, A, sizeof A);
        for (int32_t k = 2; k <= 8; ++k) {
            const double h = Ops.Harmonic[k];
            if (std::fabs(h) < Tiny) continue;
            // Whole turns drop out, and a phase of 0 or NaN takes the plain path. A phase of 0.1
            // is 819.2 samples: the two neighbours get 0.8 and 0.2 of the gain.
            const double ph = std::fmod(Ops.HarmonicPhase[k], 1.0);
            if (std::fabs(ph) < Tiny || std::isnan(ph)) {
                const float hf = static_cast<float>(h);
                for (int32_t i = 0; i < N; ++i) A[i] += hf * W[(k * i) & Mask];
            } else {
                const double o = ph * N;
                const int32_t j0 = static_cast<int32_t>(o);
                const double f = o - j0;
                const float a = static_cast<float>(h * (1 - f)), b = static_cast<float>(h * f);
                for (int32_t i = 0; i < N; ++i) A[i] += a * W[(j0 + k * i) & Mask] + b * W[(j0 + k * i + 1) & Mask];
            }
        }
    }
    // 9. Position transform.
    if (Ops.TransformEnable) {
        ZuEnvelopeComputer computer(Ops.Transform);
        float* P = C; // the shape mix is no longer needed
        computer.FillFloat(P, 0, 1.0 / (N - 1), N);
        std::memcpy(W, A, sizeof A);
        // A curve value of 1 is position N, which wraps to sample 0.
        for (int32_t i = 0; i < N; ++i) A[i] = ReadAt(W, static_cast<double>(P[i]) * N);
    }
    // 10. Smoothing as one period of a periodic signal.
    if (std::fabs(Smoothness) >= Tiny) {
        // Kept in a member so that assignment can rebuild the same kernel.
        smoothingWidth_ = 256 * Smoothness;
        Smoothing.SetWidth(smoothingWidth_);
        std::memcpy(W, A, sizeof A);
        Smoothing.Process(A, W, N, true);
    }
    // The amplitude computer is built before the table changes, so a bad envelope leaves it whole.
    ZuEnvelopeComputer amplitude;
    if (Ops.AmplitudeTransformEnable) amplitude.Build(Ops.AmplitudeTransform);
    // 11. Normalisation, amplifying a quiet cycle by at most 10.
    float peak = PeakOf(A, N);
    // The negated test also catches NaN. A peak of 0.5 is raised to 1, while one of 0.02 gets the
    // limit of 10 and ends at 0.2.
    if (!(peak >= 0.1f)) peak = 0.1f;
    ZuFloatVector::ScaleCopy(Table, A, N, 1.0f / peak);
    // 12. Amplitude transform.
    if (Ops.AmplitudeTransformEnable) {
        for (int32_t i = 0; i < N; ++i) {
            const double v = Table[i];
            // Sample values go up and down, so the computer is set to v anew before each read.
            // Normalisation has to come first, as it brings v into the envelope's -1..1 range.
            amplitude.Rewind(v);
            Table[i] = static_cast<float>(amplitude.ValueAt(v));
        }
    }
    // 13.
    Table[N] = Table[0];
    Rate = Cycles / CycleLength;
    Period = N * CycleLength / Cycles;
}

// Writes the spectrum into Table as pairs of real and imaginary parts and transforms it in place.
// Harmonic k goes to pair k + 1; pair 0 and everything above count stay 0.
void ZuSignalGenerator::UpdateHarmonics() {
    const int32_t count = std::clamp(HarmonicsCount, 0, static_cast<int32_t>(MaxHarmonics));
    std::memset(Table, 0, sizeof(float) * N);
    for (int32_t k = 0; k < count; ++k) C[k] = static_cast<float>(HarmonicsY[k] * 2 * std::numbers::pi);
    if (count > 0) VmSinCos(C, A, B, count);
    for (int32_t k = 0; k < count; ++k) {
        // HarmonicsX holds the square root of the amplitude: 0.5 sounds at 0.25.
        const float x2 = HarmonicsX[k] * HarmonicsX[k];
        Table[2 * (k + 1)] = x2 * A[k];
        Table[2 * (k + 1) + 1] = -x2 * B[k];
    }
    Fft.Prepare(N);
    Fft.Inverse(Table);
    const float peak = PeakOf(Table, N);
    // A silent spectrum, such as one with count 0, stays at zero instead of being divided by its
    // peak.
    if (peak > 1e-10f) ZuFloatVector::Scale(Table, N, 1.0f / peak);
    Table[N] = Table[0];
    Rate = Cycles / CycleLength;
    Period = N * CycleLength / Cycles;
}

// Works from the finished Table, so all mixes and warps are baked into the harmonics.
// HarmonicsCount keeps its value and still limits how many of them UpdateHarmonics uses.
void ZuSignalGenerator::ConvertToHarmonics() {
    std::memcpy(A, Table, sizeof A);
    Fft.Prepare(N);
    FftRealForwardInPlace(A, Fft.Record(), Fft.Buffer());
    // Keeps an empty bin from being exactly zero when its magnitude and phase are taken.
    VecAddConstInPlace(1e-15f, A, N);
    VecMagnitude(A + 2, B, MaxHarmonics);
    VecPhase(A + 2, C, MaxHarmonics);
    // The inverse of the squaring in UpdateHarmonics.
    VmSqrt(B, B, MaxHarmonics);
    VectorNormalizeRange(B, B, MaxHarmonics);
    const double twoPi = 2 * std::numbers::pi;
    for (int32_t k = 0; k < MaxHarmonics; ++k) {
        HarmonicsX[k] = B[k];
        double y = 0;
        // The phase of a nearly silent harmonic is mostly rounding noise, so it is stored as 0.
        if (B[k] > 0.001f) {
            // Turns the phase into a fraction of a turn; adding twoPi keeps the fmod argument
            // positive. A phase of -pi/2 gives 0, or through rounding a value just under 1, which
            // the next line takes back to 0.
            y = std::fmod(C[k] + std::numbers::pi / 2 + twoPi, twoPi) / twoPi;
            if (y >= 0.99999) y = 0;
        }
        HarmonicsY[k] = static_cast<float>(y);
    }
    Mode = ModeHarmonics;
    Update();
}

// Fits the first channel to one cycle. Nothing is rebuilt here: the sample is heard after the next
// Update in normal mode, by CustomDepth.
void ZuSignalGenerator::LoadCustomSample(const ZuAudioSample& sample) {
    if (sample.Frames < 1 || !sample.Channels[0]) ZuRaise(ZuException::Failure, "Specified sample is empty");
    const int64_t frames = sample.Frames;
    // Takes the frame at or before the exact position, without interpolation: of 44100 frames, i =
    // 4096 reads frame 22050. The 64-bit product does not overflow for long samples, and short
    // ones repeat frames.
    for (int64_t i = 0; i < N; ++i) CustomSample[i] = sample.Channels[0][i * frames / N];
    const float peak = PeakOf(CustomSample, N);
    if (peak > 1e-8f) ZuFloatVector::Scale(CustomSample, N, 1.0f / peak);
    HasCustomSample = true;
}
