#pragma once
// One knob or button that moves several plug-in parameters at once, each through its own
// range mapping: a plain control, a switch gliding between its ends, or a trigger gliding to
// the end and back. Targets are recorded by learning. Everything that touches targets, the
// position or the glide runs under the global parameter lock.

#include "plugin/automation/ZuParameterTargets.h"

#include <cstdint>

class ZuAudioPlugin;

enum ZuMultiParameterMode : int32_t { ZuMultiNormal = 0, ZuMultiSwitch = 1, ZuMultiTrigger = 2 };
enum ZuMultiParameterValueMode : int32_t { ZuMultiPercents = 0, ZuMultiByFirstParameter = 1 };
extern const char* const ZuMultiParameterModeNames[3];
extern const char* const ZuMultiParameterValueModeNames[2];

class ZuMultiParameter : public ZuParameterToEditContainer {
public:
    ZuMultiParameter();
    ~ZuMultiParameter() override = default;
    ZuMultiParameter(const ZuMultiParameter&) = delete;
    ZuMultiParameter& operator=(const ZuMultiParameter& other);

    void Reset();
    // Maps the position onto every enabled target; notify also tells the host of the value.
    void Apply(bool notify);
    void Toggle();
    bool IsSwitchedOn() const noexcept;
    void Step(int32_t samples);
    // Before each block: switch and value agree, then a glide step.
    void PrepareBlock(int32_t samples);
    bool IsSwitching() const noexcept { return switching; }
    bool IsLearning() const noexcept { return learning; }

    void StartLearning(bool clear);
    void RecordLearnedParameter(int32_t index, double v);
    void StopLearning();

    void Store(const ZuStorageContext& context);
    // Whether the state document holds it: more than one target, or one enabled.
    bool IsWorthStoring() const;

    ZuString name;
    ZuString group;
    ZuString info;
    ZuPluginParameter enabled;
    ZuPluginParameter value;
    void* valueAutomation = nullptr; // the automation parameter over the value record
    int32_t mode = ZuMultiNormal;
    int32_t valueMode = ZuMultiPercents;
    bool switching = false;
    double position = 0;
    double direction = 1;
    double sampleRate = 44100;
    ZuPluginParameter switchTime;
    bool formatting = false;
    bool applying = false;
    int32_t number = 0;

private:
    ZuParameterToEdit* NewTarget();
};
