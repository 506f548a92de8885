// The adapters of an effect's special objects, made by the effect adapter from the effect's
// table: what each parameter stores, shows and parses, when the object recomputes and who is
// told, the envelope points' limits, editors' change events sending every value to the host,
// the randomisations against a model of the process's random draws, and host changes while
// blocks run.

#include "plugin/state/ZuSpecialParameterAdapters.h"

#include "core/ZuScopedLock.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/generator/ZuSignalGenerator.h"
#include "graphs/ZuADSR.h"
#include "graphs/ZuEnvelopeGraph.h"
#include "plugin/ZuPluginRandom.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "tests/plugin/host/FramePlugin.h"
#include "tests/plugin/state/BlockRunner.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ZuTest;
using namespace ZuParameterAdapters;

namespace {

void SetPoints(ZuEnvelope& e, std::initializer_list<std::pair<double, double>> points) {
    e.Points.RemoveAll();
    for (auto [x, y] : points) e.Points.Append(new ZuEnvelope::Point(x, y, 0));
    e.Points[0]->Flags |= ZuEnvelope::FixedX;
    if (e.Points.Count() > 1) e.Points[e.Points.Count() - 1]->Flags |= ZuEnvelope::FixedX;
    e.PublishShown();
}

// The test effect with one special object of every type, and one of a type that makes nothing.
class SpecialEffect : public ZuTestEffect {
public:
    enum : int32_t { Generator, ADSR, Envelope, Graph, Own, Unknown, SpecialCount };

    SpecialEffect() {
        SetPoints(envelope, {{0, 0}, {0.3, 0.5}, {0.6, 0.2}, {1, 1}});
        SetPoints(*graph.GetEnvelope(), {{0, 0.5}});
        struct Entry {
            int32_t type;
            const char* name;
            void* object;
            void* second;
        } entries[SpecialCount] = {
            {ZuPluginSpecialObject::SignalGenerator, "LFO", &generator, &generatorEditor},
            {ZuPluginSpecialObject::ADSR, "Env", &adsr, &adsrEditor},
            {ZuPluginSpecialObject::Envelope, "Shape", &envelope, &envelopeGraph},
            {ZuPluginSpecialObject::SecondEnvelope, "Curve", &graph, &graphEditor},
            {ZuPluginSpecialObject::OwnAutomation, "Own", static_cast<ZuAudioPlugin::AutomationAdapter*>(own.get()),
             nullptr},
            {9, "Nothing", &generator, nullptr},
        };
        for (int32_t j = 0; j < SpecialCount; ++j) {
            ZuPluginSpecialObject& s = specials_[j];
            s.type = entries[j].type;
            s.name = entries[j].name;
            s.help = "Mod";
            s.identifier = ZuString::ConcatText("id", ZuString::FromInt(j));
            s.object = entries[j].object;
            s.second = entries[j].second;
            s.values[1] = 100 + j;
        }
        specials_[Envelope].values[0] = reinterpret_cast<intptr_t>(&envelopeGraphEditor);
        description_.specialObjects = specials_;
        description_.specialObjectCount = SpecialCount;
        processHook = [this] {
            // What a block would read of the objects; all of it under the effect lock.
            seen = generator.ShapePosition + generator.Table[100] + adsr.AttackEnd + envelope.Points[1]->x +
                   graph.GetEnvelope()->Points[0]->y;
        };
    }

    ZuSignalGenerator generator;
    ZuSignalGeneratorEditor* generatorEditor = nullptr;
    ZuADSR adsr;
    ZuADSREditor* adsrEditor = nullptr;
    ZuEnvelope envelope;
    ZuEnvelopeGraph* envelopeGraph = nullptr;
    ZuGraphEditor* envelopeGraphEditor = nullptr;
    ZuEnvelopeGraph graph;
    ZuGraphEditor* graphEditor = nullptr;
    std::unique_ptr<ValueAdapter> own = std::make_unique<ValueAdapter>(2);
    double seen = 0;

private:
    ZuPluginSpecialObject specials_[SpecialCount];
};

// Stands for an open editor: the adapters only look whether the variable holds one.
template <typename E>
E* OpenEditor() {
    static char marker;
    return reinterpret_cast<E*>(&marker);
}

struct Counter : ZuEventTarget {
    void On(ZuOnNotifyParams*) { ++count; }
    int32_t count = 0;
};

// The process's draws, written out: state * 214013 + 2531011, 15 bits of the upper half.
struct DrawModel {
    uint32_t state;
    double Draw() {
        state = state * 214013u + 2531011u;
        return static_cast<double>((state >> 16) & 0x7FFF) / 32767.0;
    }
    bool Bit() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 1;
    }
};

// A plug-in whose blocks run the effect, with the effect's adapters made as the effect
// adapter makes them.
class SpecialAdapters : public testing::Test {
protected:
    void SetUp() override {
        ZuCreateEffectParameterAdapters(plugin_, effect_, map_, nullptr, ZuString(), nullptr);
        plugin_.BuildInterpolationTable();
        plugin_.SetHostAdapter(&host_);
        plugin_.SetSampleRate(48000);
        plugin_.InitProcessing();
        plugin_.hook = [this] { effect_.Process(nullptr, nullptr, nullptr, 0); };
        gen_ = Find<ParameterSignalGenerator>();
        adsr_ = Find<ParameterADSR>();
        env_ = Find<ParameterEnvelope>();
        graph_ = Find<ParameterEnvelopeGraph>();
        ASSERT_TRUE(gen_ && adsr_ && env_ && graph_);
    }
    void TearDown() override {
        plugin_.ClearAutomationAdapters();
        plugin_.SetHostAdapter(nullptr);
    }

    template <typename A>
    A* Find() {
        for (int32_t i = 0; i < plugin_.GetAdapterCount(); ++i)
            if (auto* a = dynamic_cast<A*>(plugin_.GetAdapter(i))) return a;
        return nullptr;
    }
    // Forgets what the effect and the plug-in were told so far.
    void Forget() {
        effect_.lastChanged = -100;
        plugin_.RunEditorUpdates();
    }
    bool Told() const { return effect_.lastChanged == -1; }
    int32_t Pending() const { return plugin_.GetPendingEditorUpdateCount(); }

    FramePlugin plugin_;
    RecordingHostAdapter host_;
    SpecialEffect effect_;
    ZuParameterIndexMap map_;
    ParameterSignalGenerator* gen_ = nullptr;
    ParameterADSR* adsr_ = nullptr;
    ParameterEnvelope* env_ = nullptr;
    ParameterEnvelopeGraph* graph_ = nullptr;
};

TEST_F(SpecialAdapters, MadeFromTheEffectsTable) {
    struct Expect {
        ZuAudioPlugin::AutomationAdapter* adapter;
        int32_t count, tag;
        const char* section;
        const char* name; // of parameter 1
    } expects[] = {
        {gen_, 4, 100, "Mod - id0", "LFO custom morph"},
        {adsr_, 11, 101, "Mod - id1", "Env attack"},
        {env_, 20, 102, "Mod - id2 - Shape", "Point 1 Y"},
        {graph_, 20, 103, "Mod - id3 - Curve", "Point 1 Y"},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.adapter->parameterCount, e.count);
        EXPECT_EQ(e.adapter->tag, e.tag);
        EXPECT_EQ(Utf8(e.adapter->GetParameterSection(1)), e.section);
        EXPECT_EQ(Utf8(e.adapter->GetParameterName(1)), e.name);
        EXPECT_EQ(Utf8(e.adapter->GetParameterID(1)), std::string(e.section) + " " + e.name);
        EXPECT_TRUE(e.adapter->owned);
        EXPECT_FALSE(e.adapter->hidden);
        EXPECT_EQ(e.adapter->plugin, &plugin_);
    }
    // The effect's own adapter joins the list as the effect's; type 9 makes nothing.
    EXPECT_FALSE(effect_.own->owned);
    EXPECT_EQ(effect_.own->plugin, &plugin_);
    EXPECT_EQ(Utf8(effect_.own->section), "Mod - id4");
    int32_t specials = 0;
    for (int32_t i = 0; i < plugin_.GetAdapterCount(); ++i)
        if (plugin_.GetAdapter(i)->tag >= 100) ++specials;
    EXPECT_EQ(specials, 5);
    // The index map holds the effect's records only.
    int32_t records = 0;
    for (int32_t i = 0; i < plugin_.GetAdapterCount(); ++i)
        if (dynamic_cast<ParameterBase*>(plugin_.GetAdapter(i))) ++records;
    EXPECT_EQ(map_.Count(), records);
    // Host indices reach them like any other adapter.
    plugin_.SetParameter(gen_->firstHostIndex, 0.5, false);
    EXPECT_DOUBLE_EQ(effect_.generator.ShapePosition, 7.5);
    EXPECT_DOUBLE_EQ(plugin_.GetParameter(adsr_->firstHostIndex + 10), 0.5);
}

TEST_F(SpecialAdapters, GeneratorValues) {
    ZuSignalGenerator& g = effect_.generator;
    struct Case {
        int32_t index;
        double x;
        double ZuSignalGenerator::*field;
        double stored;
        const char* text;
    } cases[] = {
        {0, 0.5, &ZuSignalGenerator::ShapePosition, 7.5, "50% More harmonics, 50% Disharmonics"},
        {0, 1.0, &ZuSignalGenerator::ShapePosition, 15, "Mess"},
        {1, 0.25, &ZuSignalGenerator::EnvelopeDepth, 0.25, "25.0%"},
        {2, 0.005, &ZuSignalGenerator::StepDepth, 0.005, "0.50%"},
        {3, 0.75, &ZuSignalGenerator::Smoothness, 0.75, "75.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Forget();
        g.Table[100] = 123.0f;
        gen_->SetParameter(c.index, c.x, true); // quiet changes nothing here
        EXPECT_DOUBLE_EQ(g.*c.field, c.stored);
        EXPECT_NE(g.Table[100], 123.0f); // the cycle was rendered again
        EXPECT_DOUBLE_EQ(gen_->GetParameter(c.index), c.x);
        EXPECT_EQ(Utf8(gen_->GetParameterValueName(c.index)), c.text);
        EXPECT_EQ(Utf8(gen_->GetParameterValueNameFrom01(c.index, c.x)), c.text);
        EXPECT_TRUE(Told());
        EXPECT_EQ(Pending(), 0); // no editor open
    }
    struct Parse {
        int32_t index;
        const char* text;
        double expected;
    } parses[] = {{0, "15", 1.0}, {0, "7.5", 0.5}, {1, "50", 0.5}, {3, "-20", -0.2}, {4, "50", 0}};
    for (const Parse& p : parses) EXPECT_DOUBLE_EQ(gen_->ParseParameterValueName(p.index, p.text), p.expected) << p.text;

    // Outside the four: nothing named, nothing stored, nobody told.
    Forget();
    const double before = g.ShapePosition;
    gen_->SetParameter(4, 0.1, false);
    gen_->SetParameter(-1, 0.1, false);
    EXPECT_EQ(g.ShapePosition, before);
    EXPECT_FALSE(Told());
    EXPECT_TRUE(gen_->GetParameterName(4).IsEmpty());
    EXPECT_TRUE(gen_->GetParameterValueName(4).IsEmpty());
    EXPECT_EQ(gen_->GetParameter(4), 0);
    EXPECT_TRUE(gen_->IsParameterSmoothed(0));

    // An open editor is queued for an update.
    effect_.generatorEditor = OpenEditor<ZuSignalGeneratorEditor>();
    gen_->SetParameter(1, 0.5, false);
    EXPECT_EQ(Pending(), 1);
    effect_.generatorEditor = nullptr;
}

TEST_F(SpecialAdapters, ADSRValues) {
    ZuADSR& a = effect_.adsr;
    struct Case {
        int32_t index;
        double x;
        double ZuADSR::*field;
        double stored;
        const char* text;
    } cases[] = {
        {0, 0.5, &ZuADSR::Delay, 0.625, "625 ms"},
        {1, 0.5, &ZuADSR::Attack, 0.625, "625 ms"},
        {4, 1.0, &ZuADSR::Release, 10, "10000 ms"},
        {5, 0.4, &ZuADSR::Sustain, 0.4, "40.0%"},
        {6, 0.1, &ZuADSR::Smoothing, 0.1, "10.0%"},
        {7, 0.0, &ZuADSR::AttackCurvature, -1, "-100.0%"},
        {9, 0.75, &ZuADSR::ReleaseCurvature, 0.5, "50.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Forget();
        a.ReleaseEnd = -1;
        adsr_->SetParameter(c.index, c.x, false);
        EXPECT_DOUBLE_EQ(a.*c.field, c.stored);
        EXPECT_NE(a.ReleaseEnd, -1); // rebuilt
        EXPECT_NEAR(adsr_->GetParameter(c.index), c.x, 1e-15);
        EXPECT_EQ(Utf8(adsr_->GetParameterValueName(c.index)), c.text);
        EXPECT_EQ(Utf8(adsr_->GetParameterValueNameFrom01(c.index, c.x)), c.text);
        EXPECT_TRUE(Told());
    }
    EXPECT_NEAR(adsr_->ParseParameterValueName(1, "10"), 0.17782794100389229, 1e-15);
    EXPECT_DOUBLE_EQ(adsr_->ParseParameterValueName(7, "50"), 0.75);
    EXPECT_DOUBLE_EQ(adsr_->ParseParameterValueName(5, "40"), 0.4);
    EXPECT_DOUBLE_EQ(adsr_->ParseParameterValueName(10, "0.3"), 0.3);
    // A negative time has no fourth root: it reads as no time rather than as NaN.
    EXPECT_EQ(adsr_->ParseParameterValueName(2, "-5"), 0.0);
    EXPECT_EQ(Utf8(adsr_->GetParameterName(8)), "Env decay shape");
    EXPECT_EQ(Utf8(adsr_->GetParameterName(10)), "Env reserved");
    EXPECT_TRUE(adsr_->GetParameterName(11).IsEmpty());
    EXPECT_FALSE(adsr_->IsParameterSmoothed(1));

    // The reserved value is the adapter's own: no rebuild, nobody told, even with an editor.
    effect_.adsrEditor = OpenEditor<ZuADSREditor>();
    Forget();
    a.ReleaseEnd = -1;
    adsr_->SetParameter(10, 0.3, false);
    EXPECT_DOUBLE_EQ(adsr_->GetParameter(10), 0.3);
    EXPECT_EQ(Utf8(adsr_->GetParameterValueName(10)), "0.300000");
    EXPECT_EQ(a.ReleaseEnd, -1);
    EXPECT_FALSE(Told());
    EXPECT_EQ(Pending(), 0);
    adsr_->SetParameter(3, 0.5, false);
    EXPECT_EQ(Pending(), 1);
    effect_.adsrEditor = nullptr;
}

TEST_F(SpecialAdapters, EnvelopePoints) {
    ZuEnvelope& e = effect_.envelope;
    ZuEnvelopeGraph graph;
    Counter heard;
    graph.secondChangeEvent.Connect(&heard, &Counter::On);
    effect_.envelopeGraph = &graph;

    // Point 2 (parameters 4 to 7) moves between its neighbours, never onto them.
    env_->SetParameter(4, 0.9, false);
    EXPECT_EQ(e.Points[1]->x, 0.6 - 1e-10);
    env_->SetParameter(4, 0.0, false);
    EXPECT_EQ(e.Points[1]->x, 1e-10);
    env_->SetParameter(4, 0.45, false);
    EXPECT_DOUBLE_EQ(e.Points[1]->x, 0.45);
    EXPECT_DOUBLE_EQ(env_->GetParameter(4), 0.45);
    env_->SetParameter(5, 0.25, false);
    EXPECT_DOUBLE_EQ(e.Points[1]->y, 0.25);
    env_->SetParameter(6, 0.0, false);
    EXPECT_DOUBLE_EQ(e.Points[1]->c, -1);
    EXPECT_EQ(Utf8(env_->GetParameterValueName(6)), "-100.0%");
    env_->SetParameter(7, 0.3, false);
    EXPECT_DOUBLE_EQ(e.Points[1]->SmoothX1, 0.3);
    EXPECT_DOUBLE_EQ(e.Points[1]->SmoothX2, 0.3);
    // The end points keep their x.
    env_->SetParameter(0, 0.5, false);
    EXPECT_EQ(e.Points[0]->x, 0.0);
    EXPECT_EQ(heard.count, 7);
    EXPECT_EQ(Pending(), 1);

    EXPECT_EQ(Utf8(env_->GetParameterValueName(5)), "25.0%");
    EXPECT_EQ(Utf8(env_->GetParameterValueNameFrom01(6, 0.25)), "-50.0%");
    EXPECT_EQ(Utf8(env_->GetParameterValueNameFrom01(5, 0.25)), "25.0%");
    EXPECT_DOUBLE_EQ(env_->ParseParameterValueName(6, "-50"), 0.25);
    EXPECT_DOUBLE_EQ(env_->ParseParameterValueName(4, "40"), 0.4);
    EXPECT_EQ(Utf8(env_->GetParameterName(15)), "Point 4 smoothness");

    // A locked point ignores all four values, but the effect and the editor still hear of it.
    ZuEnvelope::Point& locked = *e.Points[2];
    locked.Flags |= ZuEnvelope::Locked;
    const ZuEnvelope::Point before = locked;
    for (int32_t k = 0; k < 4; ++k) {
        Forget();
        heard.count = 0;
        env_->SetParameter(8 + k, 0.95, false);
        EXPECT_TRUE(Told()) << k;
        EXPECT_EQ(Pending(), 1) << k;
        EXPECT_EQ(heard.count, 1) << k;
    }
    EXPECT_EQ(locked.x, before.x);
    EXPECT_EQ(locked.y, before.y);
    EXPECT_EQ(locked.c, before.c);
    EXPECT_EQ(locked.SmoothX1, before.SmoothX1);

    // Point 5 does not exist: it reads 0, has no texts and cannot be set.
    Forget();
    heard.count = 0;
    env_->SetParameter(17, 0.5, false);
    EXPECT_FALSE(Told());
    EXPECT_EQ(heard.count, 0);
    EXPECT_EQ(env_->GetParameter(17), 0);
    EXPECT_TRUE(env_->GetParameterName(17).IsEmpty());
    EXPECT_TRUE(env_->GetParameterValueName(17).IsEmpty());
    EXPECT_TRUE(env_->GetParameterValueNameFrom01(17, 0.5).IsEmpty());
    effect_.envelopeGraph = nullptr;
}

TEST_F(SpecialAdapters, RunsReadTogetherGiveTheValuesReadOneByOne) {
    env_->SetParameter(4, 0.45, false);
    env_->SetParameter(6, 0.1, false);
    graph_->SetParameter(1, 0.2, false);
    gen_->SetParameter(1, 0.3, false);
    for (ZuAudioPlugin::AutomationAdapter* a : {static_cast<ZuAudioPlugin::AutomationAdapter*>(env_),
                                                static_cast<ZuAudioPlugin::AutomationAdapter*>(graph_),
                                                static_cast<ZuAudioPlugin::AutomationAdapter*>(gen_),
                                                static_cast<ZuAudioPlugin::AutomationAdapter*>(adsr_)}) {
        const int32_t n = a->parameterCount;
        // Whole and partial runs, reaching past the points an envelope has.
        for (int32_t first : {0, 1, n / 2}) {
            std::vector<double> together(static_cast<size_t>(n - first), -1.0);
            a->GetParameters(first, n - first, together.data());
            for (int32_t k = first; k < n; ++k) {
                const double one = a->GetParameter(k);
                EXPECT_EQ(std::memcmp(&one, &together[static_cast<size_t>(k - first)], sizeof one), 0)
                    << Utf8(a->GetParameterName(k)) << " " << k;
            }
        }
    }
}

// A run read again after the points moved gives the new values, never the last run's.
TEST_F(SpecialAdapters, ARunReadAfterAChangeGivesTheNewValues) {
    const int32_t n = env_->parameterCount;
    std::vector<double> before(static_cast<size_t>(n)), after(static_cast<size_t>(n));
    env_->GetParameters(0, n, before.data());
    env_->GetParameters(0, n, after.data());
    EXPECT_EQ(before, after);
    for (double y : {0.2, 0.8}) {
        env_->SetParameter(5, y, false); // point 2 Y, through a publish
        env_->GetParameters(0, n, after.data());
        EXPECT_EQ(after[5], env_->GetParameter(5)) << y;
        EXPECT_NE(after[5], before[5]) << y;
        before = after;
    }
    // A rebuild of the points (a load): the run reads the rebuilt envelope.
    SetPoints(effect_.envelope, {{0, 0.5}, {0.4, 0.1}, {1, 0.9}});
    env_->GetParameters(0, n, after.data());
    for (int32_t k = 0; k < n; ++k) EXPECT_EQ(after[static_cast<size_t>(k)], env_->GetParameter(k)) << k;
    EXPECT_NE(after, before);
}

// The envelope adapter's change stamp stands while nothing is published and moves with every
// change of the points, whoever makes it.
TEST_F(SpecialAdapters, TheEnvelopeStampMovesWithEveryPublish) {
    const uint64_t first = env_->GetChangeStamp();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(env_->GetChangeStamp(), first);
    std::vector<double> values(static_cast<size_t>(env_->parameterCount));
    env_->GetParameters(0, env_->parameterCount, values.data());
    EXPECT_EQ(env_->GetChangeStamp(), first);
    env_->SetParameter(5, 0.3, true);
    const uint64_t second = env_->GetChangeStamp();
    EXPECT_NE(second, first);
    SetPoints(effect_.envelope, {{0, 0.5}, {1, 0.9}}); // a load
    EXPECT_NE(env_->GetChangeStamp(), second);
    EXPECT_NE(graph_->GetChangeStamp(), 0u);
}

// A host thread reads the points' values and texts while a load rebuilds the envelope under
// the effect lock, freeing its points: the reads see one published state or the other.
TEST_F(SpecialAdapters, EnvelopeReadsDuringARebuildSeeAPublishedState) {
    ZuEnvelope& e = effect_.envelope;
    auto rebuild = [&e](int32_t k) {
        if (k % 2) SetPoints(e, {{0, 0.75}, {0.5, 0.75}, {1, 0.75}});
        else SetPoints(e, {{0, 0.25}, {0.3, 0.25}, {0.6, 0.25}, {1, 0.25}});
    };
    rebuild(0);
    std::atomic<bool> done{false};
    std::atomic<long> odd{0}, reads{0};
    std::thread host([&] {
        while (!done.load()) {
            const double y = env_->GetParameter(5);     // point 2 Y: in both states
            const double last = env_->GetParameter(13); // point 4 Y: only in the first
            const std::string text = Utf8(env_->GetParameterValueName(5));
            if (y != 0.25 && y != 0.75) ++odd;
            if (last != 0.25 && last != 0) ++odd;
            if (text != "25.0%" && text != "75.0%") ++odd;
            ++reads;
        }
    });
    for (int32_t k = 1; k < 4000 || reads.load() < 200; ++k) {
        ZuScopedLock hold(effect_.GetLock());
        rebuild(k);
    }
    done = true;
    host.join();
    EXPECT_EQ(odd.load(), 0) << reads.load() << " reads";
}

TEST_F(SpecialAdapters, GraphPointsAlwaysReachTheGraph) {
    ZuEnvelopeGraph& g = effect_.graph;
    Counter heard;
    g.secondChangeEvent.Connect(&heard, &Counter::On);
    // A one-point envelope: point 2's Y reads 0 and cannot be set.
    Forget();
    graph_->SetParameter(5, 0.5, false);
    EXPECT_EQ(graph_->GetParameter(5), 0);
    EXPECT_FALSE(Told());
    EXPECT_EQ(heard.count, 0);
    // Without an editor the graph still hears of every change; the editor queue does not.
    graph_->SetParameter(1, 0.2, false);
    EXPECT_DOUBLE_EQ(g.GetEnvelope()->Points[0]->y, 0.2);
    EXPECT_EQ(heard.count, 1);
    EXPECT_TRUE(Told());
    EXPECT_EQ(Pending(), 0);
    // The envelope the graph shows now is the one that changes.
    ZuEnvelope* other = new ZuEnvelope();
    SetPoints(*other, {{0, 0}, {1, 1}});
    other->MinY = -1;
    g.SetEnvelope(other, true);
    graph_->SetParameter(5, 0.5, false);
    EXPECT_DOUBLE_EQ(other->Points[1]->y, 0.0);
    EXPECT_DOUBLE_EQ(graph_->GetParameter(5), 0.5);
}

TEST_F(SpecialAdapters, EditorChangesSendEveryValue) {
    ZuEnvelopeGraph graph;
    effect_.envelopeGraph = &graph;
    env_->ConnectEditor();
    env_->ConnectEditor(); // connected once, however often asked
    graph.changeEvent.Send(ZuOnNotifyParams{nullptr, &graph});
    ASSERT_EQ(host_.automation.size(), 20u);
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(host_.automation[size_t(i)].first, env_->firstHostIndex + i);
        EXPECT_EQ(host_.automation[size_t(i)].second, env_->GetParameter(i));
    }
    EXPECT_DOUBLE_EQ(host_.automation[5].second, 0.5); // point 2 Y

    // The graph adapter connects only while its graph has an editor.
    host_.automation.clear();
    graph_->ConnectEditor();
    effect_.graph.changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
    EXPECT_TRUE(host_.automation.empty());
    effect_.graphEditor = OpenEditor<ZuGraphEditor>();
    graph_->ConnectEditor();
    effect_.graph.changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
    EXPECT_EQ(host_.automation.size(), 20u);
    effect_.graphEditor = nullptr;
    effect_.envelopeGraph = nullptr;
}

// The graph editor a host change repaints (any thread: only a mark).
struct RepaintCounter : ZuGraphEditorLink {
    void InvalidateAsync() override { ++repaints; }
    std::atomic<int32_t> repaints{0};
};

// An open generator editor as the GUI half's hooks see it: a change event and updates.
struct FakeGeneratorEditor : ZuEventTarget {
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> changeEvent;
    int32_t updates = 0;
};

TEST_F(SpecialAdapters, EditorRoadsOfTheGeneratorAndTheGraphs) {
    // The generator's editor: the GUI half's hooks connect it; an edit sends the 4 values.
    ZuSpecialEditorHooks hooks;
    hooks.connect = [](void* editor, ZuAudioPlugin::AutomationAdapter* adapter) {
        auto* e = static_cast<FakeGeneratorEditor*>(editor);
        e->changeEvent.Disconnect(adapter);
        e->changeEvent.Connect(adapter, &ZuAudioPlugin::AutomationAdapter::OnEditorChanged);
    };
    hooks.update = [](void* editor) { ++static_cast<FakeGeneratorEditor*>(editor)->updates; };
    ZuSetSpecialEditorHooks(0, hooks);
    FakeGeneratorEditor editor;
    gen_->ConnectEditor(); // no editor open: nothing to connect
    effect_.generatorEditor = reinterpret_cast<ZuSignalGeneratorEditor*>(&editor);
    gen_->ConnectEditor();
    gen_->ConnectEditor();
    host_.automation.clear();
    editor.changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
    ASSERT_EQ(host_.automation.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(host_.automation[size_t(i)].second, gen_->GetParameter(i));
    // The host moves the generator: the open editor is brought up to date on the GUI thread.
    Forget();
    gen_->SetParameter(0, 0.25, false);
    plugin_.RunEditorUpdates();
    EXPECT_EQ(editor.updates, 1);
    effect_.generatorEditor = nullptr;
    ZuSetSpecialEditorHooks(0, ZuSpecialEditorHooks{});

    // Host automation of a graph or an envelope repaints the graph editor showing it.
    RepaintCounter graphEditor, envelopeEditor;
    effect_.graphEditor = reinterpret_cast<ZuGraphEditor*>(static_cast<ZuGraphEditorLink*>(&graphEditor));
    Forget();
    graph_->SetParameter(1, 0.3, false);
    EXPECT_EQ(graphEditor.repaints, 0) << "only queued so far";
    plugin_.RunEditorUpdates();
    EXPECT_EQ(graphEditor.repaints, 1);
    ZuEnvelopeGraph shown;
    effect_.envelopeGraph = &shown;
    effect_.envelopeGraphEditor = reinterpret_cast<ZuGraphEditor*>(static_cast<ZuGraphEditorLink*>(&envelopeEditor));
    env_->SetParameter(5, 0.4, false);
    plugin_.RunEditorUpdates();
    EXPECT_EQ(envelopeEditor.repaints, 1);
    EXPECT_EQ(graphEditor.repaints, 1);
    effect_.graphEditor = nullptr;
    effect_.envelopeGraph = nullptr;
    effect_.envelopeGraphEditor = nullptr;
}

TEST_F(SpecialAdapters, RandomisationFollowsTheDraws) {
    ZuADSR& a = effect_.adsr;
    a.Delay = 0.2;
    adsr_->reserved = 0.7;
    const uint32_t seed = 0x2468ACE1u;
    std::vector<double> first;
    for (double amount : {0.1, 1.0, 0.0}) {
        ZuPluginRandom::SetSeed(seed);
        Forget();
        adsr_->Randomize(amount);
        std::vector<double> got = {a.Attack, a.Hold, a.Decay, a.Release, a.Sustain, a.Smoothing,
                                   a.AttackCurvature, a.DecayCurvature, a.ReleaseCurvature};
        if (first.empty()) first = got;
        EXPECT_EQ(got, first) << amount;
        EXPECT_TRUE(Told());
    }
    DrawModel m{seed};
    auto sq = [&] {
        double r = m.Draw();
        return r * r;
    };
    std::vector<double> model = {0.1 * sq(), 0.01 * sq(), 0.1 * sq(), 10 * sq(), m.Draw(), sq()};
    bool negative = false, positive = false;
    for (int32_t k = 0; k < 3; ++k) {
        double v = sq();
        if (m.Bit()) v = -v;
        (v < 0 ? negative : positive) = true;
        model.push_back(v);
    }
    EXPECT_EQ(first, model);
    EXPECT_TRUE(negative && positive) << "the seed should give both signs";
    EXPECT_EQ(a.Delay, 0.2);
    EXPECT_EQ(adsr_->reserved, 0.7);

    // Generator: small amounts move the shape and the step depth a little; from 1 on the step
    // depth is drawn anew. The morph depth is always the second of two draws.
    ZuSignalGenerator& g = effect_.generator;
    for (double amount : {0.0, 0.2, 1.0}) {
        SCOPED_TRACE(amount);
        g.ShapePosition = 6;
        g.StepDepth = 0.5;
        g.Smoothness = 0.125;
        ZuPluginRandom::SetSeed(seed);
        gen_->Randomize(amount);
        DrawModel d{seed};
        const double shape = 15 * std::clamp(6.0 / 15 + (d.Draw() - 0.5) * 2 * amount, 0.0, 1.0);
        d.Draw();
        const double morph = d.Draw();
        const double r = d.Draw();
        const double steps = amount < 1 ? 0.5 + (r - 0.5) * 2 * amount * 0.25 : std::pow(r, 20);
        EXPECT_DOUBLE_EQ(g.ShapePosition, shape);
        EXPECT_EQ(g.EnvelopeDepth, morph);
        EXPECT_DOUBLE_EQ(g.StepDepth, steps);
        EXPECT_EQ(g.Smoothness, 0.125);
        EXPECT_EQ(ZuPluginRandom::GetSeed(), d.state);
    }

    // Envelopes are never randomised and draw nothing.
    ZuPluginRandom::SetSeed(seed);
    const double x = effect_.envelope.Points[1]->x;
    env_->Randomize(1);
    graph_->Randomize(1);
    EXPECT_EQ(effect_.envelope.Points[1]->x, x);
    EXPECT_EQ(ZuPluginRandom::GetSeed(), seed);
}

// Host automation of every special object from another thread while the audio thread renders:
// the objects change only under the effect lock the blocks hold (ThreadSanitizer checks it).
TEST_F(SpecialAdapters, HostChangesWhileBlocksRun) {
    BlockRunner audio(plugin_);
    for (int32_t i = 0; i < 40; ++i) {
        const double x = (i % 10) / 10.0;
        plugin_.SetParameter(gen_->firstHostIndex, x, false);
        plugin_.SetParameter(adsr_->firstHostIndex + 1, x, false);
        plugin_.SetParameter(env_->firstHostIndex + 4, x, false);
        plugin_.SetParameter(graph_->firstHostIndex + 1, x, false);
    }
    audio.Stop();
    EXPECT_DOUBLE_EQ(effect_.generator.ShapePosition, 15 * 0.9);
    EXPECT_GT(effect_.processCount.load(), 0);
}

} // namespace

TEST_F(SpecialAdapters, HostChangesAskForAPrepareAndSmoothingStepsDoNot) {
    // A host or editor change of an object's value changes what the effect processes: it
    // prepares before its next block. Smoothing steps prepare through UpdateAllParameters.
    struct Case {
        const char* kind;
        ZuAudioPlugin::AutomationAdapter* adapter;
        int32_t index;
    };
    auto pending = [&] { return effect_.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending); };
    for (const Case& c : {Case{"generator", gen_, 1}, Case{"ADSR", adsr_, 1}, Case{"envelope", env_, 5}, Case{"graph", graph_, 1}}) {
        effect_.PrepareIfPending();
        ASSERT_FALSE(pending());
        c.adapter->SetParameter(c.index, 0.25, true);
        EXPECT_FALSE(pending()) << c.kind;
        c.adapter->SetParameter(c.index, 0.75, false);
        EXPECT_TRUE(pending()) << c.kind;
        const int32_t before = effect_.prepareCount;
        effect_.PrepareIfPending();
        EXPECT_EQ(effect_.prepareCount, before + 1) << c.kind;
    }
}

namespace {

// A plug-in whose block's first step reshapes point 1 when told, as an effect's prepare that
// derives the shape from its other parameters does.
class ShapingPlugin : public FramePlugin {
public:
    void PrepareForProcessingOnce(float**, float**, int32_t) override {
        if (shapeY < 0) return;
        envelope->Points[1]->y = shapeY;
        envelope->PublishShown();
        shapeY = -1;
    }
    ZuEnvelope* envelope = nullptr;
    double shapeY = -1;
};

// The shaping plug-in over the test effect's adapters: each block records point 1's y as every
// sub-block finds it.
class SpecialAdapterBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        ZuCreateEffectParameterAdapters(plugin, effect, map, nullptr, ZuString(), nullptr);
        plugin.BuildInterpolationTable();
        plugin.SetSampleRate(48000);
        plugin.InitProcessing();
        plugin.envelope = &effect.envelope;
        for (int32_t i = 0; i < plugin.GetAdapterCount() && !env; ++i)
            env = dynamic_cast<ParameterEnvelope*>(plugin.GetAdapter(i));
        ASSERT_TRUE(env);
        y1 = env->firstHostIndex + 5; // point 2 Y
        plugin.hook = [this] { seen.push_back(effect.envelope.Points[1]->y); };
        Block(); // reseeds
        Block();
    }
    void TearDown() override { plugin.ClearAutomationAdapters(); }
    void Block() {
        seen.clear();
        plugin.ProcessAudio(in.p, out.p, 1024, true);
    }
    SpecialEffect effect;
    ShapingPlugin plugin;
    ZuParameterIndexMap map;
    ParameterEnvelope* env = nullptr;
    int32_t y1 = 0;
    std::vector<double> seen;
    Channels in{1, 2, 1024, 1.0f}, out{1, 2, 1024};
};

} // namespace

// The frame takes the points the effect wrote itself without a ramp; a host change of a
// point after them, however many publishes it takes, ramps from what the effect wrote, and the
// host reads the point as the effect left it.
TEST_F(SpecialAdapterBlocks, AHostChangeAfterTheEffectsOwnShapeRampsFromIt) {
    for (double own : {0.6, 0.35, 0.3}) { // read at once, then kept by the envelope
        plugin.shapeY = own;
        Block();
        EXPECT_EQ(seen, std::vector<double>{own}) << own;
        EXPECT_EQ(plugin.GetParameter(y1), own);
        Block(); // settled
        EXPECT_EQ(seen, std::vector<double>{own}) << own;
    }
    // Two publishes from outside between blocks.
    plugin.SetParameter(y1, 0.8, false);
    plugin.SetParameter(y1, 0.9, false);
    Block();
    ASSERT_EQ(seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(seen[size_t(i)], 0.3 + 0.15 * i, 1e-12) << i;
    EXPECT_EQ(effect.envelope.Points[1]->y, 0.9);
    Block();
    EXPECT_EQ(seen, std::vector<double>{0.9});

    // Once more after an own write that the scan never read back in a settled block.
    plugin.shapeY = 0.5;
    Block();
    plugin.SetParameter(y1, 0.1, false);
    Block();
    ASSERT_EQ(seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(seen[size_t(i)], 0.5 - 0.1 * i, 1e-12) << i;
}

// What the effect publishes while it processes (a shape it shows once a move stops) is its own
// as much as what its first step publishes: the next block takes it without a ramp or an update,
// and a host change after it ramps from it.
TEST_F(SpecialAdapterBlocks, WhatTheEffectPublishesWhileItProcessesIsItsOwn) {
    double processShapeY = -1;
    plugin.hook = [&] {
        seen.push_back(effect.envelope.Points[1]->y);
        if (processShapeY < 0) return;
        effect.envelope.Points[1]->y = processShapeY;
        effect.envelope.PublishShown();
        processShapeY = -1;
    };
    for (double own : {0.45, 0.2}) {
        processShapeY = own;
        Block();
        const int32_t updates = plugin.updates;
        Block();
        EXPECT_EQ(seen, std::vector<double>{own}) << own;
        EXPECT_EQ(plugin.updates, updates) << own;
        EXPECT_EQ(plugin.GetParameter(y1), own);
    }
    plugin.SetParameter(y1, 0.8, false);
    Block();
    ASSERT_EQ(seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(seen[size_t(i)], 0.2 + 0.15 * i, 1e-12) << i;
    const int32_t updates = plugin.updates;
    Block();
    EXPECT_EQ(seen, std::vector<double>{0.8});
    EXPECT_EQ(plugin.updates, updates);
}
