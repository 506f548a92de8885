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
