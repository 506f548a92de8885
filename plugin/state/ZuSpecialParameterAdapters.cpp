/*
 * Presents signal generators, ADSRs and envelopes as numbered host parameters with values from 0
 * to 1. ZuCreateSpecialParameterAdapter picks the adapter class by the object's type and fills in
 * its pointers. A write takes the effect's lock, changes the object, rebuilds what depends on it
 * and then calls NotifyChanged, directly or through AfterPointsChanged. Envelope reads take no
 * lock: they use the copy that PublishShown makes, so each write to a point has to publish. GUI
 * code is reached through hooks and events, since editors come and go.
 */
#include "plugin/state/ZuSpecialParameterAdapters.h"

#include "core/ZuException.h"
#include "core/ZuRelaxed.h"
#include "core/ZuScopedLock.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "graphs/ZuADSR.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "plugin/ZuPluginRandom.h"
#include "values/format/ZuValueFormats.h"
#include "values/unit/ZuValueUnits.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ZuParameterAdapters {

namespace {

constexpr const char* kRandomizePlace = "ZuAudioPlugin::AutomationAdapter::Randomize";

// The shape texts name the generator's shapes.
void EnsureShapeNames() {
    // The names go into a table shared by the whole process, while adapters may be constructed on
    // several threads, so it is filled once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int32_t i = 0; i < ZuSignalGenerator::ShapeCount; ++i)
            ZuValueSignalGeneratorShape::SetShapeName(i, ZuString(ZuSignalGenerator::ShapeName(i)));
    });
}

ZuString WithSuffix(const ZuString& name, const char* suffix) {
    ZuString text = name;
    text += suffix;
    return text;
}

// Times run over 0..10 s on a fourth-power scale; a negative time has no root.
double TimeToNormal(double seconds) { return std::pow(std::max(seconds, 0.0) / 10.0, 0.25); }

void SendEmpty(ZuEnvelopeGraph::ChangeEvent& event) { event.Send(ZuOnNotifyParams{nullptr, nullptr}); }

} // namespace

// -- Shared steps

template <typename Object, typename Editor>
void ParameterSpecialBase<Object, Editor>::NotifyChanged(bool quiet) {
    if (effect) {
        effect->ParameterChanged(-1);
        // A change of the object changes what processing makes of it: the next block prepares.
        // The smoothing steps come quietly and prepare through UpdateAllParameters themselves.
        if (!quiet) ZuRelaxedSetBits(effect->GetDescription().flags, ZuPluginDescription::FlagPreparePending);
    }
    // The editor is asked to refresh only when one is open and the adapter already belongs to a
    // plug-in.
    if (GetEditor() && this->plugin) this->plugin->NeedUpdateEditor(this);
}

// -- The editors of the GUI half

namespace {
// Index 0 serves the signal generator's editor, index 1 the ADSR's. Editors pass as void pointers,
// so a hook must cast to the type that matches its index. An empty hook or a null editor makes the
// call do nothing.
std::atomic<void (*)(void*, ZuAudioPlugin::AutomationAdapter*)> gConnectHooks[2] = {};
std::atomic<void (*)(void*)> gUpdateHooks[2] = {};

void ConnectThrough(int32_t kind, void* editor, ZuAudioPlugin::AutomationAdapter* adapter) {
    if (auto hook = gConnectHooks[kind].load(); hook && editor) hook(editor, adapter);
}
void UpdateThrough(int32_t kind, void* editor) {
    if (auto hook = gUpdateHooks[kind].load(); hook && editor) hook(editor);
}
} // namespace

} // namespace ZuParameterAdapters

void ZuSetSpecialEditorHooks(int32_t kind, const ZuSpecialEditorHooks& hooks) noexcept {
    // Any other kind would index past the two-entry tables.
    if (kind < 0 || kind > 1) return;
    ZuParameterAdapters::gConnectHooks[kind].store(hooks.connect);
    ZuParameterAdapters::gUpdateHooks[kind].store(hooks.update);
}

namespace ZuParameterAdapters {

template <typename B>
void ParameterSignalGeneratorT<B>::ConnectEditor() {
    ConnectThrough(0, this->GetEditor(), this);
}

template <typename B>
void ParameterSignalGeneratorT<B>::UpdateEditor() {
    UpdateThrough(0, this->GetEditor());
}

template <typename B>
void ParameterADSRT<B>::ConnectEditor() {
    ConnectThrough(1, this->GetEditor(), this);
}

template <typename B>
void ParameterADSRT<B>::UpdateEditor() {
    UpdateThrough(1, this->GetEditor());
}

// -- Signal generator

template <typename B>
ParameterSignalGeneratorT<B>::ParameterSignalGeneratorT() {
    this->parameterCount = kCount;
    EnsureShapeNames();
}

template <typename B>
void ParameterSignalGeneratorT<B>::SetParameter(int32_t index, double value, bool quiet) {
    // Held from before the object is read until after the notification, so processing under the
    // same lock does not meet a half-made change.
    ZuPlugin::ScopedLock hold(this->effect);
    ZuSignalGenerator* g = this->object;
    if (!g) return;
    switch (index) {
    // The shape position runs from 0 to 15: a value of 0.5 gives 7.5.
    case 0: g->ShapePosition = 15.0 * value; break;
    case 1: g->EnvelopeDepth = value; break;
    case 2: g->StepDepth = value; break;
    case 3: g->Smoothness = value; break;
    // An unknown index leaves at once, without an update or a notification.
    default: return;
    }
    g->Update();
    this->NotifyChanged(quiet);
}

template <typename B>
double ParameterSignalGeneratorT<B>::GetParameter(int32_t index) {
    const ZuSignalGenerator* g = this->object;
    if (!g) return 0;
    switch (index) {
    case 0: return g->ShapePosition / 15.0;
    case 1: return g->EnvelopeDepth;
    case 2: return g->StepDepth;
    case 3: return g->Smoothness;
    default: return 0;
    }
}

template <typename B>
ZuString ParameterSignalGeneratorT<B>::GetParameterName(int32_t index) {
    switch (index) {
    case 0: return this->name;
    case 1: return WithSuffix(this->name, " custom morph");
    case 2: return WithSuffix(this->name, " step sequencer");
    case 3: return WithSuffix(this->name, " smoothness");
    default: return ZuString();
    }
}

// value: the shape position for parameter 0, the fraction otherwise.
template <typename B>
ZuString ParameterSignalGeneratorT<B>::ValueText(int32_t index, double value) {
    if (index == 0) return ZuValueSignalGeneratorShape::FormatShape(value);
    if (index > 0 && index < kCount) return ZuFormatPercent(value);
    return ZuString();
}

template <typename B>
ZuString ParameterSignalGeneratorT<B>::GetParameterValueName(int32_t index) {
    if (!this->object) return ZuString();
    return ValueText(index, index == 0 ? this->object->ShapePosition : GetParameter(index));
}

template <typename B>
ZuString ParameterSignalGeneratorT<B>::GetParameterValueNameFrom01(int32_t index, double value) {
    return ValueText(index, index == 0 ? 15.0 * value : value);
}

template <typename B>
double ParameterSignalGeneratorT<B>::ParseParameterValueName(int32_t index, const ZuString& text) {
    // Shape text is read as a position from 0 to 15, so 7.5 gives 0.5. The others are read as
    // percent, so 25 gives 0.25.
    if (index == 0) return text.ToDouble() / 15.0;
    if (index > 0 && index < kCount) return text.ToDouble() * 0.01;
    return 0;
}

template <typename B>
void ParameterSignalGeneratorT<B>::Randomize(double amount) {
    ZuGuardedVoid(kRandomizePlace, [&] {
        ZuPlugin::ScopedLock hold(this->effect);
        ZuSignalGenerator* g = this->object;
        if (!g) return;
        // Shifts the present shape by at most amount either way, then holds it within the range.
        // With amount 0.1 a normalised 0.5 ends between 0.4 and 0.6.
        const double d = g->ShapePosition / 15.0 + (ZuPluginRandom::Draw() - 0.5) * 2 * amount;
        g->ShapePosition = 15.0 * std::clamp(d, 0.0, 1.0);
        // The result is dropped on purpose of order: this uses up one number of the random
        // sequence, and removing it would give the fields below different draws.
        ZuPluginRandom::Draw();
        // Drawn anew whatever the amount is.
        g->EnvelopeDepth = ZuPluginRandom::Draw();
        const double r = ZuPluginRandom::Draw();
        // Below 1 the step depth moves by at most a quarter of amount: 0.4 shifts it by up to 0.1.
        // From 1 on it is replaced by the 20th power of the draw, which is mostly near zero: 0.9
        // gives about 0.12, and 0.5 about 0.000001.
        if (amount < 1) g->StepDepth += (r - 0.5) * 2 * amount * 0.25;
        else g->StepDepth = std::pow(r, 20);
        g->Update();
        this->NotifyChanged();
    });
}

// -- ADSR

template <typename B>
ParameterADSRT<B>::ParameterADSRT() {
    this->parameterCount = kCount;
}

// Maps a parameter index to the object's field. The order is fixed by other code: 0 to 4 are
// times, 5 and 6 fractions, 7 to 9 curvatures, as ADSRStored, ADSRNormal and the name suffixes
// expect. The caller checks that the object exists and that index lies from 0 to below kReserved.
template <typename B>
double& ParameterADSRT<B>::Stage(int32_t index) {
    ZuADSR& a = *this->object;
    double* stages[kReserved] = {&a.Delay,     &a.Attack,    &a.Hold,
                                 &a.Decay,     &a.Release,   &a.Sustain,
                                 &a.Smoothing, &a.AttackCurvature, &a.DecayCurvature,
                                 &a.ReleaseCurvature};
    return *stages[index];
}

namespace {

// The stored value of stage index for a normalised x, and back.
double ADSRStored(int32_t index, double x) {
    // The fourth power gives short times most of the range: 0.5 becomes 0.625 s, and 1 becomes 10
    // s. Curvatures spread over -1 to 1, so 0.25 becomes -0.5.
    if (index < 5) return 10.0 * x * x * x * x;
    if (index < 7) return x;
    return 2 * x - 1;
}

// The exact reverse of ADSRStored: 0.625 s gives 0.5 again, and a curvature of -0.5 gives 0.25.
double ADSRNormal(int32_t index, double v) {
    if (index < 5) return TimeToNormal(v);
    if (index < 7) return v;
    return (v + 1) / 2;
}

} // namespace

template <typename B>
void ParameterADSRT<B>::SetParameter(int32_t index, double value, bool quiet) {
    ZuPlugin::ScopedLock hold(this->effect);
    // The reserved parameter lives in the adapter and not in the ADSR, so it works without an
    // object and neither rebuilds the envelope nor notifies.
    if (index == kReserved) {
        reserved = value;
        return;
    }
    if (!this->object || index < 0 || index >= kReserved) return;
    Stage(index) = ADSRStored(index, value);
    // The envelope is rebuilt from the new stage before anyone is told of the change.
    this->object->BuildEnvelope();
    this->NotifyChanged(quiet);
}

template <typename B>
double ParameterADSRT<B>::GetParameter(int32_t index) {
    if (index == kReserved) return reserved;
    if (!this->object || index < 0 || index > kReserved) return 0;
    return ADSRNormal(index, Stage(index));
}

template <typename B>
ZuString ParameterADSRT<B>::GetParameterName(int32_t index) {
    static const char* const suffixes[kCount] = {" delay",   " attack",    " hold",         " decay",
                                                 " release", " sustain",   " smoothing",    " attack shape",
                                                 " decay shape", " release shape", " reserved"};
    if (index < 0 || index >= kCount) return ZuString();
    return WithSuffix(this->name, suffixes[index]);
}

template <typename B>
ZuString ParameterADSRT<B>::ValueText(int32_t index, double stored) {
    if (index < 0 || index >= kCount) return ZuString();
    // The reserved value has no unit and is shown as a plain number.
    if (index == kReserved) return ZuString::FromDouble(stored, 6);
    if (index < 5) return ZuFormatTimeMS(stored);
    return ZuFormatPercent(stored);
}

template <typename B>
ZuString ParameterADSRT<B>::GetParameterValueName(int32_t index) {
    if (index == kReserved) return ValueText(index, reserved);
    if (!this->object || index < 0 || index > kReserved) return ZuString();
    return ValueText(index, Stage(index));
}

template <typename B>
ZuString ParameterADSRT<B>::GetParameterValueNameFrom01(int32_t index, double value) {
    // The reserved value is not scaled, so it skips ADSRStored, whose last case would treat it as
    // a curvature.
    return ValueText(index, index == kReserved ? value : ADSRStored(index, value));
}

template <typename B>
double ParameterADSRT<B>::ParseParameterValueName(int32_t index, const ZuString& text) {
    const double n = text.ToDouble();
    if (index < 0 || index >= kCount) return 0;
    if (index == kReserved) return n;
    // Times are typed in milliseconds, the others in percent.
    if (index < 5) return TimeToNormal(n * 0.001);
    // A curvature typed as -50 becomes -0.5 and then 0.25. Times took the line above, where 625
    // becomes 0.625 s and then 0.5.
    return ADSRNormal(index, n * 0.01);
}

// The amount is ignored: the stages written here are drawn anew each time, and Delay keeps its
// value.
template <typename B>
void ParameterADSRT<B>::Randomize(double) {
    ZuGuardedVoid(kRandomizePlace, [&] {
        ZuPlugin::ScopedLock hold(this->effect);
        ZuADSR* a = this->object;
        if (!a) return;
        // Squaring favours small values: a draw of 0.5 gives 0.25. Attack and decay therefore stay
        // within 0.1 s, hold within 0.01 s and release within 10 s, mostly well below.
        auto squared = [] {
            const double r = ZuPluginRandom::Draw();
            return r * r;
        };
        a->Attack = 0.1 * squared();
        a->Hold = 0.01 * squared();
        a->Decay = 0.1 * squared();
        a->Release = 10 * squared();
        a->Sustain = ZuPluginRandom::Draw();
        a->Smoothing = squared();
        for (double* shape : {&a->AttackCurvature, &a->DecayCurvature, &a->ReleaseCurvature}) {
            // Magnitude first, then the sign from a separate draw, so curvatures lie around 0 in
            // both directions.
            const double magnitude = squared();
            *shape = ZuPluginRandom::DrawBit() ? -magnitude : magnitude;
        }
        // One rebuild after all stages are set, instead of one for each.
        a->BuildEnvelope();
        this->NotifyChanged();
    });
}

// -- Envelope and envelope graph

template <typename B>
void ParameterEnvelopeBase_EnvelopeT<B>::ConnectEditor() {
    if (ZuEnvelopeGraph* graph = this->GetEditor()) {
        // Disconnecting first keeps a single connection however often this is called; otherwise
        // one edit would run OnEditorChanged several times.
        graph->changeEvent.Disconnect(this);
        graph->changeEvent.Connect(this, &ZuAudioPlugin::AutomationAdapter::OnEditorChanged);
    }
}

template <typename B>
void ParameterEnvelopeBase_EnvelopeT<B>::UpdateEditor() {
    // Two levels may be null: the slot when the effect gave none, and the editor in it while none
    // is open.
    if (graphEditorSlot)
        if (ZuGraphEditorLink* editor = *graphEditorSlot) editor->InvalidateAsync();
}

template <typename B>
void ParameterEnvelopeBase_EnvelopeT<B>::AfterPointsChanged(bool quiet) {
    this->NotifyChanged(quiet);
    // The second event is used because changeEvent is connected to this adapter's own
    // OnEditorChanged, and a parameter change would come back as an edit.
    if (ZuEnvelopeGraph* graph = this->GetEditor()) SendEmpty(graph->secondChangeEvent);
}

template <typename B>
ZuEnvelope* ParameterEnvelopeBase_GraphT<B>::GetEnvelope() const noexcept {
    return this->object ? this->object->GetEnvelope() : nullptr;
}

template <typename B>
void ParameterEnvelopeBase_GraphT<B>::ConnectEditor() {
    // Here the graph is the object itself and the editor is just a link to it. The graph's event
    // is connected, but not before an editor exists.
    if (this->object && this->GetEditor()) {
        this->object->changeEvent.Disconnect(this);
        this->object->changeEvent.Connect(this, &ZuAudioPlugin::AutomationAdapter::OnEditorChanged);
    }
}

template <typename B>
void ParameterEnvelopeBase_GraphT<B>::UpdateEditor() {
    if (ZuGraphEditorLink* editor = this->GetEditor()) editor->InvalidateAsync();
}

template <typename B>
void ParameterEnvelopeBase_GraphT<B>::AfterPointsChanged(bool quiet) {
    this->NotifyChanged(quiet);
    if (this->object) SendEmpty(this->object->secondChangeEvent);
}

namespace {

// The point parameter index addresses, or null past the envelope's points (under the effect
// lock only: a load rebuilds the list).
ZuEnvelope::Point* PointOf(ZuEnvelope* envelope, int32_t index, int32_t count) {
    if (!envelope || index < 0 || index >= count) return nullptr;
    const int32_t p = index / ParameterEnvelopeGraphBaseDefines::kValuesPerPoint;
    // The list may hold fewer points than there are parameters, so an index in range can still
    // have no point.
    return p < envelope->Points.Count() ? envelope->Points[p] : nullptr;
}

// Each point a parameter can address must fit into the published copy, or the readers without the
// lock would take it for missing.
static_assert(ParameterEnvelopeGraphBaseDefines::kPoints <= ZuEnvelope::kShownPoints);

// What a host thread reads without the lock: the published copy of the point index addresses.
struct ShownValue {
    // The defaults describe a point that does not exist: it reads as 0 and has no text.
    bool exists = false;
    double normal = 0; // the parameter's value
    double shown = 0;  // what its text shows
};

// The value index addresses of a point read with its ranges. Inline: a block's run reads
// each value through it.
[[gnu::always_inline]] inline ShownValue ShownFrom(const ZuEnvelope::ShownPoint& point, const double ranges[4], int32_t index) {
    ShownValue v;
    auto normalised = [](double x, double minimum, double maximum) {
        const double range = maximum - minimum;
        // An empty range gives 0 instead of a division by zero. Otherwise an x of 2 in a range
        // from 0 to 8 gives 0.25.
        return range != 0 ? (x - minimum) / range : 0.0;
    };
    v.exists = true;
    switch (index % ParameterEnvelopeGraphBaseDefines::kValuesPerPoint) {
    case ParameterEnvelopeGraphBaseDefines::ValueX: v.normal = v.shown = normalised(point.x, ranges[0], ranges[1]); break;
    case ParameterEnvelopeGraphBaseDefines::ValueY: v.normal = v.shown = normalised(point.y, ranges[2], ranges[3]); break;
    case ParameterEnvelopeGraphBaseDefines::ValueCurvature:
        // The parameter runs from 0 to 1, while the text shows the signed curvature: -0.5 has the
        // value 0.25 and reads as -50 percent.
        v.normal = (point.c + 1) / 2;
        v.shown = point.c;
        break;
    // Smoothness is read from SmoothX1 alone; SetParameter writes the same value to SmoothX2.
    default: v.normal = v.shown = point.SmoothX1; break;
    }
    return v;
}

// The parameter values first .. first + count - 1 of one published copy.
void ValuesFrom(const ZuEnvelope::Shown& shown, int32_t first, int32_t count, double* values) {
    const double ranges[4] = {shown.MinX, shown.MaxX, shown.MinY, shown.MaxY};
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = first + k;
        const int32_t point = index / ParameterEnvelopeGraphBaseDefines::kValuesPerPoint;
        // The test for a negative index is needed because integer division rounds toward zero:
        // index -1 would otherwise address point 0. Values outside the points are filled with 0,
        // so the whole output run gets written.
        const bool exists = index >= 0 && index < ParameterEnvelopeGraphBaseDefines::kCount && point < shown.count;
        values[k] = exists ? ShownFrom(shown.points[point], ranges, index).normal : ShownValue().normal;
    }
}

ShownValue ShownOf(const ZuEnvelope* envelope, int32_t index) {
    if (!envelope || index < 0 || index >= ParameterEnvelopeGraphBaseDefines::kCount) return ShownValue();
    ZuEnvelope::ShownPoint point;
    double ranges[4];
    // Point and ranges come from one call, so the value is scaled by the ranges delivered with its
    // point.
    if (!envelope->ReadShownPoint(index / ParameterEnvelopeGraphBaseDefines::kValuesPerPoint, point, ranges))
        return ShownValue();
    return ShownFrom(point, ranges, index);
}

} // namespace

template <typename B>
ParameterEnvelopeT<B>::ParameterEnvelopeT() {
    this->parameterCount = kCount;
}

// Works on the envelope itself under the lock, then publishes. A locked or fixed point ignores the
// value but still goes through publish and notification; a missing point returns before either.
template <typename B>
void ParameterEnvelopeT<B>::SetParameter(int32_t index, double value, bool quiet) {
    ZuPlugin::ScopedLock hold(this->effect);
    ZuEnvelope* e = this->GetEnvelope();
    ZuEnvelope::Point* point = PointOf(e, index, kCount);
    if (!point) return;
    const int32_t p = index / kValuesPerPoint;
    const uint8_t flags = point->Flags;
    const bool locked = (flags & ZuEnvelope::Locked) != 0;
    switch (index % kValuesPerPoint) {
    case ValueX:
        if (locked || (flags & ZuEnvelope::FixedX)) break;
        {
            double x = e->MinX + value * (e->MaxX - e->MinX);
            // The point stays between its neighbours.
            if (p > 0 && !(x > e->Points[p - 1]->x)) x = e->Points[p - 1]->x + 1e-10;
            // With neighbours at 0.2 and 0.6, a request for 0.9 ends just below 0.6. The
            // comparisons are negated so that a NaN, which fails every comparison, is caught as
            // well where there is a neighbour.
            if (p + 1 < e->Points.Count() && !(x < e->Points[p + 1]->x)) x = e->Points[p + 1]->x - 1e-10;
            point->x = x;
            e->ValidatePoints();
        }
        break;
    case ValueY:
        if (locked || (flags & ZuEnvelope::FixedY)) break;
        // Unlike X, Y has no neighbours to respect; it is just scaled into the envelope's range.
        point->y = e->MinY + value * (e->MaxY - e->MinY);
        break;
    case ValueCurvature:
        if (!locked) point->c = 2 * value - 1;
        break;
    case ValueSmoothness:
        if (!locked) point->SmoothX1 = point->SmoothX2 = value;
        break;
    }
    // Lock-free readers see nothing but the published copy, so without this they would go on
    // returning the old value. It comes before the notification, whose receivers may read the
    // parameter at once.
    e->PublishShown();
    this->AfterPointsChanged(quiet);
}

// The readers below run on any host thread without the effect lock: they see the copy the
// envelope's owner published.
template <typename B>
double ParameterEnvelopeT<B>::GetParameter(int32_t index) {
    return ShownOf(this->GetEnvelope(), index).normal;
}

// Each point read once for the values of it the run holds.
template <typename B>
void ParameterEnvelopeT<B>::GetParameters(int32_t first, int32_t count, double* values) {
    const ZuEnvelope* e = this->GetEnvelope();
    // 0 stands for having no generation to compare, and it never matches the kept run.
    const uint64_t generation = e ? e->ShownGeneration() : 0;
    // The kept values are reused only for the same run of the same generation. A different start
    // or length is read anew, even if the kept run contains it.
    if (generation != 0 && generation == runGeneration_ && first == runFirst_ && count == runCount_) {
        std::copy(runValues_, runValues_ + count, values);
        return;
    }
    // One read of the published copy: every value of the run comes from the same publish.
    if (e) ValuesFrom(e->ReadShown(), first, count, values);
    else std::fill(values, values + count, ShownValue().normal);
    // Kept only when no publish came between the reads.
    const bool keep = generation != 0 && first >= 0 && count <= kCount && e->ShownGeneration() == generation;
    // If a publish came during the read, the values may belong to a newer generation than the one
    // noted. They are still returned, but 0 here makes the next call read again.
    runGeneration_ = keep ? generation : 0;
    runFirst_ = first;
    runCount_ = count;
    if (keep) std::copy(values, values + count, runValues_);
}

template <typename B>
bool ParameterEnvelopeT<B>::KeepParameters(uint64_t stamp) {
    ZuEnvelope* e = this->GetEnvelope();
    // Keeps the published copy under a stamp that GetKeptParameters later asks for. False without
    // an envelope, or when the envelope could not keep it.
    return e && e->KeepShown(stamp);
}

template <typename B>
bool ParameterEnvelopeT<B>::GetKeptParameters(uint64_t stamp, int32_t first, int32_t count, double* values) {
    const ZuEnvelope* e = this->GetEnvelope();
    ZuEnvelope::Shown shown;
    // On false the output array is left as it was, so the caller must not use it.
    if (!e || !e->ReadShownAt(stamp, shown)) return false;
    ValuesFrom(shown, first, count, values);
    return true;
}

template <typename B>
uint64_t ParameterEnvelopeT<B>::GetChangeStamp() {
    const ZuEnvelope* e = this->GetEnvelope();
    // The same generation that GetParameters checks its kept run against; 0 without an envelope.
    return e ? e->ShownGeneration() : 0;
}

template <typename B>
ZuString ParameterEnvelopeT<B>::GetParameterName(int32_t index) {
    static const char* const values[kValuesPerPoint] = {" X", " Y", " curvature", " smoothness"};
    // Parameters past the last published point have an empty name, so names come and go as points
    // are added or removed.
    if (!ShownOf(this->GetEnvelope(), index).exists) return ZuString();
    // Points are counted from 1 for the user: index 13, with four values a point, is the second
    // value of the fourth point and reads "Point 4 Y".
    ZuString text = ZuString::ConcatText("Point ", ZuString::FromInt(index / kValuesPerPoint + 1));
    text += values[index % kValuesPerPoint];
    return text;
}

template <typename B>
ZuString ParameterEnvelopeT<B>::GetParameterSection(int32_t) {
    return ZuJoinNames(this->section, this->name);
}

template <typename B>
ZuString ParameterEnvelopeT<B>::GetParameterValueName(int32_t index) {
    const ShownValue v = ShownOf(this->GetEnvelope(), index);
    if (!v.exists) return ZuString();
    return ZuFormatPercent(v.shown);
}

template <typename B>
ZuString ParameterEnvelopeT<B>::GetParameterValueNameFrom01(int32_t index, double value) {
    if (!ShownOf(this->GetEnvelope(), index).exists) return ZuString();
    // Follows ShownFrom: a curvature of 0.25 is shown as -50 percent, while the others show the
    // value itself.
    return ZuFormatPercent(index % kValuesPerPoint == ValueCurvature ? 2 * value - 1 : value);
}

template <typename B>
double ParameterEnvelopeT<B>::ParseParameterValueName(int32_t index, const ZuString& text) {
    if (!ShownOf(this->GetEnvelope(), index).exists) return 0;
    const double n = text.ToDouble();
    // Percent to the curvature's 0 to 1 in one step: -50 gives 0.25, and 0 gives 0.5, the straight
    // middle.
    return index % kValuesPerPoint == ValueCurvature ? n * 0.005 + 0.5 : n * 0.01;
}

double ParameterSpecialMainBase::GetParameterDefaultValue(int32_t index) {
    // The defaults are whatever the parameters hold at the first call, all taken together. That
    // call therefore has to come before the values are changed, since later changes do not alter
    // them. An index outside the list gives 0.5.
    if (!defaultsTaken_) {
        defaultsTaken_ = true;
        for (int32_t i = 0; i < parameterCount; ++i) defaults_.Append(GetParameter(i));
    }
    return index >= 0 && index < defaults_.Count() ? defaults_[index] : 0.5;
}

// The template members are defined in this source, so other sources can link only against
// combinations instantiated here. A new object or editor type needs its base and its adapter added
// to this list.
template class ParameterSpecialBase<ZuSignalGenerator, ZuSignalGeneratorEditor>;
template class ParameterSpecialBase<ZuADSR, ZuADSREditor>;
template class ParameterSpecialBase<ZuEnvelope, ZuEnvelopeGraph>;
template class ParameterSpecialBase<ZuEnvelopeGraph, ZuGraphEditorLink>;
template class ParameterSignalGeneratorT<ParameterSpecialBase<ZuSignalGenerator, ZuSignalGeneratorEditor>>;
template class ParameterADSRT<ParameterSpecialBase<ZuADSR, ZuADSREditor>>;
template class ParameterEnvelopeBase_EnvelopeT<ParameterSpecialBase<ZuEnvelope, ZuEnvelopeGraph>>;
template class ParameterEnvelopeBase_GraphT<ParameterSpecialBase<ZuEnvelopeGraph, ZuGraphEditorLink>>;
template class ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ParameterSpecialBase<ZuEnvelope, ZuEnvelopeGraph>>>;
template class ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ParameterSpecialBase<ZuEnvelopeGraph, ZuGraphEditorLink>>>;

} // namespace ZuParameterAdapters

namespace {

template <typename A>
A* MakeSpecial(ZuPlugin& effect, ZuPluginSpecialObject& special) {
    A* a = new A();
    a->effect = &effect;
    // The casts from the untyped pointers are unchecked, so A must match special.type. The editor
    // is kept as the address of a pointer, which lets the adapter notice an editor that opens or
    // closes later.
    a->object = static_cast<typename A::ObjectType*>(special.object);
    a->editorSlot = static_cast<typename A::EditorType**>(special.second);
    a->name = special.name;
    return a;
}

} // namespace

ZuAudioPlugin::AutomationAdapter* ZuCreateSpecialParameterAdapter(ZuAudioPlugin& plugin, ZuPlugin& effect,
                                                                  ZuPluginSpecialObject& special) {
    using namespace ZuParameterAdapters;
    ZuAudioPlugin::AutomationAdapter* made = nullptr;
    switch (special.type) {
    case ZuPluginSpecialObject::SignalGenerator: made = MakeSpecial<ParameterSignalGenerator>(effect, special); break;
    case ZuPluginSpecialObject::ADSR: made = MakeSpecial<ParameterADSR>(effect, special); break;
    case ZuPluginSpecialObject::Envelope: {
        ParameterEnvelope* e = MakeSpecial<ParameterEnvelope>(effect, special);
        // This slot arrives as a number in values[0] and is turned back into the address of the
        // graph editor's pointer.
        e->graphEditorSlot = reinterpret_cast<ZuGraphEditorLink**>(special.values[0]);
        made = e;
        break;
    }
    case ZuPluginSpecialObject::SecondEnvelope: made = MakeSpecial<ParameterEnvelopeGraph>(effect, special); break;
    case ZuPluginSpecialObject::OwnAutomation:
        made = static_cast<ZuAudioPlugin::AutomationAdapter*>(special.object);
        // The effect supplied this adapter and nothing was allocated here, so it is marked as not
        // owned. The adapters made by MakeSpecial are new objects handed to the caller.
        if (made) made->owned = false;
        break;
    default: return nullptr;
    }
    // Reached with null when an effect declares its own automation but gives no object.
    if (!made) return nullptr;
    // Set for supplied adapters too. NotifyChanged requests no editor refresh until plugin is
    // filled in.
    made->plugin = &plugin;
    made->section = special.GetShortName();
    made->tag = static_cast<int32_t>(special.values[1]);
    return made;
}
