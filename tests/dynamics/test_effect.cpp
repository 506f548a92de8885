// The effect object through its entry, and its parameter set through the host-facing
// plug-in's parameter road.

#include "EffectTestSupport.h"
#include "values/format/ZuValueFormats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace DynTest;
using ZuTest::Utf8;

namespace {

// With no effect passed in, the query creates one and returns its address as an integer. The
// caller has to release it with CodeDelete.
ZuPlugin* Create() {
    return reinterpret_cast<ZuPlugin*>(BriscaAudioEffectPluginInterface(nullptr, ZuPlugin::CodeQuery, nullptr));
}

// Sends one code to the entry with up to two integer arguments in slots 0 and 1. The result is an
// integer that may stand for a pointer, as it does for CodeQuery.
intptr_t Call(ZuPlugin* e, int32_t code, intptr_t a0 = 0, intptr_t a1 = 0) {
    ZuVariant args;
    args.Set(0, a0);
    args.Set(1, a1);
    return BriscaAudioEffectPluginInterface(e, code, &args);
}

} // namespace

TEST(DynamicsEffect, EntryCreatesAndAnswersCodes) {
    ZuPlugin* e = Create();
    ASSERT_NE(e, nullptr);
    auto* fx = dynamic_cast<BriscaAudioEffectPlugin*>(e);
    ASSERT_NE(fx, nullptr);
    // The same query on an existing effect hands back that effect instead of creating another.
    EXPECT_EQ(reinterpret_cast<ZuPlugin*>(Call(e, ZuPlugin::CodeQuery)), e);
    EXPECT_EQ(Call(e, 102), 1);
    EXPECT_EQ(Call(e, 104, 5), 0);
    EXPECT_EQ(Call(e, 105), 0);
    EXPECT_EQ(Call(e, 50), -1);
    EXPECT_EQ(Call(e, 103), 0);

    // Code 100: processing set up, prepared, and the parameter history snapped.
    fx->Record(BriscaAudioEffectPlugin::Attack).f.current = 0.2;
    EXPECT_EQ(Call(e, 100, 2, 48000), 0);
    EXPECT_EQ(fx->GetChannelCount(), 2);
    EXPECT_EQ(fx->GetSampleRate(), 48000);
    // The meter and window lengths follow from the rate given to code 100: 4800 samples are 0.1 s
    // at 48000, 120000 are 2.5 s, and the loudness window of 19200 is 0.4 s.
    EXPECT_DOUBLE_EQ(fx->FastMeter(0).coefficient, std::exp(-1.0 / 4800));
    EXPECT_DOUBLE_EQ(fx->SlowMeter(7).coefficient, std::exp(-1.0 / 120000));
    EXPECT_EQ(fx->LoudnessWindow(3).Length(), 19200);
    // The value was written straight into current before code 100, so finding it in previous shows
    // that the preparation copied it across.
    EXPECT_EQ(fx->Record(BriscaAudioEffectPlugin::Attack).previous, 0.2);
    // A fresh effect reports -1 here, so 0 shows that the preparation has taken up the release
    // mode.
    EXPECT_EQ(fx->GetLastReleaseMode(), 0);
    // e and fx point to the same object, so neither may be used after this call.
    EXPECT_EQ(Call(e, ZuPlugin::CodeDelete), 0);
}

TEST(DynamicsEffect, FreshEffectDefaults) {
    BriscaAudioEffectPlugin fx;
    EXPECT_EQ(fx.attackShapeMode, 3);
    EXPECT_EQ(fx.releaseShapeMode, 3);
    EXPECT_TRUE(fx.processor1On);
    EXPECT_FALSE(fx.processor2On || fx.gateOn || fx.expander1 || fx.expander2 || fx.customShapeOn ||
                 fx.doNotLimitAbove0dB || fx.Follower().SideChain.Enabled);
    // An assertion rather than an expectation, because the lines below index both points. They
    // form the straight line from (0, 0) to (1, 1), which leaves levels unchanged.
    ASSERT_EQ(fx.LevelShape().Points.Count(), 2);
    EXPECT_EQ(fx.LevelShape().Points[0]->x, 0);
    EXPECT_EQ(fx.LevelShape().Points[0]->y, 0);
    EXPECT_EQ(fx.LevelShape().Points[1]->x, 1);
    EXPECT_EQ(fx.LevelShape().Points[1]->y, 1);
    EXPECT_EQ(fx.GetEditorShapeControl(), nullptr);
    EXPECT_EQ(fx.GetLastReleaseMode(), -1);

    ZuPluginDescription& d = fx.GetDescription();
    EXPECT_EQ(d.GetParameterCount(), 37);
    EXPECT_EQ(d.inputBusCount, 2);
    EXPECT_TRUE(d.HasFlag(ZuPluginDescription::FlagGainReduction));
    // Both bits of the mask have to be set; flags holding just 0x04 would give 4 and fail.
    EXPECT_EQ(d.flags & 0x0C, 0x0Cu);
    ASSERT_EQ(d.GetSpecialObjectCount(), 1);
    EXPECT_EQ(Utf8(d.GetSpecialObject(0)->name), "Custom shape");
    // The description has to point at the effect's own graph, not at a copy, or edits made through
    // it would not reach the processing.
    EXPECT_EQ(d.GetSpecialObject(0)->object, &fx.LevelShapeGraph());
    EXPECT_EQ(fx.LevelShapeGraph().lock, fx.GetLock());
    // The level shape reaches no editor before one opens; closing twice is harmless.
    fx.CloseEditor(nullptr);
    fx.CloseEditor(nullptr);
    EXPECT_EQ(fx.GetEditorShapeControl(), nullptr);
}

TEST(DynamicsEffect, LevelShapeEditsReachHostAndProcessing) {
    // An edit fires the graph's change event: the host hears of it, and the next block rebuilds
    // processing (a host thread's edit holds the effect lock, which a whole prepare would keep
    // the audio thread waiting for).
    struct Host {
        // A static function with the host passed as self, matching the callback form SetHost
        // takes. Codes other than HostSettingsChanged are answered with 0 and not counted, so
        // other traffic cannot disturb the count.
        static intptr_t Call(void* self, int32_t code, ZuVariant*) {
            if (code == ZuPlugin::HostSettingsChanged) ++static_cast<Host*>(self)->settings;
            return 0;
        }
        int settings = 0;
    } host;
    BriscaAudioEffectPlugin fx;
    fx.SetHost(&host, &Host::Call);
    fx.SetProcessing(1, 48000);
    // Written directly to the field, so the pending flag checked below comes from the graph's
    // event and not from a parameter change.
    fx.customShapeOn = true;
    fx.LevelShapeGraph().changeEvent.Send(ZuOnNotifyParams{nullptr, nullptr});
    EXPECT_EQ(host.settings, 1);
    EXPECT_TRUE(fx.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
    // Stands in for the start of the next audio block: it does the postponed preparation and
    // clears the flag. The follower is then active because the custom shape is on.
    fx.PrepareIfPending();
    EXPECT_FALSE(fx.Follower().Inactive);
    EXPECT_FALSE(fx.GetDescription().HasFlag(ZuPluginDescription::FlagPreparePending));
}

class DynamicsParameters : public PluginTest {};

TEST_F(DynamicsParameters, ProductPluginComesThroughTheEntry) {
    auto p = Make();
    EXPECT_EQ(Utf8(p->GetName()), "Brisca");
    EXPECT_EQ(Utf8(p->GetMakerName()), "Quillstone");
    EXPECT_EQ(Utf8(p->GetPresetManager().prefix), "Brisca");
    EXPECT_EQ(p->GetPresetManager().target, p.get());
    EXPECT_EQ(Utf8(p->GetPresetManager().GetPresetsFileName()), "Briscapresets.xml");
    // Fx must return the very effect the plug-in holds, since the tests below change that object
    // and read the results through the plug-in.
    EXPECT_EQ(&Fx(*p), p->GetEffect());
    int32_t w = 0, h = 0;
    p->GetMinimumEditorSize(w, h);
    EXPECT_EQ(w, 430);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(p->InputChannelNames().Count(), 4);
    EXPECT_EQ(Utf8(p->InputChannelNames()[2]), "Sidechain L");
}

TEST_F(DynamicsParameters, HostValuesThroughTheScales) {
    auto p = Make();
    Effect& fx = Fx(*p);
    SetHost(*p, Effect::Attack, 0.5);
    SetHost(*p, Effect::Ratio1, 0.5);
    SetHost(*p, Effect::Release, 0.5);
    EXPECT_DOUBLE_EQ(fx.Record(Effect::Attack).f.current, 0.0625);
    // The ratio scale is quadratic over -1 to 20, so a host value of 0.5 gives -1 + 21 * 0.25 =
    // 4.25.
    EXPECT_DOUBLE_EQ(fx.Record(Effect::Ratio1).f.current, 4.25);
    EXPECT_DOUBLE_EQ(fx.Record(Effect::Release).f.current, 0.3134375);
    EXPECT_EQ(Utf8(p->GetParameterValueName(HostIndex(*p, Effect::Ratio1))), "4.25 : 1");
}

TEST_F(DynamicsParameters, ProductTexts) {
    auto p = Make();
    const int32_t ratio = HostIndex(*p, Effect::Ratio1);
    // Inverse of the quadratic scale: the host position at which a parameter running from lo to hi
    // takes the value v. A ratio of 4 on -1 to 20 sits at sqrt(5 / 21), about 0.488.
    const auto x = [](double v, double lo, double hi) { return std::sqrt((v - lo) / (hi - lo)); };
    struct Shown {
        int32_t record;
        double x;
        const char* text;
    };
    // Ratios below 1 are shown in expander form as 1 : (2 - r): 0.5 reads 1 : 1.50, and -1, the
    // bottom of the scale, reads 1 : 3.00. The top of the scale reads Infinity instead of 20.
    const Shown shown[] = {
        {Effect::Ratio1, 1.0, "Infinity"},
        {Effect::Ratio1, x(0.999, -1, 20), "1 : 1.00"},
        {Effect::Ratio2, x(0.5, -1, 20), "1 : 1.50"},
        {Effect::Ratio2, 0.0, "1 : 3.00"},
        {Effect::Ratio1, x(4, -1, 20), "4.00 : 1"},
        {Effect::RMSLength, 0.0, "Peak"},
        {Effect::LookAhead, 0.0, "Disabled"},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(Utf8(p->GetParameterValueNameFrom01(HostIndex(*p, s.record), s.x)), s.text) << s.record;
    // Just above the threshold the lengths are times again.
    const std::string rms = Utf8(p->GetParameterValueNameFrom01(HostIndex(*p, Effect::RMSLength), x(0.00002, 0, 0.1)));
    // 0.00002 s is 20 microseconds, small but not zero, so the word for the zero setting must give
    // way to a time.
    EXPECT_NE(rms, "Peak");
    EXPECT_NE(rms.find("ms"), std::string::npos) << rms;
    EXPECT_EQ(rms, Utf8(ZuFormatTimeMS(0.00002)));

    // Typed ratios: the expander form and a plain number.
    const auto value = [&](double n) { return -1 + 21 * n * n; };
    // Parsing returns a host position from 0 to 1, which value turns back into a ratio. Here 1 :
    // 1.5 means 2 - 1.5 = 0.5, and 1 : 3 below lands on -1, the bottom of the scale.
    EXPECT_NEAR(value(p->ParseParameterValueName(ratio, "1 : 1.5")), 0.5, 1e-12);
    EXPECT_NEAR(value(p->ParseParameterValueName(ratio, "3")), 3, 1e-12);
    EXPECT_NEAR(value(p->ParseParameterValueName(ratio, "1 : 3")), -1, 1e-12);
}

TEST_F(DynamicsParameters, EveryTextParsesBack) {
    auto p = Make();
    Effect& fx = Fx(*p);
    int32_t checked = 0;
    for (int32_t k = 0; k < Effect::ParameterCount; ++k) {
        const int32_t type = fx.Record(k).type;
        const int32_t i = HostIndex(*p, k);
        if (type == ZuPluginParameter::TypeNone || type == ZuPluginParameter::TypeGroup ||
            type == ZuPluginParameter::TypeBool) {
            continue;
        }
        // A record of a remaining type has to be visible to the host; a negative index would make
        // the calls below meaningless.
        ASSERT_GE(i, 0) << k;
        for (double x : {0.0, 0.5, 1.0}) {
            const ZuString text = p->GetParameterValueNameFrom01(i, x);
            const double back = p->ParseParameterValueName(i, text);
            // The text of the parsed value is the text itself: equal within what it shows.
            EXPECT_EQ(Utf8(p->GetParameterValueNameFrom01(i, back)), Utf8(text))
                << Utf8(fx.Record(k).name) << " at " << x;
        }
        ++checked;
    }
    // Guards against passing emptily, should a change of record types make the loop skip most
    // parameters.
    EXPECT_GT(checked, 25);
}

TEST_F(DynamicsParameters, RandomisingLeavesTheGainsAlone) {
    auto p = Make();
    Effect& fx = Fx(*p);
    fx.Record(Effect::InputGain).f.current = 3;
    fx.Record(Effect::OutputGain).f.current = -2;
    // Collects the records that changed in any of the four rounds, so a parameter that happens to
    // keep its value in one draw does not fail the test.
    std::set<int32_t> moved;
    for (int round = 0; round < 4; ++round) {
        double before[Effect::ParameterCount];
        for (int32_t k = 0; k < Effect::ParameterCount; ++k) before[k] = fx.Record(k).f.current;
        ZuVariant args;
        const double amount = 1.0;
        // The argument carries the address of amount, not its value, so amount has to stay alive
        // until Dispatch returns.
        args.SetPointer(0, &amount);
        EXPECT_EQ(fx.Dispatch(ZuPlugin::CodeRandomize, args), 0);
        for (int32_t k = 0; k < Effect::ParameterCount; ++k)
            if (fx.Record(k).type == ZuPluginParameter::TypeFloat && fx.Record(k).f.current != before[k]) moved.insert(k);
    }
    EXPECT_EQ(fx.Record(Effect::InputGain).f.current, 3);
    EXPECT_EQ(fx.Record(Effect::OutputGain).f.current, -2);
    EXPECT_FALSE(moved.count(Effect::InputGain) || moved.count(Effect::OutputGain));
    for (int32_t k : {Effect::Attack, Effect::Release, Effect::TempGain, Effect::Threshold1, Effect::Range2})
        EXPECT_TRUE(moved.count(k)) << k;
}

TEST_F(DynamicsParameters, UnusedRecordAndGroupSwitches) {
    auto p = Make();
    Effect& fx = Fx(*p);
    EXPECT_EQ(fx.Record(Effect::Unused).type, ZuPluginParameter::TypeNone);
    // An index of -1 means the host does not see the record. The two groups without a switch, at
    // the end of this test, give the same answer.
    EXPECT_EQ(HostIndex(*p, Effect::Unused), -1);
    ZuXMLItem item;
    item.SetName("settings");
    fx.Store(&item);
    for (const ZuAttribute* a : item.GetAttributes()) EXPECT_NE(Utf8(a->name), "parameter");

    // The switched groups write the effect's own bytes.
    struct Case {
        int32_t record;
        bool* target;
    };
    const Case cases[] = {{Effect::SideChainGroup, &fx.Follower().SideChain.Enabled},
                          {Effect::GateGroup, &fx.gateOn},
                          {Effect::Processor1Group, &fx.processor1On},
                          {Effect::Processor2Group, &fx.processor2On}};
    for (const Case& c : cases) {
        const bool was = *c.target;
        // Each switch is moved away from its present state and back, because the starting states
        // differ: processor1On begins true and the others false.
        SetHost(*p, c.record, was ? 0.0 : 1.0);
        EXPECT_NE(*c.target, was) << c.record;
        SetHost(*p, c.record, was ? 1.0 : 0.0);
        EXPECT_EQ(*c.target, was) << c.record;
    }
    EXPECT_EQ(HostIndex(*p, Effect::GeneralGroup), -1);
    EXPECT_EQ(HostIndex(*p, Effect::DetectionGroup), -1);
}
