/*
 * Checks the parameter operations an automation adapter answers by default and those it builds
 * from overridden ones, then the same operations combined with a MIDI processor in one class.
 * Small subclasses override a name, a section or a value and record what reaches them, so a
 * derived answer such as an identifier can be followed back to its parts.
 */
#include "plugin/ZuAudioPluginAutomation.h"
#include "plugin/ZuMIDIProcessor.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZuTest::Utf8;

// The operations an adapter does not override.
TEST(AutomationInterface, AdapterDefaults) {
    ZuAudioPluginAutomationAdapter a;
    EXPECT_EQ(a.parameterCount, 1);
    EXPECT_EQ(a.firstHostIndex, 0);
    EXPECT_TRUE(a.owned);
    EXPECT_FALSE(a.hidden);
    EXPECT_EQ(a.plugin, nullptr);
    EXPECT_EQ(a.tag, 0);
    EXPECT_EQ(a.GetParameterCount(), 0);
    EXPECT_EQ(a.GetParameter(0), 0);
    EXPECT_EQ(a.GetParameterType(0), 1);
    EXPECT_EQ(a.GetParameterDefaultValue(0), 0.5);
    EXPECT_FALSE(a.IsParameterSmoothed(0));
    EXPECT_TRUE(a.IsRandomizable());
    EXPECT_TRUE(a.GetParameterName(0).IsEmpty());
    EXPECT_TRUE(a.GetParameterValueName(0).IsEmpty());
    EXPECT_TRUE(a.GetParameterValueNameFrom01(0, 0.3).IsEmpty());
    EXPECT_TRUE(a.GetParameterUnitsName(0).IsEmpty());
    // The leading number is read and the unit after it ignored; text with no leading number gives
    // 0, as the next check shows.
    EXPECT_EQ(a.ParseParameterValueName(0, "12.5 dB"), 12.5);
    EXPECT_EQ(a.ParseParameterValueName(0, "dB"), 0);
}

struct Named : ZuAudioPluginAutomationAdapter {
    ZuString GetParameterName(int32_t) override { return "Threshold"; }
    double GetParameter(int32_t) override { return value; }
    void SetParameter(int32_t, double v, bool quiet) override {
        sets.push_back(v);
        lastQuiet = quiet;
    }
    // SetParameter does not update this, so GetParameter keeps answering 0.25 and sets shows which
    // calls got through.
    double value = 0.25;
    std::vector<double> sets;
    bool lastQuiet = false;
};

TEST(AutomationInterface, IdentifiersJoinSectionAndName) {
    Named a;
    EXPECT_EQ(Utf8(a.GetParameterID(0)), "Threshold");
    EXPECT_EQ(Utf8(a.GetParameterNameWithoutSection(0)), "Threshold");
    a.section = "Compressor";
    EXPECT_EQ(Utf8(a.GetParameterSection(0)), "Compressor");
    // One space joins section and name. With an empty section no space is added, which is why the
    // first identifier was the bare name.
    EXPECT_EQ(Utf8(a.GetParameterID(0)), "Compressor Threshold");
}

TEST(AutomationInterface, SetIfChangedSkipsOnlyEqualValues) {
    Named a;
    a.SetParameterIfChanged(0, 0.25, false);
    EXPECT_TRUE(a.sets.empty());
    // A difference of 1e-12 must still count as a change, so the comparison cannot use a tolerance
    // that wide.
    a.SetParameterIfChanged(0, 0.25 + 1e-12, true);
    ASSERT_EQ(a.sets.size(), 1u);
    EXPECT_TRUE(a.lastQuiet);
}

// The plug-in object's shape: the MIDI operations first, the parameter operations after them.
class HostIndexed : public ZuAudioPluginAutomation<ZuMIDIProcessor> {
public:
    virtual ~HostIndexed() = default;
    int32_t GetParameterCount() override { return 2; }
    ZuString GetParameterName(int32_t index) override { return index == 0 ? "Gain" : "Mix"; }
    ZuString GetParameterSection(int32_t index) override { return index == 0 ? "" : "Output"; }
    // Notes the number and leaves the handling and the answer to the base class; the test relies
    // on both for controller 7.
    bool ProcessMIDIController(int32_t o, double t, int32_t channel, int32_t controller, double value) override {
        lastController = controller;
        return ZuMIDIProcessor::ProcessMIDIController(o, t, channel, controller, value);
    }
    int32_t lastController = -1;
};

TEST(AutomationInterface, PluginShapeCarriesBothSetsOfOperations) {
    HostIndexed p;
    EXPECT_EQ(Utf8(p.GetParameterID(0)), "Gain");
    EXPECT_EQ(Utf8(p.GetParameterID(1)), "Output Mix");
    const uint8_t cc[3] = {0xB0, 7, 127};
    EXPECT_TRUE(p.ProcessMIDIEvent(0, cc));
    EXPECT_EQ(p.lastController, 7);
    EXPECT_EQ(p.GetLastVolume(), 1.0);
}

} // namespace
