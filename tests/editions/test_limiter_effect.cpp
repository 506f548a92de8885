// The limiter edition's effect inside its plug-in object: the host's table, the stored state,
// the shapes, the look-ahead as latency, the fixed curve, the ceiling with and without
// oversampling, and what a loaded custom-shape switch cannot break.

#include "tests/dynamics/EffectTestSupport.h"

#include "editions/limiter/BriscaSaturationCurve.h"
#include "io/xml/ZuXMLItem.h"
#include "tests/dsp/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace DynTest;

namespace {

// Each test sets records, runs sine renders or blocks, and compares the result with exact numbers,
// a second instance or a reference curve. Most go through a whole plug-in from Make, with Fx
// reaching the effect inside it; two drive a bare Effect. StoreInto with true writes the state
// into an XML item and with false loads it, so the state tests save, edit the tree and load again.
// Instances are built per test, and per pass where a pass must start from defaults. Helpers here
// judge a finished render: its largest magnitude and whether its samples are finite.
class LimiterTest : public PluginTest {
protected:
    // Passing from skips the start of a render, where gain may still be settling. An empty range
    // gives 0, so an upper bound alone would also accept silence; the tests pair it with a lower
    // bound. A NaN compares false inside std::max and leaves m as it was, which is why AllFinite
    // exists beside this.
    static float Peak(const std::vector<float>& v, size_t from = 0) {
        float m = 0;
        for (size_t i = from; i < v.size(); ++i) m = std::max(m, std::fabs(v[i]));
        return m;
    }
    static bool AllFinite(const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
    }
};

} // namespace

TEST_F(LimiterTest, HostSeesTheTableOnly) {
    auto p = Make();
    Effect& fx = Fx(*p);
    const ZuPluginDescription& d = fx.GetDescription();
    // Two more than the twelve ids listed below; the loop over all names makes an exception for
    // two group records.
    EXPECT_EQ(d.parameterCount, 14);
    EXPECT_EQ(d.inputBusCount, 1);
    EXPECT_EQ(d.specialObjectCount, 0);
    const char* const ids[12] = {"gain",    "ceiling",    "threshold1", "kneesize1",  "attack",
                                 "release", "LookAheadRatio", "shapemode", "character", "saturation",
                                 "saturationthreshold", "saturationmode"};
    // Runs parallel to ids and in host order: entry k must sit at host index k and carry ids[k]. A
    // parameter added or moved has to change in both arrays at the same place.
    const int32_t records[12] = {Effect::InputGain, Effect::Ceiling,    Effect::Threshold1,    Effect::KneeSize1,
                                 Effect::Attack,    Effect::Release,    Effect::LookAheadRatio, Effect::ShapeMode,
                                 Effect::Character, Effect::Saturation, Effect::SaturationThreshold,
                                 Effect::SaturationMode};
    for (int32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(HostIndex(*p, records[k]), k) << ids[k];
        EXPECT_EQ(ZuTest::Utf8(fx.Record(records[k]).identifier), ids[k]);
    }
    // Every other name is an internal record or one the limiter has not, never the host's.
    for (int32_t r = 0; r < Effect::NameCount; ++r) {
        if (std::find(records, records + 12, r) != records + 12 || r == Effect::AdvancedGroup ||
            r == Effect::SaturationGroup)
            continue;
        EXPECT_EQ(HostIndex(*p, r), -1) << r;
    }
    EXPECT_EQ(p->GetInputGroupCount(), 1);
}

// The edition's table places every name: the limiter's own and the full product's it keeps
// each on a record of its own, the full product's others all on the one empty record.
TEST_F(LimiterTest, EveryNameHasItsOwnRecordAndTheOthersShareTheEmptyOne) {
    auto p = Make();
    Effect& fx = Fx(*p);
    // Names the limiter does not have. They still resolve to a record, so code shared with the
    // full product can ask for them; the loop requires that record to be the same object for all
    // six.
    const std::set<int32_t> absent = {Effect::Unused,  Effect::SideChainGroup, Effect::Minimal,
                                      Effect::Maximal, Effect::Resonance,      Effect::UseSecondary};
    const ZuPluginParameter* empty = &fx.Record(Effect::SideChainGroup);
    std::set<const ZuPluginParameter*> seen;
    for (int32_t r = 0; r < Effect::NameCount; ++r) {
        const ZuPluginParameter* record = &fx.Record(r);
        if (absent.count(r)) {
            EXPECT_EQ(record, empty) << r;
            continue;
        }
        EXPECT_NE(record, empty) << r;
        // Identity is by address: insert reports false when an earlier name already led to this
        // record, which would let setting one name change another.
        EXPECT_TRUE(seen.insert(record).second) << r << " shares a record";
    }
    // The empty record takes the remaining slot, so no slot is left that a name cannot reach.
    EXPECT_EQ(seen.size(), static_cast<size_t>(Effect::kRecordSlots - 1));
    EXPECT_EQ(HostIndex(*p, Effect::SideChainGroup), -1);
    EXPECT_EQ(ZuTest::Utf8(empty->identifier), "");
}

TEST_F(LimiterTest, StateHoldsTheTableAndTheProductKeys) {
    auto p = Make();
    ZuXMLItem item;
    item.SetName("settings");
    StoreInto(*p, item, true);
    const std::string s = Saved(item);
    // A value may be written under the plain key or under one ending in Enum. The closing =
    // matters: without it "saturation" would be found inside "saturationthreshold" and pass
    // without its own key.
    for (const char* id : {"gain", "ceiling", "threshold1", "kneesize1", "attack", "release", "LookAheadRatio",
                           "shapemode", "character", "saturation", "saturationthreshold", "saturationmode"})
        EXPECT_TRUE(s.find(std::string("parameter") + id + "=") != std::string::npos ||
                    s.find(std::string("parameter") + id + "Enum=") != std::string::npos)
            << id;
    // No = here, so that a key with any ending counts as present. The search is case sensitive,
    // hence "lookahead" does not trip over the LookAheadRatio key that must be there.
    for (const char* id : {"subgain", "outputgain", "ratio1", "range1", "gatethreshold", "lookahead", "depth",
                           "linkchannels", "maximize", "threshold2"})
        EXPECT_EQ(s.find(std::string("parameter") + id), std::string::npos) << id;
    for (const char* key : {"<graph", "DoNotLimitAbove0dB"}) EXPECT_EQ(s.find(key), std::string::npos) << key;
    for (const char* key : {"EnabledCustomShape", "AttackMode", "ReleaseMode"})
        EXPECT_NE(s.find(key), std::string::npos) << key;
}

// A new instance starts with 3 for both shapes, but a state lacking the keys loads as 3 for attack
// and 1 for release. The release going from 3 to 1 proves that the load assigns a value for a
// missing key instead of keeping the current one.
TEST_F(LimiterTest, ShapesOfANewInstanceAndOfAStateWithoutThem) {
    auto p = Make();
    EXPECT_EQ(Fx(*p).attackShapeMode, 3);
    EXPECT_EQ(Fx(*p).releaseShapeMode, 3);
    ZuXMLItem item;
    item.SetName("settings");
    StoreInto(*p, item, true);
    // Remove both keys wherever they were written (the setting slots hold copies), then load.
    std::vector<ZuXMLItem*> open{&item};
    // Guards the test itself: if the key were never found, the load below would be of an unedited
    // state and say nothing about missing keys.
    int32_t removed = 0;
    // Walks the whole tree with an explicit stack. The count is taken before the removal, since
    // afterwards the attribute is gone.
    while (!open.empty()) {
        ZuXMLItem* at = open.back();
        open.pop_back();
        if (at->HasAttribute("AttackMode")) ++removed;
        at->RemoveAttribute("AttackMode");
        at->RemoveAttribute("ReleaseMode");
        for (int32_t i = 0; i < at->GetChildCount(); ++i) open.push_back(at->GetChild(i));
    }
    ASSERT_GT(removed, 0);
    StoreInto(*p, item, false);
    EXPECT_EQ(Fx(*p).attackShapeMode, 3);
    EXPECT_EQ(Fx(*p).releaseShapeMode, 1);
}

// Latency is attack times ratio times rate: 0.01 s * 2.5 * 48000 = 1200 samples. It is read once
// before any block, as the host may ask then, and again after one to show that processing agrees
// and the follower uses the same length.
TEST_F(LimiterTest, LookAheadIsAMultipleOfTheAttackPastItsRecordRange) {
    auto p = Make(48000);
    SetValue(*p, Effect::Attack, 0.01);
    SetValue(*p, Effect::LookAheadRatio, 2.5);
    EXPECT_EQ(p->GetLatency(), 1200);
    Run(*p, std::vector<float>(512, 0.0f));
    EXPECT_EQ(p->GetLatency(), 1200);
    EXPECT_EQ(Fx(*p).Follower().LookAheadLength, 1200);
    // 0.1 s at 400 %: 0.4 s, beyond the internal record's 0 .. 0.1.
    SetValue(*p, Effect::Attack, 0.1);
    SetValue(*p, Effect::LookAheadRatio, 4);
    Run(*p, std::vector<float>(512, 0.0f));
    EXPECT_EQ(p->GetLatency(), 19200);
    // The ratio is still 4, yet a zero attack leaves nothing to multiply, so the latency must fall
    // back to 0.
    SetValue(*p, Effect::Attack, 0);
    Run(*p, std::vector<float>(512, 0.0f));
    EXPECT_EQ(p->GetLatency(), 0);
}

TEST_F(LimiterTest, DefaultsPassBelowFullScaleAndClampAbove) {
    auto p = Make();
    const std::vector<float> quiet = Sine(4800, 48000, 1000, 0.5);
    const std::vector<float> out = Run(*p, quiet);
    // Compared index for index, so a delay at the default settings would fail here as surely as a
    // gain change.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], quiet[i], 2e-7) << i;
    const std::vector<float> loud = Sine(4800, 48000, 1000, 3.0);
    const std::vector<float> held = Run(*p, loud);
    EXPECT_LE(Peak(held), 1.0f);
    // Skips the first 480 samples, 10 ms at 48 kHz, then asks for a peak near the ceiling: a
    // render that was silent or turned down too far would satisfy the upper bound alone.
    EXPECT_GT(Peak(held, 480), 0.9f);
    EXPECT_EQ(Fx(*p).GetOutputLimit(), 1.0);
}

TEST_F(LimiterTest, CeilingHoldsWithAndWithoutOversampling) {
    // -6 dB as a factor: 10^(-6/20) = 10^(-0.3), about 0.501. It is narrowed to float because the
    // limit is compared exactly below and the double result would differ in its last digits.
    const float g = static_cast<float>(std::pow(10.0, -0.3));
    for (int32_t factor : {1, 4}) {
        SCOPED_TRACE(factor);
        auto p = Make();
        p->GetUpsamplingValue().SetValue(factor);
        p->UpdateUpsamplingFactor();
        SetValue(*p, Effect::Ceiling, -6);
        // 24 dB is a factor of about 15.8, which takes the 0.9 sine to roughly 14.3, far over the
        // ceiling, so the limit is under load for the whole render.
        SetValue(*p, Effect::InputGain, 24);
        const std::vector<float> out = Run(*p, Sine(48000, 48000, 1000, 0.9));
        EXPECT_EQ(Fx(*p).GetOutputLimit(), static_cast<double>(g));
        EXPECT_LE(Peak(out), g);
        // Only the second half second is measured, and it must come close to 0.501, so the ceiling
        // is reached and not merely respected.
        EXPECT_GE(Peak(out, 24000), 0.4f);
    }
}

// Without a knee the two characters must give the same samples bit for bit; the vectors are
// compared without a tolerance. The low threshold and loud sine keep the gain reduction at work,
// otherwise equality would be trivial.
TEST_F(LimiterTest, CharactersAgreeWithoutAKnee) {
    std::vector<std::vector<float>> outs;
    for (int32_t character : {Effect::Crisp, Effect::Clean}) {
        auto p = Make();
        SetValue(*p, Effect::KneeSize1, 0);
        SetValue(*p, Effect::Threshold1, 0.3);
        SetValue(*p, Effect::Attack, 0.002);
        SetChoice(*p, Effect::Character, character, 2);
        outs.push_back(Run(*p, Sine(9600, 48000, 440, 0.8)));
    }
    EXPECT_EQ(outs[0], outs[1]);
}

TEST_F(LimiterTest, ALoadedCustomShapeSwitchKeepsTheFixedCurve) {
    const std::vector<float> in = Sine(9600, 48000, 440, 1.5);
    auto reference = Make();
    SetValue(*reference, Effect::Threshold1, 0.5);
    const std::vector<float> expected = Run(*reference, in);
    auto p = Make();
    SetValue(*p, Effect::Threshold1, 0.5);
    ZuXMLItem item;
    item.SetName("settings");
    StoreInto(*p, item, true);
    std::vector<ZuXMLItem*> open{&item};
    while (!open.empty()) {
        ZuXMLItem* at = open.back();
        open.pop_back();
        if (at->HasAttribute("EnabledCustomShape")) at->SetAttributeInt("EnabledCustomShape", 1);
        for (int32_t i = 0; i < at->GetChildCount(); ++i) open.push_back(at->GetChild(i));
    }
    StoreInto(*p, item, false);
    // Shows that the edited switch really arrived. Without this the equality below would also hold
    // if the load had ignored the key.
    EXPECT_TRUE(Fx(*p).customShapeOn);
    const std::vector<float> out = Run(*p, in);
    EXPECT_TRUE(AllFinite(out));
    EXPECT_EQ(out, expected);
}

// PrepareProcessing before StartProcessing has no rate to work with and must leave the records as
// they were, even with an attack set. Starting at 48000 then writes the fixed values and derives
// the look-ahead: 0.05 s at the default ratio gives 0.05 * 48000 = 2400 samples.
TEST_F(LimiterTest, APreparationWithoutARateChangesNothing) {
    Effect fx;
    fx.Record(Effect::Attack).f.current = 0.05;
    fx.PrepareProcessing();
    EXPECT_EQ(fx.Record(Effect::LinkChannels).f.current, 1.0);
    EXPECT_EQ(fx.Record(Effect::LookAhead).f.current, 0.0);
    EXPECT_EQ(fx.GetLatency(), 0);
    fx.StartProcessing(2, 48000);
    EXPECT_EQ(fx.Record(Effect::LinkChannels).f.current, 0.0);
    EXPECT_EQ(fx.Record(Effect::Ratio1).f.current, 20.0);
    EXPECT_EQ(fx.Record(Effect::LookAhead).f.current, 0.05);
    EXPECT_EQ(fx.GetLatency(), 2400);
}

TEST_F(LimiterTest, OneChannelHidesTheSecondPairOfMeters) {
    // The meters' control marks the editor open (the limiter has no shape editor).
    int metersControl = 0;
    // The bars outlive each Effect on purpose: the one-channel pass leaves the second pair hidden,
    // and the two-channel pass has to show it again.
    BriscaMeterBar output[2], reduction[2];
    for (int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        Effect fx;
        fx.SetMetersControl(&metersControl, nullptr);
        for (int32_t c = 0; c < 2; ++c) fx.SetMeterBars(c, &output[c], &reduction[c]);
        fx.StartProcessing(channels, 48000);
        fx.UpdateChannelMeters();
        EXPECT_TRUE(output[0].visible && reduction[0].visible);
        EXPECT_EQ(output[1].visible, channels > 1);
        EXPECT_EQ(reduction[1].visible, channels > 1);
        fx.CloseEditor(nullptr);
    }
}

// Every host parameter changed once, then one block: the limiter's prepare on the audio thread
// (curve, look-ahead, saturation) reuses its storage.
TEST_F(LimiterTest, AParameterChangeThenABlockMakesNoHeapCall) {
    auto p = Make(48000);
    std::vector<float> left(64), right(64), outL(64), outR(64);
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = static_cast<float>(1.5 * std::sin(0.05 * i));
    auto block = [&] {
        float* ins[ZuAudioPlugin::kSlots] = {};
        float* outs[ZuAudioPlugin::kSlots] = {};
        ins[0] = left.data();
        ins[1] = right.data();
        outs[0] = outL.data();
        outs[1] = outR.data();
        p->ProcessAudio(ins, outs, 64, true);
    };
    // Warm-up, so that storage taken on first use is already there before counting starts.
    for (int b = 0; b < 50; ++b) block();
    std::string report;
    for (int32_t i = 0; i < 12; ++i) {
        const double before = p->GetParameter(i);
        // Moves the value to the other half of its range, at least 0.33 away, so that it is a real
        // change, then puts it back so the next parameter is tried against unchanged neighbours.
        for (double x : {before < 0.5 ? 0.83 : 0.17, before}) {
            p->SetParameter(i, x, false);
            // Opened after SetParameter, so only the block's own heap calls count. Names are
            // gathered and judged at the end, which lets one run list every offending parameter.
            ZuTest::ThreadAllocationScope scope;
            block();
            if (scope.Allocations() != 0) report += ZuTest::Utf8(p->GetParameterName(i)) + " ";
        }
    }
    EXPECT_EQ(report, "");
}

// The stage the limiter's product file hands in: each curve the mode names, from the squared
// threshold record, blended with the dry signal and clamped, on one instance as the records
// change between blocks.
TEST_F(LimiterTest, EachSaturationModeShapesBelowFullScaleAsItsCurve) {
    // The 0.9 peak stays under full scale, leaving saturation as the only thing that alters the
    // signal. 997 Hz shares no factor with 48000, so the samples fall on ever new phases, where
    // 1000 Hz would repeat the same 48.
    const std::vector<float> in = Sine(4800, 48000, 997, 0.9);
    auto p = Make();
    SetValue(*p, Effect::Saturation, 0.5);
    constexpr int32_t kModes = BriscaSaturationCurve::TypeCount;
    for (double threshold : {0.3, 0.75}) {
        SetValue(*p, Effect::SaturationThreshold, threshold);
        for (int32_t mode = 0; mode < kModes; ++mode) {
            SCOPED_TRACE(testing::Message() << "threshold " << threshold << " mode " << mode);
            SetChoice(*p, Effect::SaturationMode, mode, kModes);
            const std::vector<float> out = Run(*p, in);
            BriscaSaturationCurve curve;
            // The curve takes the square of the record: 0.3 becomes 0.09 and 0.75 becomes 0.5625.
            curve.Select(static_cast<uint32_t>(mode), threshold * threshold);
            double worst = 0, moved = 0;
            for (size_t i = 0; i < in.size(); ++i) {
                const float want = std::clamp(curve.Transfer(in[i], 0.5, 0.5), -1.0f, 1.0f);
                worst = std::max(worst, std::fabs(static_cast<double>(out[i]) - want));
                moved = std::max(moved, std::fabs(static_cast<double>(out[i]) - in[i]));
            }
            EXPECT_LT(worst, 1e-5);
            EXPECT_GT(moved, 1e-3); // the curve is no identity over the threshold
        }
    }
}

// The limiter's loads are built aside too: the same state loaded aside and on the suspended road
// renders the same bit for bit, and loads in a loop while blocks run silence none and make no
// heap call on the audio thread.
TEST_F(LimiterTest, StateLoadsAsideRenderAsInPlaceAndSilenceNoBlock) {
    auto source = Make();
    SetValue(*source, Effect::Threshold1, 0.4);
    SetValue(*source, Effect::Attack, 0.004);
    ZuXMLItem docs[2] = {ZuXMLItem("settings"), ZuXMLItem("settings")};
    StoreInto(*source, docs[0], true);
    SetValue(*source, Effect::Threshold1, 0.6);
    SetValue(*source, Effect::Saturation, 0.5);
    StoreInto(*source, docs[1], true);

    const std::vector<float> in = Sine(9600, 48000, 440, 1.5);
    auto inPlace = Make(), aside = Make();
    docs[1].SetAttributeInt("EnableSurroundProcessing", 0); // the suspended road
    StoreInto(*inPlace, docs[1], false);
    docs[1].RemoveAttribute("EnableSurroundProcessing");
    StoreInto(*aside, docs[1], false);
    EXPECT_EQ(inPlace->GetLatency(), aside->GetLatency());
    EXPECT_EQ(Run(*inPlace, in, nullptr, 64), Run(*aside, in, nullptr, 64));

    std::vector<float> left(64), right(64), outL(64), outR(64);
    int64_t at = 0;
    const ZuTest::BlocksDuringWork seen = ZuTest::RunBlocksDuring(
        [&] {
            // Plays the input as a loop. 9600 samples hold exactly 88 periods of 440 Hz, so the
            // wrap makes no jump.
            for (int i = 0; i < 64; ++i) left[i] = right[i] = in[static_cast<size_t>((at + i) % 9600)];
            at += 64;
            float* ins[ZuAudioPlugin::kSlots] = {left.data(), right.data()};
            float* outs[ZuAudioPlugin::kSlots] = {outL.data(), outR.data()};
            aside->ProcessAudio(ins, outs, 64, true);
            bool quiet = true;
            // Silent means all 128 samples are exactly zero; a lone zero crossing of the sine does
            // not count.
            for (int k = 0; k < 64; ++k) quiet = quiet && outL[k] == 0.0f && outR[k] == 0.0f;
            return quiet;
        },
        [&] {
            // Alternates the two states while blocks run. The last pass is i = 199, which loads
            // docs[1], hence the threshold of 0.6 expected at the end.
            for (int32_t i = 0; i < 200; ++i) StoreInto(*aside, docs[i % 2], false);
        });
    EXPECT_EQ(seen.silent, 0);
    EXPECT_EQ(seen.heap, 0);
    EXPECT_EQ(aside->GetSuspendCount(), 0);
    EXPECT_NEAR(Fx(*aside).Record(Effect::Threshold1).f.current, 0.6, 1e-6);
}
