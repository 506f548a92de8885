#pragma once
// The targets of a multi-parameter: the plug-in parameters it moves, how its position maps
// onto each (MapRange), learning, and the three extra value sets that host automation drives
// into the second to fourth target.

#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuPluginParameter.h"

#include <cstdint>

class ZuAudioPlugin;

// The one process-wide lock of multi-parameter targets, positions and learning (re-entrant).
ZuLock& ZuGlobalParameterLock();

enum ZuRangeMode : int32_t {
    ZuRangeUpAndDown = 0,
    ZuRangeFullRange = 1,
    ZuRangeUpOnly = 2,
    ZuRangeDownOnly = 3,
    ZuRangeInterval = 4,
};

// "Up and down", "Full range", "Up only", "Down only", "Interval".
extern const char* const ZuRangeModeNames[5];

// Copies every field of a record, the texts and the value union included.
void ZuCopyParameterRecord(const ZuPluginParameter& from, ZuPluginParameter& to);

class ZuParameterToEdit {
public:
    ZuParameterToEdit();
    ZuParameterToEdit(const ZuParameterToEdit& other);
    ZuParameterToEdit& operator=(const ZuParameterToEdit& other);
    ~ZuParameterToEdit() = default;

    // The position x in -1..1 mapped onto 0..1 by value, maximum, range and mode; not clamped.
    static double MapRange(double x, double value, double maximum, double range, int32_t mode, bool invert) noexcept;

    void SetParameter(int32_t index, ZuAudioPlugin& plugin);
    // Finds the stored identifier again; false (and parameter 0) when it is gone.
    bool Rebind(ZuAudioPlugin& plugin);
    void RecordLearnedValue(double v);
    // Whether learning keeps the target.
    bool IsLearned() const noexcept;
    void Store(const ZuStorageContext& context, ZuAudioPlugin* plugin);

    double Value() const noexcept { return value.f.current; }
    double MaxValue() const noexcept { return maxValue.f.current; }
    double Range() const noexcept { return range.f.current; }

    int32_t index = 0;
    ZuString parameterName;
    ZuPluginParameter value;    // "Value", default 0.5
    ZuPluginParameter maxValue; // "MaxValue", default 0.5 (a stored target without it reads 1)
    ZuPluginParameter range;    // "Range", default 1
    int32_t rangeMode = ZuRangeUpAndDown;
    bool invert = false;
    bool useFirstRange = false;
    bool parameterEnabled = true;
    bool shapeEnabled = false;
    ZuEnvelope shape;
    ZuEnvelopeComputer shapeComputer;
    double learnMinimum = -1;
    double learnMaximum = -1;
    bool placeholder = false;
};

class ZuParameterToEditContainer {
public:
    ZuParameterToEditContainer();
    virtual ~ZuParameterToEditContainer() = default;
    ZuParameterToEditContainer(const ZuParameterToEditContainer&) = delete;
    ZuParameterToEditContainer& operator=(const ZuParameterToEditContainer& other);

    // The extra records' moves since the last call reach targets 2..4.
    void SyncExtraTargets();
    // Points every target's "Value" and "MaxValue" texts at this container.
    void BindTargetTexts();

    int32_t Count() const noexcept { return targets.Count(); }
    ZuParameterToEdit* Append(ZuParameterToEdit* target);
    // Throws "Index out of range." outside 0..count-1.
    void RemoveAt(int32_t i, bool keep = false);
    // Never grows; the removed targets are deleted.
    void ShrinkTo(int32_t count);
    void Clear(bool keep = false);

    // The converter of records bound to a container: shows and parses the value as the first
    // target's parameter would.
    static ZuString ParameterTextCallback(ZuString& result, ZuPluginParameter& record, const ZuString& input);

    ZuOwnedList<ZuParameterToEdit> targets;
    ZuPluginParameter extraValues[3];
    ZuPluginParameter extraMaxValues[3];
    ZuPluginParameter extraRanges[3];
    double lastSynchronised[9] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1, 1, 1};
    ZuAudioPlugin* plugin = nullptr; // gives the texts of the driven parameters
    bool learning = false;
};
