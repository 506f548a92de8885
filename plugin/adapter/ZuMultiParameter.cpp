/*
 * Drives several plug-in parameters from one value. In Normal mode the value itself is the input;
 * in Switch and Trigger mode PrepareBlock compares the value with the switch state, and a glide
 * moves position between 0 and 1 instead. ApplyLocked sends that input through each target's shape
 * and range to the plug-in. State is changed under the global parameter lock, which must be
 * re-entrant because methods that hold it call others that take it again. Target 0 must always
 * exist, since the text methods use it without a check.
 */
#include "plugin/adapter/ZuMultiParameter.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/system/ZuClipboard.h"
#include "io/ZuMemoryStream.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "values/format/ZuValueFormats.h"

#include <cmath>
#include <cstring>

// Both tables are indexed by the mode values and are also the texts saved in documents, so order
// and wording have to stay.
const char* const ZuMultiParameterModeNames[3] = {"Normal", "Switch", "Trigger"};
const char* const ZuMultiParameterValueModeNames[2] = {"Percents", "By first parameter"};
const char* const ZuMultiParameterClipboardFormat = "QuillstoneMultiParameter";

namespace {

// The comparison ignores case. An unknown name gives 0, which is Normal or Percents.
int32_t ModeByName(const ZuString& name, const char* const* names, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (name.EqualsNoCase(ZuString(names[i]))) return i;
    return 0;
}

// An empty text is stored as no attribute, and no attribute loads as empty, so an item that is
// written again keeps no old text.
void StoreText(const ZuStorageContext& c, const char* key, ZuString& v) {
    if (c.storing) {
        if (!v.IsEmpty()) c.item->SetAttribute(key, v);
        else c.item->RemoveAttribute(key);
    } else {
        v = c.item->GetAttributeOrEmpty(key);
    }
}

} // namespace

ZuMultiParameter::ZuMultiParameter() {
    enabled.type = ZuPluginParameter::TypeBool;
    enabled.name = "Enabled";
    value.InitFloat("Value", ZuString(), ZuString(), 0, 1, 0.5, ZuString(), &ValueConverter);
    // The converter is a static function and finds its object through this pointer.
    value.converterContext = this;
    switchTime.InitFloat("Switch time", ZuString(), ZuString(), 0, 60, 1, ZuString(), &ZuPluginParameter::ConvertTime);
    Reset();
}

ZuParameterToEdit* ZuMultiParameter::NewTarget() {
    ZuParameterToEdit* t = new ZuParameterToEdit();
    t->parameterEnabled = false;
    return Append(t);
}

// The target list, the settings and the glide state are copied under one lock, so other threads
// that take it never see half of each.
ZuMultiParameter& ZuMultiParameter::operator=(const ZuMultiParameter& other) {
    if (this == &other) return *this;
    ZuScopedLock hold(ZuGlobalParameterLock());
    ZuParameterToEditContainer::operator=(other);
    name = other.name;
    group = other.group;
    info = other.info;
    // Only the numbers of the records are copied. Copying the whole value record would also take
    // over converterContext, and texts would then be formatted by the other object.
    enabled.b = other.enabled.b;
    value.f = other.value.f;
    valueAutomation = other.valueAutomation;
    mode = other.mode.load();
    valueMode = other.valueMode;
    switching = other.switching;
    position = other.position;
    direction = other.direction;
    sampleRate = other.sampleRate;
    switchTime.f = other.switchTime.f;
    BindTargetTexts();
    return *this;
}

void ZuMultiParameter::Reset() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    // Makes sure that targets[0] exists before it is used below. The remaining target is
    // overwritten in place and switched off, so a reset object drives nothing.
    if (Count() == 0) NewTarget();
    ShrinkTo(1);
    ZuParameterToEdit& first = *targets[0];
    first = ZuParameterToEdit();
    first.parameterEnabled = false;
    enabled.b.defaultValue = 0;
    ZuRelaxedStore(enabled.b.current, uint8_t{0});
    value.f.defaultValue = 0.5;
    ZuRelaxedStore(value.f.current, 0.5);
    mode = ZuMultiNormal;
    valueMode = ZuMultiPercents;
    switching = false;
    position = 0;
    direction = 1;
    ZuRelaxedStore(switchTime.f.current, 1.0);
    learning = false;
    name = group = info = ZuString();
    BindTargetTexts();
}

void ZuMultiParameter::Apply(bool notify) {
    {
        // The learning flag and the glide change on other threads, always under this lock.
        ZuScopedLock hold(ZuGlobalParameterLock());
        ApplyLocked(false);
    }
    // The host is told after the lock is released, so that threads waiting for it are not held up
    // by the host. ApplyLocked gets false for the same reason.
    if (notify) SendValueAutomation();
}

// The adapter's parameters have consecutive host indices: with firstHostIndex 10 and
// parameterCount 3, the host gets 10, 11 and 12. The cast is unchecked, so valueAutomation must
// point to an AutomationAdapter or be null.
void ZuMultiParameter::SendValueAutomation() {
    if (!valueAutomation || !plugin) return;
    auto* a = static_cast<ZuAudioPlugin::AutomationAdapter*>(valueAutomation);
    for (int32_t k = 0; k < a->parameterCount; ++k) plugin->SendAutomation(a->firstHostIndex + k, a->GetParameter(k));
}

// The caller holds the lock.
void ZuMultiParameter::ApplyLocked(bool notify) {
    // While learning, the targets must not be moved by this object. The applying flag stops a call
    // that comes back here from SetParameter, which could otherwise recurse without end.
    if (learning || applying) return;
    applying = true;
    // The destructor clears the flag on every way out, also when a call below throws; a flag left
    // set would block all later calls.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{applying};
    const double x = mode != ZuMultiNormal ? position : value.f.current;
    // Runs before first and Count() are read, as it may change the targets they refer to.
    SyncExtraTargets();
    const ZuParameterToEdit* first = Count() > 0 ? targets[0] : nullptr;
    for (int32_t i = 0; i < Count(); ++i) {
        ZuParameterToEdit& t = *targets[i];
        if (!t.parameterEnabled) continue;
        double v = x;
        if (t.shapeEnabled) {
            // The shape computer keeps a reading position, so it is rewound to v before it is
            // asked for the value there.
            t.shapeComputer.Rewind(v);
            v = t.shapeComputer.ValueAt(v);
        }
        // With useFirstRange a target borrows the range of target 0, even if that one is disabled,
        // but keeps its own shape and invert setting.
        const ZuParameterToEdit& r = i > 0 && t.useFirstRange ? *first : t;
        const double mapped = ZuParameterToEdit::MapRange(2 * v - 1, r.Value(), r.MaxValue(), r.Range(), r.rangeMode, t.invert);
        if (plugin) plugin->SetParameter(t.index, mapped, false);
    }
    if (notify && valueAutomation && plugin) {
        auto* a = static_cast<ZuAudioPlugin::AutomationAdapter*>(valueAutomation);
        for (int32_t k = 0; k < a->parameterCount; ++k)
            plugin->SendAutomation(a->firstHostIndex + k, a->GetParameter(k));
    }
}

// During a glide the direction decides, so a switch at position 0.2 that is rising already counts
// as on. At rest the nearer end decides. Trigger mode is never on.
bool ZuMultiParameter::IsSwitchedOn() const noexcept {
    if (mode != ZuMultiSwitch) return false;
    return switching ? direction > 0 : position >= 0.5;
}

void ZuMultiParameter::Toggle() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    if (switching) {
        // A switch turns round where it stands. A trigger that is falling rises again, while one
        // still rising carries on unchanged.
        if (mode == ZuMultiSwitch) direction = -direction;
        else if (mode == ZuMultiTrigger && direction < 0) direction = 1;
    } else {
        switching = true;
        direction = position < 0.5 ? 1 : -1;
    }
    // Brings the value in line with the new state, so PrepareBlock does not toggle again in the
    // next block. For a trigger this writes 0, which makes it ready to fire again.
    ZuRelaxedStore(value.f.current, IsSwitchedOn() ? 1.0 : 0.0);
}

void ZuMultiParameter::Step(int32_t samples) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    if (learning) return;
    StepLocked(samples);
}

// The caller holds the lock and has checked that no learning is going on.
void ZuMultiParameter::StepLocked(int32_t samples) {
    // An empty block moves nothing: with a switch time of 0 it would be 0/0.
    if (samples <= 0) return;
    if (!switching) {
        SyncExtraTargets();
        return;
    }
    const double span = switchTime.f.current * sampleRate;
    // With a switch time of 1 s at 48000 Hz, a block of 480 samples moves the position by 0.01.
    // With a time of 0 the step of 2 passes the end from any position, so the glide gets there in
    // one block.
    position += span > 0 ? direction * samples / span : direction * 2.0;
    // Reaching an end exactly ends the glide there, not one step later.
    if (position <= 0) {
        position = 0;
        switching = false;
    } else if (position >= 1) {
        position = 1;
        // A switch stays at 1. A trigger turns round and ends when it is back at 0, so even with a
        // switch time of 0 it takes two blocks.
        if (mode == ZuMultiSwitch) switching = false;
        else if (mode == ZuMultiTrigger) direction = -direction;
    }
    ApplyLocked(false); // synchronises the extra targets first
}

void ZuMultiParameter::PrepareBlock(int32_t samples) {
    // Normal mode has no glide, so it returns without waiting for the lock.
    if (mode.load(std::memory_order_relaxed) == ZuMultiNormal) return;
    ZuScopedLock hold(ZuGlobalParameterLock());
    const double v = value.HasFlag(ZuPluginParameter::FlagAlternate) ? value.f.alternate : value.f.current;
    // True when value and state disagree: 0.8 while off gives false == false and toggles, 0.8
    // while on gives false == true and does not. In Trigger mode the state is always off, so any
    // value from 0.5 up fires.
    if ((v < 0.5) == IsSwitchedOn()) Toggle();
    if (switching && !learning) StepLocked(samples);
}

// -- Texts

ZuString ZuMultiParameter::ValueConverter(ZuString& result, ZuPluginParameter& record, const ZuString& input) {
    auto* self = static_cast<ZuMultiParameter*>(record.converterContext);
    if (!self) return result = ZuString();
    if (input.IsEmpty()) return result = self->FormatValue(record.f.current);
    if (self->valueMode == ZuMultiPercents) {
        ZuRelaxedStore(record.f.current, input.ToDouble() * 0.01);
    } else {
        double x = 0;
        // A text that no position can produce leaves the value as it was.
        if (self->PositionFromText(input, x)) ZuRelaxedStore(record.f.current, x);
    }
    return result = ZuString();
}

// Repeats what ApplyLocked computes for target 0. The two have to stay in step, or the text shown
// would not match the value that is set. The lock also protects the shape computer, whose reading
// position moves here.
double ZuMultiParameter::MapByFirstTarget(double x) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    ZuParameterToEdit& t = *targets[0];
    double v = x;
    if (t.shapeEnabled) {
        t.shapeComputer.Rewind(v);
        v = t.shapeComputer.ValueAt(v);
    }
    return ZuParameterToEdit::MapRange(2 * v - 1, t.Value(), t.MaxValue(), t.Range(), t.rangeMode, t.invert);
}

ZuString ZuMultiParameter::FormatValue(double x) {
    if (valueMode == ZuMultiPercents) return ZuFormatPercent(x);
    if (valueMode != ZuMultiByFirstParameter) return ZuString();
    // The first parameter's text may come back here through its own converter.
    if (formatting || !plugin) return ZuFormatPercent(x);
    formatting = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{formatting};
    int32_t index;
    double mapped;
    {
        // Index and mapped value are taken under one lock so that they belong to the same target.
        // The plug-in is asked for the text after it is released.
        ZuScopedLock hold(ZuGlobalParameterLock());
        index = targets[0]->index;
        mapped = MapByFirstTarget(x);
    }
    return plugin->GetParameterValueNameFrom01(index, mapped);
}

// Shows the first parameter's present value as the plug-in has it, whereas FormatValue computes
// what a given position would produce.
ZuString ZuMultiParameter::FormatValueText() {
    if (valueMode == ZuMultiPercents) return ZuFormatPercent(value.f.current);
    if (valueMode != ZuMultiByFirstParameter || !plugin) return ZuString();
    int32_t index;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        index = targets[0]->index;
    }
    return plugin->GetParameterValueName(index);
}

bool ZuMultiParameter::PositionFromText(const ZuString& text, double& x) {
    if (!plugin) return false;
    int32_t index;
    {
        ZuScopedLock hold(ZuGlobalParameterLock());
        index = targets[0]->index;
    }
    const double wanted = plugin->ParseParameterValueName(index, text);
    auto map = [this](double p) { return MapByFirstTarget(p); };
    const double found = ZuFindPositionByBisection(wanted, 0.0, 1.0, map, 1e-10);
    // The search returns a position even if the range cannot reach the wanted value, for example
    // 0.9 in a range of 0.2 to 0.6, so the result is mapped again and checked. The negated form
    // also rejects NaN. On failure x is left alone.
    if (!(std::fabs(map(found) - wanted) <= 1e-8)) return false;
    x = found;
    return true;
}

void ZuMultiParameter::ParseValueText(const ZuString& text) {
    if (valueMode == ZuMultiPercents) {
        ZuRelaxedStore(value.f.current, text.ToDouble() * 0.01);
    } else if (valueMode == ZuMultiByFirstParameter) {
        double x = 0;
        if (PositionFromText(text, x)) ZuRelaxedStore(value.f.current, x);
    }
    // Runs even if the text was not understood; the targets and the host then get the old value
    // again.
    Apply(true);
}

// -- Learning

void ZuMultiParameter::StartLearning(bool clear) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    learning = true;
    if (clear) {
        ShrinkTo(1);
        // -1 lies outside the 0..1 of parameter values, so nothing of an earlier learned range is
        // left. The last target is kept as a placeholder, because target 0 has to exist.
        targets[0]->learnMinimum = targets[0]->learnMaximum = -1;
        targets[0]->placeholder = true;
    } else {
        for (int32_t i = 0; i < Count(); ++i) {
            targets[i]->learnMinimum = targets[i]->learnMaximum = -1;
            targets[i]->placeholder = false;
        }
    }
}

void ZuMultiParameter::RecordLearnedParameter(int32_t index, double v) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    if (!learning) return;
    ZuParameterToEdit* found = nullptr;
    // A parameter that already has a target is recorded there, so moving one control many times
    // adds only one target.
    for (int32_t i = 0; i < Count() && !found; ++i)
        if (targets[i]->index == index) found = targets[i];
    if (!found) {
        found = new ZuParameterToEdit();
        if (plugin) found->SetParameter(index, *plugin);
        else found->index = index;
        ZuRelaxedStore(found->value.f.current, 0.5);
        ZuRelaxedStore(found->maxValue.f.current, 0.5);
        found->placeholder = false;
        found->learnMinimum = found->learnMaximum = -1;
        Append(found);
        BindTargetTexts();
    }
    found->RecordLearnedValue(v);
}

void ZuMultiParameter::StopLearning() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    learning = false;
    int32_t i = 0;
    // Removing a target moves the next one to i, so i stays. Target 0 is overwritten with target 1
    // instead and then checked again: with only B learned, A B C becomes B C and then B. If
    // nothing was learned, one disabled target remains.
    while (i < Count()) {
        ZuParameterToEdit& t = *targets[i];
        if (t.IsLearned()) {
            t.parameterEnabled = true;
            ++i;
            continue;
        }
        if (i > 0) {
            RemoveAt(i);
        } else if (Count() >= 2) {
            *targets[0] = *targets[1];
            RemoveAt(1);
        } else {
            t.parameterEnabled = false;
            ++i;
        }
    }
    for (int32_t k = 0; k < Count(); ++k) targets[k]->placeholder = false;
    BindTargetTexts();
}

void ZuMultiParameter::ValidateTargets() {
    ZuScopedLock hold(ZuGlobalParameterLock());
    if (!plugin) return;
    int32_t i = 0;
    while (i < Count()) {
        // A target that cannot be bound to the plug-in again is dropped, except that a last
        // remaining one is only disabled.
        if (targets[i]->Rebind(*plugin)) {
            ++i;
        } else if (i > 0) {
            RemoveAt(i);
        } else if (Count() == 1) {
            targets[0]->parameterEnabled = false;
            ++i;
        } else {
            *targets[0] = *targets[1];
            RemoveAt(1);
            BindTargetTexts();
            // The target moved into slot 0 has not been bound yet, so the loop starts again with
            // it.
            i = 0;
        }
    }
}

// -- Clipboard

ZuSharedBuffer ZuMultiParameter::CopyDocument() {
    ZuXMLItem document;
    document.SetName("MultiParameter");
    Store(ZuStorageContext{true, &document});
    ZuMemoryStream text;
    document.SaveToStream(text, false, "utf-8");
    const int32_t size = static_cast<int32_t>(text.GetSize());
    text.Seek(0, ZuStream::FromStart);
    ZuSharedBuffer bytes = ZuSharedBuffer::Allocate(size);
    if (size > 0) std::memcpy(bytes.Data(), text.GetData(), static_cast<size_t>(size));
    return bytes;
}

void ZuMultiParameter::CopyToClipboard() {
    // The clipboard may wait on another client: no lock is held while it takes the bytes.
    ZuClipboard::AddData(ZuClipboard::RegisterFormat(ZuMultiParameterClipboardFormat), CopyDocument());
}

void ZuMultiParameter::ReadClipboardDocument(ZuXMLItem& document) {
    // Declared before the stream, so the bytes are destroyed after the stream that is attached to
    // them.
    ZuSharedBuffer bytes;
    ZuClipboard::GetData(ZuClipboard::RegisterFormat(ZuMultiParameterClipboardFormat), bytes);
    ZuMemoryStream text;
    text.AttachBuffer(bytes.Data(), bytes.Size());
    if (!document.LoadFromStream(text)) ZuRaiseFixed(256, "No data present in clipboard.");
}

bool ZuMultiParameter::PasteFromClipboard() {
    ZuXMLItem document;
    // Only reading is guarded. The object is untouched until a whole document has been parsed, and
    // an exception from Store goes on to the caller.
    try {
        ReadClipboardDocument(document);
    } catch (const ZuException&) {
        return false; // nothing of ours there, or not a document
    }
    Store(ZuStorageContext{false, &document});
    return true;
}

// -- State

bool ZuMultiParameter::IsWorthStoring() const {
    ZuScopedLock hold(ZuGlobalParameterLock());
    // A single disabled target is the state after Reset, so it does not count, even if a name or
    // text has been set.
    return Count() > 1 || (Count() == 1 && targets[0]->parameterEnabled);
}

void ZuMultiParameter::Store(const ZuStorageContext& c) {
    ZuScopedLock hold(ZuGlobalParameterLock());
    ZuXMLItem& item = *c.item;
    StoreText(c, "Name", name);
    if (c.storing) {
        if (ZuRelaxedLoad(enabled.b.current)) item.SetAttributeInt("Enabled", 1);
        else item.RemoveAttribute("Enabled");
    } else {
        ZuRelaxedStore(enabled.b.current, static_cast<uint8_t>(item.HasAttribute("Enabled") &&
                                                               item.GetAttributeOrEmpty("Enabled").ToInteger() != 0));
    }
    StoreText(c, "Group", group);
    StoreText(c, "Info", info);
    if (c.storing) {
        const int32_t m = mode.load();
        item.SetAttribute("Mode", ZuMultiParameterModeNames[m >= 0 && m < 3 ? m : 0]);
        item.SetAttribute("ValueMode", ZuMultiParameterValueModeNames[valueMode >= 0 && valueMode < 2 ? valueMode : 0]);
    } else {
        mode = ModeByName(item.GetAttribute("Mode", "Normal"), ZuMultiParameterModeNames, 3);
        valueMode = ModeByName(item.GetAttribute("ValueMode", "Percents"), ZuMultiParameterValueModeNames, 2);
    }
    c.StoreReal("SwitchTime", switchTime.f.current, 1);
    // A document without Value keeps the present one. This has to be read before position is
    // derived from the value at the end.
    if (c.storing) item.SetAttributeDouble("Value", ZuRelaxedLoad(value.f.current));
    else if (item.HasAttribute("Value")) ZuRelaxedStore(value.f.current, item.GetAttributeOrEmpty("Value").ToDouble());
    c.StoreReal("DefaultValue", value.f.defaultValue, 0.5);

    if (c.storing) {
        // Clears targets left from an earlier save, which would otherwise remain beside the new
        // ones.
        item.RemoveSubItems("Parameter");
        c.StoreRecordList(targets, "Parameter", false, plugin);
    } else {
        ShrinkTo(1);
        c.StoreRecordList(targets, "Parameter", false, plugin);
        // Loaded targets come after the one that was kept, so a count above 1 means the list had
        // entries. The first of them then takes over slot 0: old B C becomes B B C and then B C.
        if (Count() > 1) {
            *targets[0] = *targets[1];
            RemoveAt(1);
        } else {
            // Older documents keep the one target in the element's own attributes.
            targets[0]->Store(ZuStorageContext{false, &item}, plugin);
        }
        BindTargetTexts();
        learning = false;
        switching = false;
        // Places the glide at rest at the end that fits the value, so that loading a switch starts
        // no glide: 0.7 gives position 1, which already counts as on.
        position = ZuRelaxedLoad(value.f.current) >= 0.5 ? 1 : 0;
    }
}
