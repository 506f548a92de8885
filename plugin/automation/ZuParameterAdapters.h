#pragma once
// Automation adapters over one parameter record each: records of the effect's table
// (ParameterBase) and records the framework owns itself (ParameterBaseCustom), typed by the
// record's kind; the index map from effect parameter index to adapter; and the factory that
// builds the adapters of an effect.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "core/ZuList.h"
#include "core/ZuString.h"
#include "plugin/ZuPlugin.h"
#include "plugin/ZuPluginParameter.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <cstdint>

namespace ZuParameterAdapters {

// Names shared by the adapters of effect records and of own records.
class ParameterMainBase : public ZuAudioPlugin::AutomationAdapter {
public:
    // "name (group)" after a group.
    ZuString GetParameterName(int32_t) override;
    ZuString GetParameterNameWithoutSection(int32_t) override { return name; }
    ZuString GetParameterSection(int32_t) override;
    ZuString GetParameterID(int32_t) override;

    ZuString name;
    ZuString shortName;
    ZuString groupName;

protected:
    void InitNames(const ZuPluginParameter& record, const ZuString& group);
};

// Over a record of the effect's table; tells the effect about every change it makes.
class ParameterBase : public ParameterMainBase {
public:
    void Init(ZuAudioPlugin* plugin, ZuPlugin* effect, void** panelSlot, ZuPluginParameter* record, int32_t index,
              const ZuString& group);

    bool IsRandomizable() override { return record && record->HasFlag(ZuPluginParameter::FlagRandomized); }
    void Randomize(double amount) override;
    // On the GUI thread: the parameter panel's control of the record shows the value (through
    // the hook the editor library sets; nothing without a panel or a hook).
    void UpdateEditor() override;

    // How the editor updates one control of its panel; null removes it.
    using PanelUpdateHook = void (*)(void* panel, int32_t index);
    static void SetPanelUpdateHook(PanelUpdateHook hook) noexcept;

    ZuPlugin* effect = nullptr;
    ZuPluginParameter* record = nullptr;
    void** panelSlot = nullptr; // the plug-in's field holding its parameter panel, or null
    int32_t recordIndex = 0;

protected:
    // After a value was stored: the effect, the prepare-pending flag, the editor.
    void Notify(bool quiet);
};

// Over a record the framework owns (multi-parameters, controller settings).
class ParameterBaseCustom : public ParameterMainBase {
public:
    ParameterBaseCustom() = default;
    ~ParameterBaseCustom() override;

    void Init(ZuAudioPlugin* plugin, ZuPluginParameter* record);

    // Stores nothing itself; only notifies.
    void SetParameter(int32_t, double, bool quiet) override { Notify(quiet); }
    void UpdateEditor() override;
    bool IsRandomizable() override { return record && record->HasFlag(ZuPluginParameter::FlagRandomized); }

    // kind 0 none, 1 a plain number, 2 an owned object (deleted when replaced).
    void SetUserValue(int32_t kind, intptr_t value);
    int32_t GetUserKind() const noexcept { return userKind_; }
    intptr_t GetUserValue() const noexcept { return userValue_; }

    ZuPluginParameter* record = nullptr;
    // Posted to the GUI thread by UpdateEditor.
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> changeEvent;
    // Called on the setting thread after every SetParameter, quiet or not.
    ZuCallback<ZuOnNotifyParams, ZuHandlerNoAdditionals> valueChanged;

protected:
    void Notify(bool quiet);

private:
    int32_t userKind_ = 0;
    intptr_t userValue_ = 0; // pointer-sized: kind 2 holds a ZuObject*
};

// A float record: normalised through the scale kind (1 square root, 2 fourth root).
template <typename B>
class ParameterFloatT : public B {
public:
    void SetParameter(int32_t, double x, bool quiet) override;
    double GetParameter(int32_t) override;
    double GetParameterDefaultValue(int32_t) override;
    ZuString GetParameterValueName(int32_t) override;
    ZuString GetParameterValueNameFrom01(int32_t, double x) override;
    double ParseParameterValueName(int32_t, const ZuString& text) override;
    bool IsParameterSmoothed(int32_t) override { return this->record->HasFlag(ZuPluginParameter::FlagSmoothed); }
    const ZuPluginParameter* GetFloatValueRecord(int32_t) override { return this->record; }
    void SetParameterAlternate(int32_t, bool on) override;
    int32_t GetParameterType(int32_t) override { return 1; }
};

template <typename B>
class ParameterIntT : public B {
public:
    void SetParameter(int32_t, double x, bool quiet) override;
    double GetParameter(int32_t) override;
    double GetParameterDefaultValue(int32_t) override;
    ZuString GetParameterValueName(int32_t) override;
    ZuString GetParameterValueNameFrom01(int32_t, double x) override;
    double ParseParameterValueName(int32_t, const ZuString& text) override;
    bool IsParameterSmoothed(int32_t) override { return this->record->HasFlag(ZuPluginParameter::FlagSmoothed); }
    void SetParameterAlternate(int32_t, bool on) override;
    int32_t GetParameterType(int32_t) override { return 2; }
};

template <typename B>
class ParameterEnumT : public B {
public:
    void SetParameter(int32_t, double x, bool quiet) override;
    double GetParameter(int32_t) override;
    double GetParameterDefaultValue(int32_t) override;
    ZuString GetParameterValueName(int32_t) override;
    ZuString GetParameterValueNameFrom01(int32_t, double x) override;
    double ParseParameterValueName(int32_t, const ZuString& text) override;
    int32_t GetParameterType(int32_t) override { return 3; }
};

template <typename B>
class ParameterBoolT : public B {
public:
    void SetParameter(int32_t, double x, bool quiet) override;
    double GetParameter(int32_t) override;
    double GetParameterDefaultValue(int32_t) override;
    ZuString GetParameterValueName(int32_t) override;
    ZuString GetParameterValueNameFrom01(int32_t, double x) override;
    int32_t GetParameterType(int32_t) override { return 4; }
};

// A group's switch.
template <typename B>
class ParameterGroupT : public B {
public:
    void SetParameter(int32_t, double x, bool quiet) override;
    double GetParameter(int32_t) override;
    double GetParameterDefaultValue(int32_t) override;
    ZuString GetParameterValueName(int32_t) override;
    ZuString GetParameterValueNameFrom01(int32_t, double x) override;
    int32_t GetParameterType(int32_t) override { return 4; }
};

} // namespace ZuParameterAdapters

// Pairs (key, pointer) sorted by key; equal keys are kept, the later insertion first.
class ZuSortedPairList {
public:
    struct Pair {
        int32_t key;
        void* value;
    };
    void Insert(int32_t key, void* value);
    // The index of a pair with that key, or -1.
    int32_t FindIndex(int32_t key) const noexcept;
    int32_t Count() const noexcept { return pairs_.Count(); }
    const Pair& operator[](int32_t i) const noexcept { return pairs_[i]; }
    void Clear() { pairs_.RemoveAll(); }

private:
    ZuList<Pair> pairs_;
};

// Effect parameter index to adapter (or control): eight sorted lists by key & 7.
class ZuParameterIndexMap {
public:
    ZuParameterIndexMap() = default;
    ~ZuParameterIndexMap() { Clear(); }
    ZuParameterIndexMap(const ZuParameterIndexMap&) = delete;
    ZuParameterIndexMap& operator=(const ZuParameterIndexMap&) = delete;

    void Insert(int32_t key, void* value);
    // The value of the first pair with that key, or null.
    void* Find(int32_t key) const noexcept;
    int32_t Count() const noexcept { return count_; }
    const ZuSortedPairList& List(int32_t k) const noexcept { return lists_[k & 7]; }
    // mode 2: owned, deleted by Clear.
    void Attach(int32_t mode, ZuObject* object);
    ZuObject* GetAttached() const noexcept { return attached_; }
    void Clear();

private:
    ZuSortedPairList lists_[8];
    int32_t count_ = 0;
    int32_t attachedMode_ = 0;
    ZuObject* attached_ = nullptr; // pointer-sized
};

// Builds the adapters of the effect's exposed records into the plug-in's list and the map:
// points the effect's lock at the plug-in's processing lock and its meter block at meters
// (when given); then one adapter per special object. Throws "Invalid plugin parameter type."
// for an unknown record type; the adapters made before it stay in the list.
void ZuCreateEffectParameterAdapters(ZuAudioPlugin& plugin, ZuPlugin& effect, ZuParameterIndexMap& map,
                                     void** panelSlot, const ZuString& prefix, ZuMeterBlock* meters);
