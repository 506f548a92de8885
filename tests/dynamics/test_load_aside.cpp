// The effect's state load built aside: the same states loaded aside and in place leave the same
// output bit for bit, keys a state lacks keep their values, and loads in a loop while blocks run
// silence no block, split none and make no heap call on the audio thread.

#include "EffectTestSupport.h"
#include "core/ZuScopedLock.h"
#include "tests/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using DynTest::Effect;
using DynTest::Plugin;

class LoadAside : public DynTest::PluginTest {
public:
    struct Variant {
        const char* name;
        double lookAhead; // s
        bool customShape;
        bool sideChainStages;
        double ratio = 4.0;
    };

protected:

    // A document saved from a plug-in set to the variant.
    static void Document(const Variant& v, ZuXMLItem& doc) {
        auto c = Make(48000);
        SetValue(*c, Effect::Threshold1, 0.3);
        SetValue(*c, Effect::Ratio1, v.ratio);
        SetValue(*c, Effect::Attack, 0.002);
        SetValue(*c, Effect::Release, 0.05);
        SetValue(*c, Effect::LookAhead, v.lookAhead);
        StoreInto(*c, doc, true);
        if (v.customShape) {
            doc.SetAttributeInt("EnabledCustomShape", 1);
            doc.SetAttribute("AttackMode", "Slowest");
            doc.SetAttribute("ReleaseMode", "Extreme");
        }
        if (v.sideChainStages) {
            doc.SetAttributeInt("DynamicsPsychoAcousticPrefiltering", 1);
            doc.SetAttributeInt("ThreePhaseFiltering", 1);
            doc.SetAttributeInt("SideChainEqEnabled", 1);
        }
    }
    static void Load(Plugin& p, ZuXMLItem& doc) { StoreInto(p, doc, false); }
    // The same document on the suspended road: a surround key equal to the mode in use.
    static void LoadInPlace(Plugin& p, ZuXMLItem& doc) {
        doc.SetAttributeInt("EnableSurroundProcessing", 0);
        StoreInto(p, doc, false);
        doc.RemoveAttribute("EnableSurroundProcessing");
    }
};

const LoadAside::Variant kVariants[] = {
    {"no look-ahead", 0.0, false, false},
    {"look-ahead 5 ms", 0.005, false, true},
    {"custom shape, look-ahead 5 ms", 0.005, true, true},
};

// The same state loaded aside and in place from the same start renders the same bit for bit
// after the load, also when it lacks keys (they keep the values loaded before). Before any block
// the suspended road is the reference; after blocks, with the latency kept, the effect's own load
// is (the suspended road also starts the followers again, which a load aside keeps running).
TEST_F(LoadAside, AsideAndInPlaceRenderTheSameAfterTheLoad) {
    ZuXMLItem first("settings");
    Document(kVariants[2], first);
    first.SetAttributeDouble("SideChainMinF", 300.0);
    const std::vector<float> tone = DynTest::Sine(48000, 48000, 220, 0.7);
    for (const Variant& v : kVariants) {
        for (bool lacking : {false, true}) {
            for (bool ran : {false, true}) {
                SCOPED_TRACE(std::string(v.name) + (lacking ? ", lacking keys" : "") + (ran ? ", after blocks" : ""));
                ZuXMLItem doc("settings");
                Document(v, doc);
                if (lacking) {
                    doc.RemoveAttribute("SideChainMinF");
                    doc.RemoveAttribute("TrueRMS");
                    if (ZuXMLItem* shapes = doc.FindSubItem("CustomShapes")) shapes->DeleteChildren();
                }
                auto inPlace = Make(48000), aside = Make(48000);
                for (Plugin* p : {inPlace.get(), aside.get()}) {
                    LoadInPlace(*p, first);
                    if (ran) Run(*p, tone, nullptr, 64);
                }
                // Another latency re-initialises the frame on both roads.
                if (ran && v.lookAhead == kVariants[2].lookAhead) {
                    ZuScopedLock hold(inPlace->GetProcessingLock());
                    Fx(*inPlace).Load(&doc);
                } else {
                    LoadInPlace(*inPlace, doc);
                }
                Load(*aside, doc);
                EXPECT_EQ(inPlace->GetLatency(), aside->GetLatency());
                const std::vector<float> a = Run(*inPlace, tone, nullptr, 64), b = Run(*aside, tone, nullptr, 64);
                ASSERT_EQ(a.size(), b.size());
                size_t differ = 0;
                for (size_t i = 0; i < a.size(); ++i) differ += std::memcmp(&a[i], &b[i], sizeof(float)) != 0;
                EXPECT_EQ(differ, 0u);
                // The render does something: the compressor reduces the tone.
                if (!v.customShape) {
                    EXPECT_LT(DynTest::RmsDb(a, 24000), DynTest::RmsDb(tone, 24000) - 1.0);
                }
                // And the state reads back the same.
                ZuXMLItem savedA("settings"), savedB("settings");
                StoreInto(*inPlace, savedA, true);
                StoreInto(*aside, savedB, true);
                EXPECT_EQ(Saved(savedA), Saved(savedB));
            }
        }
    }
}

// Two states loaded in turn while an audio thread runs blocks of a tone: no block is silent or
// torn, the audio thread makes no heap call, the blocks are never suspended and the last state
// is the live one. With look-ahead both states keep its length, so the delay keeps its content.
TEST_F(LoadAside, LoadsInALoopWhileBlocksRunSilenceNoBlockAndMakeNoHeapCall) {
    for (double lookAhead : {0.0, 0.008}) {
        SCOPED_TRACE(lookAhead);
        ZuXMLItem docs[2] = {ZuXMLItem("settings"), ZuXMLItem("settings")};
        Variant one{"one", lookAhead, false, true}, two{"two", lookAhead, true, false, 1.5};
        Document(one, docs[0]);
        Document(two, docs[1]);
        auto p = Make(48000);
        p->SetMaximumBlockLength(64);
        Load(*p, docs[1]);
        const std::vector<float> tone = DynTest::Sine(4800, 48000, 200, 0.5);
        std::vector<float> l(64), r(64), sideL(64), sideR(64), outL(64), outR(64);
        size_t at = 0;
        const int32_t loads = 200;
        const ZuTest::BlocksDuringWork seen = ZuTest::RunBlocksDuring(
            [&] {
                for (int i = 0; i < 64; ++i) l[i] = r[i] = tone[(at + static_cast<size_t>(i)) % tone.size()];
                at += 64;
                float* ins[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
                ins[8] = sideL.data();
                ins[9] = sideR.data();
                float* outs[ZuAudioPlugin::kSlots] = {outL.data(), outR.data()};
                p->ProcessAudio(ins, outs, 64, true);
                bool quiet = true;
                for (int k = 0; k < 64; ++k) quiet = quiet && outL[k] == 0.0f && outR[k] == 0.0f;
                return quiet;
            },
            [&] {
                for (int32_t i = 0; i < loads; ++i) Load(*p, docs[i % 2]);
            });
        EXPECT_GT(seen.blocks, loads);
        EXPECT_EQ(seen.silent, 0);
        EXPECT_EQ(seen.heap, 0);
        EXPECT_EQ(p->GetSuspendCount(), 0);
        EXPECT_NEAR(Fx(*p).Record(Effect::Ratio1).f.current, 1.5, 1e-6);
        EXPECT_TRUE(Fx(*p).customShapeOn);
    }
}

}  // namespace
