// The product's keys in the plug-in state: what is written, how each key loads, and the
// whole state's round trip through a fresh plug-in.

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace DynTest;
using ZuTest::Utf8;

namespace {

// Lists the direct children only, in document order and with duplicates kept, so comparing the
// result with a fixed list also pins the order and catches a child that was written twice.
std::vector<std::string> ChildNames(const ZuXMLItem& item) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < item.GetChildCount(); ++i) names.push_back(Utf8(item.GetChild(i)->GetName()));
    return names;
}

// The root element the framework hands the effect.
struct Settings : ZuXMLItem {
    Settings() { SetName("settings"); }
};

} // namespace

TEST(DynamicsSettings, KeysWritten) {
    Effect fx;
    Settings item;
    fx.Store(&item);
    // These keys are checked for presence only. The key is streamed into the message because a
    // failure inside the loop would not otherwise say which one is absent.
    for (const char* key : {"DoNotLimitAbove0dB", "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel",
                            "LookAheadDelay", "TrueRMS", "EnabledSideChain", "DynamicsPsychoAcousticPrefiltering",
                            "ThreePhaseFiltering", "SideChainEqEnabled", "EnabledCustomShape", "Expander1",
                            "Expander2", "AttackMode", "ReleaseMode"})
        EXPECT_TRUE(item.HasAttribute(key)) << key;
    // Comparing the whole list, not searching it, makes an additional or reordered child fail as
    // well.
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"graph", "SideChainEq", "CustomShapes"}));
    EXPECT_EQ(ChildNames(*item.FindSubItem("CustomShapes")),
              (std::vector<std::string>{"CustomAttackShape", "CustomReleaseShape"}));
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("AttackMode")), "Fast");
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("ReleaseMode")), "Fast");
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("DoNotLimitAbove0dB")), "0");
    // A fresh level shape is a straight line with two points, and each point is one child of
    // "graph". If a second Store appended instead of replacing, the count below would be 4.
    EXPECT_EQ(item.FindSubItem("graph")->GetChildCount(), 2);
    // Changed between the two stores so that the attribute must go from "0" to "1", which shows
    // that the old value is overwritten.
    fx.doNotLimitAbove0dB = true;
    // Storing again into the same context keeps one graph child with one copy of the points.
    fx.Store(&item);
    EXPECT_EQ(ChildNames(item), (std::vector<std::string>{"graph", "SideChainEq", "CustomShapes"}));
    EXPECT_EQ(item.FindSubItem("graph")->GetChildCount(), 2);
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("DoNotLimitAbove0dB")), "1");
}

// Loads each set of keys into an effect whose fields were first moved away from the defaults, so a
// field that the load does not touch shows up. An absent mode key and an unknown name are
// different cases: without its key the release mode becomes 1, while an unrecognised name gives 3.
// Mode names match here whatever their case. A switch is the low byte of its number: "7" is on,
// but "256" is 0x100, whose low byte is 0, so it is off.
TEST(DynamicsSettings, LoadingKeys) {
    using ARP = BriscaFollower::ZuAttackReleaseProcessor;
    struct Case {
        const char* name;
        // Key and text pairs put on the element before loading. An empty list stands for a state
        // saved with none of these keys.
        std::vector<std::pair<const char*, const char*>> attributes;
        int32_t attack, release;
        bool doNotLimit, custom, expander1;
    };
    const Case cases[] = {
        {"no product key", {}, 3, 1, false, false, false},
        {"Medium", {{"AttackMode", "Medium"}, {"ReleaseMode", "Slowest"}}, 2, 0, false, false, false},
        {"medium", {{"AttackMode", "medium"}, {"ReleaseMode", "CUSTOM (LOGARITHMIC)"}}, 2, 7, false, false, false},
        {"empty and unknown", {{"AttackMode", ""}, {"ReleaseMode", "Quick"}}, 3, 3, false, false, false},
        {"switches", {{"DoNotLimitAbove0dB", "1"}, {"EnabledCustomShape", "1"}, {"Expander1", "7"}}, 3, 1, true, true,
         true},
        {"low byte", {{"DoNotLimitAbove0dB", "256"}, {"Expander1", "0"}}, 3, 1, false, false, false},
    };
    for (const Case& c : cases) {
        Effect fx;
        // No case expects Extreme, so a mode that still holds it after the load was not assigned.
        fx.attackShapeMode = ARP::Extreme;
        fx.releaseShapeMode = ARP::Extreme;
        fx.doNotLimitAbove0dB = true;
        fx.customShapeOn = true;
        fx.expander1 = true;
        // A third point between the two ends, so that the return to the two-point line is visible
        // in the count.
        fx.LevelShape().Points.InsertAt(1, new ZuEnvelope::Point(0.5, 0.2, 0));
        BriscaFollower& f = fx.Follower();
        // No case carries the keys for these four processor values, and they are set to
        // recognisable numbers so that a reset to some default would be noticed.
        f.Link = 0.4;
        f.LookAheadLength = 77;
        f.TrueRMS = false;
        f.SideChain.ThreePhase = true;
        Settings item;
        for (const auto& [k, v] : c.attributes) item.SetAttribute(k, v);
        fx.LoadSettings(ZuStoreContext{false, &item});
        EXPECT_EQ(fx.attackShapeMode, c.attack) << c.name;
        EXPECT_EQ(fx.releaseShapeMode, c.release) << c.name;
        EXPECT_EQ(fx.doNotLimitAbove0dB, c.doNotLimit) << c.name;
        EXPECT_EQ(fx.customShapeOn, c.custom) << c.name;
        EXPECT_EQ(fx.expander1, c.expander1) << c.name;
        // Neither preset nor given by a case, so it shows that the Expander1 key does not switch
        // the second expander on too.
        EXPECT_FALSE(fx.expander2) << c.name;
        // No "graph" child: the straight line.
        ASSERT_EQ(fx.LevelShape().Points.Count(), 2) << c.name;
        // Processor values without their keys stay as they were.
        EXPECT_EQ(f.Link, 0.4);
        EXPECT_EQ(f.LookAheadLength, 77);
        EXPECT_FALSE(f.TrueRMS);
        EXPECT_TRUE(f.SideChain.ThreePhase);
    }
}

// Stores a level shape of 0 to 3 points and loads it into another effect. Fewer than two points do
// not make a curve, so the load falls back to the line from 0 to 1; from two points on, the stored
// ones are taken as they are, even when the last x is not 1.
TEST(DynamicsSettings, GraphChild) {
    for (int points : {0, 1, 2, 3}) {
        Effect source;
        ZuEnvelope& shape = source.LevelShape();
        shape.Points.RemoveAll();
        // With three points this gives (0, 0), (0.3, 0.25) and (0.6, 0.5), so the last point
        // differs from the fallback's (1, 1).
        for (int i = 0; i < points; ++i) shape.Points.Append(new ZuEnvelope::Point(0.3 * i, 0.25 * i, 0));
        Settings item;
        source.Store(&item);
        Effect fx;
        fx.LoadSettings(ZuStoreContext{false, &item});
        const ZuEnvelope& e = fx.LevelShape();
        if (points < 2) {
            ASSERT_EQ(e.Points.Count(), 2) << points;
            EXPECT_EQ(e.Points[0]->y, 0);
            EXPECT_EQ(e.Points[1]->x, 1);
            EXPECT_EQ(e.Points[1]->y, 1);
        } else {
            // An ASSERT, because the lines below index the last point by the expected count.
            ASSERT_EQ(e.Points.Count(), points);
            EXPECT_DOUBLE_EQ(e.Points[points - 1]->x, 0.3 * (points - 1));
            EXPECT_DOUBLE_EQ(e.Points[points - 1]->y, 0.25 * (points - 1));
        }
    }
}

TEST(DynamicsSettings, CustomShapesTravel) {
    Effect source;
    ZuEnvelope& attack = source.Follower().AttackRelease.CustomAttackShape;
    // Only the attack shape gets a third point. After the load the counts must be 3 and 2, which
    // would also reveal the two shapes being swapped.
    attack.Points.InsertAt(1, new ZuEnvelope::Point(0.5, 3, 0));
    Settings item;
    source.Store(&item);
    Effect fx;
    fx.LoadSettings(ZuStoreContext{false, &item});
    ASSERT_EQ(fx.Follower().AttackRelease.CustomAttackShape.Points.Count(), 3);
    EXPECT_EQ(fx.Follower().AttackRelease.CustomAttackShape.Points[1]->y, 3);
    EXPECT_EQ(fx.Follower().AttackRelease.CustomReleaseShape.Points.Count(), 2);
    // Without the child the shapes stay as they are.
    Settings bare;
    // Loaded into the effect that already holds the three-point shape. This differs from the level
    // shape, which returns to the straight line when its child is absent.
    fx.LoadSettings(ZuStoreContext{false, &bare});
    EXPECT_EQ(fx.Follower().AttackRelease.CustomAttackShape.Points.Count(), 3);
}

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class DynamicsState : public PluginTest {};

// Saves a plug-in with changed parameters and fields, loads that into a second one and saves
// again. Equal saves cover every key that Saved reports, not only the few checked by name.
TEST_F(DynamicsState, RoundTripThroughAFreshPlugin) {
    auto p = Make(44100);
    Effect& fx = Fx(*p);
    SetValue(*p, Effect::Attack, 0.02);
    SetValue(*p, Effect::LookAhead, 0.001);
    SetChoice(*p, Effect::ShapeMode, 2, 3);
    SetChoice(*p, Effect::GateGroup, 1, 1);
    fx.expander2 = true;
    fx.releaseShapeMode = 5;
    fx.Follower().SideChain.Prefiltering = true;
    Run(*p, Sine(1024, 44100, 500, 0.3));
    Settings first;
    StoreInto(*p, first, true);
    // The delay is stored in whole samples: 0.001 * 44100 = 44.1, which becomes 44.
    EXPECT_EQ(Utf8(first.GetAttributeOrEmpty("LookAheadDelay")), "44");

    auto q = Make(44100);
    StoreInto(*q, first, false);
    // No block has been run on this plug-in, so loading the state is enough to bring the reported
    // latency up to date.
    EXPECT_EQ(q->GetHostLatency(), 44);
    EXPECT_TRUE(Fx(*q).gateOn);
    EXPECT_EQ(Fx(*q).releaseShapeMode, 5);
    Settings second;
    StoreInto(*q, second, true);
    EXPECT_EQ(Saved(second), Saved(first));
}

TEST_F(DynamicsState, NumbersIgnoreTheLocale) {
    // A null argument only queries the locale. The result is copied into a string because a later
    // setlocale call may overwrite the storage behind the pointer.
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    // When the locale is not installed the call returns null and changes nothing, so skipping here
    // leaves nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    auto p = Make(48000);
    Settings item;
    StoreInto(*p, item, true);
    const std::string resonance = Utf8(item.GetAttributeOrEmpty("parameterresonance"));
    const std::string link = Utf8(item.GetAttributeOrEmpty("LinkChannels"));
    // Moves the value away from the stored 0.5, so reading 0.5 afterwards proves that the load set
    // it. A parser that expected a decimal comma would stop at the dot and read 0.
    SetValue(*p, Effect::Resonance, 0.25);
    StoreInto(*p, item, false);
    const double read = Fx(*p).Record(Effect::Resonance).f.current;
    // Restored before the checks, so their outcome cannot leave the German locale in force for
    // later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(resonance, "0.5");
    EXPECT_EQ(link, "1");
    EXPECT_EQ(read, 0.5);
}
