#pragma once
// Doubles for the plug-in object's tests: a recording host adapter, an automation adapter of
// plain values (relaxed atomics, as host threads write them during blocks), and a plug-in
// whose effect is a gain on its effect channels that records what it was given.

#include "plugin/host/ZuAudioPlugin.h"
#include "ZuStringTestSupport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZuTest {

class RecordingHostAdapter : public ZuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { automation.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override {
        midi.push_back({offset, message[0], message[1], message[2]});
    }
    void PrepareProcessing() override { ++prepares; }
    bool ResizeEditor(int32_t, int32_t) override { return acceptResize; }

    std::vector<std::pair<int32_t, double>> automation;
    std::vector<std::vector<int32_t>> midi;
    int32_t prepares = 0;
    bool acceptResize = true;
};

// count parameters; SetParameter writes the alternate value while its flag is on.
class ValueAdapter : public ZuAudioPluginAutomationAdapter {
public:
    explicit ValueAdapter(int32_t count, std::string name = "P") : values(size_t(count)), alternates(size_t(count)),
        alternateOn(size_t(count)), smoothedFlags(size_t(count)), name_(std::move(name)) {
        parameterCount = count;
        for (auto& v : values) v.store(0.5, std::memory_order_relaxed);
    }

    double GetParameter(int32_t i) override { return values[size_t(i)].load(std::memory_order_relaxed); }
    void SetParameter(int32_t i, double v, bool quiet) override {
        sets.fetch_add(1, std::memory_order_relaxed);
        if (alternateOn[size_t(i)].load(std::memory_order_relaxed)) alternates[size_t(i)].store(v, std::memory_order_relaxed);
        else values[size_t(i)].store(v, std::memory_order_relaxed);
        if (!quiet && plugin) plugin->NeedUpdateEditor(this);
    }
    void SetParameterAlternate(int32_t i, bool on) override {
        if (on) alternates[size_t(i)].store(values[size_t(i)].load(std::memory_order_relaxed), std::memory_order_relaxed);
        alternateOn[size_t(i)].store(on, std::memory_order_relaxed);
    }
    bool IsParameterSmoothed(int32_t i) override { return smoothedFlags[size_t(i)]; }
    ZuString GetParameterName(int32_t i) override {
        if (size_t(i) < ids.size()) return ZuString(ids[size_t(i)].c_str());
        return ZuString((name_ + std::to_string(i)).c_str());
    }
    void UpdateEditor() override { ++editorUpdates; }
    int32_t GetParameterType(int32_t) override { return 2; }
    double GetParameterDefaultValue(int32_t) override { return 0.25; }

    // What the effect uses: the alternate value while smoothing, else the value.
    double Effective(int32_t i) const {
        return alternateOn[size_t(i)].load(std::memory_order_relaxed) ? alternates[size_t(i)].load(std::memory_order_relaxed)
                                                                     : values[size_t(i)].load(std::memory_order_relaxed);
    }

    std::vector<std::atomic<double>> values;
    std::vector<std::atomic<double>> alternates;
    std::vector<std::atomic<bool>> alternateOn;
    std::vector<bool> smoothedFlags;
    std::vector<std::string> ids; // names (and so IDs) of the first parameters
    std::atomic<int32_t> sets{0};
    std::atomic<int32_t> editorUpdates{0};

private:
    std::string name_;
};

// A stereo plug-in (two input and two output channel names unless told otherwise) whose
// effect multiplies its effect channels by gain, or by the effective value of a parameter.
class FramePlugin : public ZuAudioPlugin {
public:
    explicit FramePlugin(int32_t inputs = 2, int32_t outputs = 2) {
        for (int32_t i = 0; i < inputs; ++i) inputNames_.Append(ZuString("In"));
        for (int32_t i = 0; i < outputs; ++i) outputNames_.Append(ZuString("Out"));
    }

    int32_t GetLatency() override { return latency; }
    double GetOutputLimit() override { return limit; }

    void Process(float** inputs, float** outputs, int32_t count) override {
        lengths.push_back(count);
        positions.push_back(position);
        rates.push_back(sampleRate);
        float g = gain;
        if (gainSource) {
            g = float(gainSource->Effective(0));
            seen.push_back(gainSource->Effective(0));
        }
        const int32_t per = GetEffectOutputChannels();
        const int32_t groups = GetOutputGroupCount();
        for (int32_t grp = 0; grp < groups; ++grp)
            for (int32_t c = 0; c < per; ++c) {
                const int32_t s = grp * 8 + c;
                const float* in = inputs ? inputs[s] : nullptr;
                for (int32_t k = 0; k < count; ++k) outputs[s][k] = in ? in[k] * g : 0.0f;
            }
        if (hook) hook();
    }
    void ProcessPassThroughChannel(float*, int32_t count, int32_t flag) override {
        passThroughCalls.push_back({count, flag});
    }
    void UpdateAllParameters() override { ++updates; }
    void Store(const ZuStoreContext& context) override {
        storeCalls.push_back(context.storing);
        if (context.item) {
            storedName = Utf8(context.item->Name());
            storedValue = Utf8(context.item->GetAttributeOrEmpty("value"));
        }
        ZuAudioPlugin::Store(context);
    }
    void BeforeProcessing(float**, float**, int32_t, bool) override { ++before; }
    void AfterProcessing(float**, float**, int32_t, bool) override { ++after; }

    using ZuAudioPlugin::Grow;

    int32_t latency = 0;
    double limit = -1.0;
    float gain = 1.0f;
    ValueAdapter* gainSource = nullptr;
    std::function<void()> hook;
    std::vector<int32_t> lengths;
    std::vector<double> positions;
    std::vector<int32_t> rates;
    std::vector<double> seen;
    std::vector<std::pair<int32_t, int32_t>> passThroughCalls;
    std::vector<bool> storeCalls;
    std::string storedName, storedValue;
    int32_t updates = 0;
    int32_t before = 0;
    int32_t after = 0;
};

// Host channel arrays of 128 slots over owned sample buffers.
struct Channels {
    std::vector<std::vector<float>> data;
    float* p[ZuAudioPlugin::kSlots] = {};

    // channels buffers of n samples placed in slots g * 8 + c for channels per group.
    Channels(int32_t groups, int32_t perGroup, int32_t n, float fill = 0.0f) {
        data.assign(size_t(groups * perGroup), std::vector<float>(size_t(n), fill));
        for (int32_t g = 0; g < groups; ++g)
            for (int32_t c = 0; c < perGroup; ++c) p[g * 8 + c] = data[size_t(g * perGroup + c)].data();
    }
    std::vector<float>& operator[](size_t i) { return data[i]; }
};

} // namespace ZuTest
