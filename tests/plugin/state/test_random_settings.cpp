// Random settings through the adapter: what moves at which amount, records that stay out,
// the preset-based variant with and without presets, and changes while blocks run.

#include "plugin/state/ZuAudioEffectPluginStateAdapter.h"

#include "core/ZuException.h"
#include "core/ZuLock.h"
#include "core/ZuRandomSeed.h"
#include "module/ZuModuleEntry.h"
#include "tests/plugin/state/BlockRunner.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace ZuTest;

namespace {

// Replaces the step that draws settings from presets with a scripted result and counts the
// reinitialisations, so the tests see what GenerateRandomSettingsSmart makes of each result
// without a preset file.
class CountingAdapter : public ZuAudioEffectPluginStateAdapter {
public:
    // Stopped while the object is still a CountingAdapter; once this destructor has finished,
    // virtual calls no longer reach the overrides above and below.
    ~CountingAdapter() override { StopPresetSteps(); }
    void AfterInitProcessing() override { ++inits; }
    int32_t GenerateRandomSettingsFromPresets() override {
        if (presets < 0) ZuRaiseFixed(0, "no preset file");
        return presets;
    }
    int32_t presets = 0; // negative: the generator fails
    int32_t inits = 0;
};

// The current values of six of the test effect's records. The comparison is exact for the doubles
// too, so it suits repeated runs but not values that may move by rounding.
struct Snapshot {
    double gain, drive, frozen;
    int32_t steps, mode;
    uint8_t active;
    bool operator==(const Snapshot& o) const {
        return gain == o.gain && drive == o.drive && frozen == o.frozen && steps == o.steps && mode == o.mode &&
               active == o.active;
    }
};

class RandomSettings : public ZuModuleTest {
protected:
    void SetUp() override {
        a_.Initialize("Product", "Maker", &ZuTestEffectEntry, 640, 480);
        ASSERT_TRUE(a_.IsCreated());
        a_.SetSampleRate(48000);
        a_.SetChannelCounts(2, 2);
        a_.InitProcessing();
        // InitProcessing may have counted already, so the tests start from zero here.
        a_.inits = 0;
    }
    ZuTestEffect& Effect() { return *static_cast<ZuTestEffect*>(a_.GetEffect()); }
    Snapshot Take() {
        ZuTestEffect& e = Effect();
        // The values must stand in the order of Snapshot's fields, and each is read through the
        // member for its record's type: f for floats, i for integers, e for enumerations and b for
        // switches.
        return {e.Record(ZuTestEffect::Gain).f.current,   e.Record(ZuTestEffect::Drive).f.current,
                e.Record(ZuTestEffect::Frozen).f.current, e.Record(ZuTestEffect::Steps).i.current,
                e.Record(ZuTestEffect::Mode).e.current,   e.Record(ZuTestEffect::Active).b.current};
    }

    // Writes the records directly and not through the adapter, so it neither reinitialises nor
    // draws a random number.
    void Restore(const Snapshot& s) {
        ZuTestEffect& e = Effect();
        e.Record(ZuTestEffect::Gain).f.current = s.gain;
        e.Record(ZuTestEffect::Drive).f.current = s.drive;
        e.Record(ZuTestEffect::Frozen).f.current = s.frozen;
        e.Record(ZuTestEffect::Steps).i.current = s.steps;
        e.Record(ZuTestEffect::Mode).e.current = s.mode;
        e.Record(ZuTestEffect::Active).b.current = s.active;
    }

    CountingAdapter a_;
};

TEST_F(RandomSettings, AmountZeroMovesNothingAndStillReinitialises) {
    const Snapshot before = Take();
    for (uint32_t seed : {1u, 77u, 123456u}) {
        ZuRandomSeed::Set(seed);
        a_.GenerateRandomSettings(0.0);
        const Snapshot now = Take();
        // Floats go through the scale and back, so they may move by rounding.
        EXPECT_NEAR(now.gain, before.gain, 1e-12) << seed;
        EXPECT_NEAR(now.drive, before.drive, 1e-12) << seed;
        EXPECT_EQ(now.frozen, before.frozen);
        EXPECT_EQ(now.steps, before.steps);
        EXPECT_EQ(now.mode, before.mode);
        EXPECT_EQ(now.active, before.active);
    }
    // One reinitialisation for each of the three seeds, although nothing moved.
    EXPECT_EQ(a_.inits, 3);
    // Every suspension made during the changes must be matched by a resume; a count left above
    // zero would mean one was not.
    EXPECT_EQ(a_.GetSuspendCount(), 0);
}

TEST_F(RandomSettings, FullAmountMovesRandomisedRecordsOnly) {
    const double frozen = Effect().Record(ZuTestEffect::Frozen).f.current;
    // The test rests on this record lacking the flag, so it is checked first; otherwise an unmoved
    // value would prove nothing.
    ASSERT_FALSE(Effect().Record(ZuTestEffect::Frozen).HasFlag(ZuPluginParameter::FlagRandomized));
    const Snapshot before = Take();
    bool moved = false;
    for (uint32_t seed = 1; seed < 6; ++seed) {
        ZuRandomSeed::Set(seed);
        a_.GenerateRandomSettings(1.0);
        const Snapshot now = Take();
        EXPECT_EQ(now.frozen, frozen);
        const ZuPluginParameter& gain = Effect().Record(ZuTestEffect::Gain);
        EXPECT_GE(now.gain, gain.f.minimum);
        EXPECT_LE(now.gain, gain.f.maximum);
        // A single seed might leave the values where they were, so one change in five runs is
        // enough.
        moved = moved || !(now == before);
    }
    EXPECT_TRUE(moved);
    // One seed from one start, one outcome.
    const Snapshot start = Take();
    ZuRandomSeed::Set(42);
    a_.GenerateRandomSettings(0.7);
    const Snapshot first = Take();
    // The outcome depends on the starting values as well as the seed, so the second run has to
    // begin where the first did.
    Restore(start);
    ZuRandomSeed::Set(42);
    a_.GenerateRandomSettings(0.7);
    EXPECT_TRUE(Take() == first);
    EXPECT_EQ(a_.GetSuspendCount(), 0);
}

TEST_F(RandomSettings, SmartVariantChangesOnlyWhenPresetsGaveSomething) {
    struct Case {
        const char* what;
        int32_t presets;
        int32_t result, inits;
    };
    // A failing generator gives the same result as no presets: 0 returned, no reinitialisation,
    // and the exception does not reach the caller. Only a positive count leads to a
    // reinitialisation.
    const Case cases[] = {
        {"no presets", 0, 0, 0},
        {"three settings drawn", 3, 3, 1},
        {"generator fails", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a_.inits = 0;
        a_.presets = c.presets;
        EXPECT_EQ(a_.GenerateRandomSettingsSmart(), c.result);
        EXPECT_EQ(a_.inits, c.inits);
        // The failing path released everything: the counter is down and the locks are free.
        EXPECT_EQ(a_.GetSuspendCount(), 0);
        // Tried from another thread because the one that made the call might be let into a lock it
        // still held. Lock(0) does not wait, and 0 means the lock was taken, so it is released at
        // once.
        std::thread other([&] {
            for (ZuLock* lock : {&a_.GetEditorLock(), &a_.GetProcessingLock()}) {
                ASSERT_EQ(lock->Lock(0), 0);
                lock->Unlock();
            }
        });
        other.join();
    }
}

TEST_F(RandomSettings, MultiParametersMoveOnlyWhenNamed) {
    ZuMultiParameter& named = a_.GetMultiParameter(0);
    ZuMultiParameter& unnamed = a_.GetMultiParameter(1);
    named.name = "Macro";
    ASSERT_TRUE(unnamed.name.IsEmpty());
    ASSERT_EQ(named.value.type, ZuPluginParameter::TypeFloat);
    // Even a record that random settings normally skip moves when it is a named one.
    named.value.flags &= ~static_cast<uint32_t>(ZuPluginParameter::FlagRandomized);
    const double before = unnamed.value.f.current;
    bool moved = false;
    for (uint32_t seed = 1; seed < 8; ++seed) {
        // Taken anew in each round, since the value carries over from one seed to the next.
        const double start = named.value.f.current;
        ZuRandomSeed::Set(seed);
        a_.GenerateRandomSettingsForMultiParameters(1.0);
        moved = moved || named.value.f.current != start;
        EXPECT_EQ(unnamed.value.f.current, before);
    }
    EXPECT_TRUE(moved);
    // Seeds 1 to 7 make seven calls, each with one reinitialisation.
    EXPECT_EQ(a_.inits, 7);
    EXPECT_EQ(a_.GetSuspendCount(), 0);
}

// Changes from a GUI-side thread while the audio thread renders: every block is either
// silence or processed, and nobody waits for long.
TEST_F(RandomSettings, ChangesWhileBlocksRun) {
    BlockRunner audio(a_, 0.25f);
    for (int i = 0; i < 40; ++i) {
        a_.GenerateRandomSettings(0.5);
        // Alternates between 0 and 1, so the smart variant goes through its path without a change
        // and its path with one 20 times each while blocks run.
        a_.presets = i % 2;
        a_.GenerateRandomSettingsSmart();
        a_.GenerateRandomSettingsForMultiParameters(0.5);
    }
    // The audio thread is stopped before the counters are read, so they are final. At least one
    // block must have run, or the loop would have tested no overlap at all.
    audio.Stop();
    EXPECT_GT(audio.Blocks(), 0);
    EXPECT_EQ(a_.GetSuspendCount(), 0);
}

} // namespace
