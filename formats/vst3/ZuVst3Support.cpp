/*
 * Answers a host's questions about what the plug-in offers and makes the objects it asks for.
 * RegisterClass and SetFactoryInfo fill two function-local statics, which the Factory then reads
 * by index or class id. createInstance passes on the host context held at that moment, so
 * setHostContext has to come first for an object to get it. BusList and ParameterContainer are
 * independent of the factory: each searches a vector in the order added and fills the host's info
 * structures from what it finds.
 */
#include "formats/vst3/ZuVst3Support.h"

#include <algorithm>
#include <mutex>

namespace Vst3 {
namespace {

// Built on first use, so registrars that run during static initialisation in other source files
// find the list ready, whatever order they run in.
std::vector<ClassEntry>& Classes() {
    static std::vector<ClassEntry> classes;
    return classes;
}
FactoryEntry& Info() {
    static FactoryEntry info{"", "", "", PFactoryInfo::kUnicode};
    return info;
}
std::mutex& FactoryLock() {
    static std::mutex m;
    return m;
}
// Not a counted reference: release clears it when the last holder lets go. Read and written under
// FactoryLock.
Factory* live = nullptr;

bool Valid(int32 index) { return index >= 0 && static_cast<size_t>(index) < Classes().size(); }

}  // namespace

// The entry is copied but its text pointers are not, so the strings must outlive the registration.
// The order of calls gives the class indexes the host sees.
void RegisterClass(const ClassEntry& entry) { Classes().push_back(entry); }
void SetFactoryInfo(const FactoryEntry& entry) { Info() = entry; }

IPluginFactory* Factory::Get() {
    std::lock_guard<std::mutex> lock(FactoryLock());
    if (live) live->addRef();
    else live = new Factory;
    return live;
}

uint32 Factory::release() {
    // Taken before the count drops, so Get cannot hand out a factory that is about to be deleted.
    // left is a local because refs_ is gone after the delete.
    std::lock_guard<std::mutex> lock(FactoryLock());
    uint32 left = --refs_;
    if (left == 0) {
        if (live == this) live = nullptr;
        delete this;
    }
    return left;
}

Factory::~Factory() {
    if (context_) context_->release();
}

tresult Factory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (FUnknown::iid.Is(iid) || IPluginFactory::iid.Is(iid) || IPluginFactory2::iid.Is(iid) ||
        IPluginFactory3::iid.Is(iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult Factory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo{};
    CopyAscii(info->vendor, Info().vendor, sizeof info->vendor);
    CopyAscii(info->url, Info().url, sizeof info->url);
    CopyAscii(info->email, Info().email, sizeof info->email);
    info->flags = Info().flags;
    return kResultOk;
}

int32 Factory::countClasses() { return static_cast<int32>(Classes().size()); }

tresult Factory::getClassInfo(int32 index, PClassInfo* info) {
    if (!info || !Valid(index)) return kInvalidArgument;
    const ClassEntry& c = Classes()[static_cast<size_t>(index)];
    *info = PClassInfo{};
    c.cid.CopyTo(info->cid);
    info->cardinality = kManyInstances;
    CopyAscii(info->category, c.category, sizeof info->category);
    CopyAscii(info->name, c.name, sizeof info->name);
    return kResultOk;
}

tresult Factory::getClassInfo2(int32 index, PClassInfo2* info) {
    if (!info || !Valid(index)) return kInvalidArgument;
    const ClassEntry& c = Classes()[static_cast<size_t>(index)];
    *info = PClassInfo2{};
    c.cid.CopyTo(info->cid);
    info->cardinality = kManyInstances;
    CopyAscii(info->category, c.category, sizeof info->category);
    CopyAscii(info->name, c.name, sizeof info->name);
    info->classFlags = c.classFlags;
    CopyAscii(info->subCategories, c.subCategories, sizeof info->subCategories);
    CopyAscii(info->vendor, c.vendor, sizeof info->vendor);
    CopyAscii(info->version, c.version, sizeof info->version);
    CopyAscii(info->sdkVersion, c.sdkVersion, sizeof info->sdkVersion);
    return kResultOk;
}

tresult Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    if (!info || !Valid(index)) return kInvalidArgument;
    const ClassEntry& c = Classes()[static_cast<size_t>(index)];
    *info = PClassInfoW{};
    c.cid.CopyTo(info->cid);
    info->cardinality = kManyInstances;
    CopyAscii(info->category, c.category, sizeof info->category);
    // CopyWide takes a length in 16-bit characters: 64 here, where sizeof would say 128 and let a
    // long name run past the field.
    CopyWide(info->name, c.name, 64);
    info->classFlags = c.classFlags;
    CopyAscii(info->subCategories, c.subCategories, sizeof info->subCategories);
    CopyWide(info->vendor, c.vendor, 64);
    CopyWide(info->version, c.version, 64);
    CopyWide(info->sdkVersion, c.sdkVersion, 64);
    return kResultOk;
}

tresult Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const ClassEntry& c : Classes()) {
        if (!c.cid.Is(cid)) continue;
        FUnknown* made = c.create(context_);
        if (!made) return kOutOfMemory;
        // If the class refuses iid, the release below gives up the one reference create answered,
        // so the unused object does not stay behind.
        tresult r = made->queryInterface(iid, obj);
        made->release();  // the query holds the reference the caller gets
        return r == kResultOk ? kResultOk : kNoInterface;
    }
    return kInvalidArgument;
}

tresult Factory::setHostContext(FUnknown* context) {
    // Counted before the old one is released, so setting the same context again cannot free it in
    // between. Null clears it.
    if (context) context->addRef();
    if (context_) context_->release();
    context_ = context;
    return kResultOk;
}

// ---- Buses -----------------------------------------------------------------------------------

void BusList::AddAudio(const char* name, BusDirection dir, BusType type, SpeakerArrangement arr, uint32 flags) {
    buses_.push_back(Bus{name, kAudio, dir, type, flags, arr, SpeakerArr::ChannelCount(arr),
                         (flags & BusInfo::kDefaultActive) != 0});
}

void BusList::AddEvent(const char* name, BusDirection dir, int32 channels, uint32 flags) {
    buses_.push_back(Bus{name, kEvent, dir, kMain, flags, 0, channels, (flags & BusInfo::kDefaultActive) != 0});
}

int32 BusList::Count(MediaType type, BusDirection dir) const {
    return static_cast<int32>(std::count_if(buses_.begin(), buses_.end(), [&](const Bus& b) {
        return b.mediaType == type && b.direction == dir;
    }));
}

// The index counts only buses of the given type and direction, since the decrement is reached
// after both match. With audio in, event in, audio in, index 1 for audio in drops to 0 at the
// first bus, skips the event bus and answers the third. The pointer goes stale once buses are
// added or removed.
Bus* BusList::Find(MediaType type, BusDirection dir, int32 index) {
    if (index < 0) return nullptr;
    for (Bus& b : buses_)
        if (b.mediaType == type && b.direction == dir && index-- == 0) return &b;
    return nullptr;
}

tresult BusList::Info(MediaType type, BusDirection dir, int32 index, BusInfo& info) const {
    Bus* b = const_cast<BusList*>(this)->Find(type, dir, index);
    if (!b) return kInvalidArgument;
    info = BusInfo{};
    info.mediaType = b->mediaType;
    info.direction = b->direction;
    // Worked out from the arrangement each time, so an audio bus whose arrangement was changed
    // through Find reports the new count even if channels was left alone.
    info.channelCount = b->mediaType == kAudio ? SpeakerArr::ChannelCount(b->arrangement) : b->channels;
    CopyWide(info.name, b->name.c_str(), 128);
    info.busType = b->busType;
    info.flags = b->flags;
    return kResultOk;
}

tresult BusList::Activate(MediaType type, BusDirection dir, int32 index, TBool state) {
    Bus* b = Find(type, dir, index);
    if (!b) return kInvalidArgument;
    b->active = state != 0;
    return kResultOk;
}

void BusList::RemoveAudio() {
    buses_.erase(std::remove_if(buses_.begin(), buses_.end(), [](const Bus& b) { return b.mediaType == kAudio; }),
                 buses_.end());
}

// ---- Parameters ------------------------------------------------------------------------------

namespace {
// 8-bit names are taken as Latin-1, as CopyWide does.
std::u16string Widen(const char* s) {
    std::u16string out;
    // Through unsigned char first, because a signed char would extend its sign: byte E9 must give
    // 00E9, not FFE9.
    for (; s && *s; ++s) out += static_cast<char16>(static_cast<unsigned char>(*s));
    return out;
}
void CopyText(char16* out, const std::u16string& in, size_t size) {
    // Leaves room for the terminator: a 200-character title in a field of 128 keeps 127. size must
    // be at least 1.
    size_t n = std::min(in.size(), size - 1);
    std::copy_n(in.data(), n, out);
    out[n] = 0;
}
}  // namespace

Parameter& ParameterContainer::Add(ParamID id, const char* title, const char* units, ParamValue defaultValue,
                                   int32 stepCount, int32 flags, const char* shortTitle) {
    // The default goes in twice, as the default and as the starting value, and is not clamped
    // here. The returned reference holds until a later Add outgrows the vector's capacity, which a
    // large enough Reserve beforehand prevents.
    params_.push_back(Parameter{id, Widen(title), Widen(shortTitle ? shortTitle : title), Widen(units), stepCount,
                                defaultValue, flags, defaultValue});
    return params_.back();
}

Parameter& ParameterContainer::Add(ParamID id, std::u16string title, std::u16string units, ParamValue defaultValue,
                                   int32 stepCount, int32 flags) {
    std::u16string shortTitle = title;
    params_.push_back(Parameter{id, std::move(title), std::move(shortTitle), std::move(units), stepCount, defaultValue,
                                flags, defaultValue});
    return params_.back();
}

// With a repeated id the first one added answers; later ones are reached by index through At and
// Info.
Parameter* ParameterContainer::Find(ParamID id) {
    for (Parameter& p : params_)
        if (p.id == id) return &p;
    return nullptr;
}

Parameter* ParameterContainer::At(int32 index) {
    return index >= 0 && static_cast<size_t>(index) < params_.size() ? &params_[static_cast<size_t>(index)] : nullptr;
}

tresult ParameterContainer::Info(int32 index, ParameterInfo& info) const {
    const Parameter* p = const_cast<ParameterContainer*>(this)->At(index);
    if (!p) return kInvalidArgument;
    info = ParameterInfo{};
    info.id = p->id;
    CopyText(info.title, p->title, 128);
    CopyText(info.shortTitle, p->shortTitle, 128);
    CopyText(info.units, p->units, 128);
    info.stepCount = p->stepCount;
    info.defaultNormalizedValue = p->defaultValue;
    info.unitId = 0;
    info.flags = p->flags;
    return kResultOk;
}

ParamValue ParameterContainer::Get(ParamID id) {
    Parameter* p = Find(id);
    return p ? p->value : 0.0;
}

tresult ParameterContainer::Set(ParamID id, ParamValue value) {
    Parameter* p = Find(id);
    if (!p) return kInvalidArgument;
    // The test is true only for NaN. Its ordered comparisons are all false, so clamp alone would
    // let it through.
    p->value = value != value ? p->defaultValue : std::clamp(value, 0.0, 1.0);  // NaN keeps the default
    return kResultOk;
}

}  // namespace Vst3
