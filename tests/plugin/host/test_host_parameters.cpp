// Host parameters: numbering over the adapters, routing and guard defaults, identifier
// lookup, smoothing across sub-blocks and the editor updates.

#include "tests/plugin/host/FramePlugin.h"

#include "core/ZuEventProcessor.h"
#include "plugin/automation/ZuParameterAdapters.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

using namespace ZuTest;

namespace {

struct Numbered {
    FramePlugin plugin;
    ValueAdapter* a = new ValueAdapter(3, "A");
    ValueAdapter* b = new ValueAdapter(0, "B");
    ValueAdapter* c = new ValueAdapter(2, "C");
    Numbered() {
        for (ValueAdapter* x : {a, b, c}) {
            x->plugin = &plugin;
            plugin.AddAutomationAdapter(x);
        }
        plugin.BuildInterpolationTable();
    }
};

TEST(HostParameters, AdaptersAreNumberedInListOrder) {
    Numbered n;
    EXPECT_EQ(n.a->firstHostIndex, 0);
    EXPECT_EQ(n.b->firstHostIndex, 3);
    EXPECT_EQ(n.c->firstHostIndex, 3);
    EXPECT_EQ(n.plugin.GetParameterCount(), 5);
    int32_t local = -1;
    EXPECT_EQ(n.plugin.FindAutomationAdapter(4, &local), n.c);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(n.plugin.FindAutomationAdapter(3, &local), n.c);
    EXPECT_EQ(local, 0);
    n.plugin.SetParameter(4, 0.75, false);
    EXPECT_EQ(n.c->values[1].load(), 0.75);
    EXPECT_EQ(n.plugin.GetParameter(4), 0.75);
}

// Lookups in any order, repeated, and again after the numbering moved under them, each give the
// adapter that holds the index.
TEST(HostParameters, LookupsFollowTheNumberingWhateverWasAskedBefore) {
    Numbered n;
    ValueAdapter* hidden = new ValueAdapter(5, "H");
    hidden->hidden = true;
    hidden->tag = -1;
    const struct Ask {
        int32_t index;
        ZuAudioPlugin::AutomationAdapter* adapter;
        int32_t local;
    } before[] = {{4, n.c, 1}, {4, n.c, 1}, {3, n.c, 0}, {2, n.a, 2}, {0, n.a, 0}, {4, n.c, 1}, {1, n.a, 1}},
      after[] = {{4, hidden, 4}, {9, n.c, 1}, {9, n.c, 1}, {8, n.c, 0}, {0, hidden, 0}, {5, n.a, 0}, {7, n.a, 2}};
    auto check = [&](const Ask* asks) {
        for (int32_t k = 0; k < 7; ++k) {
            int32_t local = -1;
            EXPECT_EQ(n.plugin.FindAutomationAdapter(asks[k].index, &local), asks[k].adapter) << asks[k].index;
            EXPECT_EQ(local, asks[k].local) << asks[k].index;
        }
    };
    check(before);
    n.plugin.AddAutomationAdapter(hidden);
    n.plugin.BuildInterpolationTable(); // sorted first: every index moves by 5
    check(after);
    n.plugin.DestroyTemporaryAutomationAdapters();
    n.plugin.BuildInterpolationTable();
    int32_t local = -1;
    EXPECT_EQ(n.plugin.FindAutomationAdapter(4, &local), n.c);
    EXPECT_EQ(local, 1);
}

TEST(HostParameters, AHiddenAdapterTakesIndicesButIsNotCounted) {
    Numbered n;
    ValueAdapter* hidden = new ValueAdapter(5, "H");
    hidden->hidden = true;
    hidden->tag = -1; // sorted first
    n.plugin.AddAutomationAdapter(hidden);
    n.plugin.BuildInterpolationTable();
    EXPECT_EQ(n.plugin.GetAdapter(0), hidden);
    EXPECT_EQ(hidden->firstHostIndex, 0);
    EXPECT_EQ(n.a->firstHostIndex, 5);
    EXPECT_EQ(n.plugin.GetAllParameterCount(), 10);
    EXPECT_EQ(n.plugin.GetParameterCount(), 5);
    n.plugin.DestroyTemporaryAutomationAdapters();
    n.plugin.BuildInterpolationTable();
    EXPECT_EQ(n.plugin.GetAdapterCount(), 3);
    EXPECT_EQ(n.plugin.GetAllParameterCount(), 5);
    EXPECT_EQ(n.a->firstHostIndex, 0);
}

TEST(HostParameters, SortingByTagKeepsTheOrderOfEqualTags) {
    FramePlugin p;
    ValueAdapter* x[4] = {new ValueAdapter(1), new ValueAdapter(1), new ValueAdapter(1), new ValueAdapter(1)};
    const int32_t tags[4] = {71, 3, 71, 3};
    for (int32_t i = 0; i < 4; ++i) {
        x[i]->tag = tags[i];
        p.AddAutomationAdapter(x[i]);
    }
    p.BuildInterpolationTable();
    EXPECT_EQ(p.GetAdapter(0), x[1]);
    EXPECT_EQ(p.GetAdapter(1), x[3]);
    EXPECT_EQ(p.GetAdapter(2), x[0]);
    EXPECT_EQ(p.GetAdapter(3), x[2]);
}

// Hosts pass any index: outside the numbered parameters every operation gives its default
// and no adapter is reached.
TEST(HostParameters, IndicesOutsideTheRunGiveTheGuardDefaults) {
    Numbered n;
    for (int32_t index : {-1, 5, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(n.plugin.GetParameter(index), 0.0);
        EXPECT_TRUE(n.plugin.GetParameterName(index).IsEmpty());
        EXPECT_TRUE(n.plugin.GetParameterID(index).IsEmpty());
        EXPECT_TRUE(n.plugin.GetParameterSection(index).IsEmpty());
        EXPECT_TRUE(n.plugin.GetParameterValueName(index).IsEmpty());
        EXPECT_EQ(n.plugin.GetParameterType(index), 1);
        EXPECT_EQ(n.plugin.GetParameterDefaultValue(index), 0.5);
        EXPECT_EQ(n.plugin.ParseParameterValueName(index, "3"), 0.0);
        n.plugin.SetParameter(index, 0.9, false);
        n.plugin.SetParameterIfChanged(index, 0.9, false);
    }
    EXPECT_EQ(n.a->sets.load() + n.c->sets.load(), 0);
    EXPECT_EQ(n.plugin.GetParameterType(0), 2);
    EXPECT_EQ(n.plugin.GetParameterDefaultValue(0), 0.25);
    FramePlugin empty;
    EXPECT_EQ(empty.GetParameter(0), 0.0);
    EXPECT_TRUE(empty.GetParameterNameWithoutSection(0).IsEmpty());
}

TEST(HostParameters, SetIfChangedIgnoresTinyMoves) {
    Numbered n;
    n.plugin.SetParameter(0, 0.5, true);
    const int32_t before = n.a->sets.load();
    n.plugin.SetParameterIfChanged(0, 0.5 + 5e-8, false);
    EXPECT_EQ(n.a->sets.load(), before);
    n.plugin.SetParameterIfChanged(0, 0.5 + 2e-7, false);
    EXPECT_EQ(n.a->sets.load(), before + 1);
    EXPECT_DOUBLE_EQ(n.plugin.GetParameter(0), 0.5 + 2e-7);
}

TEST(HostParameters, NamesJoinPrefixAndSection) {
    FramePlugin p;
    ValueAdapter* a = new ValueAdapter(1);
    a->ids = {"Threshold"};
    p.AddAutomationAdapter(a);
    p.BuildInterpolationTable();
    struct Case {
        const char* prefix;
        const char* section;
        const char* name;
        const char* sectionText;
        const char* id;
    };
    const Case cases[] = {
        {"", "", "Threshold", "", "Threshold"},
        {"Band 1", "", "Band 1 Threshold", "Band 1", "Band 1 Threshold"},
        {"", "Compressor", "Compressor Threshold", "Compressor", "Compressor Threshold"},
        {"Band 1", "Compressor", "Band 1 - Compressor Threshold", "Band 1 - Compressor", "Band 1 Compressor Threshold"},
    };
    for (const Case& c : cases) {
        a->prefix = c.prefix;
        a->section = c.section;
        EXPECT_EQ(Utf8(p.GetParameterName(0)), c.name);
        EXPECT_EQ(Utf8(p.GetParameterSection(0)), c.sectionText);
        EXPECT_EQ(Utf8(p.GetParameterID(0)), c.id);
        EXPECT_EQ(Utf8(p.GetParameterNameWithoutSection(0)), "Threshold");
    }
}

TEST(HostParameters, FindByIdAndBySimilarId) {
    FramePlugin p;
    ValueAdapter* a = new ValueAdapter(5);
    a->ids = {"Gain", "Thing", "Ratio", "Threshold", "Attack"};
    ValueAdapter* band = new ValueAdapter(1);
    band->ids = {"Frequency"};
    band->prefix = "Band 1";
    p.AddAutomationAdapter(a);
    p.AddAutomationAdapter(band);
    p.BuildInterpolationTable();
    EXPECT_EQ(p.FindParameterByID(""), 0);
    EXPECT_EQ(p.FindParameterByID("ratio"), 2); // case ignored
    EXPECT_EQ(p.FindParameterByID("Band 1 Frequency"), 5);
    EXPECT_EQ(p.FindParameterByID("Frequency"), 5); // found without its prefix
    EXPECT_EQ(p.FindParameterByID("Release"), -1);
    // "thresh" scores 6 against "Threshold", 2 against "Thing".
    EXPECT_EQ(p.FindParameterBySimilarID("thresh1"), 3);
    EXPECT_EQ(p.FindParameterBySimilarID("Attack"), 4);
    EXPECT_EQ(p.FindParameterBySimilarID("zzz"), 0);
    // The table is rebuilt after the temporary adapters went.
    a->ids[2] = "Knee";
    EXPECT_EQ(p.FindParameterByID("Knee"), -1);
    p.DestroyTemporaryAutomationAdapters();
    p.BuildInterpolationTable();
    EXPECT_EQ(p.FindParameterByID("Knee"), 2);
}

TEST(HostParameters, AllParametersGoToTheHost) {
    Numbered n;
    RecordingHostAdapter host;
    n.plugin.SetHostAdapter(&host);
    n.plugin.SetParameter(1, 0.125, true);
    n.plugin.SendAllParametersToHost();
    ASSERT_EQ(host.automation.size(), 5u);
    EXPECT_EQ(host.automation[1], std::make_pair(1, 0.125));
    n.plugin.SendAutomation(3, 0.5);
    EXPECT_EQ(host.automation.back(), std::make_pair(3, 0.5));
    const uint8_t note[3] = {0x90, 60, 100};
    n.plugin.GenerateMIDIEvent(7, note);
    ASSERT_EQ(host.midi.size(), 1u);
    EXPECT_EQ(host.midi[0], (std::vector<int32_t>{7, 0x90, 60, 100}));
}

struct Smoothed {
    FramePlugin plugin;
    ValueAdapter* gain = new ValueAdapter(1);
    Channels in{1, 2, 1024, 1.0f};
    Channels out{1, 2, 1024};
    Smoothed() {
        gain->smoothedFlags[0] = true;
        gain->values[0] = 0.2;
        plugin.AddAutomationAdapter(gain);
        plugin.BuildInterpolationTable();
        plugin.gainSource = gain;
        plugin.SetChannelCounts(2, 2);
        Block(1024); // reseeds
        plugin.seen.clear();
    }
    void Block(int32_t n) { plugin.ProcessAudio(in.p, out.p, n, true); }
};

TEST(HostParameters, SmoothingRampsAcrossSubBlocks) {
    Smoothed s;
    s.gain->values[0] = 0.6; // from the host
    s.Block(1024);
    ASSERT_EQ(s.plugin.seen.size(), 4u);
    const double expect[4] = {0.2, 0.3, 0.4, 0.5};
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(s.plugin.seen[size_t(i)], expect[i], 1e-12);
    EXPECT_EQ(s.plugin.GetParameter(0), 0.6); // what host and editor read
    EXPECT_NEAR(s.out[0][300], 0.3f, 1e-6);
    s.plugin.seen.clear();
    s.Block(1024);
    EXPECT_EQ(s.plugin.seen, std::vector<double>{0.6}); // not split again
    EXPECT_GT(s.plugin.updates, 0);
}

TEST(HostParameters, TinyMovesAreNotSmoothed) {
    Smoothed s;
    s.gain->values[0] = 0.2 + 0.000005;
    s.Block(1024);
    EXPECT_EQ(s.plugin.seen.size(), 1u);
}

TEST(HostParameters, ShortBlocksTakeTheValueAndTheNextLongBlockRamps) {
    Smoothed s;
    s.gain->values[0] = 0.6;
    s.Block(256); // not longer than the limit
    EXPECT_EQ(s.plugin.seen, std::vector<double>{0.6});
    s.plugin.seen.clear();
    s.Block(1024); // ramps from the record's old last value
    ASSERT_EQ(s.plugin.seen.size(), 4u);
    EXPECT_NEAR(s.plugin.seen[0], 0.2, 1e-12);
    EXPECT_NEAR(s.plugin.seen[3], 0.5, 1e-12);
}

TEST(HostParameters, ReseedSkipsTheRamp) {
    Smoothed s;
    s.gain->values[0] = 0.6;
    s.plugin.SetInterpolationReseed();
    s.Block(1024);
    EXPECT_EQ(s.plugin.seen, std::vector<double>{0.6});
}

// A smoothed value the effect derives itself and writes over at its prepare (as a shape drawn
// from other parameters): its ramp's steps never reach the signal, so it splits no block, while
// a ramp the effect does follow in the same block still runs over the sub-blocks.
TEST(HostParameters, AValueTheEffectWritesOverAtItsPrepareIsNotRamped) {
    struct Derived : ValueAdapter {
        Derived() : ValueAdapter(1, "D") { smoothedFlags[0] = true; }
        void SetParameterAlternate(int32_t, bool) override {} // its steps land in its value
    };
    struct Effect : FramePlugin {
        Derived* derived = nullptr;
        double derivedValue = 0.5;
        void UpdateAllParameters() override {
            FramePlugin::UpdateAllParameters();
            derived->values[0] = derivedValue;
        }
    };
    struct Rig {
        Effect plugin;
        ValueAdapter* gain = new ValueAdapter(1);
        Derived* derived = new Derived;
        Channels in{1, 2, 1024, 1.0f};
        Channels out{1, 2, 1024};
        Rig() {
            gain->smoothedFlags[0] = true;
            gain->values[0] = 0.2;
            plugin.derived = derived;
            plugin.AddAutomationAdapter(gain);
            plugin.AddAutomationAdapter(derived);
            plugin.BuildInterpolationTable();
            plugin.gainSource = gain;
            plugin.SetChannelCounts(2, 2);
            Block(); // reseeds
            plugin.lengths.clear();
            plugin.seen.clear();
        }
        void Derive(double v) {
            plugin.derivedValue = v;
            derived->values[0] = v; // the effect's last prepare
        }
        void Block() { plugin.ProcessAudio(in.p, out.p, 1024, true); }
    } rig;

    rig.Derive(0.7);
    rig.Block();
    EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>{1024});
    EXPECT_EQ(rig.plugin.GetParameter(1), 0.7);
    rig.plugin.lengths.clear();
    rig.Block(); // settled: taken as the record's last value
    EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>{1024});
    rig.plugin.lengths.clear();
    rig.plugin.seen.clear();

    rig.Derive(0.1);
    rig.gain->values[0] = 0.6; // from the host, in the same block
    rig.Block();
    EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>(4, 256));
    ASSERT_EQ(rig.plugin.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.plugin.seen[size_t(i)], 0.2 + 0.1 * i, 1e-12);
    EXPECT_EQ(rig.plugin.GetParameter(0), 0.6);
    EXPECT_EQ(rig.plugin.GetParameter(1), 0.1);
}

// The smoothing keeps a float record's value while its fields stay as they were: a value or a
// range written past the adapter (a load, the effect itself) is still seen and ramped.
TEST(HostParameters, ARecordWrittenPastItsAdapterIsStillRamped) {
    struct Rig {
        ZuPluginParameter record;
        FramePlugin plugin;
        Channels in{1, 2, 1024, 1.0f};
        Channels out{1, 2, 1024};
        std::vector<double> seen;
        Rig() {
            record.InitFloat("F", "f", ZuString(), 0, 1, 0.2, ZuString(), nullptr);
            record.flags |= ZuPluginParameter::FlagSmoothed;
            auto* a = new ZuParameterAdapters::ParameterFloatT<ZuParameterAdapters::ParameterBaseCustom>();
            a->Init(&plugin, &record);
            plugin.AddAutomationAdapter(a);
            plugin.BuildInterpolationTable();
            plugin.SetChannelCounts(2, 2);
            plugin.hook = [this] {
                seen.push_back(record.HasFlag(ZuPluginParameter::FlagAlternate) ? record.f.alternate : record.f.current);
            };
            Block(); // reseeds
            seen.clear();
        }
        void Block() { plugin.ProcessAudio(in.p, out.p, 1024, true); }
    } rig;
    for (int32_t k = 0; k < 2; ++k) { // unchanged blocks: one block, the value as it is
        rig.Block();
        EXPECT_EQ(rig.seen, std::vector<double>{0.2});
        rig.seen.clear();
    }
    rig.record.f.current = 0.6;
    rig.Block();
    ASSERT_EQ(rig.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.seen[size_t(i)], 0.2 + 0.1 * i, 1e-12);
    EXPECT_EQ(rig.record.f.current, 0.6);
    rig.seen.clear();
    // The same value over twice the range is half the normalised value: a ramp down to it.
    rig.record.f.maximum = 2;
    rig.Block();
    ASSERT_EQ(rig.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.seen[size_t(i)], 1.2 - 0.15 * i, 1e-12);
    EXPECT_NEAR(rig.record.f.current, 0.6, 1e-12);
}

// Blocks whose records' fields stand look only at the adapters without a record, and the ramp's
// set-up only at the records a scan wrote. A float record moved by less than a ramp's least step
// is passed over by the settled look while short of its target: it still takes the target as
// its last value once another record ramps, so its next ramp starts there.
TEST(HostParameters, ARecordShortOfItsTargetTakesItWhenAnotherRamps) {
    struct Rig {
        ZuPluginParameter record;
        FramePlugin plugin;
        ValueAdapter* other = new ValueAdapter(1); // no float record
        Channels in{1, 2, 1024, 1.0f};
        Channels out{1, 2, 1024};
        std::vector<double> seen;
        Rig() {
            record.InitFloat("F", "f", ZuString(), 0, 1, 0.2, ZuString(), nullptr);
            record.flags |= ZuPluginParameter::FlagSmoothed;
            auto* a = new ZuParameterAdapters::ParameterFloatT<ZuParameterAdapters::ParameterBaseCustom>();
            a->Init(&plugin, &record);
            plugin.AddAutomationAdapter(a);
            other->smoothedFlags[0] = true;
            other->values[0] = 0.2;
            plugin.AddAutomationAdapter(other);
            plugin.BuildInterpolationTable();
            plugin.UseChangeSignal(true);
            plugin.gainSource = other;
            plugin.SetChannelCounts(2, 2);
            plugin.hook = [this] {
                seen.push_back(record.HasFlag(ZuPluginParameter::FlagAlternate) ? record.f.alternate : record.f.current);
            };
            Block(); // reseeds
            Block(); // settles
            seen.clear();
            plugin.seen.clear();
        }
        void Block() { plugin.ProcessAudio(in.p, out.p, 1024, true); }
    } rig;
    const double tiny = 0.2 + 0.000005;
    ZuRelaxedStore(rig.record.f.current, tiny);
    rig.Block(); // no ramp: the record stays short of its target
    EXPECT_EQ(rig.seen, std::vector<double>{tiny});
    rig.seen.clear();
    rig.plugin.seen.clear();

    rig.other->values[0] = 0.6; // no record field moves
    rig.Block();
    ASSERT_EQ(rig.plugin.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.plugin.seen[size_t(i)], 0.2 + 0.1 * i, 1e-12);
    EXPECT_EQ(rig.seen, std::vector<double>(4, tiny));
    rig.seen.clear();
    rig.plugin.seen.clear();

    for (int32_t k = 0; k < 2; ++k) { // settled again: one block each, the values as they are
        rig.Block();
        EXPECT_EQ(rig.plugin.seen, std::vector<double>{0.6});
        EXPECT_EQ(rig.seen, std::vector<double>{tiny});
        rig.seen.clear();
        rig.plugin.seen.clear();
    }

    ZuRelaxedStore(rig.record.f.current, 0.6);
    rig.Block();
    ASSERT_EQ(rig.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.seen[size_t(i)], tiny + (0.6 - tiny) / 4 * i, 1e-12);
    EXPECT_EQ(rig.plugin.seen, std::vector<double>(4, 0.6)); // the other record stands
}

// An adapter without a float record that gives a change stamp is read only after the stamp
// moved, or while a record of its run is short of its target or ramps: the blocks come out bit for
// bit as those of the same adapter read on every block.
TEST(HostParameters, AStampedAdapterIsReadOnlyAfterAChange) {
    struct Stamped : ValueAdapter {
        Stamped() : ValueAdapter(2) { smoothedFlags[0] = smoothedFlags[1] = true; }
        uint64_t GetChangeStamp() override { return stamped ? stamp : 0; }
        void GetParameters(int32_t first, int32_t count, double* values) override {
            ++reads;
            ValueAdapter::GetParameters(first, count, values);
        }
        bool stamped = false;
        uint64_t stamp = 1;
        int32_t reads = 0;
    };
    struct Rig {
        ZuPluginParameter record;
        FramePlugin plugin;
        Stamped* points = new Stamped;
        Channels in{1, 2, 1024, 1.0f};
        Channels out{1, 2, 1024};
        std::vector<double> seen;
        explicit Rig(bool stamped) {
            points->stamped = stamped;
            record.InitFloat("F", "f", ZuString(), 0, 1, 0.2, ZuString(), nullptr);
            record.flags |= ZuPluginParameter::FlagSmoothed;
            auto* a = new ZuParameterAdapters::ParameterFloatT<ZuParameterAdapters::ParameterBaseCustom>();
            a->Init(&plugin, &record);
            plugin.AddAutomationAdapter(a);
            points->values[0] = 0.2;
            points->plugin = &plugin;
            plugin.AddAutomationAdapter(points);
            plugin.BuildInterpolationTable();
            plugin.UseChangeSignal(true);
            plugin.gainSource = points;
            plugin.SetChannelCounts(2, 2);
            plugin.hook = [this] {
                seen.push_back(record.HasFlag(ZuPluginParameter::FlagAlternate) ? record.f.alternate : record.f.current);
                seen.push_back(points->Effective(1));
            };
        }
        void Block(int32_t n) { plugin.ProcessAudio(in.p, out.p, n, true); }
        void Set(int32_t i, double v) {
            points->values[size_t(i)] = v;
            ++points->stamp;
        }
    };
    Rig stamped(true), plain(false);
    const double tiny = 0.000005;
    // The steps: the points' values (-1 keeps one), the record's value (-1 keeps it), a reseed,
    // the block length and how many blocks.
    const struct Step {
        double v0, v1, field;
        bool reseed;
        int32_t length, blocks;
    } steps[] = {
        {-1, -1, -1, false, 1024, 4},       // reseed, then settled blocks
        {0.6, -1, -1, false, 1024, 3},      // a ramp, then settled again
        {0.6 + tiny, -1, -1, false, 1024, 3}, // short of its target: read until another ramp
        {-1, 0.9, -1, false, 1024, 3},      // the other point ramps: the short one takes its target
        {-1, -1, 0.5, false, 1024, 4},      // a record field: a whole scan
        {0.1, -1, -1, false, 256, 2},       // short blocks take the value, the next long one ramps
        {-1, -1, -1, false, 1024, 3},
        {0.3, 0.4, -1, true, 1024, 4},      // a reseed takes the values without a ramp
        {-1, -1, -1, false, 64, 4},
    };
    for (const Step& s : steps) {
        for (Rig* r : {&stamped, &plain}) {
            if (s.v0 >= 0) r->Set(0, s.v0);
            if (s.v1 >= 0) r->Set(1, s.v1);
            if (s.field >= 0) ZuRelaxedStore(r->record.f.current, s.field);
            if (s.reseed) r->plugin.SetInterpolationReseed();
        }
        for (int32_t k = 0; k < s.blocks; ++k) {
            const int32_t before = stamped.points->reads;
            stamped.Block(s.length);
            plain.Block(s.length);
            ASSERT_EQ(stamped.plugin.seen.size(), plain.plugin.seen.size()) << s.v0 << " " << k;
            ASSERT_EQ(stamped.seen.size(), plain.seen.size()) << s.v0 << " " << k;
            EXPECT_EQ(std::memcmp(stamped.plugin.seen.data(), plain.plugin.seen.data(),
                                  stamped.plugin.seen.size() * sizeof(double)), 0) << s.v0 << " " << k;
            EXPECT_EQ(std::memcmp(stamped.seen.data(), plain.seen.data(), stamped.seen.size() * sizeof(double)), 0)
                << s.v0 << " " << k;
            EXPECT_EQ(stamped.plugin.lengths, plain.plugin.lengths) << s.v0 << " " << k;
            // The last of a step's long blocks sees nothing new and nothing short of its target.
            if (k == s.blocks - 1 && s.length == 1024 && s.v0 != 0.6 + tiny) {
                EXPECT_EQ(stamped.points->reads, before) << s.v0;
            }
        }
    }
    EXPECT_LT(stamped.points->reads, plain.points->reads);
}

// A stamped adapter's values that moved only in the plug-in's own prepares (a shape the effect
// derives from a ramping parameter) are taken without a ramp: the frame writes no steps into them.
// Values written from outside between blocks still ramp.
TEST(HostParameters, StampedValuesTheEffectDerivedAreNotRamped) {
    struct Derived : ValueAdapter {
        Derived() : ValueAdapter(1, "D") { smoothedFlags[0] = true; }
        uint64_t GetChangeStamp() override { return stamp; }
        void SetParameter(int32_t i, double v, bool quiet) override {
            ValueAdapter::SetParameter(i, v, quiet);
            ++stamp;
        }
        void SetParameterAlternate(int32_t, bool) override {} // its steps land in its value
        uint64_t stamp = 1;
    };
    struct Effect : FramePlugin {
        ValueAdapter* gain = nullptr;
        Derived* derived = nullptr;
        bool derives = true; // off: the effect reads the derived value instead of writing it
        bool pending = false;
        void Derive() {
            if (!derives) return;
            derived->values[0] = 1.0 - gain->Effective(0);
            ++derived->stamp;
        }
        void UpdateAllParameters() override {
            FramePlugin::UpdateAllParameters();
            Derive();
        }
        void PrepareForProcessingOnce(float**, float**, int32_t) override {
            if (pending) Derive();
            pending = false;
        }
    };
    struct Rig {
        Effect plugin;
        ValueAdapter* gain = new ValueAdapter(1);
        Derived* derived = new Derived;
        Channels in{1, 2, 1024, 1.0f};
        Channels out{1, 2, 1024};
        Rig() {
            gain->smoothedFlags[0] = true;
            gain->values[0] = 0.2;
            derived->values[0] = 0.8;
            plugin.gain = gain;
            plugin.derived = derived;
            plugin.AddAutomationAdapter(gain);
            plugin.AddAutomationAdapter(derived);
            plugin.BuildInterpolationTable();
            plugin.gainSource = gain;
            plugin.SetChannelCounts(2, 2);
            Block(); // reseeds
            Block();
            plugin.lengths.clear();
            plugin.seen.clear();
        }
        void Block() { plugin.ProcessAudio(in.p, out.p, 1024, true); }
    } rig;

    for (double g : {0.6, 0.3}) { // from the host, the effect preparing before the block
        rig.gain->values[0] = g;
        rig.plugin.pending = true;
        const int32_t sets = rig.derived->sets;
        const double from = rig.plugin.seen.empty() ? 0.2 : rig.plugin.seen.back();
        rig.plugin.seen.clear();
        rig.Block();
        EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>(4, 256)) << g;
        ASSERT_EQ(rig.plugin.seen.size(), 4u) << g;
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(rig.plugin.seen[size_t(i)], from + (g - from) / 4 * i, 1e-12) << g;
        EXPECT_EQ(rig.derived->sets, sets) << g; // no step written into the derived value
        EXPECT_NEAR(rig.derived->values[0], 1.0 - g, 1e-12) << g;
        rig.plugin.lengths.clear();
        rig.Block(); // settled
        EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>{1024}) << g;
        rig.plugin.lengths.clear();
        rig.plugin.seen.assign(1, g);
    }

    // The effect reads the value: one written from outside ramps over the sub-blocks.
    rig.plugin.derives = false;
    rig.plugin.gainSource = rig.derived;
    rig.derived->SetParameter(0, 0.1, true);
    rig.plugin.seen.clear();
    rig.Block();
    EXPECT_EQ(rig.plugin.lengths, std::vector<int32_t>(4, 256));
    ASSERT_EQ(rig.plugin.seen.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(rig.plugin.seen[size_t(i)], 0.7 - 0.15 * i, 1e-12);
    EXPECT_EQ(rig.derived->values[0], 0.1);
}

TEST(HostParameters, EditorUpdatesAreQueuedOnce) {
    Numbered n;
    n.plugin.NeedUpdateEditor(n.a);
    n.plugin.NeedUpdateEditor(n.a);
    n.plugin.NeedUpdateEditor(n.c);
    EXPECT_EQ(n.plugin.GetPendingEditorUpdateCount(), 2);
    n.plugin.RunEditorUpdates();
    EXPECT_EQ(n.a->editorUpdates.load(), 1);
    EXPECT_EQ(n.c->editorUpdates.load(), 1);
    EXPECT_EQ(n.plugin.GetPendingEditorUpdateCount(), 0);
    n.plugin.RunEditorUpdates();
    EXPECT_EQ(n.a->editorUpdates.load(), 1);
}

struct CountedAdapter : ValueAdapter {
    explicit CountedAdapter(int32_t* deleted) : ValueAdapter(1), deleted_(deleted) {}
    ~CountedAdapter() override { ++*deleted_; }
    int32_t* deleted_;
};

// Owned adapters go with the list; an adapter the effect supplied stays its own.
TEST(HostParameters, ClearingDeletesOnlyOwnedAdapters) {
    int32_t deleted = 0;
    CountedAdapter notOwned(&deleted);
    notOwned.owned = false;
    {
        FramePlugin p;
        p.AddAutomationAdapter(new CountedAdapter(&deleted));
        p.AddAutomationAdapter(&notOwned);
        CountedAdapter* hidden = new CountedAdapter(&deleted);
        hidden->hidden = true;
        p.AddAutomationAdapter(hidden);
        p.BuildInterpolationTable();
        p.NeedUpdateEditor(hidden);
        p.DestroyTemporaryAutomationAdapters();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(p.GetPendingEditorUpdateCount(), 0);
        p.ClearAutomationAdapters();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(p.GetAdapterCount(), 0);
        EXPECT_EQ(p.GetAllParameterCount(), 0);
        EXPECT_EQ(p.GetParameter(0), 0.0);
        p.AddAutomationAdapter(new CountedAdapter(&deleted)); // deleted with the plug-in
    }
    EXPECT_EQ(deleted, 3);
}

std::atomic<bool> gGui{false};
std::atomic<int32_t> gForces{0};
std::atomic<int32_t> gGuiAsks{0}; // passes that found updates pending and asked for the GUI
bool FakeGuiExists() {
    gGuiAsks.fetch_add(1);
    return gGui.load();
}
void FakeRaiseForce() { gForces.fetch_add(1); }

// The thread posts only while updates are pending and the GUI object exists; the GUI
// thread's handler takes the whole list.
TEST(HostParameters, UpdateThreadPostsToTheGuiThread) {
    using Thread = ZuAudioPlugin::AutomationUpdateRequestThread;
    Thread::SetGuiHooks(&FakeGuiExists, &FakeRaiseForce);
    gGui = false;
    gForces = 0;
    gGuiAsks = 0;
    {
        Numbered n;
        auto& thread = n.plugin.GetAutomationUpdateThread();
        n.plugin.SetParameter(0, 0.1, false); // asks for an update (not quiet)
        n.plugin.SetParameter(1, 0.1, false);
        n.plugin.SetParameter(2, 0.3, true);  // quiet: no update
        EXPECT_EQ(n.plugin.GetPendingEditorUpdateCount(), 1);
        thread.StartFor(&n.plugin);
        // Two passes saw the update and no GUI object: nothing was posted.
        ASSERT_TRUE(Eventually([&] { return gGuiAsks.load() >= 2; }));
        EXPECT_EQ(gForces.load(), 0);
        EXPECT_EQ(thread.PendingPosts(), 0);
        gGui = true;
        ASSERT_TRUE(Eventually([&] { return gForces.load() > 0; }));
        ZuEventProcessor::Global().Process();
        EXPECT_EQ(n.a->editorUpdates.load(), 1);
        EXPECT_EQ(n.plugin.GetPendingEditorUpdateCount(), 0);
        // Once the thread has stopped (a pass under way has ended), passes with nothing pending
        // post nothing and ask for nothing.
        thread.StopAndWait();
        ZuEventProcessor::Global().Process();
        const int32_t forces = gForces.load(), asks = gGuiAsks.load();
        for (int i = 0; i < 3; ++i) thread.Pass();
        EXPECT_EQ(gForces.load(), forces);
        EXPECT_EQ(gGuiAsks.load(), asks);
        EXPECT_EQ(thread.PendingPosts(), 0);
    }
    Thread::SetGuiHooks(nullptr, nullptr);
}

} // namespace
