#pragma once

#include "core/ZuEventParams.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"

#include <atomic>
#include <cmath>
#include <cstdint>

class ZuAudioPlugin;
class ZuPluginParameter;

// The parameter operations shared by the plug-in object (host indices) and every automation
// adapter (local indices 0 .. count - 1), declared once after those of T. Values cross it
// normalised to 0..1. quiet stores a value without telling the effect or the editor.
template <typename T>
class ZuAudioPluginAutomation : public T {
public:
    using T::T;

    virtual int32_t GetParameterCount() { return 0; }
    virtual void UpdateAllParameters() {}
    virtual void SetParameter(int32_t, double, bool) {}
    // Skips values that differ from the current one by less than 1e-50.
    virtual void SetParameterIfChanged(int32_t index, double value, bool quiet) {
        if (std::fabs(value - GetParameter(index)) < 1e-50) return;
        SetParameter(index, value, quiet);
    }
    virtual double GetParameter(int32_t) { return 0; }
    virtual ZuString GetParameterName(int32_t) { return ZuString(); }
    virtual ZuString GetParameterNameWithoutSection(int32_t index) { return GetParameterName(index); }
    virtual ZuString GetParameterSection(int32_t) { return ZuString(); }
    // section + " " + name; just the name without a section.
    virtual ZuString GetParameterID(int32_t index) {
        ZuString section = GetParameterSection(index);
        ZuString name = GetParameterName(index);
        if (section.IsEmpty()) return name;
        section += " ";
        section += name;
        return section;
    }
    virtual ZuString GetParameterValueName(int32_t) { return ZuString(); }
    virtual ZuString GetParameterValueNameFrom01(int32_t, double) { return ZuString(); }
    // The leading decimal number of the text (0 when there is none).
    virtual double ParseParameterValueName(int32_t, const ZuString& text) { return text.ToDouble(); }
    virtual ZuString GetParameterUnitsName(int32_t) { return ZuString(); }
    virtual bool IsParameterSmoothed(int32_t) { return false; }
    // The float record whose value, range and scale alone give GetParameter, so that the
    // smoothing can tell an unchanged value from its fields; null where other state counts.
    virtual const ZuPluginParameter* GetFloatValueRecord(int32_t) { return nullptr; }
    virtual void SetParameterAlternate(int32_t, bool) {}
    // The record types: 1 float, 2 integer, 3 enumeration, 4 bool.
    virtual int32_t GetParameterType(int32_t) { return 1; }
    virtual double GetParameterDefaultValue(int32_t) { return 0.5; }
};

// The base of every automation adapter: a run of host parameters over local indices.
// ZuAudioPlugin names it AutomationAdapter. An event target, so that editors' change events
// can reach it and its destruction disconnects it from them.
class ZuAudioPluginAutomationAdapter : public ZuAudioPluginAutomation<ZuEventTarget> {
public:
    ZuAudioPluginAutomationAdapter() = default;
    ~ZuAudioPluginAutomationAdapter() override;

    ZuString GetParameterSection(int32_t) override { return section; }

    // GetParameter of count consecutive indices from first, in one call (the smoothing reads
    // adapters without a float record so on every block); the same values, bit for bit.
    virtual void GetParameters(int32_t first, int32_t count, double* values) {
        for (int32_t k = 0; k < count; ++k) values[k] = GetParameter(first + k);
    }
    // A number that moves whenever a value GetParameters gives may have changed, read before
    // those values: the smoothing asks again only after it moved. 0: none, asked every block.
    virtual uint64_t GetChangeStamp() { return 0; }
    // Keeps the values GetParameters gives while stamp stands (the current stamp) past later
    // changes, for GetKeptParameters; false when the adapter cannot (the caller reads them now).
    virtual bool KeepParameters(uint64_t) { return false; }
    // The values of the kept stamp, bit for bit as GetParameters gave them then; false once
    // they are no longer kept.
    virtual bool GetKeptParameters(uint64_t, int32_t, int32_t, double*) { return false; }
    // Once the effect adapter's editor exists.
    virtual void ConnectEditor();
    // On the GUI thread, for adapters that asked for an editor update.
    virtual void UpdateEditor();
    virtual bool IsRandomizable();
    // Below 1 every value moves by up to amount, from 1 on every value is drawn anew; each
    // stored quietly (the caller updates everything afterwards).
    virtual void Randomize(double amount);

    // Sends every parameter's current value to the host as automation; stops at the first
    // failure. Nothing without a plug-in.
    void SendAllAutomation();
    // The handler adapters connect to their editor's change event.
    void OnEditorChanged(ZuOnNotifyParams*) { SendAllAutomation(); }

    int32_t parameterCount = 1;
    int32_t firstHostIndex = 0;
    bool owned = true;  // the plug-in deletes it with its adapter list
    bool hidden = false; // takes host indices, left out of the count the host sees
    ZuAudioPlugin* plugin = nullptr;
    ZuString prefix;
    ZuString section;
    int32_t tag = 0; // the sort key of the plug-in's adapter list
    // Raised (any thread, the audio thread too) when the editor should show a change; the GUI
    // thread lowers it as it updates the adapter.
    std::atomic<bool> editorUpdatePending{false};
};
