// Creating an effect through its entry function and driving it through the adapter: the error
// codes of host creation, the channel names of each layout, the block road and sub-block
// bounds, and an adapter whose creation failed staying inert on every effect-dependent path.

#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"
#include "plugin/adapter/ZuPluginSystem.h"

#include "module/ZuModuleEntry.h"
#include "module/config/ZuConfiguration.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZuTest;

namespace {

// What the description answered by the wrapped entries carries.
int32_t gBuses = 1;
// The largest int32_t, so the description sets no practical bound on a block until a test lowers
// it, as the sub-block test does with 64.
int32_t gMaxBlock = 0x7FFFFFFF;
uint32_t gFlags = 0;

// Forwards each call to the test effect's own entry, then edits the description on its way back.
// Tests set the three globals before Initialize, because that is where the adapter first gets hold
// of this function.
intptr_t ConfiguredEntry(void* effect, int32_t code, ZuVariant* arguments) {
    intptr_t r = ZuTestEffectEntry(effect, code, arguments);
    // Both 0 and -1 are answers without a description behind them, so they must be ruled out
    // before the number is cast to a pointer and written through.
    if (code == ZuPlugin::CodeDescription && r != 0 && r != -1) {
        auto* d = reinterpret_cast<ZuPluginDescription*>(r);
        d->inputBusCount = gBuses;
        d->inputBusLimit = gBuses;
        d->maximumBlockLength = gMaxBlock;
        // Added with OR so that flags the test effect already declares are kept; the other fields
        // above are overwritten.
        d->flags |= gFlags;
    }
    return r;
}

// Answers 0 to every code, the creating call included, so the host gets no effect to work with.
intptr_t NoEffectEntry(void*, int32_t, ZuVariant*) { return 0; }

// Creation goes through as usual and just the description is refused. The host therefore fails
// with a live effect in its hands, which it has to delete again.
intptr_t NoDescriptionEntry(void* effect, int32_t code, ZuVariant* arguments) {
    if (code == ZuPlugin::CodeDescription) return 0;
    return ZuTestEffectEntry(effect, code, arguments);
}

// Copies the list into UTF-8 strings, which gtest can compare as a whole vector and print when
// they differ.
std::vector<std::string> Names(ZuStringList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(Utf8(list[i]));
    return out;
}

// Each test starts from the same description settings and the same count of living effects. The
// settings are globals because the entries are plain functions and can carry no state of their
// own.
class EffectAdapter : public ZuModuleTest {
protected:
    void SetUp() override {
        gBuses = 1;
        gMaxBlock = 0x7FFFFFFF;
        gFlags = 0;
        ZuPluginConfiguration::SetSurroundEnabled(false);
        // The count is compared with this baseline and not with zero, so effects alive before the
        // test do not disturb the check in TearDown.
        alive_ = ZuTestEffect::alive.load();
    }
    // Runs after the test body has returned, when the adapters declared in it are already
    // destroyed. An effect still counted above the baseline was therefore not deleted with its
    // host.
    void TearDown() override {
        ZuPluginConfiguration::SetSurroundEnabled(false);
        EXPECT_EQ(ZuTestEffect::alive.load(), alive_) << "an effect outlived its host";
    }

    // Rate and channel counts go in before InitProcessing, which is the order the tests rely on
    // when they expect the effect to have been prepared with 2 channels at 48000.
    static void Prepare(ZuAudioEffectPluginToAudioPluginAdapter& a) {
        a.SetSampleRate(48000);
        a.SetChannelCounts(2, 2);
        a.InitProcessing();
    }

    int32_t alive_ = 0;
};

// Walks through host creation one stage further per case: no function to call, no effect, an
// effect without a description, and a working effect. Each stage has its own code, and 0 means
// success.
TEST_F(EffectAdapter, HostCreationCodes) {
    struct Case {
        const char* what;
        ZuPluginCallFunction entry;
        int32_t code;
    };
    const Case cases[] = {
        {"no entry", nullptr, 4},
        {"entry makes no effect", &NoEffectEntry, 5},
        {"effect without description", &NoDescriptionEntry, 6},
        {"complete effect", &ZuTestEffectEntry, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZuPluginSystem system;
        // Starts as a non-null pointer that is not dereferenced. If a failing call left the
        // argument untouched, the check for nullptr below would catch it.
        ZuAudioEffectPluginHost* host = reinterpret_cast<ZuAudioEffectPluginHost*>(1);
        EXPECT_EQ(system.CreateAudioEffectPluginHost(c.entry, "Product", &host), c.code);
        if (c.code != 0) {
            EXPECT_EQ(host, nullptr);
            // A described failure leaves no effect behind either.
            EXPECT_EQ(ZuTestEffect::alive.load(), alive_);
            continue;
        }
        ASSERT_NE(host, nullptr);
        EXPECT_NE(host->GetDescription(), nullptr);
        EXPECT_EQ(Utf8(host->GetName()), "Product");
        // Exactly one more effect than at the start: a successful creation makes one and keeps it
        // until the host is deleted.
        EXPECT_EQ(ZuTestEffect::alive.load(), alive_ + 1);
        delete host; // deletes the effect with it
    }
}

TEST_F(EffectAdapter, ChannelNamesOfEachLayout) {
    struct Case {
        bool surround;
        int32_t buses;
        std::vector<std::string> in, out;
        int32_t width;
    };
    const std::vector<std::string> in8 = {"In 0", "In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7"};
    const std::vector<std::string> out8 = {"Out 0", "Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6", "Out 7"};
    // Builds the surround inputs: 8 main names plus 8 per sidechain bus. A single sidechain bus
    // gets no bus number, giving 16 names ending in "Sidechain 7"; two buses are numbered from 1,
    // giving 24 names from "Sidechain 1 0" to "Sidechain 2 7".
    std::vector<std::string> in8side = in8;
    for (int c = 0; c < 8; ++c) in8side.push_back("Sidechain " + std::to_string(c));
    std::vector<std::string> in8three = in8;
    for (int b = 1; b < 3; ++b)
        for (int c = 0; c < 8; ++c) in8three.push_back("Sidechain " + std::to_string(b) + " " + std::to_string(c));
    // The bus count includes the main input, so 3 buses mean two sidechains. Stereo names put the
    // bus number last ("Sidechain L 2"), surround names put it before the channel ("Sidechain 2
    // 0"). Outputs and group width depend on the surround switch alone.
    const Case cases[] = {
        {false, 1, {"In L", "In R"}, {"Out L", "Out R"}, 2},
        {false, 2, {"In L", "In R", "Sidechain L", "Sidechain R"}, {"Out L", "Out R"}, 2},
        {false, 3, {"In L", "In R", "Sidechain L 1", "Sidechain R 1", "Sidechain L 2", "Sidechain R 2"}, {"Out L", "Out R"}, 2},
        {true, 1, in8, out8, 8},
        {true, 2, in8side, out8, 8},
        {true, 3, in8three, out8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surround) + " " + std::to_string(c.buses));
        // Switch and bus count are both set before the adapter is built, and a new adapter is used
        // per case, so no layout carries over from the previous turn.
        ZuPluginConfiguration::SetSurroundEnabled(c.surround);
        gBuses = c.buses;
        ZuAudioEffectPluginToAudioPluginAdapter a;
        a.Initialize("Product", "Maker", &ConfiguredEntry, 640, 480);
        ASSERT_TRUE(a.IsCreated());
        EXPECT_EQ(Names(a.InputChannelNames()), c.in);
        EXPECT_EQ(Names(a.OutputChannelNames()), c.out);
        EXPECT_EQ(a.GetGroupWidth(), c.width);
    }
}

TEST_F(EffectAdapter, InitializeWiresTheEffect) {
    gFlags = ZuPluginDescription::FlagGainReduction;
    gMaxBlock = 64;
    ZuAudioEffectPluginToAudioPluginAdapter a;
    EXPECT_FALSE(a.IsCreated());
    // Read before Initialize, so these two values have to be there without any effect.
    EXPECT_EQ(a.GetMaxLFOBlockSize(), 32);
    EXPECT_EQ(a.GetStateVersion(), 459520);
    a.Initialize("Product", "Maker", &ConfiguredEntry, 640, 480);
    ASSERT_TRUE(a.IsCreated());
    // GetEffect answers the base type. The cast reaches the test effect's records and counters,
    // and gives null if some other effect had been created.
    auto* effect = dynamic_cast<ZuTestEffect*>(a.GetEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Utf8(a.GetName()), "Product");
    EXPECT_EQ(Utf8(a.GetMakerName()), "Maker");
    int32_t w = 0, h = 0;
    a.GetMinimumEditorSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(a.HasEffectGainReduction());
    EXPECT_EQ(a.GetMaximumEffectBlock(), 64);
    // Effect processing nests inside the frame's processing lock.
    EXPECT_EQ(effect->GetLock(), &a.GetProcessingLock());
    EXPECT_EQ(effect->GetDescription().meterTarget, &a.GetMeterBlock());
    // The effect's records are host parameters, and a host change reaches the record.
    const int32_t gain = a.FindParameterByID("Input gain");
    ASSERT_GE(gain, 0);
    EXPECT_GT(a.GetParameterCount(), 0);
    a.SetParameter(gain, 0.25, false);
    // The host's 0.25 arrives as 0.5 in the record: host values and record values are on different
    // scales, and SetParameter converts between them.
    EXPECT_DOUBLE_EQ(effect->Record(ZuTestEffect::Gain).f.current, 0.5);
    // Both numbers come from the effect; an adapter whose creation failed answers 0 and -1
    // instead.
    EXPECT_EQ(a.GetLatency(), 64);
    EXPECT_EQ(a.GetTailSamples(), 32);

    // The effect tells of a new block length through its call 7.
    effect->GetDescription().maximumBlockLength = 100;
    // The order matters: the description must already hold 100 when the host is called, since the
    // call itself carries no length.
    effect->CallHost(ZuPlugin::HostBlockLengthChanged);
    EXPECT_EQ(a.GetMaximumEffectBlock(), 100);

    Prepare(a);
    EXPECT_EQ(effect->channels, 2);
    EXPECT_EQ(effect->sampleRate, 48000);
    EXPECT_GT(effect->prepareCount.load(), 0);
}

// Sends one block of 200 samples through an effect that accepts at most 64, and checks both the
// number of pieces and that they join without a seam.
TEST_F(EffectAdapter, BlocksRunThroughTheEffectInBoundedSubBlocks) {
    gMaxBlock = 64;
    ZuAudioEffectPluginToAudioPluginAdapter a;
    a.Initialize("Product", "Maker", &ConfiguredEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    auto* effect = dynamic_cast<ZuTestEffect*>(a.GetEffect());
    ASSERT_NE(effect, nullptr);
    Prepare(a);
    // Written straight into the record instead of through SetParameter. The output is expected at
    // half level from sample 0 on, so no glide towards the new gain may take place.
    effect->Record(ZuTestEffect::Gain).f.current = 0.5;
    std::vector<int32_t> sizes;
    const int32_t n = 200;
    // Outputs start at 9, which no correct result can equal: the inputs stay within -3 and 3, so
    // halved they stay within -1.5 and 1.5. A sample left unwritten shows up at once.
    std::vector<float> l(n), r(n), ol(n, 9.f), orr(n, 9.f);
    // The ramp repeats every 7 samples, which does not divide 64. A sub-block read from the wrong
    // offset is thus visible: sample 0 is -3, while sample 64 is 64 % 7 - 3 = -2.
    for (int32_t k = 0; k < n; ++k) l[k] = r[k] = static_cast<float>(k % 7) - 3.0f;
    // Slots without an initialiser become null pointers, so just the two channels announced in
    // Prepare have buffers.
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    // Taken after Prepare, so that the difference below counts the calls made by this one block.
    const int32_t before = effect->processCount.load();
    a.ProcessAudio(in, out, n, true);
    // 64 + 64 + 64 + 8 and no glide: the effect's bound alone.
    EXPECT_EQ(effect->processCount.load() - before, 4);
    EXPECT_FALSE(a.IsModulationActive());
    EXPECT_EQ(a.GetMaxSubBlock(), 64);
    for (int32_t k = 0; k < n; ++k) {
        ASSERT_FLOAT_EQ(ol[k], l[k] * 0.5f) << k;
        ASSERT_FLOAT_EQ(orr[k], r[k] * 0.5f) << k;
    }
}

TEST_F(EffectAdapter, FailedCreationLeavesEveryEffectPathInert) {
    // The three entries give the creation codes 4, 5 and 6. The cast on nullptr is needed because
    // the elements of a braced list in a range-for must all have one type.
    for (ZuPluginCallFunction entry : {static_cast<ZuPluginCallFunction>(nullptr), &NoEffectEntry, &NoDescriptionEntry}) {
        ZuAudioEffectPluginToAudioPluginAdapter a;
        a.Initialize("Product", "Maker", entry, 0, 0);
        EXPECT_FALSE(a.IsCreated());
        EXPECT_EQ(a.GetHost(), nullptr);
        EXPECT_EQ(a.GetEffect(), nullptr);
        Prepare(a);
        EXPECT_EQ(a.GetParameterCount(), 0);
        EXPECT_EQ(a.GetLatency(), 0);
        EXPECT_EQ(a.GetTailSamples(), -1);
        a.UpdateAllParameters();
        a.ProcessUpdate();
        const int32_t n = 100;
        // Input is non-zero and output is prefilled with 9, so the zeros expected below prove that
        // the adapter writes silence itself: it neither passes the input on nor leaves the buffer
        // as it was.
        std::vector<float> l(n, 0.25f), r(n, -0.25f), ol(n, 9.f), orr(n, 9.f);
        float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
        float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
        a.ProcessAudio(in, out, n, true);
        for (int32_t k = 0; k < n; ++k) {
            ASSERT_EQ(ol[k], 0.0f) << k;
            ASSERT_EQ(orr[k], 0.0f) << k;
        }
        // The store chain reaches no effect.
        ZuXMLItem item;
        item.SetName("Settings");
        // Writes first and then reads back from the same item. Nothing is compared; both
        // directions just have to return without an effect to hand the item to.
        a.Store(ZuStoreContext{true, &item});
        a.Store(ZuStoreContext{false, &item});
    }
}

// Keeps what it is fed so that a test can compare it afterwards. Levels go to values and sample
// blocks to buffers, each with the position of the channel in the shown window.
struct FakeMeter : ZuAudioMeter {
    struct Fed {
        int32_t position;
        float peak;
        int32_t count;
    };
    void ClearPeaks() override {}
    void SetSampleRate(const double* rate) override { this->rate = *rate; }
    void SetChannelCount(int32_t count) override { channels = count; }
    void UpdateBarVisibility() override { ++visibilityUpdates; }
    ZuString GetValueText(const double*) override { return ZuString(); }
    void FeedLevel(int32_t position, double v, int32_t) override { values.emplace_back(position, v); }
    // The samples belong to the caller, so the peak is worked out during the call and no pointer
    // is kept. A block of 0.1 with one sample at -0.5 is stored as peak 0.5, since the absolute
    // value counts.
    void FeedBlock(int32_t position, const float* buffer, int32_t count) override {
        float peak = 0;
        for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(buffer[i]));
        buffers.push_back({position, peak, count});
    }
    void FeedAuxLevel(int32_t, double, int32_t) override {}
    void FeedAuxBlock(int32_t, const float*, int32_t) override {}
    void Refresh() override { ++refreshes; }
    void Reset() override { ++resets; }
    void SetMeterSet(ZuMeterChannels* s) override { set = s; }

    int32_t channels = 0, refreshes = 0, resets = 0, visibilityUpdates = 0;
    // Zero until a rate is delivered, which lets a test tell a meter that was not informed from
    // one that was.
    double rate = 0;
    ZuMeterChannels* set = nullptr;
    std::vector<Fed> buffers;
    std::vector<std::pair<int32_t, double>> values;
};

struct FakePanel : ZuMeterPanel {
    void Invalidate() override { ++invalidations; }
    void Relayout() override { ++relayouts; }
    int32_t invalidations = 0, relayouts = 0;
};

// The GUI hooks are plain function pointers, so the answer they give is held in a global that
// tests switch while running.
bool gWindowSystem = false;
bool WindowSystemExists() { return gWindowSystem; }
void NoForce() {}

// An adapter whose editor is open, as the editor would leave it.
class EditorAdapter : public ZuAudioEffectPluginToAudioPluginAdapter {
public:
    // Ends the preset steps while this class is still whole. By the time the base destructor runs,
    // virtual calls no longer reach the derived class.
    ~EditorAdapter() override { StopPresetSteps(); }
    void SetEditorOpen(bool open) { editorOpen_.store(open); }
};

// Connects recording meters and a panel to the adapter's group and pretends that a window system
// exists. The group holds bare pointers into this object, so it has to stay in place while blocks
// are processed.
struct MeterRig {
    MeterRig(ZuAudioEffectPluginToAudioPluginAdapter& a) {
        ZuMeterGroup& g = a.GetMeterGroup();
        for (int32_t k = 0; k < ZuMeterGroup::Count; ++k) g.meters[k] = &meters[k];
        g.panel = &panel;
        ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(&WindowSystemExists, &NoForce);
        gWindowSystem = true;
    }
    ~MeterRig() {
        gWindowSystem = false;
        // The hooks are static and would otherwise stay set for the tests that follow.
        ZuAudioPlugin::AutomationUpdateRequestThread::SetGuiHooks(nullptr, nullptr);
    }
    FakeMeter meters[ZuMeterGroup::Count];
    FakePanel panel;
};

TEST_F(EffectAdapter, MetersAreFedWhileTheGroupIsShown) {
    gFlags = ZuPluginDescription::FlagGainReduction;
    ZuAudioEffectPluginToAudioPluginAdapter a;
    a.Initialize("Product", "Maker", &ConfiguredEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    // Attached before Prepare, because it is during Prepare that the meters learn the channel
    // count and the rate.
    MeterRig rig(a);
    Prepare(a);
    FakeMeter* m = rig.meters;
    // The window follows the effect's two channels and the host's rate.
    EXPECT_EQ(m[ZuMeterGroup::Input].channels, 2);
    EXPECT_EQ(a.GetMeterGroup().Shown(), 2);
    EXPECT_EQ(a.GetMeterGroup().SampleRate(), 48000.0);
    EXPECT_EQ(m[ZuMeterGroup::Input].rate, 48000.0);
    EXPECT_EQ(m[ZuMeterGroup::Input].set, &a.GetMeterGroup());
    EXPECT_GT(rig.panel.invalidations, 0);

    const int32_t n = 64;
    std::vector<float> l(n, 0.1f), r(n, -0.05f), ol(n), orr(n);
    // The peaks sit at single samples, one of them negative. Both 0.5 and 0.25 are exact in
    // binary, which allows the comparisons below to use equality.
    l[10] = -0.5f;
    r[3] = 0.25f;
    float* in[ZuAudioPlugin::kSlots] = {l.data(), r.data()};
    float* out[ZuAudioPlugin::kSlots] = {ol.data(), orr.data()};
    ZuMeterBlock& block = a.GetMeterBlock();
    // This block is the effect's meter target, so filling it by hand has the same result as an
    // effect that reports its gain reduction.
    block.channels[0] = 0.7;
    block.channels[1] = 0.8;
    const int32_t refreshes = m[ZuMeterGroup::Output].refreshes;
    a.ProcessAudio(in, out, n, true);
    using V = std::vector<std::pair<int32_t, double>>;
    EXPECT_EQ(m[ZuMeterGroup::Input].values, (V{{0, 0.5f}, {1, 0.25f}}));
    EXPECT_EQ(m[ZuMeterGroup::GainReduction].values, (V{{0, 0.7}, {1, 0.8}}));
    for (int32_t k : {ZuMeterGroup::Output, ZuMeterGroup::Fourth}) {
        ASSERT_EQ(m[k].buffers.size(), 2u);
        EXPECT_EQ(m[k].buffers[0].position, 0);
        EXPECT_EQ(m[k].buffers[0].count, n);
        EXPECT_EQ(m[k].buffers[0].peak, 0.5f); // the effect passes its input at gain 1
        EXPECT_EQ(m[k].buffers[1].peak, 0.25f);
    }
    // One refresh for the whole block, although two channels were fed.
    EXPECT_EQ(m[ZuMeterGroup::Output].refreshes, refreshes + 1);
    // Once read, the block is put back to 1.0, so the next one does not begin from 0.7 and 0.8.
    EXPECT_EQ(block.channels[0], 1.0);
    EXPECT_EQ(block.channels[1], 1.0);

    // Without the window system the meters are left alone, and so once the editor is gone.
    for (bool closed : {false, true}) {
        // The flag covers both cases in turn. First the window system is gone while the meters are
        // still attached; then it is back, but the editor's contents have been cleared.
        gWindowSystem = closed;
        if (closed) a.ClearEditorContents();
        block.channels[0] = 0.3;
        a.ProcessAudio(in, out, n, true);
        EXPECT_EQ(m[ZuMeterGroup::Input].values.size(), 2u);
        EXPECT_EQ(m[ZuMeterGroup::Output].buffers.size(), 2u);
        // The value 0.3 survives: the return to 1.0 belongs to feeding the meters and is left out
        // along with it.
        EXPECT_EQ(block.channels[0], 0.3);
    }
    EXPECT_EQ(a.GetMeterGroup().meters[ZuMeterGroup::Input], nullptr);
}

// The window shows at most eight channels and is pulled back when it would run past the end. With
// 12 channels the last possible start is 12 - 8 = 4, so a start of 6 becomes 4 while 2 stays. A
// negative count is treated as 0.
TEST(MeterGroup, WindowFollowsTheChannelCount) {
    struct Case {
        int32_t first, channels, expectFirst, expectCount;
    };
    // Meters hold tables of eight: each is told the shown count, never the total.
    for (const Case& c : {Case{3, 2, 0, 2}, Case{6, 12, 4, 8}, Case{2, 12, 2, 8}, Case{0, 8, 0, 8},
                          Case{0, 128, 0, 8}, Case{5, -3, 0, 0}}) {
        ZuMeterGroup g;
        FakeMeter meter;
        g.meters[ZuMeterGroup::Output] = &meter;
        g.first = c.first;
        g.SetChannelCount(c.channels);
        EXPECT_EQ(g.First(), c.expectFirst) << c.channels;
        EXPECT_EQ(g.Shown(), c.expectCount) << c.channels;
        EXPECT_EQ(g.Total(), std::max(c.channels, 0));
        EXPECT_EQ(meter.channels, c.expectCount) << c.channels;
        EXPECT_EQ(meter.set, &g);
        // With no channel shown there is no position 0 to ask for. The check after this one still
        // applies: the first channel past the window answers -1.
        if (c.expectCount > 0) {
            EXPECT_EQ(g.PositionOf(c.expectFirst), 0);
        }
        EXPECT_EQ(g.PositionOf(c.expectFirst + c.expectCount), -1);
    }
    // The rate reaches the meters when it moves, or when forced.
    ZuMeterGroup g;
    FakeMeter meter;
    g.meters[ZuMeterGroup::Input] = &meter;
    // The same rate without force is not passed on, so the meter still holds its initial 0; the
    // forced call then delivers 44100.
    g.SetSampleRate(g.SampleRate(), false);
    EXPECT_EQ(meter.rate, 0.0);
    g.SetSampleRate(g.SampleRate(), true);
    EXPECT_EQ(meter.rate, 44100.0);
    g.SetSampleRate(96000.0, false);
    EXPECT_EQ(meter.rate, 96000.0);
}

TEST_F(EffectAdapter, OpenEditorIsRefreshedOnTheGuiThreadAfterInitialisation) {
    EditorAdapter a;
    a.Initialize("Product", "Maker", &ConfiguredEntry, 0, 0);
    ASSERT_TRUE(a.IsCreated());
    auto* effect = dynamic_cast<ZuTestEffect*>(a.GetEffect());
    ASSERT_NE(effect, nullptr);
    MeterRig rig(a);
    Prepare(a);
    // Empties the queue of anything the first initialisation posted, so that the counts below
    // belong to the second one.
    ZuEventProcessor::Global().Process();
    const int32_t closed = effect->meterUpdates;
    a.SetEditorOpen(true);
    a.InitProcessing();
    EXPECT_EQ(effect->meterUpdates, closed); // posted, not run on the initialising thread
    ZuEventProcessor::Global().Process();
    EXPECT_EQ(effect->meterUpdates, closed + 1);
    // Exactly one reset in total, so the first initialisation, made with the editor closed, caused
    // none.
    EXPECT_EQ(rig.meters[ZuMeterGroup::Input].resets, 1);
    EXPECT_EQ(rig.meters[ZuMeterGroup::Input].visibilityUpdates, 1);
    EXPECT_EQ(rig.panel.relayouts, 1);
    a.SetEditorOpen(false);
}

TEST_F(EffectAdapter, EditorModeComesFromTheGlobalConfiguration) {
    struct Case {
        const char* stored;
        int32_t byDefault, expect;
    };
    // In the first two cases the default is the opposite of the expected mode, so the result can
    // come from the stored name alone. "Dials" is no known mode and leaves the default, whichever
    // it is.
    for (const Case& c : {Case{"Knobs", 0, 1}, Case{"sliders", 1, 0}, Case{"Dials", 1, 1}, Case{"Dials", 0, 0}}) {
        ZuGlobalConfiguration::SetEditorMode(c.stored);
        ZuAudioEffectPluginToAudioPluginAdapter a;
        a.SetDefaultEditorMode(c.byDefault);
        a.Initialize("Product", "Maker", &ConfiguredEntry, 0, 0);
        EXPECT_EQ(a.GetEditorMode(), c.expect) << c.stored;
    }
}

} // namespace
