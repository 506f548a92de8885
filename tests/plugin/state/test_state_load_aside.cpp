// A state load built aside: the effect builds the loaded state on the loading thread and the
// audio thread takes it by one exchange between two blocks, so loads in a loop silence no block,
// no block sees half a state, the audio thread makes no heap call, and the replaced state is
// freed on the loading thread. Loads the frame cannot take that way go the suspended road.

#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include "io/xml/ZuXMLItem.h"
#include "tests/dsp/AllocationCounter.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Adapter = ZuAudioEffectPluginStateAdapter;

std::atomic<std::thread::id> audioThread{};

// The test effect with the load built aside: its records and its custom text.
class AsideEffect : public ZuTestEffect {
public:
    struct State : ZuPluginLoadedState {
        ~State() override {
            if (std::this_thread::get_id() == audioThread.load()) ++freedOnAudio;
        }
        ZuPluginLoadedParameters parameters;
        ZuString custom;
    };

    ZuPluginLoadedState* LoadAside(ZuXMLItem* item) override {
        ++asideLoads;
        if (!item) return nullptr;
        State* s = new State();
        s->parameters.Read(description_, *item);
        s->custom = item->GetAttribute("customtext", ZuString());
        return s;
    }
    void SwapLoaded(ZuPluginLoadedState& state) override {
        State& s = static_cast<State&>(state);
        s.parameters.Swap(description_);
        std::swap(custom, s.custom);
        if (std::this_thread::get_id() == audioThread.load()) ++swapsOnAudio;
        ++swaps;
    }

    static inline std::atomic<int32_t> asideLoads{0};
    static inline std::atomic<int32_t> swaps{0};
    static inline std::atomic<int32_t> swapsOnAudio{0};
    static inline std::atomic<int32_t> freedOnAudio{0};
};

intptr_t AsideEntry(void* effect, int32_t code, ZuVariant* arguments) {
    return ZuAudioEffectPluginEntry<AsideEffect>(effect, code, arguments);
}

class StateLoadAside : public ZuModuleTest {
protected:
    void SetUp() override {
        AsideEffect::asideLoads = 0;
        AsideEffect::swaps = 0;
        AsideEffect::swapsOnAudio = 0;
        AsideEffect::freedOnAudio = 0;
        a.Initialize("Product", "Maker", &AsideEntry, 640, 480);
        ASSERT_TRUE(a.IsCreated());
        a.SetSampleRate(48000);
        a.SetChannelCounts(2, 2);
        a.SetMaximumBlockLength(64);
        a.InitProcessing();
    }
    AsideEffect& Effect() { return *static_cast<AsideEffect*>(a.GetEffect()); }
    void Load(ZuXMLItem& item) {
        ZuStoreContext context;
        context.storing = false;
        context.item = &item;
        a.Store(context);
    }
    // A saved document with the gain and custom text given.
    void Document(ZuXMLItem& doc, double gain, const char* custom) {
        ZuStoreContext context;
        context.storing = true;
        context.item = &doc;
        a.Store(context);
        doc.SetAttributeDouble(ZuPlugin::AttributeName(Effect().Record(ZuTestEffect::Gain)), gain);
        doc.SetAttribute("customtext", ZuString(custom));
    }

    Adapter a;
};

// Two states loaded in turn while blocks of a constant input run: every block comes out whole
// at one of the two gains (or the first one's before the first load), none silent, and the
// audio thread makes no heap call once warm.
TEST_F(StateLoadAside, LoadsInALoopSilenceNoBlockAndSplitNone) {
    ZuXMLItem docs[2] = {ZuXMLItem("settings"), ZuXMLItem("settings")};
    Document(docs[0], 0.5, "first");
    Document(docs[1], 1.5, "second");
    std::atomic<int64_t> torn{0};
    std::vector<float> in0(64, 0.5f), in1(64, 0.5f), out0(64), out1(64);
    const int32_t loads = 200;
    const ZuTest::BlocksDuringWork seen = ZuTest::RunBlocksDuring(
        [&] {
            if (audioThread != std::this_thread::get_id()) audioThread = std::this_thread::get_id();
            float* in[ZuAudioPlugin::kSlots] = {in0.data(), in1.data()};
            float* out[ZuAudioPlugin::kSlots] = {out0.data(), out1.data()};
            a.ProcessAudio(in, out, 64, true);
            bool quiet = true, whole = true;
            const float first = out0[0];
            for (int k = 0; k < 64; ++k) {
                quiet = quiet && out0[k] == 0.0f && out1[k] == 0.0f;
                whole = whole && out0[k] == first && out1[k] == first;
            }
            const bool known = first == 0.25f || first == 0.75f || first == 0.5f;
            if (!quiet && (!whole || !known)) ++torn;
            return quiet;
        },
        [&] {
            for (int32_t i = 0; i < loads; ++i) Load(docs[i % 2]);
        },
        50);

    EXPECT_GT(seen.blocks, loads);
    EXPECT_EQ(seen.silent, 0);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(seen.heap, 0);
    EXPECT_EQ(AsideEffect::asideLoads.load(), loads);
    EXPECT_EQ(AsideEffect::swapsOnAudio.load(), loads);
    EXPECT_EQ(AsideEffect::freedOnAudio.load(), 0);
    EXPECT_EQ(a.GetSuspendCount(), 0);
    // The last load is the live state.
    EXPECT_DOUBLE_EQ(Effect().Record(ZuTestEffect::Gain).f.current, 1.5);
    EXPECT_EQ(Effect().custom, ZuString("second"));
}

// Without blocks (a host that stopped processing) the load applies on the loading thread; the
// adapter's keys come with it. A load that changes the channel mode re-initialises the frame on
// the suspended road and never asks the effect to build aside.
TEST_F(StateLoadAside, WithoutBlocksOrWithAnotherChannelModeTheLoadStillLands) {
    audioThread = std::thread::id();
    ZuXMLItem doc("settings");
    Document(doc, 0.25, "idle");
    doc.SetAttributeInt("MaxLFOBlockSize", 77);
    doc.SetAttributeInt("Bypass", 1);
    Load(doc);
    EXPECT_EQ(AsideEffect::asideLoads.load(), 1);
    EXPECT_EQ(AsideEffect::swaps.load(), 1);
    EXPECT_DOUBLE_EQ(Effect().Record(ZuTestEffect::Gain).f.current, 0.25);
    EXPECT_EQ(Effect().custom, ZuString("idle"));
    EXPECT_EQ(a.GetMaxLFOBlockSize(), 77);
    EXPECT_TRUE(a.IsBypassed());

    ZuXMLItem other("settings");
    Document(other, 0.75, "mode");
    other.SetAttribute("ChannelMode", ZuAudioPlugin::GetChannelModeText(3));
    Load(other);
    EXPECT_EQ(AsideEffect::asideLoads.load(), 1);
    EXPECT_EQ(a.GetChannelMode(), 3);
    EXPECT_DOUBLE_EQ(Effect().Record(ZuTestEffect::Gain).f.current, 0.75);
    EXPECT_EQ(Effect().custom, ZuString("mode"));
    EXPECT_EQ(a.GetSuspendCount(), 0);
}

} // namespace
