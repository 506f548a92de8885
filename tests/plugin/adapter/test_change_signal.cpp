// The effect adapter passes over its settled parameter records while no record field changed
// through the relaxed accessors. Every road that writes a smoothed record must therefore move
// the change count: each road below runs on an adapter with the change signal and on one that
// looks at every record every block, and the next blocks must ramp alike.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginRandom.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace ZuTest;

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kLimit = 32; // a ramping block runs in 8 sub-blocks

// One adapter over the test effect; the hook notes the watched record's value in every sub-block.
struct Rig {
    ZuAudioEffectPluginToAudioPluginAdapter a;
    ZuTestEffect* fx = nullptr;
    const ZuPluginParameter* watched = nullptr;
    std::vector<double> seen;
    std::vector<float> l = std::vector<float>(kBlock, 0.25f), r = std::vector<float>(kBlock, -0.5f);
    std::vector<float> ol = std::vector<float>(kBlock), orr = std::vector<float>(kBlock);

    explicit Rig(bool signal) {
        a.Initialize("Product", "Maker", &ZuTestEffectEntry, 0, 0);
        fx = dynamic_cast<ZuTestEffect*>(a.GetEffect());
        a.UseChangeSignal(signal);
        a.SetSampleRate(48000);
        a.SetChannelCounts(2, 2);
        a.InitProcessing();
        a.SetInterpolationBlockLimit(kLimit);
        fx->processHook = [this] {
            if (!watched) return;
            seen.push_back(watched->HasFlag(ZuPluginParameter::FlagAlternate) ? ZuRelaxedLoad(watched->f.alternate)
                                                                            : ZuRelaxedLoad(watched->f.current));
        };
        // Multi-parameter 1 moves the gain; the switch of multi-parameter 2 toggles.
        ZuMultiParameter& m = a.GetMultiParameter(0);
        ZuParameterToEdit& t = *m.targets[0];
        t.index = a.FindParameterByID("Input gain");
        t.parameterEnabled = true;
        t.rangeMode = ZuRangeInterval;
        a.GetMultiParameter(1).mode = ZuMultiSwitch;
        for (int32_t k = 0; k < 4; ++k) Block();
    }
    void Block() {
        float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        a.ProcessAudio(in, out, kBlock, true);
    }
    int32_t IndexOf(const ZuPluginParameter& record) {
        for (int32_t i = 0; i < a.GetAllParameterCount(); ++i) {
            int32_t local = 0;
            ZuAudioPlugin::AutomationAdapter* ad = a.FindAutomationAdapter(i, &local);
            if (ad && ad->GetFloatValueRecord(local) == &record) return i;
        }
        return -1;
    }
    // The watched record's values over three blocks after the road, then one quiet block, so
    // the next road starts from settled records.
    std::vector<double> Run(const std::function<const ZuPluginParameter&(Rig&)>& road) {
        seen.clear();
        watched = &road(*this);
        for (int32_t k = 0; k < 3; ++k) Block();
        std::vector<double> out = seen;
        watched = nullptr;
        Block();
        return out;
    }
};

struct Road {
    const char* name;
    std::function<const ZuPluginParameter&(Rig&)> write;
};

// The smoothed records are the adapter's own: the MIDI controllers' and the preset triggers'.
std::vector<Road> Roads() {
    return {
        {"host automation",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(0).value;
             g.a.SetParameter(g.IndexOf(v), 0.9, false);
             return v;
         }},
        {"text through the record's converter",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(0).value;
             ZuString result;
             v.converter(result, v, ZuString("20"));
             return v;
         }},
        {"MIDI controller onto a smoothed record",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(1).value;
             ZuController& c = g.a.GetController(7);
             g.a.SetControllersEnabled(true);
             ZuRelaxedStore(c.enabled.b.current, uint8_t{1});
             c.channel = 0;
             c.controller = 20;
             c.index = g.IndexOf(v);
             c.rangeMode = ZuRangeInterval;
             ZuRelaxedStore(c.maxValue.f.current, 1.0);
             for (int32_t k = 0; k < 2; ++k) g.Block(); // the mapping's own records settle first
             const uint8_t bytes[3] = {0xB0, 20, 100};
             g.a.ProcessMIDIEvent(0, bytes);
             return v;
         }},
        {"note controller through the host",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetNoteController(2).maxValue;
             g.a.SetParameter(g.IndexOf(v), 0.75, false);
             return v;
         }},
        {"state load",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuController& c = g.a.GetController(6);
             ZuRelaxedStore(c.enabled.b.current, uint8_t{1});
             for (int32_t k = 0; k < 2; ++k) g.Block();
             ZuXMLItem settings;
             settings.SetName("Settings");
             g.a.StoreControllers(ZuStoreContext{true, &settings});
             settings.FindSubItem("Controllers")->FindSubItem("Controller6")->SetAttributeDouble("Value", 0.35);
             g.a.StoreControllers(ZuStoreContext{false, &settings});
             return c.value;
         }},
        {"randomisation",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(3).value;
             ZuPluginRandom::SetSeed(4711);
             v.Randomize(true, 1.0);
             return v;
         }},
        {"record copy",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(4).maxValue;
             ZuPluginParameter other;
             other.InitFloat("x", "x", ZuString(), 0, 1, 0.05, ZuString(), nullptr);
             v.CopyValue(other);
             return v;
         }},
        {"value clamped into range",
         [](Rig& g) -> const ZuPluginParameter& {
             ZuPluginParameter& v = g.a.GetController(5).value;
             v.f.current = 7; // as a field filled before its check; the clamp is what tells
             v.Clamp();
             return v;
         }},
    };
}

class ChangeSignal : public ZuModuleTest {
protected:
};

TEST_F(ChangeSignal, EveryWritingRoadRampsTheNextBlockAsAFullLookDoes) {
    const std::vector<Road> roads = Roads();
    // One adapter at a time: another's stores would move the count and hide a road that does not.
    std::vector<std::vector<double>> full, signalled;
    {
        Rig g(false);
        for (const Road& road : roads) full.push_back(g.Run(road.write));
    }
    {
        Rig g(true);
        for (const Road& road : roads) signalled.push_back(g.Run(road.write));
    }
    for (size_t k = 0; k < roads.size(); ++k) {
        SCOPED_TRACE(roads[k].name);
        // The road changed a smoothed record: its next block ramps in sub-blocks.
        ASSERT_GT(full[k].size(), 3u);
        EXPECT_NE(full[k].front(), full[k][full[k].size() / 2]);
        EXPECT_EQ(signalled[k], full[k]);
    }
}

TEST_F(ChangeSignal, SettledBlocksPassOverAFieldWrittenPastTheAccessors) {
    // The contract the roads above keep: a plain store that bypasses the accessors stays unseen
    // while the count stands, and is taken up by the next look that the count starts.
    for (bool signal : {false, true}) {
        SCOPED_TRACE(signal);
        Rig g(signal);
        ZuPluginParameter& v = g.a.GetController(0).value;
        const std::vector<double> plain = g.Run([&](Rig&) -> const ZuPluginParameter& {
            v.f.current = 0.1;
            return v;
        });
        ASSERT_EQ(plain.size(), 24u);
        const bool ramped = plain.front() != plain.back();
        if (signal) {
            EXPECT_FALSE(ramped);
            const std::vector<double> noted = g.Run([&](Rig&) -> const ZuPluginParameter& {
                ZuRelaxedNoteChange();
                return v;
            });
            ASSERT_EQ(noted.size(), 24u);
            EXPECT_NE(noted.front(), noted.back());
            EXPECT_EQ(noted.back(), 0.1);
        } else {
            EXPECT_TRUE(ramped);
        }
    }
}

TEST_F(ChangeSignal, RandomChangesGiveTheRampsAndOutputBitsOfAFullLookEveryBlock) {
    // The effect's gain and drive smoothed: the gain it sees in every sub-block and the output, with
    // changes by every road in a fixed random order between blocks of random lengths.
    auto run = [](bool signal) {
        Rig g(signal);
        ZuPluginParameter& gain = g.fx->Record(ZuTestEffect::Gain);
        // Drive's fourth-power scale does not take a ramp's end back to the same bits: after its
        // ramps the record rests with its last value a rounding step off its target.
        ZuPluginParameter& drive = g.fx->Record(ZuTestEffect::Drive);
        gain.SetFlag(ZuPluginParameter::FlagSmoothed, true);
        drive.SetFlag(ZuPluginParameter::FlagSmoothed, true);
        g.a.BuildInterpolationTable();
        const int32_t driveIndex = g.IndexOf(drive);
        auto valueOf = [](const ZuPluginParameter& r) {
            return r.HasFlag(ZuPluginParameter::FlagAlternate) ? ZuRelaxedLoad(r.f.alternate) : ZuRelaxedLoad(r.f.current);
        };
        std::vector<double> seen;
        g.fx->processHook = [&] {
            seen.push_back(valueOf(gain));
            seen.push_back(valueOf(drive));
        };
        const int32_t gainIndex = g.IndexOf(gain);
        const int32_t multiIndex = g.IndexOf(g.a.GetMultiParameter(0).value);
        ZuController& c = g.a.GetController(0);
        g.a.SetControllersEnabled(true);
        ZuRelaxedStore(c.enabled.b.current, uint8_t{1});
        c.channel = 0;
        c.controller = 20;
        c.index = gainIndex;
        c.rangeMode = ZuRangeInterval;
        ZuRelaxedStore(c.maxValue.f.current, 1.0);
        const int32_t maxIndex = g.IndexOf(c.maxValue);
        std::vector<float> in(1024), out(1024);
        for (size_t k = 0; k < in.size(); ++k) in[k] = static_cast<float>(std::sin(0.05 * static_cast<double>(k)));
        uint32_t seed = 2024;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        auto unit = [&] { return static_cast<double>(next() % 1001) / 1000.0; };
        std::vector<float> all;
        const int32_t lengths[] = {17, 64, 100, 256, 700, 1024};
        for (int32_t b = 0; b < 400; ++b) {
            switch (next() % 14) {
            case 0: g.a.SetParameter(gainIndex, unit(), false); break;
            case 1: {
                ZuPluginRandom::SetSeed(next());
                gain.Randomize(true, 0.3);
                break;
            }
            case 2: {
                const uint8_t bytes[3] = {0xB0, 20, static_cast<uint8_t>(next() % 128)};
                g.a.ProcessMIDIEvent(0, bytes);
                break;
            }
            case 3: g.a.SetParameter(multiIndex, unit(), false); break;
            case 4: {
                ZuXMLItem item;
                item.SetName("Effect");
                g.fx->Store(&item);
                item.SetAttributeDouble("parametergain", 2 * unit());
                g.fx->Load(&item);
                break;
            }
            case 5: g.a.SetParameter(maxIndex, unit(), false); break;
            case 6: g.a.SetParameter(driveIndex, unit(), false); break;
            default: break; // most blocks change nothing
            }
            const int32_t n = lengths[next() % 6];
            float* ins[ZuAudioPlugin::kSlots] = {in.data(), in.data()};
            float* outs[ZuAudioPlugin::kSlots] = {out.data(), out.data() + 0};
            std::vector<float> right(static_cast<size_t>(n));
            outs[1] = right.data();
            g.a.ProcessAudio(ins, outs, n, true);
            all.insert(all.end(), out.begin(), out.begin() + n);
        }
        return std::make_pair(seen, all);
    };
    const auto signalled = run(true), full = run(false);
    EXPECT_EQ(signalled.first, full.first);
    ASSERT_EQ(signalled.second.size(), full.second.size());
    size_t differing = 0;
    for (size_t k = 0; k < full.second.size(); ++k)
        if (std::memcmp(&signalled.second[k], &full.second[k], sizeof(float)) != 0) ++differing;
    EXPECT_EQ(differing, 0u);
}

} // namespace
