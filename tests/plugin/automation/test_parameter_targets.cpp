// Multi-parameter targets: range mapping, learning, the stored target element and the
// extra value sets.

#include "plugin/automation/ZuParameterTargets.h"

#include "core/ZuException.h"
#include "tests/plugin/host/FramePlugin.h"

#include <gtest/gtest.h>

using ZuTest::Utf8;

namespace {

// x is the modulation position from -1 to 1, v the value, m the maximum and r the range. The
// wrapper only adds a default for invert.
double Map(double x, double v, double m, double r, int32_t mode, bool invert = false) {
    return ZuParameterToEdit::MapRange(x, v, m, r, mode, invert);
}

// A plug-in with parameters named "Drive", "Tone", "Level" (one adapter of three).
struct Plugin {
    // Each adapter parameter starts at 0.5, the figure the stored elements are compared with
    // below. GetParameterName answers from ids, which makes these names the keys of stored
    // targets.
    ZuTest::FramePlugin plugin;
    ZuTest::ValueAdapter* values = new ZuTest::ValueAdapter(3);
    Plugin() {
        values->ids = {"Drive", "Tone", "Level"};
        // With this pointer set, a change that is not quiet asks the plug-in for an editor update.
        values->plugin = &plugin;
        plugin.AddAutomationAdapter(values);
        plugin.BuildInterpolationTable();
    }
};

} // namespace

TEST(ParameterTargets, MapRangeByMode) {
    // Two rows worked through: up and down at 0.2 can swing only 0.2 each way, so it ends at 0.0
    // and 0.4; full range at 0.9 with range 0.4 needs 0.2 on both sides, so its centre moves to
    // 0.8 and the top is 1.0. Down only from 0.3 by 0.5 would reach -0.2 and is held at 0. An
    // unknown mode, 17, returns the value unchanged.
    struct Case {
        double x, v, m, r;
        int32_t mode;
        bool invert;
        double expected;
    } cases[] = {
        {-1, 0.2, 0, 1, ZuRangeUpAndDown, false, 0.0}, // swings only as far as the value allows
        {1, 0.2, 0, 1, ZuRangeUpAndDown, false, 0.4},
        {-1, 0.2, 0, 1, ZuRangeFullRange, false, 0.0}, // full width, centre moved to 0.5
        {1, 0.2, 0, 1, ZuRangeFullRange, false, 1.0},
        {1, 0.9, 0, 0.4, ZuRangeFullRange, false, 1.0},
        {-1, 0.3, 0, 0.5, ZuRangeUpOnly, false, 0.3},
        {1, 0.3, 0, 0.5, ZuRangeUpOnly, false, 0.8},
        {1, 0.3, 0, 0.5, ZuRangeDownOnly, false, 0.0},
        {-1, 0.8, 0.2, 1, ZuRangeInterval, false, 0.8}, // maximum below value: downwards
        {1, 0.8, 0.2, 1, ZuRangeInterval, false, 0.2},
        {1, 0.2, 0, 1, ZuRangeUpAndDown, true, 0.0}, // inverted x = 1 is x = -1
        {1, 0.8, 0.2, 1, ZuRangeInterval, true, 0.8},
        {0.5, 0.6, 0, 1, 17, false, 0.6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Map(c.x, c.v, c.m, c.r, c.mode, c.invert), c.expected, 1e-12) << (&c - cases);
}

TEST(ParameterTargets, LearningKeepsOnlyMovedTargets) {
    ZuParameterToEdit never;
    EXPECT_TRUE(never.IsLearned()); // never touched
    ZuParameterToEdit t;
    // The first value only opens the learned span; a mode or range change has to wait until a
    // second, different value shows movement.
    t.RecordLearnedValue(0.3);
    EXPECT_EQ(t.learnMinimum, 0.3);
    EXPECT_EQ(t.rangeMode, ZuRangeUpAndDown); // nothing else moves on the first value
    t.RecordLearnedValue(0.3);
    // Value and maximum are made equal, as a target looks that was touched but not moved, so
    // IsLearned must refuse it.
    t.value.f.current = t.maxValue.f.current = 0.3; // touched at one value only
    EXPECT_FALSE(t.IsLearned());
    // The second distinct value widens the span to 0.3 up to 0.7. The target then becomes an
    // interval between those ends, with their distance 0.4 as its range.
    t.RecordLearnedValue(0.7);
    EXPECT_EQ(t.rangeMode, ZuRangeInterval);
    EXPECT_EQ(t.Value(), 0.3);
    EXPECT_EQ(t.MaxValue(), 0.7);
    EXPECT_NEAR(t.Range(), 0.4, 1e-12);
    EXPECT_TRUE(t.IsLearned());

    ZuParameterToEdit untouched;
    // Limits of -1 mean that nothing was recorded. Equal value and maximum do not count against
    // such a target, but placeholder does.
    untouched.learnMinimum = untouched.learnMaximum = -1;
    untouched.value.f.current = untouched.maxValue.f.current = 0.5;
    EXPECT_TRUE(untouched.IsLearned());
    untouched.placeholder = true;
    EXPECT_FALSE(untouched.IsLearned());
}

TEST(ParameterTargets, StoredElementKeysAndDefaults) {
    Plugin p;
    ZuParameterToEdit t;
    t.SetParameter(1, p.plugin);
    EXPECT_EQ(Utf8(t.parameterName), "Tone");
    ZuXMLItem item("Parameter");
    // The first field of the context chooses the direction: true writes the element, false reads
    // it.
    t.Store(ZuStorageContext{true, &item}, &p.plugin);
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("ParameterName")), "Tone");
    // FullRange is written even as 0, whereas the attributes checked below are left out while they
    // hold their defaults.
    EXPECT_EQ(Utf8(item.GetAttributeOrEmpty("FullRange")), "0");
    EXPECT_TRUE(item.HasAttribute("MaxValue")); // 0.5 differs from the stored default 1
    EXPECT_FALSE(item.HasAttribute("Value"));
    EXPECT_FALSE(item.HasAttribute("Range"));
    EXPECT_FALSE(item.HasAttribute("ParameterEnabled"));
    EXPECT_NE(item.FindSubItem("Shape"), nullptr);

    ZuXMLItem old("Parameter");
    old.SetAttribute("ParameterName", "Levl"); // gone: the most similar one
    ZuParameterToEdit back;
    // Turned on before loading, so that a load which reset the shape part would be noticed.
    back.shapeEnabled = true;
    back.Store(ZuStorageContext{false, &old}, &p.plugin);
    EXPECT_EQ(back.index, 2);
    // The attributes missing from the element take the stored defaults: 1 for the maximum and 0.5
    // for the value.
    EXPECT_EQ(back.MaxValue(), 1.0);
    EXPECT_EQ(back.Value(), 0.5);
    EXPECT_TRUE(back.shapeEnabled); // no "Shape": the shape part stays

    // Nothing resembles this name, so the target falls back to the first parameter. The index was
    // 2 before, which shows that the load really set it.
    old.SetAttribute("ParameterName", "qqqq");
    back.Store(ZuStorageContext{false, &old}, &p.plugin);
    EXPECT_EQ(back.index, 0);

    // These fields are moved away from what a new target holds, so that finding them in round
    // proves they passed through the element.
    t.invert = true;
    t.rangeMode = ZuRangeInterval;
    t.value.f.current = 0.25;
    t.shapeEnabled = true;
    ZuXMLItem again("Parameter");
    t.Store(ZuStorageContext{true, &again}, &p.plugin);
    ZuParameterToEdit round;
    round.Store(ZuStorageContext{false, &again}, &p.plugin);
    EXPECT_EQ(round.index, 1);
    EXPECT_TRUE(round.invert);
    EXPECT_TRUE(round.shapeEnabled);
    EXPECT_EQ(round.rangeMode, ZuRangeInterval);
    EXPECT_EQ(round.Value(), 0.25);
    EXPECT_EQ(round.shape.Points.Count(), 2);
}

TEST(ParameterTargets, ContainerListAndExtraValues) {
    Plugin p;
    ZuParameterToEditContainer c;
    c.plugin = &p.plugin;
    // The first target has no extra records. Entry k of either array serves targets[k + 1] and is
    // labelled k + 2, counting from one.
    EXPECT_EQ(Utf8(c.extraValues[0].name), "Parameter 2 Value");
    EXPECT_EQ(Utf8(c.extraRanges[2].name), "Parameter 4 Range");
    for (int32_t i = 0; i < 3; ++i) c.Append(new ZuParameterToEdit())->SetParameter(i, p.plugin);
    // Both ends are checked: below the first index, and 3, which is one past the last of three
    // targets.
    EXPECT_THROW(c.RemoveAt(-1), ZuException);
    EXPECT_THROW(c.RemoveAt(3), ZuException);

    // Only a moved extra record reaches its target; targets 2 and 3 exist, 4 does not.
    c.targets[1]->value.f.current = 0.9;
    c.SyncExtraTargets();
    EXPECT_EQ(c.targets[1]->Value(), 0.9);
    c.extraValues[0].f.current = 0.1;
    c.extraRanges[1].f.current = 0.3;
    c.SyncExtraTargets();
    EXPECT_EQ(c.targets[1]->Value(), 0.1);
    EXPECT_EQ(c.targets[2]->Range(), 0.3);

    // Target texts are those of the first target's parameter.
    c.BindTargetTexts();
    p.values->values[0].store(0.5);
    ZuString out;
    ZuPluginParameter& v = c.targets[2]->value;
    // This target is bound to parameter 2, yet its text must equal the one parameter 0 gives for
    // 0.25.
    v.f.current = 0.25;
    EXPECT_EQ(Utf8(v.converter(out, v, ZuString())), Utf8(p.plugin.GetParameterValueNameFrom01(0, 0.25)));

    ZuParameterToEditContainer copy;
    copy = c;
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.targets[2]->Range(), 0.3);
    // The context has to be the copy itself. If it were copied along, the copy's texts would
    // depend on the container it came from.
    EXPECT_EQ(copy.targets[2]->value.converterContext, &copy);
    copy.ShrinkTo(1);
    EXPECT_EQ(copy.Count(), 1);
    // Assigning a shorter list must also remove the targets that the longer one had beyond it.
    c = copy;
    EXPECT_EQ(c.Count(), 1);
    p.plugin.ClearAutomationAdapters();
}
