/*
 * Presents typed parameter records to automation as normalised values from 0 to 1 and as display
 * text, and turns both back into record values. The factory at the end walks an effect's records,
 * picks an adapter by record type, fills it through Init and registers it with the index map and
 * the plug-in. Init has to come first, because the value methods use the record pointer without a
 * test. SetParameter stores into the record and then calls Notify; UpdateEditor is the display
 * half, reaching the panel through a hook or listeners through an event. Text for a value not yet
 * set is made on a copy of the record.
 */
#include "plugin/automation/ZuParameterAdapters.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "plugin/ZuPluginDescription.h"
#include "plugin/state/ZuSpecialParameterAdapters.h"
#include "values/format/ZuValueFormats.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ZuParameterAdapters {

namespace {

// The record's value as a share of its range. A record without a range has no normalised
// value: 0 then, never 0/0.
double Ratio(double v, double minimum, double maximum) noexcept {
    const double span = maximum - minimum;
    // The finite test also catches a NaN or infinite limit, which would otherwise spread into the
    // value given to the host.
    if (span == 0 || !std::isfinite(span)) return 0;
    return (v - minimum) / span;
}

// Gives small values more of the control's travel: with ScaleSquare a ratio of 0.25 sits at 0.5,
// with ScaleFourth a ratio of 0.0625 does. A ratio at or below 0 gives 0, because the root of a
// negative number would be NaN.
double Shape(double r, int32_t scale) noexcept {
    if (scale == ZuPluginParameter::ScaleSquare) return r > 0 ? std::sqrt(r) : 0;
    if (scale == ZuPluginParameter::ScaleFourth) return r > 0 ? std::pow(r, 0.25) : 0;
    return r;
}

// Inverse of Shape for x from 0 to 1. The two must change together, or a value read and written
// back would move.
double Unshape(double x, int32_t scale) noexcept {
    if (scale == ZuPluginParameter::ScaleSquare) return x * x;
    if (scale == ZuPluginParameter::ScaleFourth) return x * x * x * x;
    return x;
}

// An empty input asks the converter for display text; any other input makes it write the parsed
// value into the record. Parsing callers therefore pass a copy, so that reading a text never
// changes the live value.
ZuString Convert(ZuPluginParameter& record, const ZuString& input) {
    ZuString result;
    record.converter(result, record, input);
    return result;
}

// Splits 0 to 1 into count equal bands. With 4 entries, x = 0.3 gives 4 * 0.3 - 0.5 = 0.7, which
// rounds to index 1. The positions EnumRatio produces fall inside the band of their own index, so
// an index survives the round trip.
int32_t EnumIndexFrom01(const ZuPluginParameter& r, double x) noexcept {
    const int32_t count = r.e.count;
    if (count < 1) return 0;
    const double v = ZuRoundHalfUp(count * x - 0.5);
    // Written as a negated test so that NaN also ends at index 0.
    if (!(v > 0)) return 0;
    // The upper limit is applied while the value is still a double, since casting one outside the
    // int32 range is undefined.
    return v >= count - 1 ? count - 1 : static_cast<int32_t>(v);
}

// Spreads the indices so that the first is 0 and the last is 1: index 2 of 5 gives 0.5. Fewer than
// two entries would divide by zero or less, so they give 0.
double EnumRatio(int32_t index, int32_t count) noexcept { return count < 2 ? 0 : static_cast<double>(index) / (count - 1); }

ZuString OnOff(bool on) { return ZuString(on ? "On" : "Off"); }

} // namespace

// -- Names

void ParameterMainBase::InitNames(const ZuPluginParameter& record, const ZuString& group) {
    // The names are taken once, at Init; renaming the record afterwards does not reach the
    // adapter.
    name = record.name;
    shortName = record.GetShortName();
    groupName = group;
    tag = record.tag;
}

ZuString ParameterMainBase::GetParameterName(int32_t) {
    if (groupName.IsEmpty()) return name;
    return ZuFormat(ZuString("{0} ({1})"), name, groupName);
}

ZuString ParameterMainBase::GetParameterSection(int32_t) { return ZuJoinNames(shortName, groupName); }

// Puts the short name before the full one: short name "Cut", name "Cutoff" and group "Filter" give
// "Cut Cutoff (Filter)". Without a short name the ID is the full name alone.
ZuString ParameterMainBase::GetParameterID(int32_t index) {
    ZuString full = GetParameterName(index);
    if (shortName.IsEmpty()) return full;
    ZuString id = shortName;
    id += " ";
    id += full;
    return id;
}

// -- Effect records

void ParameterBase::Init(ZuAudioPlugin* p, ZuPlugin* e, void** slot, ZuPluginParameter* r, int32_t index,
                         const ZuString& group) {
    // The adapter keeps these pointers without owning them, so the plug-in, effect and record must
    // outlive its use. The slot is the address of the panel field, not the panel, so a panel
    // opened or closed later is noticed.
    plugin = p;
    effect = e;
    panelSlot = slot;
    record = r;
    recordIndex = index;
    InitNames(*r, group);
}

// Runs after the store, so the effect reads the new value when it is told. A quiet change skips
// all of it, including the prepare-pending flag.
void ParameterBase::Notify(bool quiet) {
    if (quiet) return;
    if (effect) {
        effect->ParameterChanged(recordIndex);
        if (record->HasFlag(ZuPluginParameter::FlagNeedsPrepare))
            ZuRelaxedSetBits(effect->GetDescription().flags, ZuPluginDescription::FlagPreparePending);
    }
    // Only the slot is tested here; whether a panel is open is decided in UpdateEditor.
    if (panelSlot && plugin) plugin->NeedUpdateEditor(this);
}

namespace {
// Shared by all adapters of effect records and null until a hook is set; atomic so that setting
// and reading it may happen on different threads.
std::atomic<ParameterBase::PanelUpdateHook> gPanelUpdateHook{nullptr};
} // namespace

void ParameterBase::SetPanelUpdateHook(PanelUpdateHook hook) noexcept { gPanelUpdateHook.store(hook); }

void ParameterBase::UpdateEditor() {
    // Loaded once, so the pointer tested is the pointer called even if the hook is replaced in
    // between.
    PanelUpdateHook hook = gPanelUpdateHook.load();
    if (hook && panelSlot && *panelSlot) hook(*panelSlot, recordIndex);
}

// Works on the record directly and does not pass through SetParameter or Notify.
void ParameterBase::Randomize(double amount) {
    if (record) record->Randomize(false, amount);
}

// -- Own records

ParameterBaseCustom::~ParameterBaseCustom() { SetUserValue(0, 0); }

// Own records have no effect and no group, so their full name is the plain record name.
void ParameterBaseCustom::Init(ZuAudioPlugin* p, ZuPluginParameter* r) {
    plugin = p;
    record = r;
    InitNames(*r, ZuString());
}

void ParameterBaseCustom::SetUserValue(int32_t kind, intptr_t value) {
    // The old object goes before the new value is stored, so the caller must not pass the object
    // already held. The destructor uses the same path with kind 0 to release it.
    if (userKind_ == 2) delete reinterpret_cast<ZuObject*>(userValue_);
    userKind_ = kind;
    userValue_ = value;
}

void ParameterBaseCustom::Notify(bool quiet) {
    // An editor update is requested only if somebody listens to changeEvent; valueChanged below
    // fires regardless of quiet.
    if (!quiet && plugin && changeEvent.HandlerCount() > 0) plugin->NeedUpdateEditor(this);
    valueChanged.Fire(ZuOnNotifyParams{nullptr, this});
}

void ParameterBaseCustom::UpdateEditor() {
    // Without a GUI the event is not posted at all.
    if (ZuAudioPlugin::AutomationUpdateRequestThread::GuiExists())
        changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

// -- Float

template <typename B>
double ParameterFloatT<B>::GetParameter(int32_t) {
    const ZuPluginParameter& r = *this->record;
    // With a range of 0 to 2, ScaleSquare and a current value of 0.5, the ratio is 0.25 and the
    // result 0.5; SetParameter(0.5) computes 0 + 0.25 * 2 and arrives at 0.5 again.
    return Shape(Ratio(ZuRelaxedLoad(r.f.current), r.f.minimum, r.f.maximum), r.scale);
}

// Maps x back through Unshape onto the record's range. x is not clamped here, so callers are
// expected to stay within 0 to 1.
template <typename B>
void ParameterFloatT<B>::SetParameter(int32_t, double x, bool quiet) {
    ZuPluginParameter& r = *this->record;
    const double v = r.f.minimum + Unshape(x, r.scale) * (r.f.maximum - r.f.minimum);
    // In alternate mode the write goes to the alternate field and the current value stays
    // untouched.
    if (r.HasFlag(ZuPluginParameter::FlagAlternate)) ZuRelaxedStore(r.f.alternate, v);
    else if (this->IsParameterSmoothed(0)) ZuRelaxedStore(r.f.current, v);
    // Only the smoothed adapters' records are watched: automation of the others leaves the
    // block's look at the records settled.
    else ZuRelaxedStoreUncounted(r.f.current, v);
    this->Notify(quiet);
}

template <typename B>
double ParameterFloatT<B>::GetParameterDefaultValue(int32_t) {
    const ZuPluginParameter& r = *this->record;
    return Shape(Ratio(r.f.defaultValue, r.f.minimum, r.f.maximum), r.scale);
}

namespace {
// A converter takes precedence over the format string, and plain number text is the last resort.
ZuString FloatText(ZuPluginParameter& r) {
    if (r.converter) return Convert(r, ZuString());
    if (!r.format.IsEmpty()) return ZuFormat(r.format, ZuRelaxedLoad(r.f.current));
    return ZuString::FromDouble(ZuRelaxedLoad(r.f.current), 6);
}
ZuString IntText(ZuPluginParameter& r) {
    if (r.converter) return Convert(r, ZuString());
    if (!r.format.IsEmpty()) return ZuFormat(r.format, static_cast<int64_t>(r.i.current));
    return ZuString::FromInt(r.i.current);
}
} // namespace

template <typename B>
ZuString ParameterFloatT<B>::GetParameterValueName(int32_t) {
    return FloatText(*this->record);
}

// Formats a value without setting it: the converter reads the record's current field, so x is
// placed in a private copy and the live record stays as it is.
template <typename B>
ZuString ParameterFloatT<B>::GetParameterValueNameFrom01(int32_t, double x) {
    ZuPluginParameter copy;
    copy.CopyForConverter(*this->record);
    copy.f.current = copy.f.minimum + Unshape(x, copy.scale) * (copy.f.maximum - copy.f.minimum);
    return FloatText(copy);
}

// A converter leaves its result in the copy's current field. For a 0 to 1 record with
// ConvertPercent, "50" becomes 0.5 and is returned as 0.5. The result is not limited to 1, so a
// text above the maximum gives more than 1.
template <typename B>
double ParameterFloatT<B>::ParseParameterValueName(int32_t, const ZuString& text) {
    const ZuPluginParameter& r = *this->record;
    double v = text.ToDouble();
    if (r.converter) {
        ZuPluginParameter copy;
        copy.CopyForConverter(r);
        Convert(copy, text);
        v = copy.f.current;
    }
    return Shape(Ratio(v, r.f.minimum, r.f.maximum), r.scale);
}

template <typename B>
void ParameterFloatT<B>::SetParameterAlternate(int32_t, bool on) {
    ZuPluginParameter& r = *this->record;
    // Copied before the flag changes, so alternate mode starts from the current value instead of
    // an old one. Switching off makes the same copy, which drops what was written to the alternate
    // field meanwhile.
    ZuRelaxedStore(r.f.alternate, ZuRelaxedLoad(r.f.current));
    r.SetFlag(ZuPluginParameter::FlagAlternate, on);
}

// -- Integer

template <typename B>
double ParameterIntT<B>::GetParameter(int32_t) {
    const ZuPluginParameter& r = *this->record;
    // The limits become doubles before they are subtracted, so a range wider than int32 does not
    // overflow.
    return Ratio(ZuRelaxedLoad(r.i.current), r.i.minimum, r.i.maximum);
}

namespace {
// Truncates rather than rounds: with a range of 0 to 10, x = 0.57 gives 5, and 10 is reached only
// at x = 1. The clamp guards the cast to int32 and does not enforce the record's own range.
int32_t IntFrom01(const ZuPluginParameter& r, double x) noexcept {
    const double v = r.i.minimum + std::trunc((static_cast<double>(r.i.maximum) - r.i.minimum) * x);
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}
} // namespace

template <typename B>
void ParameterIntT<B>::SetParameter(int32_t, double x, bool quiet) {
    ZuPluginParameter& r = *this->record;
    const int32_t v = IntFrom01(r, x);
    if (r.HasFlag(ZuPluginParameter::FlagAlternate)) ZuRelaxedStore(r.i.alternate, v);
    else ZuRelaxedStore(r.i.current, v);
    this->Notify(quiet);
}

template <typename B>
double ParameterIntT<B>::GetParameterDefaultValue(int32_t) {
    const ZuPluginParameter& r = *this->record;
    return Ratio(r.i.defaultValue, r.i.minimum, r.i.maximum);
}

template <typename B>
ZuString ParameterIntT<B>::GetParameterValueName(int32_t) {
    return IntText(*this->record);
}

template <typename B>
ZuString ParameterIntT<B>::GetParameterValueNameFrom01(int32_t, double x) {
    ZuPluginParameter copy;
    copy.CopyForConverter(*this->record);
    copy.i.current = IntFrom01(copy, x);
    return IntText(copy);
}

// Follows the float version, but without a converter the text is read as a whole number.
template <typename B>
double ParameterIntT<B>::ParseParameterValueName(int32_t, const ZuString& text) {
    const ZuPluginParameter& r = *this->record;
    double n = static_cast<double>(text.ToInteger());
    if (r.converter) {
        ZuPluginParameter copy;
        copy.CopyForConverter(r);
        Convert(copy, text);
        n = copy.i.current;
    }
    return Ratio(n, r.i.minimum, r.i.maximum);
}

template <typename B>
void ParameterIntT<B>::SetParameterAlternate(int32_t, bool on) {
    ZuPluginParameter& r = *this->record;
    // Same seeding as for float records: the alternate value starts equal to the current one.
    ZuRelaxedStore(r.i.alternate, ZuRelaxedLoad(r.i.current));
    r.SetFlag(ZuPluginParameter::FlagAlternate, on);
}

// -- Enumeration

template <typename B>
double ParameterEnumT<B>::GetParameter(int32_t) {
    const ZuPluginParameter& r = *this->record;
    return EnumRatio(ZuRelaxedLoad(r.e.current), r.e.count);
}

template <typename B>
void ParameterEnumT<B>::SetParameter(int32_t, double x, bool quiet) {
    ZuPluginParameter& r = *this->record;
    // Enumerations have no alternate branch; the write goes to the current index, already limited
    // to the entries by EnumIndexFrom01.
    ZuRelaxedStore(r.e.current, EnumIndexFrom01(r, x));
    this->Notify(quiet);
}

template <typename B>
double ParameterEnumT<B>::GetParameterDefaultValue(int32_t) {
    const ZuPluginParameter& r = *this->record;
    return EnumRatio(r.e.defaultIndex, r.e.count);
}

namespace {
ZuString EnumText(ZuPluginParameter& r) {
    if (r.converter) return Convert(r, ZuString());
    const int32_t current = ZuRelaxedLoad(r.e.current);
    // The index is checked against the table because a record may hold one outside it; such a
    // record shows an empty text.
    if (!r.e.names || current < 0 || current >= r.e.count) return ZuString();
    return ZuString(r.e.names[current]);
}
} // namespace

template <typename B>
ZuString ParameterEnumT<B>::GetParameterValueName(int32_t) {
    return EnumText(*this->record);
}

template <typename B>
ZuString ParameterEnumT<B>::GetParameterValueNameFrom01(int32_t, double x) {
    ZuPluginParameter copy;
    copy.CopyForConverter(*this->record);
    copy.e.current = EnumIndexFrom01(copy, x);
    return EnumText(copy);
}

// Returns the position of the named entry. Without a converter the match ignores case, and the
// first of several equal names wins.
template <typename B>
double ParameterEnumT<B>::ParseParameterValueName(int32_t, const ZuString& text) {
    const ZuPluginParameter& r = *this->record;
    if (r.converter) {
        ZuPluginParameter copy;
        copy.CopyForConverter(r);
        Convert(copy, text);
        return EnumRatio(copy.e.current, r.e.count);
    }
    for (int32_t k = 0; r.e.names && k < r.e.count; ++k)
        if (text.EqualsNoCase(ZuString(r.e.names[k]))) return EnumRatio(k, r.e.count);
    // An unknown text gives 0, the same position as the first entry.
    return 0;
}

// -- Bool and group switch

template <typename B>
double ParameterBoolT<B>::GetParameter(int32_t) {
    return ZuRelaxedLoad(this->record->b.current) ? 1 : 0;
}

template <typename B>
double ParameterBoolT<B>::GetParameterDefaultValue(int32_t) {
    return this->record->b.defaultValue ? 1 : 0;
}

template <typename B>
void ParameterBoolT<B>::SetParameter(int32_t, double x, bool quiet) {
    // On from exactly 0.5 upwards. GetParameterValueNameFrom01 uses the same threshold, so the
    // previewed text agrees with what is stored.
    ZuRelaxedStore(this->record->b.current, static_cast<uint8_t>(x >= 0.5 ? 1 : 0));
    this->Notify(quiet);
}

template <typename B>
ZuString ParameterBoolT<B>::GetParameterValueName(int32_t) {
    return OnOff(ZuRelaxedLoad(this->record->b.current) != 0);
}

template <typename B>
ZuString ParameterBoolT<B>::GetParameterValueNameFrom01(int32_t, double x) {
    return OnOff(x >= 0.5);
}

template <typename B>
double ParameterGroupT<B>::GetParameter(int32_t) {
    // The switch is a bool outside the record, reached by pointer; without one the group reads as
    // off.
    const bool* s = this->record->g.switchValue;
    return s && ZuRelaxedLoad(*s) ? 1 : 0;
}

template <typename B>
double ParameterGroupT<B>::GetParameterDefaultValue(int32_t) {
    return this->record->g.switchDefault ? 1 : 0;
}

template <typename B>
void ParameterGroupT<B>::SetParameter(int32_t, double x, bool quiet) {
    // Without a switch nothing is stored, but the notification still goes out.
    if (bool* s = this->record->g.switchValue) ZuRelaxedStore(*s, x >= 0.5);
    this->Notify(quiet);
}

template <typename B>
ZuString ParameterGroupT<B>::GetParameterValueName(int32_t) {
    const bool* s = this->record->g.switchValue;
    return OnOff(s && ZuRelaxedLoad(*s));
}

template <typename B>
ZuString ParameterGroupT<B>::GetParameterValueNameFrom01(int32_t, double x) {
    return OnOff(x >= 0.5);
}

// The member definitions live in this source file, so other files can link only to the
// combinations instantiated here. A new pairing of kind and base needs its own line.
template class ParameterFloatT<ParameterBase>;
template class ParameterIntT<ParameterBase>;
template class ParameterEnumT<ParameterBase>;
template class ParameterBoolT<ParameterBase>;
template class ParameterGroupT<ParameterBase>;
template class ParameterFloatT<ParameterBaseCustom>;
template class ParameterIntT<ParameterBaseCustom>;
template class ParameterEnumT<ParameterBaseCustom>;
template class ParameterBoolT<ParameterBaseCustom>;

} // namespace ZuParameterAdapters

// -- Index map

void ZuSortedPairList::Insert(int32_t key, void* value) {
    // Stops at the first key that is not smaller, which places a repeated key before its equals:
    // adding 9 to keys 1, 9, 17 inserts at position 1.
    int32_t at = 0;
    while (at < pairs_.Count() && pairs_[at].key < key) ++at;
    pairs_.InsertAt(at, Pair{key, value});
}

// Binary search, which relies on Insert keeping the order. It may land on any of several equal
// keys, so it then steps back to the first of them.
int32_t ZuSortedPairList::FindIndex(int32_t key) const noexcept {
    int32_t lo = 0, hi = pairs_.Count() - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (pairs_[mid].key < key) lo = mid + 1;
        else if (pairs_[mid].key > key) hi = mid - 1;
        else {
            int32_t first = mid; // the earliest pair of that key, the latest inserted
            while (first > 0 && pairs_[first - 1].key == key) --first;
            return first;
        }
    }
    return -1;
}

void ZuParameterIndexMap::Insert(int32_t key, void* value) {
    // The mask gives 0 to 7 for negative keys too, so the list index stays in range; key 13 goes
    // to list 5.
    lists_[key & 7].Insert(key, value);
    ++count_;
}

void* ZuParameterIndexMap::Find(int32_t key) const noexcept {
    const ZuSortedPairList& list = lists_[key & 7];
    const int32_t i = list.FindIndex(key);
    return i < 0 ? nullptr : list[i].value;
}

void ZuParameterIndexMap::Attach(int32_t mode, ZuObject* object) {
    // Uses the old mode, so it must run before the fields are overwritten. Attaching the same
    // object again only changes who owns it.
    if (attachedMode_ == 2 && attached_ != object) delete attached_;
    attachedMode_ = mode;
    attached_ = object;
}

// Drops the pairs without deleting the values they point to; only an attached object of mode 2 is
// deleted. Resetting the mode and pointer lets a later Clear, such as the destructor's, run
// without deleting twice.
void ZuParameterIndexMap::Clear() {
    for (ZuSortedPairList& l : lists_) l.Clear();
    count_ = 0;
    if (attachedMode_ == 2) delete attached_;
    attached_ = nullptr;
    attachedMode_ = 0;
}

// -- Factory

void ZuCreateEffectParameterAdapters(ZuAudioPlugin& plugin, ZuPlugin& effect, ZuParameterIndexMap& map,
                                     void** panelSlot, const ZuString& prefix, ZuMeterBlock* meters) {
    using namespace ZuParameterAdapters;
    effect.SetLock(&plugin.GetProcessingLock());
    ZuPluginDescription& d = effect.GetDescription();
    if (meters) d.meterTarget = meters;
    const bool hidden = d.HasFlag(ZuPluginDescription::FlagPointerLists);
    // This also releases an attached object, so anything to be attached to the map must be
    // attached after this call.
    map.Clear();
    // Carried from record to record: a group record's name applies to the records after it until
    // another group or a FlagNoSection record.
    ZuString group;
    const int32_t count = d.GetParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        ZuPluginParameter* r = d.GetParameter(i);
        if (!r) continue;
        // Comes before the automation test, so a record that gets no adapter can still end the
        // group.
        if (r->HasFlag(ZuPluginParameter::FlagNoSection)) group = ZuString();
        if (!r->HasFlag(ZuPluginParameter::FlagAutomated)) continue;
        ParameterBase* a = nullptr;
        switch (r->type) {
        case ZuPluginParameter::TypeNone:
        case ZuPluginParameter::TypeText: continue;
        case ZuPluginParameter::TypeFloat: a = new ParameterFloatT<ParameterBase>(); break;
        case ZuPluginParameter::TypeInteger: a = new ParameterIntT<ParameterBase>(); break;
        case ZuPluginParameter::TypeEnum: a = new ParameterEnumT<ParameterBase>(); break;
        case ZuPluginParameter::TypeBool: a = new ParameterBoolT<ParameterBase>(); break;
        case ZuPluginParameter::TypeGroup:
            // The name is taken before the switch is tested, because a group without a switch
            // still names the records that follow.
            group = r->name;
            if (!r->g.switchValue) continue;
            a = new ParameterGroupT<ParameterBase>();
            break;
        default: ZuRaiseFixed(0, "Invalid plugin parameter type.");
        }
        a->Init(&plugin, &effect, panelSlot, r, i, group);
        // Keyed by the position in the effect's table, not by a count of adapters, so skipped
        // records leave gaps in the keys.
        map.Insert(i, a);
        a->prefix = prefix;
        a->hidden = hidden;
        // Handed to the plug-in last, once names, prefix and hidden state are complete.
        plugin.AddAutomationAdapter(a);
    }
    // Special objects stay out of the index map.
    const int32_t specials = d.GetSpecialObjectCount();
    for (int32_t j = 0; j < specials; ++j) {
        ZuPluginSpecialObject* o = d.GetSpecialObject(j);
        if (!o) continue;
        ZuAudioPlugin::AutomationAdapter* a = ZuCreateSpecialParameterAdapter(plugin, effect, *o);
        // A special object may yield no adapter and is then passed over.
        if (!a) continue;
        a->prefix = prefix;
        a->hidden = hidden;
        plugin.AddAutomationAdapter(a);
    }
}
