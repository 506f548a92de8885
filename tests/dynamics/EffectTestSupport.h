#pragma once
// The product's plug-in as the formats create it, driven through the host-facing object:
// host parameters by record, blocks through ProcessAudio, state documents through Store.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "io/ZuMemoryStream.h"
#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace DynTest {

using Effect = BriscaAudioEffectPlugin;
using Plugin = ZuQuillstoneAudioEffectPlugin;

// Every test of the suite runs with its configuration in a temporary folder.
class PluginTest : public ZuModuleTest {
protected:
    // A plug-in at the rate with stereo main and side-chain inputs, ready for blocks.
    static std::unique_ptr<Plugin> Make(int32_t rate = 48000) {
        std::unique_ptr<Plugin> p(static_cast<Plugin*>(CreatePluginInstance()));
        EXPECT_TRUE(p && p->IsCreated());
        p->SetSampleRate(rate);
        p->SetChannelCounts(2, 2);
        p->InitProcessing();
        return p;
    }
    static Effect& Fx(Plugin& p) { return *dynamic_cast<Effect*>(p.GetEffect()); }

    // The host index of an effect record; -1 when no host parameter stands for it.
    static int32_t HostIndex(Plugin& p, int32_t record) {
        for (int32_t i = 0; i < p.GetParameterCount(); ++i) {
            int32_t local = 0;
            auto* a = dynamic_cast<ZuParameterAdapters::ParameterBase*>(p.FindAutomationAdapter(i, &local));
            if (a && a->record == &Fx(p).Record(record)) return i;
        }
        return -1;
    }
    // Sets a record through the host road by its value (inverting the record's scale).
    static void SetValue(Plugin& p, int32_t record, double v) {
        const ZuPluginParameter& r = Fx(p).Record(record);
        double x = (v - r.f.minimum) / (r.f.maximum - r.f.minimum);
        if (r.scale == ZuPluginParameter::ScaleSquare) x = std::sqrt(x);
        if (r.scale == ZuPluginParameter::ScaleFourth) x = std::sqrt(std::sqrt(x));
        SetHost(p, record, x);
    }
    static void SetHost(Plugin& p, int32_t record, double x) {
        const int32_t i = HostIndex(p, record);
        ASSERT_GE(i, 0) << record;
        p.SetParameter(i, x, false);
    }
    // Enumerations and switches by index (0 / 1 for switches).
    static void SetChoice(Plugin& p, int32_t record, int32_t index, int32_t count) {
        SetHost(p, record, count < 2 ? index : static_cast<double>(index) / (count - 1));
    }

    // frames of stereo blocks through ProcessAudio; side (when given) feeds slots 8 and 9.
    static std::vector<float> Run(Plugin& p, const std::vector<float>& in, const std::vector<float>* side = nullptr,
                                  int32_t block = 512) {
        std::vector<float> out(in.size()), outR(in.size()), inR(in), sideR;
        if (side) sideR = *side;
        for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block)) {
            const int32_t n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - at));
            float* ins[ZuAudioPlugin::kSlots] = {};
            float* outs[ZuAudioPlugin::kSlots] = {};
            std::vector<float> a(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at) + n);
            std::vector<float> b(inR.begin() + static_cast<long>(at), inR.begin() + static_cast<long>(at) + n);
            std::vector<float> s1, s2;
            ins[0] = a.data();
            ins[1] = b.data();
            if (side) {
                s1.assign(side->begin() + static_cast<long>(at), side->begin() + static_cast<long>(at) + n);
                s2 = s1;
                ins[8] = s1.data();
                ins[9] = s2.data();
            }
            outs[0] = out.data() + at;
            outs[1] = outR.data() + at;
            p.ProcessAudio(ins, outs, n, true);
        }
        return out;
    }

    static std::string Saved(const ZuXMLItem& item) {
        ZuMemoryStream stream;
        item.SaveToStream(stream, false, "utf-8");
        stream.Seek(0, ZuStream::FromStart);
        std::string b(static_cast<size_t>(stream.GetSize()), '\0');
        if (!b.empty()) stream.Read(b.data(), static_cast<int32_t>(b.size()));
        return b;
    }
    static void StoreInto(Plugin& p, ZuXMLItem& item, bool storing) {
        ZuStoreContext context;
        context.storing = storing;
        context.item = &item;
        p.Store(context);
    }
};

inline std::vector<float> Sine(int32_t n, double rate, double hz, double amplitude) {
    std::vector<float> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return v;
}

inline double RmsDb(const std::vector<float>& v, size_t from) {
    double s = 0;
    for (size_t i = from; i < v.size(); ++i) s += static_cast<double>(v[i]) * v[i];
    return 10 * std::log10(s / static_cast<double>(v.size() - from));
}

} // namespace DynTest
