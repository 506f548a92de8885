#pragma once

// Plug-in-side pieces on the VST 3 interfaces: the module's class factory with static
// class registration, bus lists, a parameter container and the host context.

#include <atomic>
#include <string>
#include <vector>

#include "formats/vst3/ZuVst3ABI.h"

namespace Vst3 {

// One class the factory offers; registered by a static ClassRegistrar in the module.
struct ClassEntry {
    Uid cid;
    const char* category;       // kVstAudioEffectClass, ...
    const char* name;
    const char* subCategories;  // "Fx|Dynamics"
    const char* vendor;
    const char* version;
    const char* sdkVersion;
    uint32 classFlags;
    FUnknown* (*create)(FUnknown* hostContext);  // answers one reference, or null
};

struct FactoryEntry {
    const char* vendor;
    const char* url;
    const char* email;
    int32 flags;
};

void RegisterClass(const ClassEntry& entry);
void SetFactoryInfo(const FactoryEntry& entry);

struct ClassRegistrar {
    explicit ClassRegistrar(const ClassEntry& entry) { RegisterClass(entry); }
};

// The module's one factory. GetPluginFactory hands out the live one with one more
// reference; after the last release the next call builds a fresh one.
class Factory final : public IPluginFactory3 {
public:
    static IPluginFactory* Get();

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override { return ++refs_; }
    uint32 release() override;

    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult setHostContext(FUnknown* context) override;

    FUnknown* hostContext() const { return context_; }

private:
    Factory() = default;
    ~Factory();
    std::atomic<uint32> refs_{1};
    FUnknown* context_ = nullptr;
};

// Holds a reference to a host object for as long as it is kept.
class HostRef {
public:
    HostRef() = default;
    HostRef(const HostRef&) = delete;
    HostRef& operator=(const HostRef&) = delete;
    ~HostRef() { Reset(nullptr); }
    void Reset(FUnknown* p) {
        if (p) p->addRef();
        if (p_) p_->release();
        p_ = p;
    }
    FUnknown* get() const { return p_; }
    // The object's interface I, with a reference the caller releases; null if refused.
    template <class I>
    I* Query() const {
        void* obj = nullptr;
        if (!p_ || p_->queryInterface(I::iid.bytes, &obj) != kResultOk) return nullptr;
        return static_cast<I*>(obj);
    }

private:
    FUnknown* p_ = nullptr;
};

// The buses of a component, in the order added per media type and direction.
struct Bus {
    std::string name;
    MediaType mediaType;
    BusDirection direction;
    BusType busType;
    uint32 flags;
    SpeakerArrangement arrangement;  // audio buses only
    int32 channels;                  // event buses: channel count
    bool active;
};

class BusList {
public:
    void AddAudio(const char* name, BusDirection dir, BusType type, SpeakerArrangement arr, uint32 flags);
    void AddEvent(const char* name, BusDirection dir, int32 channels, uint32 flags);
    int32 Count(MediaType type, BusDirection dir) const;
    Bus* Find(MediaType type, BusDirection dir, int32 index);
    tresult Info(MediaType type, BusDirection dir, int32 index, BusInfo& info) const;
    tresult Activate(MediaType type, BusDirection dir, int32 index, TBool state);
    // Forgets every audio bus; event buses stay.
    void RemoveAudio();

private:
    std::vector<Bus> buses_;
};

// Parameters by id, values normalised 0..1.
struct Parameter {
    ParamID id;
    std::u16string title, shortTitle, units;
    int32 stepCount;
    ParamValue defaultValue;
    int32 flags;
    ParamValue value;
};

class ParameterContainer {
public:
    Parameter& Add(ParamID id, const char* title, const char* units, ParamValue defaultValue,
                   int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, const char* shortTitle = nullptr);
    Parameter& Add(ParamID id, std::u16string title, std::u16string units, ParamValue defaultValue, int32 stepCount,
                   int32 flags);
    void Reserve(size_t n) { params_.reserve(n); }
    int32 Count() const { return static_cast<int32>(params_.size()); }
    Parameter* Find(ParamID id);
    Parameter* At(int32 index);
    tresult Info(int32 index, ParameterInfo& info) const;
    ParamValue Get(ParamID id);
    // Clamps to 0..1; kInvalidArgument for an unknown id.
    tresult Set(ParamID id, ParamValue value);

private:
    std::vector<Parameter> params_;
};

}  // namespace Vst3
