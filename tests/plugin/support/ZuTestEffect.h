#pragma once

// A small effect with one record of every kind, for tests that drive an effect through its
// entry function or directly. It counts the calls it receives.

#include "plugin/ZuPlugin.h"

#include <atomic>
#include <functional>

class ZuTestEffect : public ZuAudioEffectPlugin {
public:
    enum Index : int32_t {
        Gain,       // float 0..2, default 1, linear, needs prepare
        Drive,      // float 0..100, default 25, fourth-power scale, no prepare
        Steps,      // integer -5..20, default 3
        Mode,       // enumeration "Linear", "Squared", "Cubic", default "Linear"
        Active,     // bool, default on
        Sidechain,  // group with switch, default off
        Label,      // text
        Frozen,     // float 0..10, whole numbers, not randomised
        Section,    // group without switch
        Count,
    };

    static const char* const ModeNames[3];
    // Code 14 with these raises a ZuException, or throws something else; any other a0 answers a0 * 2.
    static constexpr intptr_t ThrowingArgument = -7;
    static constexpr intptr_t ThrowingOtherArgument = -8;

    ZuTestEffect();
    ~ZuTestEffect() override;

    ZuPluginParameter& Record(int32_t index) { return records_[index]; }
    bool SidechainSwitch() const { return sidechain_; }
    void SetSidechainSwitch(bool on) { sidechain_ = on; }

    void ParameterChanged(int32_t index) override;
    void PrepareProcessing() override;
    void OpenEditor(void* parent) override;
    void CloseEditor(void* parent) override;
    void StoreCustomSettings(const ZuStoreContext& context) override;
    void AfterLoad() override;
    intptr_t Reserved14(intptr_t a0) override;
    intptr_t Reserved20(intptr_t a0, intptr_t a1) override;
    int32_t SetProcessing(int32_t channels, int32_t sampleRate) override;
    void UpdateChannelMeters() override;
    // Under the effect lock: counts the block, runs the hook, copies inputs times the gain.
    void Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) override;
    void ProcessUpdate() override;
    intptr_t Reserved102() override;
    int32_t GetLatency() override;
    int32_t GetTail() override;
    void Reserved104(intptr_t a0) override;

    // What the effect saw.
    std::atomic<int32_t> prepareCount{0};
    std::atomic<int32_t> processCount{0};
    std::atomic<int32_t> commitSeen{0};
    int32_t lastChanged = -100;
    void* editorParent = nullptr;
    bool editorOpen = false;
    int32_t afterLoadCount = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t meterUpdates = 0;
    int32_t processUpdates = 0;
    intptr_t reserved104 = 0;
    const ZuAudioTimeInfo* lastContext = nullptr;
    ZuString custom; // stored as "customtext"
    // Runs inside Process while the lock is held.
    std::function<void()> processHook;

    // Effects alive and destroyed, process-wide.
    static std::atomic<int32_t> alive;
    static std::atomic<int32_t> destroyed;
    // Called by the destructor when set.
    static std::function<void()> onDestroy;

private:
    ZuPluginParameter records_[Count];
    bool sidechain_ = false;
};

// The entry function of the test effect.
intptr_t ZuTestEffectEntry(void* effect, int32_t code, ZuVariant* arguments);

// An effect whose parameter table the editor tests shape: by default the panel fixture below,
// or whatever the builder set before the effect is made writes into the records.
class ZuTestTableEffect : public ZuAudioEffectPlugin {
public:
    static constexpr int32_t kMaxRecords = 2048;
    // The panel fixture's records.
    enum Fixture : int32_t {
        Amount,    // float 0..100, default 25, help, format "{0} %"
        Time,      // float 0..1, default 0.5, help, the milliseconds converter, square scale
        Steps,     // integer -5..20, default 3, switcher style
        Taps0,     // integer 0..10, default 2, no help
        Mode,      // enumeration of three, help
        Active,    // bool with the caption-button style, before any framed group
        Main,      // group: framed, collapsible, with switch 0, columns 2 / 3
        Depth,     // float 0..1 in Main, bold label
        Solo,      // bool with the caption-button style after a framed group
        Taps,      // integer 1..8
        Side,      // group joined to Main, collapsible, no switch
        Label,     // text
        Reset,     // button (not automated), action ZuTestTableEffect::Action
        Secret,    // float, hidden
        Shifted,   // float, shift -2 in variant 0, +1 in variant 1
        Extra,     // group, collapsible, with switch 1
        Curve,     // enumeration of three
        FixtureCount,
    };

    ZuTestTableEffect();
    ~ZuTestTableEffect() override;

    ZuPluginParameter& Record(int32_t index) { return records_[index]; }
    // The first count records become the table.
    void Publish(int32_t count);
    int32_t Count() const { return description_.parameterCount; }
    void BuildFixture();

    static void Float(ZuPluginParameter& r, const char* name, const char* id, const char* help, double minimum,
                      double maximum, double defaultValue);
    static void Integer(ZuPluginParameter& r, const char* name, const char* id, const char* help, int32_t minimum,
                        int32_t maximum, int32_t defaultValue);
    static void Enum(ZuPluginParameter& r, const char* name, const char* id, const char* help);
    static void Bool(ZuPluginParameter& r, const char* name, const char* id, bool value);
    static void Group(ZuPluginParameter& r, const char* name, const char* id, bool* switchValue);
    static void Button(ZuPluginParameter& r, const char* name, const char* id);
    static void Text(ZuPluginParameter& r, const char* name, const char* id);
    // "{0} ms" of the current value × 1000; a text sets the value from milliseconds.
    static ZuString Milliseconds(ZuString& result, ZuPluginParameter& record, const ZuString& input);
    // The button records' action: counts and keeps the index.
    static void Action(int32_t index);

    void ParameterChanged(int32_t index) override;
    void PrepareProcessing() override { ++prepares; }
    void OpenEditor(void* parent) override;
    void CloseEditor(void* parent) override;
    void Process(const ZuAudioTimeInfo* context, float** inputs, float** outputs, int32_t frames) override;
    int32_t GetLatency() override { return 48; }
    // Effect-to-host reports: a value (code 3; -1 all) and the attributes (code 2).
    void ReportValue(int32_t index) { CallHost(3, index); }
    void ReportAttributes() { CallHost(2); }

    std::atomic<int32_t> changes{0};
    std::atomic<int32_t> lastChanged{-100};
    std::atomic<int32_t> prepares{0};
    bool editorOpen = false;
    void* editorParent = nullptr;
    bool switches[4] = {true, true, true, true};

    static const char* const CurveNames[3];
    // Runs in the constructor instead of BuildFixture when set.
    static std::function<void(ZuTestTableEffect&)> builder;
    static std::atomic<int32_t> actions;
    static std::atomic<int32_t> lastAction;

private:
    ZuPluginParameter records_[kMaxRecords];
};

intptr_t ZuTestTableEffectEntry(void* effect, int32_t code, ZuVariant* arguments);
