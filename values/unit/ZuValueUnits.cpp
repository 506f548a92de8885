/*
 * Converts number values between the unit they are stored in and the text shown to the user.
 * FormatValue formats the stored value and FormatNormalized the value at a position 0..1.
 * ParseValue goes the other way: it converts the typed number to the stored unit, stores it
 * through Clamp and reports whether the stored value ended up different. The table of shape names
 * is shared by all shape values, guarded by a mutex, and has to be filled before shape texts can
 * show names.
 */
#include "values/unit/ZuValueUnits.h"

#include "core/ZuException.h"
#include "values/format/ZuValueFormats.h"
#include "values/storage/ZuValueXml.h"

#include <cmath>
#include <mutex>

namespace {

// Single-precision constants of the unit steps, widened to double.
constexpr double Single0_0004 = static_cast<double>(0.0004f);
// Widening keeps the single-precision error: 0.01f becomes about 0.0099999998, so a plain double
// literal would give slightly different steps.
constexpr double Single0_001 = static_cast<double>(0.001f);
constexpr double Single0_01 = static_cast<double>(0.01f);
constexpr double Single0_1 = static_cast<double>(0.1f);

// Steps of a unit: fixed ones, or a hundredth of the range when that is finer.
void UnitSteps(ZuValueDouble& v, double fine, double coarse) {
    // A range of 0 to 0.5 with a fine step of 0.01 gives 0.005, which is finer, so the steps
    // become 0.005 and 0.05. A range of -1 to 1 gives 0.02 and keeps the fixed pair.
    double hundredth = (v.GetMaximum() - v.GetMinimum()) * 0.01;
    if (hundredth < fine) v.SetSteps(hundredth, 10 * hundredth);
    else v.SetSteps(fine, coarse);
}

// Sets a unit value from a number converted to the stored unit.
bool Assign(ZuValueDouble& v, double converted) {
    // The result compares the value before with the value after clamping, so a number that is
    // clamped back to the old value counts as no change. Clamp is virtual: a stepped value also
    // snaps to its grid here.
    double before = v.GetValue();
    v.SetValue(converted);
    v.Clamp();
    return v.GetValue() != before;
}

const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The mutex is built on the first call, which the language makes thread-safe. It is not recursive,
// so code holding it must not call SetShapeName or GetShapeName.
std::mutex& ShapeNamesLock() {
    static std::mutex lock;
    return lock;
}
ZuString ShapeNames[ZuValueSignalGeneratorShape::ShapeCount];

} // namespace

// Percentages

ZuValuePercents::ZuValuePercents(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {}
ZuString ZuValuePercents::FormatValue() { return ZuFormatPercent(GetValue()); }
ZuContent ZuValuePercents::FormatNormalized(double x) { return ContentOf(ZuFormatPercent(ValueAt(x))); }
// Typed percent become a fraction: "50" is stored as 0.5.
bool ZuValuePercents::ParseValue(const ZuString& text) { return Assign(*this, text.ToDouble() * 0.01); }

// Stepped numbers

ZuValueStepDouble::ZuValueStepDouble(const ZuValueBinding<double>& binding, double step, double minimum,
                                     double maximum)
    : ZuValueDouble(binding, minimum, maximum), step_(step), inverseStep_(1.0 / step) {
    SetSteps(step, step > 10 * step ? step : 10 * step);
    double hundredth = (maximum - minimum) * 0.01;
    if (step > hundredth) SetSteps(hundredth, 10 * hundredth);
}

ZuValueStepDouble::ZuValueStepDouble()
    : ZuValueDouble(ZuValueBinding<double>::Own(0), 0, 100), step_(0.01), inverseStep_(100) {}

void ZuValueStepDouble::LoadDefinition(ZuXMLItem& item) {
    ZuValueDouble::LoadDefinition(item);
    ZuString text;
    // The inverse is kept beside the step for Clamp, so both must change together. Without the
    // attribute the step set at construction stays.
    if (ZuValueXml::Find(item, ZuString("step"), text)) {
        step_ = text.ToDouble();
        inverseStep_ = 1.0 / step_;
    }
}

void ZuValueStepDouble::Clamp() {
    // Snaps to the nearest multiple of the step: with step 0.25, 0.6 * 4 = 2.4 rounds to 2 and
    // gives 0.5. A step of 0 has an infinite inverse, the product is then not finite, and the
    // value stays as it was.
    double snapped = ZuRoundHalfUp(*value_ * inverseStep_) * step_;
    // A zero or broken step has no grid to snap to.
    if (std::isfinite(snapped)) *value_ = snapped;
    // The value was written directly, not through SetValue, so the flag is set by hand. The base
    // Clamp runs after the snap, so its limits have the last word even where they lie off the
    // grid.
    changed_ = true;
    ZuValueDouble::Clamp();
}

ZuString ZuValueStepPercents::FormatValue() { return ZuFormatPercent(GetValue()); }
ZuContent ZuValueStepPercents::FormatNormalized(double x) { return ContentOf(ZuFormatPercent(ValueAt(x))); }
bool ZuValueStepPercents::ParseValue(const ZuString& text) { return Assign(*this, text.ToDouble() * 0.01); }

// Pan

ZuValuePan::ZuValuePan(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {
    UnitSteps(*this, Single0_01, Single0_1);
}
ZuString ZuValuePan::FormatValue() { return ZuFormatPan(GetValue()); }
ZuContent ZuValuePan::FormatNormalized(double x) {
    // The value at the position is rounded to single precision before formatting; FormatValue
    // passes the stored double unrounded.
    return ContentOf(ZuFormatPan(static_cast<double>(static_cast<float>(ValueAt(x)))));
}
bool ZuValuePan::ParseValue(const ZuString& text) { return Assign(*this, text.ToDouble() * 0.01); }

// Degrees

ZuValueDegreesFrom01::ZuValueDegreesFrom01(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {}
ZuString ZuValueDegreesFrom01::FormatValue() { return ZuFormatDegrees(GetValue()); }
ZuContent ZuValueDegreesFrom01::FormatNormalized(double x) { return ContentOf(ZuFormatDegrees(ValueAt(x))); }
bool ZuValueDegreesFrom01::ParseValue(const ZuString& text) {
    // The factor is 1/360, so "90" is stored as 0.25 of a turn.
    return Assign(*this, text.ToDouble() * 0.002777777777777778);
}

// Volume

ZuValueVolume::ZuValueVolume(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {
    UnitSteps(*this, Single0_0004, Single0_1);
}
ZuString ZuValueVolume::FormatValue() { return ZuFormatDecibels(GetValue()); }
ZuContent ZuValueVolume::FormatNormalized(double x) { return ContentOf(ZuFormatDecibels(ValueAt(x))); }
bool ZuValueVolume::ParseValue(const ZuString& text) {
    // Inverse of the decibel formula, 10^(dB/20): "0" gives a gain of 1 and "-20" a gain of 0.1.
    return Assign(*this, std::pow(10.0, text.ToDouble() * 0.05));
}

// Milliseconds

ZuValueTimeMS::ZuValueTimeMS(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {
    // Steps of 1 ms and 10 ms in stored seconds, whatever the range; UnitSteps is not used here.
    SetSteps(Single0_001, Single0_01);
}
ZuString ZuValueTimeMS::FormatValue() { return ZuFormatTimeMS(GetValue()); }
ZuContent ZuValueTimeMS::FormatNormalized(double x) { return ContentOf(ZuFormatTimeMS(ValueAt(x))); }
bool ZuValueTimeMS::ParseValue(const ZuString& text) { return Assign(*this, text.ToDouble() * 0.001); }

// Logarithmic frequency

ZuValueFrequency::ZuValueFrequency(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDoubleNormalizedStep(binding, minimum, maximum),
      logMinimum_(std::log10(minimum)),
      logMaximum_(std::log10(maximum)) {
    // Ranges below 100 Hz get a hundredth of the range as fine step: 50 Hz wide gives 0.5 and 5.
    // The logarithms above need a minimum greater than 0, since log10(0) is minus infinity.
    double hundredth = (maximum - minimum) * 0.01;
    if (hundredth < 1) SetSteps(hundredth, 10 * hundredth);
    else SetSteps(1, 100);
}

void ZuValueFrequency::LoadDefinition(ZuXMLItem& item) {
    ZuValueDoubleNormalizedStep::LoadDefinition(item);
    // The base class may have loaded a new range, so the cached logarithms are taken again after
    // it; stale ones would map positions onto the old range.
    logMinimum_ = std::log10(minimum_);
    logMaximum_ = std::log10(maximum_);
}

ZuString ZuValueFrequency::FormatValue() { return ZuFormatFrequency(GetValue()); }

ZuContent ZuValueFrequency::FormatNormalized(double x) {
    // Interpolates between the logarithms: for 20 to 20000 Hz, x = 0.5 gives 10^2.80103, about 632
    // Hz, the geometric middle.
    return ContentOf(ZuFormatFrequency(std::pow(10.0, logMinimum_ + (logMaximum_ - logMinimum_) * x)));
}

bool ZuValueFrequency::ParseValue(const ZuString& text) {
    // Text is already in Hz, so no conversion is needed. The value is written directly, which is
    // why changed_ is set before clamping.
    double before = *value_;
    *value_ = text.ToDouble();
    changed_ = true;
    Clamp();
    return *value_ != before;
}

double ZuValueFrequency::GetNormalized() {
    // An empty range would divide by zero below. Otherwise 200 Hz in 20 to 20000 gives (2.30103 -
    // 1.30103) / 3, about 0.333.
    if (minimum_ == maximum_) return 1;
    return (std::log10(*value_) - logMinimum_) / (logMaximum_ - logMinimum_);
}

bool ZuValueFrequency::SetNormalized(double x) {
    return AssignAndClamp(std::pow(10.0, logMinimum_ + (logMaximum_ - logMinimum_) * x));
}

ZuValueFrequencyLog::ZuValueFrequencyLog(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {}
ZuString ZuValueFrequencyLog::FormatValue() { return ZuFormatFrequency(std::pow(10.0, GetValue())); }
ZuContent ZuValueFrequencyLog::FormatNormalized(double x) {
    return ContentOf(ZuFormatFrequency(std::pow(10.0, ValueAt(x))));
}
bool ZuValueFrequencyLog::ParseValue(const ZuString& text) {
    double n = text.ToDouble();
    // The negated test also catches NaN. Zero and negative numbers have no finite real logarithm,
    // so they leave the value untouched; "1000" is stored as 3.
    if (!(n > 0)) return false;
    return Assign(*this, std::log10(n));
}

ZuValueFrequencyLinear::ZuValueFrequencyLinear(const ZuValueBinding<double>& binding, double minimum,
                                               double maximum)
    : ZuValueDouble(binding, minimum, maximum) {}
ZuString ZuValueFrequencyLinear::FormatValue() { return ZuFormatFrequency(GetValue()); }

// Signal generator shapes

ZuValueSignalGeneratorShape::ZuValueSignalGeneratorShape(const ZuValueBinding<double>& binding, double minimum,
                                                         double maximum)
    : ZuValueDouble(binding, minimum, maximum) {}

ZuString ZuValueSignalGeneratorShape::FormatValue() { return FormatShape(GetValue()); }

// Sixteen shapes have fifteen gaps, so x is scaled by 15 and the value's own range plays no part:
// 0.5 gives 7.5, an even mix of shapes 7 and 8.
ZuContent ZuValueSignalGeneratorShape::FormatNormalized(double x) { return ContentOf(FormatShape(15.0 * x)); }

double ZuValueSignalGeneratorShape::SplitShapePosition(double position, int32_t& shape) noexcept {
    if (!(position < 15.0)) {
        // NaN counts as the start of the row, 15 and above as the end.
        if (position != position) {
            shape = 0;
            return 0.0;
        }
        // The end is reported as shape 14 with fraction 1, not as shape 15 with fraction 0, so
        // that shape + 1 remains a valid index.
        shape = 14;
        return 1.0;
    }
    if (position < 0) position = 0;
    // The cast truncates, which equals rounding down because negative positions were raised to 0
    // above.
    shape = static_cast<int32_t>(position);
    return position - shape;
}

void ZuValueSignalGeneratorShape::SetShapeName(int32_t index, const ZuString& name) {
    // An index outside 0..15 is ignored here and gives an empty name in GetShapeName.
    if (index < 0 || index >= ShapeCount) return;
    std::lock_guard<std::mutex> hold(ShapeNamesLock());
    ShapeNames[index] = name;
}

ZuString ZuValueSignalGeneratorShape::GetShapeName(int32_t index) {
    if (index < 0 || index >= ShapeCount) return ZuString();
    std::lock_guard<std::mutex> hold(ShapeNamesLock());
    return ShapeNames[index];
}

ZuString ZuValueSignalGeneratorShape::FormatShape(double position) {
    int32_t k = 0;
    double f = SplitShapePosition(position, k);
    // Rounding to whole percent comes first, so a nearly pure mix shows one name: 2.996 gives k =
    // 2 and b = 100, hence shape 3 alone. Position 0.25 gives b = 25 and the weights 75 and 25,
    // which add up to 100.
    int64_t b = static_cast<int64_t>(ZuRoundHalfUp(100.0 * f));
    if (b == 0) return GetShapeName(k);
    if (b == 100) return GetShapeName(k + 1);
    return ZuFormat(ZuString("{0}% {1}, {2}% {3}"), 100 - b, GetShapeName(k), b, GetShapeName(k + 1));
}

// Pitch

ZuValuePitch::ZuValuePitch(const ZuValueBinding<double>& binding, double minimum, double maximum)
    : ZuValueDouble(binding, minimum, maximum) {
    SetFormat(ZuString("{0;+.02}"));
    UnitSteps(*this, Single0_1, 1);
}

// MIDI notes

ZuValueMIDINote::ZuValueMIDINote(const ZuValueBinding<int>& binding, int minimum, int maximum)
    : ZuValueInt(binding, minimum, maximum) {}

ZuString ZuValueMIDINote::NoteText(int32_t note) {
    // Notes below 0 count down from C0 ("B-1" for -1).
    int64_t n = note;
    // Division rounding down, as C++ division rounds toward zero: -1 gives -(12 / 12) = -1 and
    // name index 11, while 60 gives octave 5 and index 0. The 64-bit n keeps 11 - n from
    // overflowing at the lowest int32_t.
    int64_t octave = n >= 0 ? n / 12 : -((11 - n) / 12);
    int64_t name = n - octave * 12;
    ZuString text(NoteNames[name]);
    text.Append(ZuString::FromInteger(octave));
    return text;
}

ZuString ZuValueMIDINote::FormatValue() { return NoteText(GetValue()); }

ZuContent ZuValueMIDINote::FormatItem(int32_t index) {
    // The index is taken as the note number itself, and indexes outside the MIDI range 0..127 give
    // empty content. FormatValue has no such limit.
    if (index < 0 || index > 127) return ContentOf(ZuString());
    return ContentOf(NoteText(index));
}
