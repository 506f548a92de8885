// Value converters, the typed adapters over parameter records, the index map and the
// factory that builds an effect's adapters.

#include "plugin/automation/ZuParameterAdapters.h"

#include "core/ZuException.h"
#include "tests/plugin/host/FramePlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZuParameterAdapters;
using ZuTest::Utf8;

namespace {

// Runs InitFloat on the caller's record again and writes scale after it, so a call that omits
// scale puts it back to 0. The returned reference is the same record, which lets a caller set
// further fields in one expression.
ZuPluginParameter& Float(ZuPluginParameter& r, double lo, double hi, double v, int32_t scale = 0) {
    r.InitFloat("F", "f", ZuString(), lo, hi, v, ZuString(), nullptr);
    r.scale = scale;
    return r;
}

// The caller deletes the adapter. The record stays with the test and must outlive it: the adapter
// works on that very record, so a test can change a field directly and see the effect through the
// adapter.
template <typename A>
A* Over(ZuPluginParameter& r) {
    A* a = new A();
    a->Init(nullptr, nullptr, nullptr, &r, 0, ZuString());
    return a;
}

const char* const kItems[3] = {"Soft", "Medium", "Hard"};

// An effect with five records chosen for the factory: a plain one, a group with a switch, one
// inside the group with a prefix, one that is not automated and one that leaves the group.
class Effect : public ZuPlugin {
public:
    Effect() {
        records[0].InitFloat("Gain", "gain", ZuString(), 0, 1, 0.5, ZuString(), nullptr);
        records[1].type = ZuPluginParameter::TypeGroup;
        records[1].name = "Input";
        // The group's value lives outside the record, in inputOn. Setting the group's adapter to 0
        // turns that member false.
        records[1].g.switchValue = &inputOn;
        records[2].InitFloat("Gain", "ingain", ZuString(), 0, 1, 0.5, ZuString(), nullptr);
        // The prefix shows up in the section and in the ID of this parameter, but not in its name.
        records[2].shortPrefix = "Comp";
        // A change that is not quiet must also mark the effect's description as waiting for a
        // prepare.
        records[2].flags |= ZuPluginParameter::FlagNeedsPrepare;
        records[3].InitFloat("Hidden", "hidden", ZuString(), 0, 1, 0.5, ZuString(), nullptr);
        // Without FlagAutomated the factory makes no adapter, and index 3 stays absent from the
        // map.
        records[3].flags &= ~static_cast<uint32_t>(ZuPluginParameter::FlagAutomated);
        records[4].type = ZuPluginParameter::TypeBool;
        records[4].name = "After";
        records[4].flags |= ZuPluginParameter::FlagNoSection; // ends the group
        // The description refers to this array, so a later write to records, such as an unknown
        // type, is what the factory reads next time.
        description_.parameters = records;
        description_.parameterCount = 5;
    }
    void ParameterChanged(int32_t index) override { changed.push_back(index); }

    ZuPluginParameter records[5];
    bool inputOn = true;
    std::vector<int32_t> changed;
};

} // namespace

TEST(ParameterConverters, ConvertBothWays) {
    ZuPluginParameter r;
    r.InitFloat("P", "p", ZuString(), 0, 1, 0.25, ZuString(), nullptr);
    ZuString out;
    // A converter given text parses it into the record. The stored units differ from the typed
    // ones: 20 typed as time is stored as 0.02, 100 Hz as its base 10 logarithm 2, and -6.0206 dB,
    // an amplitude of 0.5, as the square root of that amplitude, about 0.7071.
    struct Case {
        ZuParameterConverter convert;
        double before;
        const char* input;
        double after;
    } cases[] = {
        {&ZuPluginParameter::ConvertPercent, 0.25, "50", 0.5},
        {&ZuPluginParameter::ConvertTime, 0.25, "20", 0.02},
        {&ZuPluginParameter::ConvertLogFrequency, 3, "0", 3},   // no frequency: unchanged
        {&ZuPluginParameter::ConvertLogFrequency, 3, "-10", 3},
        {&ZuPluginParameter::ConvertLogFrequency, 3, "100", 2},
        {&ZuPluginParameter::ConvertSqrtDecibel, 0.5, "0", 1},
        {&ZuPluginParameter::ConvertSqrtDecibel, 0.5, "-6.0206", std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        // Setting the old value for each row shows whether a refused input left it alone; without
        // it a row would start from the previous result.
        r.f.current = c.before;
        // The returned text is empty when parsing; the result is found only in the record.
        EXPECT_TRUE(c.convert(out, r, ZuString(c.input)).IsEmpty()) << c.input;
        EXPECT_NEAR(r.f.current, c.after, 1e-4) << c.input;
    }
    // Empty input selects the other direction: the record's value becomes text, which is both
    // returned and left in out.
    r.f.current = 0.5;
    EXPECT_EQ(Utf8(ZuPluginParameter::ConvertPercent(out, r, ZuString())), "50.0%");
    EXPECT_EQ(Utf8(out), "50.0%");
    EXPECT_EQ(Utf8(ZuPluginParameter::ConvertSqrtDecibel(out, r, ZuString())), "-12.0 dB"); // the decibel text of 0.25
    r.f.current = 3;
    EXPECT_EQ(Utf8(ZuPluginParameter::ConvertLogFrequency(out, r, ZuString())), "1000 Hz");
    EXPECT_EQ(r.f.current, 3.0); // display leaves the record alone
}

TEST(ParameterAdapters, FloatMapsThroughTheScaleKind) {
    ZuPluginParameter r;
    Float(r, 0, 100, 25, ZuPluginParameter::ScaleSquare);
    auto* a = Over<ParameterFloatT<ParameterBase>>(r);
    // The square scale maps x to 100 * x * x here, so reading takes the root: 25 of 100 is 0.25,
    // and its root is 0.5.
    EXPECT_DOUBLE_EQ(a->GetParameter(0), 0.5);
    EXPECT_DOUBLE_EQ(a->GetParameterDefaultValue(0), 0.5);
    // Cleared first, so that the 25 checked below can only come from SetParameter.
    r.f.current = 0;
    a->SetParameter(0, 0.5, true);
    EXPECT_DOUBLE_EQ(r.f.current, 25);
    EXPECT_EQ(Utf8(a->GetParameterValueName(0)), "25.000000");
    // Formatting a value from outside must not store it; the record still holds 25 afterwards.
    EXPECT_EQ(Utf8(a->GetParameterValueNameFrom01(0, 1.0)), "100.000000");
    EXPECT_EQ(r.f.current, 25.0);
    // Parsing goes back through the scale too: 64 of 100 is 0.64, whose root is 0.8.
    EXPECT_DOUBLE_EQ(a->ParseParameterValueName(0, "64"), 0.8);
    EXPECT_EQ(a->GetParameterType(0), 1);

    // The alternate value takes the writes while its flag is on.
    a->SetParameterAlternate(0, true);
    // 1.0 maps to 100 and lands in alternate. GetParameter goes on reading current, so it still
    // gives 0.5 for 25.
    a->SetParameter(0, 1.0, true);
    EXPECT_EQ(r.f.current, 25.0);
    EXPECT_EQ(r.f.alternate, 100.0);
    EXPECT_DOUBLE_EQ(a->GetParameter(0), 0.5);

    // A converter shows and parses through a copy of the record.
    r.converter = &ZuPluginParameter::ConvertPercent;
    Float(r, 0, 1, 0.5).converter = &ZuPluginParameter::ConvertPercent;
    // The range is now 0 to 1 with scale 0, so positions and values are equal and 0.25 reads as
    // 25.0%. The record's own 0.5 must survive both calls.
    EXPECT_EQ(Utf8(a->GetParameterValueNameFrom01(0, 0.25)), "25.0%");
    EXPECT_DOUBLE_EQ(a->ParseParameterValueName(0, "75"), 0.75);
    EXPECT_EQ(r.f.current, 0.5);

    // No range: 0, never 0/0.
    Float(r, 3, 3, 3);
    EXPECT_EQ(a->GetParameter(0), 0.0);
    EXPECT_EQ(a->GetParameterDefaultValue(0), 0.0);
    delete a;
}

TEST(ParameterAdapters, IntegerEnumAndBool) {
    ZuPluginParameter r;
    r.type = ZuPluginParameter::TypeInteger;
    r.i = {0, 10, 0, 0, 0};
    auto* i = Over<ParameterIntT<ParameterBase>>(r);
    // The integer is cut off, not rounded: 0.99 * 10 is 9.9 and gives 9, so the maximum is reached
    // only at 1.0.
    i->SetParameter(0, 0.99, true);
    EXPECT_EQ(r.i.current, 9);
    i->SetParameter(0, 1.0, true);
    EXPECT_EQ(r.i.current, 10);
    EXPECT_EQ(Utf8(i->GetParameterValueNameFrom01(0, 0.5)), "5");
    EXPECT_DOUBLE_EQ(i->ParseParameterValueName(0, "3"), 0.3);
    // With maximum equal to minimum there is no width to divide by, and the position is 0.
    r.i.maximum = 0;
    EXPECT_EQ(i->GetParameter(0), 0.0);
    delete i;

    ZuPluginParameter e;
    e.type = ZuPluginParameter::TypeEnum;
    e.e = {kItems, 3, 0, 0, 0};
    auto* en = Over<ParameterEnumT<ParameterBase>>(e);
    // Three items split 0 to 1 into three equal bands: 0.33 * 3 is 0.99, item 0, while 0.34 * 3 is
    // 1.02, item 1. Position 1.0 would give item 3 and is held at 2; positions outside 0 to 1 go
    // to the nearest end.
    struct Case {
        double x;
        int32_t item;
    } cases[] = {{0.33, 0}, {0.34, 1}, {1.0, 2}, {-1.0, 0}, {7.0, 2}};
    for (const Case& c : cases) {
        en->SetParameter(0, c.x, true);
        EXPECT_EQ(e.e.current, c.item) << c.x;
        EXPECT_EQ(Utf8(en->GetParameterValueNameFrom01(0, c.x)), kItems[c.item]) << c.x;
    }
    // Names match without regard to case. Item 1 of 3 sits at 1 / (3 - 1) = 0.5, and an unknown
    // name gives 0.
    EXPECT_DOUBLE_EQ(en->ParseParameterValueName(0, "medium"), 0.5);
    EXPECT_EQ(en->ParseParameterValueName(0, "Loud"), 0.0);
    // A single item makes the divisor count - 1 zero, so both positions must come out as 0.
    e.e.count = 1;
    e.e.current = 0;
    EXPECT_EQ(en->GetParameter(0), 0.0);
    EXPECT_EQ(en->GetParameterDefaultValue(0), 0.0);
    delete en;

    ZuPluginParameter b;
    b.type = ZuPluginParameter::TypeBool;
    auto* bo = Over<ParameterBoolT<ParameterBase>>(b);
    // The switch point is 0.5: 0.3 is off, 0.5 is on. Reading back gives 1.0, not the 0.5 that was
    // set.
    bo->SetParameter(0, 0.3, true);
    EXPECT_EQ(Utf8(bo->GetParameterValueName(0)), "Off");
    EXPECT_EQ(Utf8(bo->GetParameterValueNameFrom01(0, 0.3)), "Off");
    bo->SetParameter(0, 0.5, true);
    EXPECT_EQ(bo->GetParameter(0), 1.0);
    EXPECT_EQ(bo->GetParameterType(0), 4);
    delete bo;
}

TEST(ParameterAdapters, OwnRecordsCallTheirCallbacksAlways) {
    struct Listener : ZuEventTarget {
        int32_t calls = 0;
        void On(ZuOnNotifyParams*) { ++calls; }
    } listener;
    ZuPluginParameter r;
    Float(r, 0, 1, 0.5);
    ParameterFloatT<ParameterBaseCustom> a;
    a.Init(nullptr, &r);
    a.valueChanged.Connect(&listener, &Listener::On);
    // One quiet and one loud change must both reach the listener; for this base the quiet flag
    // does not hold back valueChanged.
    a.SetParameter(0, 0.25, true);
    a.SetParameter(0, 0.75, false);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(r.f.current, 0.75);
    a.SetUserValue(2, reinterpret_cast<intptr_t>(new ZuObject())); // deleted with the adapter
    a.valueChanged.Disconnect(&listener);
}

TEST(ParameterAdapters, FactoryBuildsNamedAdaptersAndTellsTheEffect) {
    ZuTest::FramePlugin plugin;
    Effect effect;
    ZuParameterIndexMap map;
    void* panel = nullptr;
    ZuCreateEffectParameterAdapters(plugin, effect, map, &panel, ZuString(), nullptr);
    // The effect takes over the plug-in's processing lock, so both are guarded by the same one.
    EXPECT_EQ(effect.GetLock(), &plugin.GetProcessingLock());
    ASSERT_EQ(plugin.GetAdapterCount(), 4); // the hidden record makes nothing
    EXPECT_EQ(map.Count(), 4);
    // The map is keyed by record index, not by adapter position: record 4 is found under 4
    // although only four adapters exist.
    auto* gain = static_cast<ParameterMainBase*>(map.Find(2));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(Utf8(gain->GetParameterName(0)), "Gain (Input)");
    EXPECT_EQ(Utf8(gain->GetParameterSection(0)), "Comp - Input");
    EXPECT_EQ(Utf8(gain->GetParameterID(0)), "Comp Gain (Input)");
    EXPECT_EQ(Utf8(static_cast<ParameterMainBase*>(map.Find(0))->GetParameterID(0)), "Gain");
    EXPECT_EQ(Utf8(static_cast<ParameterMainBase*>(map.Find(4))->GetParameterName(0)), "After");
    EXPECT_EQ(map.Find(3), nullptr);

    // A loud change does three things: it tells the effect the record index, marks the pending
    // prepare and queues one editor update.
    gain->SetParameter(0, 0.25, false);
    EXPECT_EQ(effect.changed, std::vector<int32_t>{2});
    EXPECT_TRUE(effect.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
    EXPECT_EQ(plugin.GetPendingEditorUpdateCount(), 1);
    auto* group = static_cast<ParameterMainBase*>(map.Find(1));
    // A quiet change still writes the switch but leaves the effect's list of changes as it was.
    group->SetParameter(0, 0.0, true);
    EXPECT_FALSE(effect.inputOn);
    EXPECT_EQ(effect.changed.size(), 1u); // quiet

    // A type the factory does not know ends in an exception rather than a skipped record.
    effect.records[0].type = 42;
    EXPECT_THROW(ZuCreateEffectParameterAdapters(plugin, effect, map, nullptr, ZuString(), nullptr), ZuException);
    // The effect is declared after the plug-in and so is destroyed first; the adapters working on
    // its records are cleared while those records still exist.
    plugin.ClearAutomationAdapters();
}

TEST(ParameterIndexMap, KeepsEqualKeysLaterFirst) {
    ZuParameterIndexMap map;
    int a = 0, b = 0, c = 0;
    // The map holds plain addresses. These belong to local variables, so Clear may drop the
    // entries but must not delete what they point to.
    map.Insert(9, &a);
    map.Insert(1, &c);
    map.Insert(9, &b);
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.List(1).Count(), 3); // 1 and 9 share list 1
    EXPECT_EQ(map.Find(9), &b);
    EXPECT_EQ(map.Find(1), &c);
    EXPECT_EQ(map.Find(17), nullptr);
    map.Attach(2, new ZuObject());
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.GetAttached(), nullptr);
}
