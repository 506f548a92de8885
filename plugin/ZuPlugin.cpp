/*
 * Carries the numbered calls of the host into virtual methods of the effect, with defaults that an
 * effect class replaces where it needs more. The audio dispatcher takes its own codes first and
 * hands the rest to the general one. Parameter values load in two steps: the document is read into
 * a value array indexed like the record table, then the array and the records change places.
 * Loads, randomizing and processing changes end by rebuilding the processing settings. Parameter
 * changes do so at once through the dispatcher, or before the next block through a pending flag.
 */
#include "plugin/ZuPlugin.h"

#include "dsp/generator/ZuSignalGenerator.h"

#include "core/ZuScopedLock.h"

#include <algorithm>
#include <cmath>

// The active lock is never null: it starts at the own lock and SetLock puts that back for null, so
// the methods here take it without a test.
ZuPlugin::ZuPlugin() : activeLock_(&lock_) {}

ZuPlugin::~ZuPlugin() = default;

// Every answer travels as one intptr_t: addresses are cast, booleans become 0 or 1, and a call
// without a result answers 0.
intptr_t ZuPlugin::Dispatch(int32_t code, ZuVariant& arguments) {
    switch (code) {
    case CodeSetHost:
        return reinterpret_cast<intptr_t>(
            SetHost(arguments.GetPointer<void>(0), reinterpret_cast<ZuPluginCallFunction>(arguments.Get(1))));
    case CodeDelete: {
        // A block still running holds the lock: it finishes before the effect goes.
        { ZuScopedLock wait(activeLock_); }
        // The inner scope has ended, so the lock is released by now. It may be this object's own
        // member, which must not be held while it is destroyed.
        delete this;
        return 0;
    }
    case CodeDescription: return reinterpret_cast<intptr_t>(&description_);
    case CodeReserved3: Reserved3(); return 0;
    case CodeParameterChanged: {
        int32_t index = static_cast<int32_t>(arguments.Get(0));
        ParameterChanged(index);
        ZuPluginParameter* record = description_.GetParameter(index);
        // The effect hears of the change before the prepare, so the prepare sees what
        // ParameterChanged did. An index outside the table, such as -1, finds no record and
        // prepares as well.
        if (!record || record->HasFlag(ZuPluginParameter::FlagNeedsPrepare)) PrepareProcessing();
        return 0;
    }
    case CodeOpenEditor: OpenEditor(arguments.GetPointer<void>(0)); return 0;
    case CodeCloseEditor: CloseEditor(arguments.GetPointer<void>(0)); return 0;
    case CodeQuery: return reinterpret_cast<intptr_t>(this);
    case CodeStore: return static_cast<intptr_t>(Store(arguments.GetPointer<ZuXMLItem>(0)));
    case CodeLoad: return static_cast<intptr_t>(Load(arguments.GetPointer<ZuXMLItem>(0)));
    case CodeReserved13: Reserved13(); return 0;
    case CodeReserved14: return Reserved14(arguments.Get(0));
    case CodeRandomize: {
        // The amount comes as the address of a double, not as a number in the slot; a null address
        // answers -1 and changes nothing.
        const double* amount = arguments.GetPointer<const double>(0);
        return amount ? Randomize(*amount) : -1;
    }
    case CodeLoadAside: return reinterpret_cast<intptr_t>(LoadAside(arguments.GetPointer<ZuXMLItem>(0)));
    case CodeSwapLoaded: {
        ZuPluginLoadedState* state = arguments.GetPointer<ZuPluginLoadedState>(0);
        if (state) SwapLoaded(*state);
        return 0;
    }
    case CodeReserved20: return Reserved20(arguments.Get(0), arguments.Get(1));
    default: return -1;
    }
}

void* ZuPlugin::SetHost(void* host, ZuPluginCallFunction function) {
    host_.object = host;
    host_.function = function;
    // The address is that of the ZuPlugin part, because the entry function casts the void pointer
    // straight back to ZuPlugin. With several bases another address would break that cast.
    return static_cast<ZuPlugin*>(this);
}

void ZuPlugin::Reserved3() {}

// Runs after the prepare in Load and in CodeSetProcessing, so a value replaced by a load no longer
// differs from its previous one. Only float records are touched.
void ZuPlugin::SnapParameterHistory() {
    int32_t n = description_.GetParameterCount();
    for (int32_t k = 0; k < n; ++k) {
        ZuPluginParameter* p = description_.GetParameter(k);
        if (p->type == ZuPluginParameter::TypeFloat) p->previous = ZuRelaxedLoad(p->f.current);
    }
}

void ZuPlugin::ParameterChanged(int32_t) {}
void ZuPlugin::PrepareProcessing() {}
void ZuPlugin::OpenEditor(void*) {}
void ZuPlugin::CloseEditor(void*) {}

ZuString ZuPlugin::AttributeName(const ZuPluginParameter& record) {
    // Identifier "gain" gives "parametergain". Storing and reading both build the name here, so
    // changing the prefix or an identifier makes values in existing documents unreachable.
    return ZuString::ConcatText("parameter", record.identifier);
}

void ZuPlugin::StoreParameters(ZuXMLItem& item) const {
    int32_t n = description_.GetParameterCount();
    for (int32_t k = 0; k < n; ++k) {
        const ZuPluginParameter& p = *description_.GetParameter(k);
        ZuString name = AttributeName(p);
        switch (p.type) {
        case ZuPluginParameter::TypeFloat: item.SetAttributeDouble(name, ZuRelaxedLoad(p.f.current)); break;
        case ZuPluginParameter::TypeInteger: item.SetAttributeInt(name, ZuRelaxedLoad(p.i.current)); break;
        // Enums are stored as text under a longer name, "parametermodeEnum" for identifier "mode",
        // so a stored choice still finds its entry after the names are reordered.
        case ZuPluginParameter::TypeEnum: {
            // An index outside the names writes nothing rather than reading past them.
            const int32_t current = ZuRelaxedLoad(p.e.current);
            if (p.e.names && current >= 0 && current < p.e.count)
                item.SetAttribute(name.Concat("Enum"), ZuString(p.e.names[current]));
            break;
        }
        case ZuPluginParameter::TypeBool: item.SetAttributeInt(name, ZuRelaxedLoad(p.b.current) ? 1 : 0); break;
        case ZuPluginParameter::TypeGroup:
            // A group without a switch has no value of its own and writes no attribute.
            if (p.g.switchValue) item.SetAttributeInt(name, ZuRelaxedLoad(*p.g.switchValue) ? 1 : 0);
            break;
        case ZuPluginParameter::TypeText: item.SetAttribute(name, p.text); break;
        default: break;
        }
    }
}

namespace {
// A missing attribute yields the fallback, which is clamped like any other value. Limits apply in
// 64 bits before narrowing, so a large number ends at the limit instead of wrapping. std::clamp
// needs low <= high: an enum with no entries passes 0 and -1, which becomes 0 to 0 and gives 0.
int32_t ReadInteger(const ZuXMLItem& item, const ZuString& name, int32_t fallback, int64_t low, int64_t high) {
    int64_t v = item.GetAttribute(name, ZuString::FromInt(fallback)).ToInteger();
    return static_cast<int32_t>(std::clamp(v, low, std::max(low, high)));
}
} // namespace

void ZuPluginLoadedParameters::Read(const ZuPluginDescription& description, const ZuXMLItem& item) {
    const int32_t n = description.GetParameterCount();
    values_.RemoveAll();
    // One value per record, in table order, is what lets Swap pair them by index. Types without a
    // case keep the blank value, and Swap skips them too.
    values_.AppendRepeated(n, Value());
    for (int32_t k = 0; k < n; ++k) {
        const ZuPluginParameter& p = *description.GetParameter(k);
        Value& v = values_[k];
        ZuString name = ZuPlugin::AttributeName(p);
        switch (p.type) {
        case ZuPluginParameter::TypeFloat: {
            // A missing attribute gives the default itself, not its 6-decimal text.
            ZuString text = item.GetAttributeOrEmpty(name);
            double x = text.IsEmpty() ? p.f.defaultValue : text.ToDouble();
            // NaN compares false with both limits and would pass through the clamp, so it is
            // replaced first.
            if (std::isnan(x)) x = p.f.defaultValue;
            // Limits of 0 and 1 turn a text of 1.5 into 1. A maximum below the minimum collapses
            // the range to the minimum, as std::clamp requires ordered limits.
            v.f = std::clamp(x, p.f.minimum, std::max(p.f.minimum, p.f.maximum));
            break;
        }
        case ZuPluginParameter::TypeInteger:
            v.i = ReadInteger(item, name, p.i.defaultValue, p.i.minimum, p.i.maximum);
            break;
        case ZuPluginParameter::TypeEnum: {
            ZuString enumName = name.Concat("Enum");
            // The name attribute wins when present; only without it is a numeric index read under
            // the plain name.
            int32_t at = ZuAttributes::Find(item.GetAttributes(), enumName);
            if (at >= 0) {
                const ZuString& text = item.GetAttributes()[at]->value;
                // The default stands if no entry matches, and loadedByName is still 1 then.
                // Matching ignores case and the first match wins.
                v.i = p.e.defaultIndex;
                v.loadedByName = 1;
                for (int32_t e = 0; p.e.names && e < p.e.count; ++e) {
                    if (ZuString::CompareNoCase(text, ZuString(p.e.names[e])) == 0) {
                        v.i = e;
                        break;
                    }
                }
            } else {
                v.loadedByName = 0;
                v.i = ReadInteger(item, name, p.e.defaultIndex, 0, p.e.count - 1);
            }
            break;
        }
        case ZuPluginParameter::TypeBool:
            // Any number but 0 counts as on, so -1 gives 1. The full 32-bit limits matter: a
            // parsed 4294967296 clamps to INT32_MAX and stays on, where plain narrowing would make
            // it 0.
            v.i = ReadInteger(item, name, p.b.defaultValue, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
            break;
        case ZuPluginParameter::TypeGroup:
            if (p.g.switchValue) v.i = ReadInteger(item, name, p.g.switchDefault, INT32_MIN, INT32_MAX) != 0 ? 1 : 0;
            break;
        case ZuPluginParameter::TypeText: v.text = item.GetAttribute(name, ZuString()); break;
        default: break;
        }
    }
}

void ZuPluginLoadedParameters::Swap(ZuPluginDescription& description) noexcept {
    const int32_t n = description.GetParameterCount();
    // Pairing is by index alone, so a different count would run past one of the tables or leave
    // records without a value.
    if (n != values_.Count()) return;
    for (int32_t k = 0; k < n; ++k) {
        ZuPluginParameter& p = *description.GetParameter(k);
        Value& v = values_[k];
        switch (p.type) {
        case ZuPluginParameter::TypeFloat: {
            const double old = ZuRelaxedLoad(p.f.current);
            ZuRelaxedStore(p.f.current, v.f);
            v.f = old;
            break;
        }
        case ZuPluginParameter::TypeInteger: {
            const int32_t old = ZuRelaxedLoad(p.i.current);
            ZuRelaxedStore(p.i.current, v.i);
            v.i = old;
            break;
        }
        case ZuPluginParameter::TypeEnum: {
            const int32_t old = ZuRelaxedLoad(p.e.current);
            ZuRelaxedStore(p.e.current, v.i);
            v.i = old;
            // The mark describes where the index came from, so it moves together with it; a second
            // Swap then restores both.
            std::swap(p.e.loadedByName, v.loadedByName);
            break;
        }
        case ZuPluginParameter::TypeBool: {
            const int32_t old = ZuRelaxedLoad(p.b.current);
            ZuRelaxedStore(p.b.current, static_cast<uint8_t>(v.i));
            v.i = old;
            break;
        }
        case ZuPluginParameter::TypeGroup:
            if (p.g.switchValue) {
                const int32_t old = ZuRelaxedLoad(*p.g.switchValue) ? 1 : 0;
                ZuRelaxedStore(*p.g.switchValue, v.i != 0);
                v.i = old;
            }
            break;
        case ZuPluginParameter::TypeText: std::swap(p.text, v.text); break;
        default: break;
        }
    }
}

// The whole document is read before the first record changes. Afterwards the local object holds
// the replaced values and frees them on return.
void ZuPlugin::LoadParameters(const ZuXMLItem& item) {
    ZuPluginLoadedParameters loaded;
    loaded.Read(description_, item);
    loaded.Swap(description_);
}

bool ZuPlugin::Store(ZuXMLItem* item) {
    if (!item) return false;
    StoreParameters(*item);
    // The same virtual method serves both directions: true in the context means write, and Load
    // passes false. It shares the element with the parameter attributes.
    StoreCustomSettings(ZuStoreContext{true, item});
    return false;
}

bool ZuPlugin::Load(ZuXMLItem* item) {
    if (!item) return false;
    LoadParameters(*item);
    {
        // The hold covers only the custom settings. It ends with this block, so AfterLoad and
        // PrepareProcessing are called without it.
        ZuScopedLock hold(activeLock_);
        StoreCustomSettings(ZuStoreContext{false, item});
    }
    // AfterLoad comes first so that whatever it adjusts is still picked up by the prepare.
    AfterLoad();
    PrepareProcessing();
    SnapParameterHistory();
    return false;
}

void ZuPlugin::StoreCustomSettings(const ZuStoreContext&) {}
void ZuPlugin::AfterLoad() {}
ZuPluginLoadedState* ZuPlugin::LoadAside(ZuXMLItem*) { return nullptr; }
void ZuPlugin::SwapLoaded(ZuPluginLoadedState&) {}
void ZuPlugin::Reserved13() {}
intptr_t ZuPlugin::Reserved14(intptr_t) { return -1; }

intptr_t ZuPlugin::Randomize(double amount) {
    int32_t n = description_.GetParameterCount();
    for (int32_t k = 0; k < n; ++k) description_.GetParameter(k)->Randomize(false, amount);
    // Doubles next to 1 lie about 1e-16 away, so this tolerance admits exactly 1 and nothing else;
    // 0.999 randomizes the records only.
    if (std::fabs(amount - 1) < 1e-50) RandomizeSpecialObjects();
    PrepareProcessing();
    return 0;
}

void ZuPlugin::RandomizeGeneratorsFromPresets() {
    const int32_t n = description_.GetSpecialObjectCount();
    for (int32_t i = 0; i < n; ++i) {
        ZuPluginSpecialObject* o = description_.GetSpecialObject(i);
        // The object is an untyped pointer and the type tag is the only sign of what it points to,
        // so the tag must be tested before the cast.
        if (!o || o->type != ZuPluginSpecialObject::SignalGenerator || !o->object) continue;
        static_cast<ZuSignalGenerator*>(o->object)->Presets.GenerateRandomSettingsFromPresets();
    }
}

intptr_t ZuPlugin::Reserved20(intptr_t, intptr_t) { return -1; }

intptr_t ZuPlugin::CallHost(int32_t code, ZuVariant* arguments) { return host_.Call(code, arguments); }

intptr_t ZuPlugin::CallHost(int32_t code) {
    // The host function gets the address of an empty block rather than null. The block lives on
    // this stack frame and is gone once the call returns.
    ZuVariant block;
    return host_.Call(code, &block);
}

intptr_t ZuPlugin::CallHost(int32_t code, intptr_t a0) {
    ZuVariant block;
    block.Set(0, a0);
    return host_.Call(code, &block);
}

void ZuPlugin::PrepareIfPending() {
    // Host threads raise the flag at any time: it is taken down before the prepare, so a change
    // made while the prepare runs asks for the next one instead of being lost.
    if (!description_.HasFlag(ZuPluginDescription::FlagPreparePending)) return;
    const uint32_t pending = ZuPluginDescription::FlagPreparePending;
    // The plain test above spares most blocks an atomic write. The exchange returns the flags as
    // they were, so of two callers only one prepares, and the other bits survive: 0x440 becomes
    // 0x40.
    if (__atomic_fetch_and(&description_.flags, ~pending, __ATOMIC_ACQ_REL) & pending) PrepareProcessing();
}

// Several changes before the next block set the same bit and cost one prepare. Unlike
// CodeParameterChanged, an unknown index does nothing here.
void ZuPlugin::MarkChanged(int32_t index) {
    ZuPluginParameter* record = description_.GetParameter(index);
    if (record && record->HasFlag(ZuPluginParameter::FlagNeedsPrepare))
        ZuRelaxedSetBits(description_.flags, ZuPluginDescription::FlagPreparePending);
}

ZuAudioEffectPlugin::~ZuAudioEffectPlugin() = default;

intptr_t ZuAudioEffectPlugin::Dispatch(int32_t code, ZuVariant& arguments) {
    switch (code) {
    case CodeSetProcessing: {
        // The new channel count and rate must be in place before the prepare derives settings from
        // them. The answer is kept meanwhile and returned last.
        int32_t result = SetProcessing(static_cast<int32_t>(arguments.Get(0)), static_cast<int32_t>(arguments.Get(1)));
        PrepareProcessing();
        SnapParameterHistory();
        return result;
    }
    case CodeProcess:
        // Slots 0 to 2 hold addresses and slot 3 the frame count itself. No lock is taken here,
        // since Process takes it around its own work.
        Process(arguments.GetPointer<const ZuAudioTimeInfo>(0), arguments.GetPointer<float*>(1),
                arguments.GetPointer<float*>(2), static_cast<int32_t>(arguments.Get(3)));
        return 0;
    case CodeReserved102: return Reserved102();
    case CodeGetLatency: return GetLatency();
    case CodeReserved104: Reserved104(arguments.Get(0)); return 0;
    case CodeGetTail: return GetTail();
    case CodeProcessUpdate: ProcessUpdate(); return 0;
    case CodeUpdateChannelMeters: UpdateChannelMeters(); return 0;
    // Unknown codes get their -1 from the base, so an override further down has to pass on what it
    // does not handle in the same way.
    default: return ZuPlugin::Dispatch(code, arguments);
    }
}

int32_t ZuAudioEffectPlugin::SetProcessing(int32_t, int32_t) { return 0; }
void ZuAudioEffectPlugin::SetMaximumBlockLength(int32_t) {}
void ZuAudioEffectPlugin::UpdateChannelMeters() {}
// The default leaves the output buffers untouched; it neither clears them nor copies the inputs.
void ZuAudioEffectPlugin::Process(const ZuAudioTimeInfo*, float**, float**, int32_t) {}
void ZuAudioEffectPlugin::ProcessUpdate() {}
intptr_t ZuAudioEffectPlugin::Reserved102() { return 0; }
int32_t ZuAudioEffectPlugin::GetLatency() { return 0; }
int32_t ZuAudioEffectPlugin::GetTail() { return 0; }
void ZuAudioEffectPlugin::Reserved104(intptr_t) {}
