#pragma once
// Automation adapters over an effect's special objects: a signal generator (4 parameters), an
// ADSR (11), and an envelope or an envelope graph (5 points of 4 values each). Every change
// runs under the effect's lock, makes the object recompute, tells the effect (all parameters)
// and queues an editor update while the object's editor is open.
//
// What an effect puts into its special-object entry (ZuPluginSpecialObject):
//   type 0  object: ZuSignalGenerator*   second: ZuSignalGeneratorEditor** (or null)
//   type 1  object: ZuADSR*              second: ZuADSREditor**
//   type 2  object: ZuEnvelope*          second: ZuEnvelopeGraph**, values[0]: ZuGraphEditorLink**
//   type 3  object: ZuEnvelopeGraph*     second: ZuGraphEditorLink**
//   type 4  object: ZuAudioPlugin::AutomationAdapter* of its own (stays the effect's)
// values[1] is the adapter's tag. The second pointers name the effect's variables that hold an
// editor while it is open; the variables are null otherwise.

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "plugin/ZuPlugin.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <cstdint>

class ZuADSR;
class ZuEnvelope;
class ZuEnvelopeGraph;
class ZuSignalGenerator;
// The editors come with the GUI toolkit; the adapters only look whether one is open.
class ZuADSREditor;
class ZuGraphEditorLink;
class ZuSignalGeneratorEditor;

// What the GUI half does with the open editor of a signal generator (kind 0) or an ADSR (kind
// 1): let the adapter hear the editor's changes (its OnEditorChanged) and bring the editor up to
// date with the object. Installed where those editor classes are; without hooks neither happens.
struct ZuSpecialEditorHooks {
    void (*connect)(void* editor, ZuAudioPlugin::AutomationAdapter* adapter) = nullptr;
    void (*update)(void* editor) = nullptr;
};
void ZuSetSpecialEditorHooks(int32_t kind, const ZuSpecialEditorHooks& hooks) noexcept;

namespace ZuParameterAdapters {

class ParameterSpecialMainBase : public ZuAudioPlugin::AutomationAdapter {
public:
    // The values the object holds when its defaults are first asked for (a VST 3 controller
    // publishes them as it starts, before the host sets anything) stand as its parameters'
    // defaults: the object has no record of its own to give them.
    double GetParameterDefaultValue(int32_t index) override;

    // The special object's name; parameter names start with it.
    ZuString name;

private:
    ZuList<double> defaults_;
    bool defaultsTaken_ = false;
};

template <typename Object, typename Editor>
class ParameterSpecialBase : public ParameterSpecialMainBase {
public:
    using ObjectType = Object;
    using EditorType = Editor;

    Editor* GetEditor() const noexcept { return editorSlot ? *editorSlot : nullptr; }

    ZuPlugin* effect = nullptr;
    Object* object = nullptr;   // the effect's
    Editor** editorSlot = nullptr; // the effect's variable holding the open editor, or null

protected:
    // After a change: the effect hears of all parameters and, unless quiet, prepares before its
    // next block; an open editor is queued for update.
    void NotifyChanged(bool quiet = false);
};

template <typename B>
class ParameterSignalGeneratorT : public B {
public:
    static constexpr int32_t kCount = 4;

    ParameterSignalGeneratorT();

    void SetParameter(int32_t index, double value, bool quiet) override;
    double GetParameter(int32_t index) override;
    ZuString GetParameterName(int32_t index) override;
    ZuString GetParameterValueName(int32_t index) override;
    ZuString GetParameterValueNameFrom01(int32_t index, double value) override;
    double ParseParameterValueName(int32_t index, const ZuString& text) override;
    bool IsParameterSmoothed(int32_t) override { return true; }
    void Randomize(double amount) override;
    void ConnectEditor() override;
    void UpdateEditor() override;

private:
    ZuString ValueText(int32_t index, double value);
};

template <typename B>
class ParameterADSRT : public B {
public:
    static constexpr int32_t kCount = 11;
    static constexpr int32_t kReserved = 10;

    ParameterADSRT();

    void SetParameter(int32_t index, double value, bool quiet) override;
    double GetParameter(int32_t index) override;
    ZuString GetParameterName(int32_t index) override;
    ZuString GetParameterValueName(int32_t index) override;
    ZuString GetParameterValueNameFrom01(int32_t index, double value) override;
    double ParseParameterValueName(int32_t index, const ZuString& text) override;
    // The amount is not used: every stage is drawn anew, delay and the reserved value stay.
    void Randomize(double amount) override;
    void ConnectEditor() override;
    void UpdateEditor() override;

    // The eleventh parameter: kept by the adapter, read by nobody else.
    double reserved = 0.5;

private:
    // The stored stage value of a parameter (not for the reserved one).
    double& Stage(int32_t index);
    ZuString ValueText(int32_t index, double stored);
};

// The layout the envelope and graph adapters share: point i / 4, value i % 4.
struct ParameterEnvelopeGraphBaseDefines {
    static constexpr int32_t kPoints = 5;
    static constexpr int32_t kValuesPerPoint = 4;
    static constexpr int32_t kCount = kPoints * kValuesPerPoint;
    enum Value : int32_t { ValueX = 0, ValueY = 1, ValueCurvature = 2, ValueSmoothness = 3 };
};

// Over an envelope; its editor is the envelope's graph, which hears of every change.
template <typename B>
class ParameterEnvelopeBase_EnvelopeT : public B {
public:
    ZuEnvelope* GetEnvelope() const noexcept { return this->object; }
    void ConnectEditor() override;
    // A repaint of the graph's editor, from any thread.
    void UpdateEditor() override;

    ZuGraphEditorLink** graphEditorSlot = nullptr; // the variable holding the graph's editor, or null

protected:
    void AfterPointsChanged(bool quiet);
};

// Over an envelope graph, whose second change event hears of every change.
template <typename B>
class ParameterEnvelopeBase_GraphT : public B {
public:
    ZuEnvelope* GetEnvelope() const noexcept;
    void ConnectEditor() override;
    void UpdateEditor() override;

protected:
    void AfterPointsChanged(bool quiet);
};

template <typename B>
class ParameterEnvelopeT : public B, public ParameterEnvelopeGraphBaseDefines {
public:
    ParameterEnvelopeT();

    void SetParameter(int32_t index, double value, bool quiet) override;
    double GetParameter(int32_t index) override;
    void GetParameters(int32_t first, int32_t count, double* values) override;
    // The envelope's publish: every value is read from the copy it published.
    uint64_t GetChangeStamp() override;
    // The envelope keeps that publish aside.
    bool KeepParameters(uint64_t stamp) override;
    bool GetKeptParameters(uint64_t stamp, int32_t first, int32_t count, double* values) override;
    // "Point 3 Y"; the object's name stands in the section.
    ZuString GetParameterName(int32_t index) override;
    ZuString GetParameterSection(int32_t index) override;
    ZuString GetParameterValueName(int32_t index) override;
    ZuString GetParameterValueNameFrom01(int32_t index, double value) override;
    double ParseParameterValueName(int32_t index, const ZuString& text) override;
    bool IsParameterSmoothed(int32_t) override { return true; }
    void Randomize(double) override {}

private:
    // GetParameters's last run while the envelope's copy stays the same publish (the smoothing
    // asks for every value on every block; the processing thread alone calls it).
    uint64_t runGeneration_ = 0;
    int32_t runFirst_ = -1;
    int32_t runCount_ = 0;
    double runValues_[kCount] = {};
};

using ParameterSignalGenerator = ParameterSignalGeneratorT<ParameterSpecialBase<ZuSignalGenerator, ZuSignalGeneratorEditor>>;
using ParameterADSR = ParameterADSRT<ParameterSpecialBase<ZuADSR, ZuADSREditor>>;
using ParameterEnvelope =
    ParameterEnvelopeT<ParameterEnvelopeBase_EnvelopeT<ParameterSpecialBase<ZuEnvelope, ZuEnvelopeGraph>>>;
using ParameterEnvelopeGraph =
    ParameterEnvelopeT<ParameterEnvelopeBase_GraphT<ParameterSpecialBase<ZuEnvelopeGraph, ZuGraphEditorLink>>>;

} // namespace ZuParameterAdapters

// The adapter a special object makes by its type (its own adapter for type 4), with the
// effect, object, slots, name, section and tag set; null for types that make none.
ZuAudioPlugin::AutomationAdapter* ZuCreateSpecialParameterAdapter(ZuAudioPlugin& plugin, ZuPlugin& effect,
                                                                  ZuPluginSpecialObject& special);
