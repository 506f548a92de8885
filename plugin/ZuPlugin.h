#pragma once

#include "core/ZuEventTarget.h"
#include "core/ZuException.h"
#include "core/ZuLock.h"
#include "core/ZuScopedLock.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuPluginDescription.h"
#include "plugin/ZuVariant.h"

#include <cstdint>

// The {storing flag, XML element} context of every layer of the state document.
using ZuStoreContext = ZuStorageContext;

// A state an effect built aside of its live settings (ZuPlugin::LoadAside). Deleted on the
// loading thread, never on the audio thread: after the exchange it holds the replaced settings.
class ZuPluginLoadedState {
public:
    virtual ~ZuPluginLoadedState() = default;
};

// Every record's value a document gives, read by the rules of a load without touching the
// records, and its exchange with them.
class ZuPluginLoadedParameters {
public:
    void Read(const ZuPluginDescription& description, const ZuXMLItem& item);
    // The records take the values read and these the records' own; no heap call. A table whose
    // record count changed since the read is left as it is.
    void Swap(ZuPluginDescription& description) noexcept;

private:
    struct Value {
        double f = 0;
        int32_t i = 0;
        uint8_t loadedByName = 0;
        ZuString text;
    };
    ZuList<Value> values_;
};

// The time and transport record handed to the effect with every block; -1 = unknown.
struct ZuAudioTimeInfo {
    double tempo = -1.0;
    double position = -1.0;
    double barStart = -1.0;
    int32_t numerator = -1;
    int32_t denominator = -1;
};

// The effect side of the numbered-call interface. The host side reaches it through the
// effect's entry function (codes, see Dispatch) or, holding the object, directly.
class ZuPlugin : public ZuEventTarget {
public:
    using SpecialObject = ZuPluginSpecialObject;

    // Host-to-effect codes.
    enum Code : int32_t {
        CodeSetHost = 0,
        CodeDelete = 1,
        CodeDescription = 2,
        CodeReserved3 = 3,
        CodeParameterChanged = 4,
        CodeOpenEditor = 5,
        CodeCloseEditor = 6,
        CodeQuery = 7,
        CodeStore = 11,
        CodeLoad = 12,
        CodeReserved13 = 13,
        CodeReserved14 = 14,
        CodeRandomize = 15,
        CodeReserved20 = 20,
        // Pointer 0 the document; answers a ZuPluginLoadedState* (0: loads in place only).
        CodeLoadAside = 30,
        // Pointer 0 the state code 30 answered.
        CodeSwapLoaded = 31,
    };

    // Effect-to-host codes.
    enum HostCode : int32_t {
        HostQuery = 0,
        HostSettingsChanged = 1,
        HostAttributesChanged = 2,
        HostParameterChanged = 3,
        HostReleaseTemporary = 4,
        HostRebuildParameters = 5,
        HostRefreshParameters = 6,
        HostBlockLengthChanged = 7,
    };

    ZuPlugin();
    ~ZuPlugin() override;
    ZuPlugin(const ZuPlugin&) = delete;
    ZuPlugin& operator=(const ZuPlugin&) = delete;

    // Answers a host-to-effect code; codes it does not know give -1. Code 1 deletes the effect
    // once the effect lock is free.
    virtual intptr_t Dispatch(int32_t code, ZuVariant& arguments);
    // Keeps the host's object and call function; returns the effect object.
    virtual void* SetHost(void* host, ZuPluginCallFunction function);
    virtual void Reserved3();
    // Every float record: previous value = current value.
    virtual void SnapParameterHistory();
    virtual void ParameterChanged(int32_t index);
    // Rebuilds the processing settings from the records.
    virtual void PrepareProcessing();
    virtual void OpenEditor(void* parent);
    virtual void CloseEditor(void* parent);
    // Writes one attribute per record, then the custom settings.
    virtual bool Store(ZuXMLItem* item);
    // Reads the record attributes (clamped, defaults for missing ones), then under the effect
    // lock the custom settings; then AfterLoad, PrepareProcessing and SnapParameterHistory.
    virtual bool Load(ZuXMLItem* item);
    virtual void StoreCustomSettings(const ZuStoreContext& context);
    virtual void AfterLoad();
    // What Load would leave, records, custom settings and their preparation, built on the
    // loading thread beside the live settings, which stay untouched; null when the effect loads
    // only in place.
    virtual ZuPluginLoadedState* LoadAside(ZuXMLItem* item);
    // At a block edge, on the audio thread under the effect lock: the live settings and the
    // state's change places, ready for the next block. No heap call, no wait.
    virtual void SwapLoaded(ZuPluginLoadedState& state);
    virtual void Reserved13();
    virtual intptr_t Reserved14(intptr_t a0);
    // Every record not forced, the special objects when the amount is full, then
    // PrepareProcessing; 0.
    virtual intptr_t Randomize(double amount);
    // Every signal generator of the special-object table gets a random mix of its own presets.
    virtual void RandomizeGeneratorsFromPresets();
    // What a full Randomize does to the special objects: RandomizeGeneratorsFromPresets.
    void RandomizeSpecialObjects() { RandomizeGeneratorsFromPresets(); }
    virtual intptr_t Reserved20(intptr_t a0, intptr_t a1);

    // Sends an effect-to-host code; -1 before the host connected (code 0).
    intptr_t CallHost(int32_t code, ZuVariant* arguments);
    intptr_t CallHost(int32_t code);
    intptr_t CallHost(int32_t code, intptr_t a0);

    ZuPluginDescription& GetDescription() noexcept { return description_; }
    const ZuPluginInterface& GetHost() const noexcept { return host_; }
    // The lock processing and loading take; the effect's own lock unless redirected (the
    // host side points it at its processing lock; null restores the own lock).
    ZuSynchronizer* GetLock() const noexcept { return activeLock_; }
    void SetLock(ZuSynchronizer* lock) noexcept { activeLock_ = lock ? lock : &lock_; }
    // Holds an effect's lock (none for no effect) for a scope, waiting without time-out, and
    // remembers the effect; released on every way out.
    class ScopedLock {
    public:
        explicit ScopedLock(ZuPlugin* effect) : effect_(effect), hold_(effect ? effect->GetLock() : nullptr) {}
        ZuPlugin* Effect() const noexcept { return effect_; }

    private:
        ZuPlugin* effect_;
        ZuScopedLock hold_;
    };

    // Called before each Process: PrepareProcessing when a change asked for it.
    void PrepareIfPending();
    // Sets the prepare-pending flag when the record asks for it (flag 0x20).
    void MarkChanged(int32_t index);

    // The attribute of a record: "parameter" + identifier.
    static ZuString AttributeName(const ZuPluginParameter& record);

protected:
    void StoreParameters(ZuXMLItem& item) const;
    void LoadParameters(const ZuXMLItem& item);

    ZuPluginInterface host_;
    ZuLock lock_;
    ZuSynchronizer* activeLock_;
    ZuPluginDescription description_;
};

// The audio effect: processing codes 100 to 107 on top of the plug-in codes.
class ZuAudioEffectPlugin : public ZuPlugin {
public:
    enum AudioCode : int32_t {
        CodeSetProcessing = 100,
        CodeProcess = 101,
        CodeReserved102 = 102,
        CodeGetLatency = 103,
        CodeReserved104 = 104,
        CodeGetTail = 105,
        CodeProcessUpdate = 106,
        CodeUpdateChannelMeters = 107,
    };

    ZuAudioEffectPlugin() = default;
    ~ZuAudioEffectPlugin() override;

    intptr_t Dispatch(int32_t code, ZuVariant& arguments) override;

    virtual int32_t SetProcessing(int32_t channels, int32_t sampleRate);
    // The longest block Process will be handed (after SetProcessing, on a host thread, never
    // during a block): the effect sizes its block storage here, so no block makes a heap call.
    // The host side calls it directly; it has no code of the numbered interface.
    virtual void SetMaximumBlockLength(int32_t frames);
    virtual void UpdateChannelMeters();
    // Runs one block; the effect takes its lock (through GetLock) around its work.
    virtual void Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames);
    virtual void ProcessUpdate();
    virtual intptr_t Reserved102();
    virtual int32_t GetLatency();
    virtual int32_t GetTail();
    virtual void Reserved104(intptr_t a0);
    // The linear ceiling the plug-in frame clamps every output to after down-sampling; a
    // negative value clamps nothing. Read on the processing path.
    virtual double GetOutputLimit() { return -1.0; }
};

// The entry function of an effect class T: a null effect object first creates a T; code 7
// answers the object itself; every other code goes to Dispatch. Exceptions stay inside: codes
// that answer objects give null, every other code -1.
template <typename T>
intptr_t ZuAudioEffectPluginEntry(void* effect, int32_t code, ZuVariant* arguments) {
    bool answersObject = code == ZuPlugin::CodeSetHost || code == ZuPlugin::CodeDescription ||
                         code == ZuPlugin::CodeQuery;
    return ZuGuarded<intptr_t>("ZuAudioEffectPluginEntry", answersObject ? 0 : -1, [&]() -> intptr_t {
        ZuPlugin* plugin = static_cast<ZuPlugin*>(effect);
        if (!plugin) plugin = new T();
        if (code == ZuPlugin::CodeQuery) return reinterpret_cast<intptr_t>(plugin);
        if (arguments) return plugin->Dispatch(code, *arguments);
        ZuVariant empty;
        return plugin->Dispatch(code, empty);
    });
}
