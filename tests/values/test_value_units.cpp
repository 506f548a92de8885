/*
 * Checks how the value classes with units show their value as text, read typed text back, map to a
 * position between 0 and 1, and choose step sizes. Each test wraps a start value in a binding,
 * drives the object with text, raw values or positions, and compares what comes out. Objects are
 * reused within a test, so many expectations depend on the value left by the lines before them.
 * Results that pass through logarithms are compared with a tolerance.
 */
#include "values/unit/ZuValueUnits.h"

#include "io/xml/ZuXMLItem.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using ZuValueTest::Utf8;

// Fits classes whose constructor takes binding, minimum and maximum. The stepped classes take a
// step before the minimum, so their test builds them directly.
template <typename V>
V Own(double value, double minimum, double maximum) {
    return V(ZuValueBinding<double>::Own(value), minimum, maximum);
}

TEST(ValueUnits, DisplayAndParse) {
    auto percent = Own<ZuValuePercents>(0.125, 0, 1);
    EXPECT_EQ(Utf8(percent.GetValueText()), "12.5%");
    EXPECT_TRUE(percent.SetValueText(ZuString("40")));
    EXPECT_DOUBLE_EQ(percent.GetValue(), 0.4);
    EXPECT_FALSE(percent.SetValueText(ZuString("40%")));
    // Formats the value at the given position of the range, not the 0.4 the object holds now.
    EXPECT_EQ(Utf8(percent.FormatNormalized(0.5).GetText()), "50.0%");

    auto pan = Own<ZuValuePan>(-0.25, -1, 1);
    EXPECT_EQ(Utf8(pan.GetValueText()), "25% left");
    pan.SetValue(0);
    EXPECT_EQ(Utf8(pan.GetValueText()), "center");
    // Typed pan is a signed percentage: only a minus sign selects the left side.
    pan.ParseValue(ZuString("-30"));
    EXPECT_DOUBLE_EQ(pan.GetValue(), -0.3);
    pan.ParseValue(ZuString("30% left")); // the words are not read
    EXPECT_DOUBLE_EQ(pan.GetValue(), 0.3);
    // Position 0 is the minimum, -1, so it reads as fully left.
    EXPECT_EQ(Utf8(pan.FormatNormalized(0.0).GetText()), "100% left");

    // The stored value is a linear gain: 1.0 is 0 dB, and -6 dB is 10^(-6/20) = 0.501187. A gain
    // of 0 has no finite decibel value and gets a word instead.
    auto volume = Own<ZuValueVolume>(1.0, 0, 2);
    EXPECT_EQ(Utf8(volume.GetValueText()), "0.00 dB");
    volume.ParseValue(ZuString("-6"));
    EXPECT_NEAR(volume.GetValue(), 0.501187, 1e-6);
    volume.SetValue(0);
    EXPECT_EQ(Utf8(volume.GetValueText()), "silence");

    auto time = Own<ZuValueTimeMS>(0.25, 0, 1);
    EXPECT_EQ(Utf8(time.GetValueText()), "250 ms");
    time.ParseValue(ZuString("20"));
    EXPECT_DOUBLE_EQ(time.GetValue(), 0.02);
    // The step is a float constant widened to double, which differs from the double 0.001, so an
    // exact comparison needs the same cast.
    EXPECT_EQ(time.GetFineStep(), static_cast<double>(0.001f));
    EXPECT_EQ(time.GetCoarseStep(), static_cast<double>(0.01f));

    // The range 0 to 1 stands for a full turn: 0.25 * 360 = 90, and typing 180 stores 180 / 360 =
    // 0.5.
    auto degrees = Own<ZuValueDegreesFrom01>(0.25, 0, 1);
    EXPECT_EQ(Utf8(degrees.GetValueText()), "90\u00b0 (25.0%)");
    degrees.ParseValue(ZuString("180"));
    EXPECT_DOUBLE_EQ(degrees.GetValue(), 0.5);

    auto pitch = Own<ZuValuePitch>(1, 0.25, 4);
    EXPECT_EQ(Utf8(pitch.GetValueText()), "+1.00");
    EXPECT_DOUBLE_EQ(pitch.GetFineStep(), 0.0375); // a hundredth of the range is finer than 0.1
    // A hundredth of this range is 0.48, so the fixed step of 0.1 is the smaller one and wins.
    auto widePitch = Own<ZuValuePitch>(1, -24, 24);
    EXPECT_EQ(widePitch.GetFineStep(), static_cast<double>(0.1f));
    EXPECT_EQ(widePitch.GetCoarseStep(), 1);
}

TEST(ValueUnits, UnitStepsFollowSmallRanges) {
    struct Row {
        double fine, coarse;
    };
    auto pan = Own<ZuValuePan>(0, -1, 1);
    EXPECT_EQ(pan.GetFineStep(), static_cast<double>(0.01f));
    EXPECT_EQ(pan.GetCoarseStep(), static_cast<double>(0.1f));
    auto narrowPan = Own<ZuValuePan>(0, 0, 0.5);
    EXPECT_DOUBLE_EQ(narrowPan.GetFineStep(), 0.005);
    EXPECT_DOUBLE_EQ(narrowPan.GetCoarseStep(), 0.05);
    auto volume = Own<ZuValueVolume>(0, 0, 0.01);
    EXPECT_DOUBLE_EQ(volume.GetFineStep(), 0.0001);
    auto frequency = Own<ZuValueFrequency>(50, 20, 20000);
    EXPECT_EQ(frequency.GetFineStep(), 1);
    EXPECT_EQ(frequency.GetCoarseStep(), 100);
    auto narrow = Own<ZuValueFrequency>(50, 40, 60);
    EXPECT_DOUBLE_EQ(narrow.GetFineStep(), 0.2);
}

TEST(ValueUnits, LogarithmicFrequency) {
    // The start value is the geometric mean of the limits, sqrt(20 * 20000), which lies halfway on
    // a logarithmic scale.
    auto f = Own<ZuValueFrequency>(632.455532, 20, 20000);
    EXPECT_NEAR(f.GetNormalized(), 0.5, 1e-9);
    EXPECT_TRUE(f.SetNormalized(0.25));
    EXPECT_NEAR(f.GetValue(), std::sqrt(20.0 * 632.4555320336759), 1e-9);
    EXPECT_TRUE(f.SetNormalized(0.5));
    EXPECT_NEAR(f.GetValue(), 632.4555320336759, 1e-9);
    f.SetValue(1000);
    double p = f.GetNormalized();
    EXPECT_TRUE(f.Increment(1)); // by ratio: the position moves a thousandth
    // 20 to 20000 spans three decades, so the expected value is 10 to the power log10(20) + 3 *
    // position.
    EXPECT_NEAR(f.GetValue(), std::pow(10.0, std::log10(20.0) + 3 * (p + 0.001)), 1e-9);
    f.SetValue(1000);
    EXPECT_TRUE(f.Step(1, 0)); // Step stays linear, in Hz
    EXPECT_EQ(f.GetValue(), 1001);
    EXPECT_EQ(Utf8(f.FormatNormalized(1).GetText()), "20.0 kHz");
    EXPECT_EQ(Utf8(f.GetValueText()), "1001 Hz");
    f.ParseValue(ZuString("5 kHz")); // the unit is not read: 5 Hz, clamped
    EXPECT_EQ(f.GetValue(), 20);
    f.SetValue(20000);
    f.Increment(1); // at the top it stays there
    EXPECT_NEAR(f.GetValue(), 20000, 1e-9);
    // The way through the logarithm may round slightly below the maximum, but must not end above
    // it.
    EXPECT_LE(f.GetValue(), 20000);
    // With equal limits the logarithmic width is 0 and no ratio can be formed; the position is
    // then 1.
    auto flat = Own<ZuValueFrequency>(100, 100, 100);
    EXPECT_EQ(flat.GetNormalized(), 1);

    ZuXMLItem def(ZuString("control"));
    def.SetAttribute(ZuString("min"), ZuString("100"));
    def.SetAttribute(ZuString("max"), ZuString("10000"));
    f.LoadDefinition(def);
    f.SetValue(1000);
    // (3 - 2) / (4 - 2) = 0.5 with the new limits; the old ones would give about 0.566.
    EXPECT_NEAR(f.GetNormalized(), 0.5, 1e-12); // log range recomputed

    // This class stores the base-10 logarithm itself, limits included, so 2 reads as 100 Hz. Zero
    // and negative input have no logarithm: parsing fails and the value stays.
    auto log = Own<ZuValueFrequencyLog>(2, std::log10(20.0), std::log10(20000.0));
    EXPECT_EQ(Utf8(log.GetValueText()), "100 Hz");
    EXPECT_FALSE(log.ParseValue(ZuString("0")));
    EXPECT_FALSE(log.ParseValue(ZuString("-5")));
    EXPECT_EQ(log.GetValue(), 2);
    EXPECT_TRUE(log.ParseValue(ZuString("1000")));
    EXPECT_DOUBLE_EQ(log.GetValue(), 3);
    EXPECT_EQ(Utf8(log.FormatNormalized(0).GetText()), "20.0 Hz");

    auto linear = Own<ZuValueFrequencyLinear>(1000, 20, 20000);
    EXPECT_EQ(Utf8(linear.GetValueText()), "1000 Hz");
    EXPECT_EQ(Utf8(linear.FormatNormalized(0).GetText()), "20.0000"); // the plain format
    EXPECT_TRUE(linear.ParseValue(ZuString("440")));
    EXPECT_EQ(linear.GetValue(), 440);
}

// Typed values snap to the nearest multiple of the step: 1.3 / 0.25 = 5.2 goes to 5, giving 1.25.
TEST(ValueUnits, SteppedValues) {
    auto v = ZuValueStepDouble(ZuValueBinding<double>::Own(0), 0.25, 0, 10);
    EXPECT_TRUE(v.SetValueText(ZuString("1.3")));
    EXPECT_EQ(v.GetValue(), 1.25);
    v.SetValueText(ZuString("1.375"));
    EXPECT_EQ(v.GetValue(), 1.5); // half rounds up
    v.SetValueText(ZuString("-3"));
    EXPECT_EQ(v.GetValue(), 0);
    EXPECT_DOUBLE_EQ(v.GetFineStep(), 0.1); // the step is above a hundredth of the range
    EXPECT_DOUBLE_EQ(v.GetCoarseStep(), 1);
    auto fine = ZuValueStepDouble(ZuValueBinding<double>::Own(0), 0.5, 0, 100);
    EXPECT_DOUBLE_EQ(fine.GetFineStep(), 0.5);
    EXPECT_DOUBLE_EQ(fine.GetCoarseStep(), 5);
    auto unit = ZuValueStepDouble(ZuValueBinding<double>::Own(0), 0.25, 0, 1);
    EXPECT_DOUBLE_EQ(unit.GetFineStep(), 0.01);
    EXPECT_DOUBLE_EQ(unit.GetCoarseStep(), 0.1);

    ZuValueStepDouble definition;
    EXPECT_EQ(definition.GetStep(), 0.01);
    EXPECT_DOUBLE_EQ(definition.GetFineStep(), 0.1);
    ZuXMLItem def(ZuString("control"));
    def.SetAttribute(ZuString("step"), ZuString("5"));
    definition.LoadDefinition(def);
    definition.SetValueText(ZuString("12"));
    // 12 / 5 = 2.4 rounds to 2 steps of 5.
    EXPECT_EQ(definition.GetValue(), 10);

    auto percent = ZuValueStepPercents(ZuValueBinding<double>::Own(0), 0.05, 0, 1);
    percent.SetValueText(ZuString("33"));
    // The text is converted to 0.33 before snapping: 0.33 / 0.05 = 6.6 rounds to 7 steps.
    EXPECT_DOUBLE_EQ(percent.GetValue(), 0.35);
    EXPECT_EQ(Utf8(percent.GetValueText()), "35.0%");

    auto zero = ZuValueStepDouble(ZuValueBinding<double>::Own(3), 0, 0, 10);
    zero.Clamp(); // no grid: the value stays, nothing becomes NaN
    EXPECT_EQ(zero.GetValue(), 3);
}

TEST(ValueUnits, SignalGeneratorShape) {
    const char* names[16] = {"Sine",   "Triangle", "Saw",    "Square",  "Pulse", "Sine power 4", "Sine square",
                             "Noise",  "Harmonics", "More harmonics", "S10", "S11", "S12", "S13", "S14", "S15"};
    // The names are set through a static call and must be in place before the first text is
    // formatted.
    for (int i = 0; i < 16; ++i) ZuValueSignalGeneratorShape::SetShapeName(i, ZuString(names[i]));
    struct Row {
        double position;
        const char* text;
    };
    // The whole part picks a shape and the fraction is the share of the next one. 1.996 would
    // round to 0% and 100%, so one name is left; positions outside 0 to 15 go to the nearest end.
    for (const Row& r : {Row{2, "Saw"}, Row{1.25, "75% Triangle, 25% Saw"}, Row{1.996, "Saw"}, Row{20, "S15"},
                         Row{15, "S15"}, Row{-3, "Sine"}, Row{7.5, "50% Noise, 50% Harmonics"}}) {
        EXPECT_EQ(Utf8(ZuValueSignalGeneratorShape::FormatShape(r.position)), r.text) << r.position;
    }
    auto v = Own<ZuValueSignalGeneratorShape>(5, 0, 1);
    EXPECT_EQ(Utf8(v.FormatNormalized(0.5).GetText()), "50% Noise, 50% Harmonics"); // whatever the range
    // The start value 5 is limited to the maximum 1, which is the second name.
    EXPECT_EQ(Utf8(v.GetValueText()), "Triangle");
}

TEST(ValueUnits, MidiNotes) {
    ZuValueMIDINote n(ZuValueBinding<int>::Own(61), 0, 127);
    // 61 = 5 * 12 + 1: octave 5, one semitone above C.
    EXPECT_EQ(Utf8(n.GetValueText()), "C#5");
    n.SetValue(0);
    EXPECT_EQ(Utf8(n.GetValueText()), "C0");
    EXPECT_EQ(Utf8(n.FormatItem(60).GetText()), "C5");
    EXPECT_EQ(Utf8(n.FormatItem(127).GetText()), "G10");
    EXPECT_TRUE(n.FormatItem(128).IsEmpty());
    EXPECT_TRUE(n.FormatItem(-1).IsEmpty());
    // Octaves round down below zero, so -1 is the last note of octave -1, not of octave 0. The
    // lowest int checks the same rule at the limit: -178956971 * 12 + 4 is an E.
    EXPECT_EQ(Utf8(ZuValueMIDINote::NoteText(-1)), "B-1");
    EXPECT_EQ(Utf8(ZuValueMIDINote::NoteText(-12)), "C-1");
    EXPECT_EQ(Utf8(ZuValueMIDINote::NoteText(-13)), "B-2");
    EXPECT_EQ(Utf8(ZuValueMIDINote::NoteText(INT32_MIN)), "E-178956971");
    EXPECT_EQ(Utf8(n.FormatNormalized(0.5).GetText()), "64"); // the plain format
}

} // namespace
