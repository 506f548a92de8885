/*
 * Turns raw numbers into display texts by scaling them to the shown unit and choosing the decimals
 * from the magnitude, so small values keep detail and large ones stay short. The frequency
 * variants all end in ZuFormatFrequencySeparated, and both decibel texts share DecibelText. Whole
 * numbers pass through RoundToInteger or TruncateToInteger, which bound the double before it is
 * cast.
 */
#include "values/format/ZuValueFormats.h"

#include "core/ZuException.h"

#include <cmath>
#include <cstdint>

namespace {

// 440 * 2^0.25, computed once at load.
const double PitchReferenceC5 = 440.0 * std::pow(2.0, 0.25);

// Indexed by semitone modulo 12, so entry 0 has to be C to match the numbering in ZuFormatPitch.
const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

const char16_t DegreeSign = 176;

// Rounded value as an integer; out-of-range values saturate instead of overflowing.
int64_t RoundToInteger(double v) noexcept {
    double r = ZuRoundHalfUp(v);
    // The negated comparison also catches NaN, which gives 0. The limits lie just inside the
    // 64-bit range, so the cast below is always defined.
    if (!(r > -9.2e18)) return r != r ? 0 : INT64_MIN;
    if (r > 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(r);
}

int64_t TruncateToInteger(double v) noexcept {
    if (v != v) return 0;
    if (v <= -9.2e18) return INT64_MIN;
    if (v >= 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(v);
}

ZuString DecibelText(double gain, const char* twoDecimals, const char* oneDecimal) {
    if (std::fabs(gain) < 1e-50) return ZuString("silence");
    double d = 20.0 * std::log10(gain);
    // A level that rounds to zero has no sign: "-0.00" would read as a cut.
    if (std::fabs(d) < 0.005) d = 0.0;
    // Two decimals below 10 dB, one from there on: gain 0.5 gives -6.02, gain 0.01 gives -40.0.
    return ZuFormat(ZuString(std::fabs(d) < 10.0 ? twoDecimals : oneDecimal), d);
}

} // namespace

double ZuRoundHalfUp(double v) noexcept {
    double f = std::floor(v);
    // A half goes toward plus infinity for negative numbers too: -2.5 has floor -3 and a remainder
    // of 0.5, so the result is -2.
    return v - f >= 0.5 ? f + 1.0 : f;
}

double ZuPitchReferenceC5() noexcept { return PitchReferenceC5; }

ZuString ZuFormatPercent(double fraction) {
    // The threshold applies to the fraction, not the percentage: 0.005 reads 0.50%, 0.125 reads
    // 12.5%.
    return ZuFormat(ZuString(std::fabs(fraction) < 0.01 ? "{0.2}%" : "{0.1}%"), 100.0 * fraction);
}

ZuString ZuFormatDecibels(double gain) { return DecibelText(gain, "{0;.2} dB", "{0;.1} dB"); }

ZuString ZuFormatDecibelNumber(double gain) { return DecibelText(gain, "{0;.2}", "{0;.1}"); }

ZuString ZuFormatFrequency(double hz) { return ZuFormatFrequencySeparated(hz, ZuString(" ")); }

ZuString ZuFormatFrequencyLog(double log10Hz) { return ZuFormatFrequency(std::pow(10.0, log10Hz)); }

ZuString ZuFormatFrequencySeparated(double hz, const ZuString& separator) {
    double a = std::fabs(hz);
    // The bands test the magnitude, so negative input gets the same decimals as positive. 12345
    // falls through to the last line and reads 12.3 kHz.
    if (a < 0.00001) return ZuFormat(ZuString("0{0}Hz"), separator);
    if (a < 1.0) return ZuFormat(ZuString("{0;.4}{1}Hz"), hz, separator);
    if (a < 10.0) return ZuFormat(ZuString("{0;.2}{1}Hz"), hz, separator);
    if (a < 100.0) return ZuFormat(ZuString("{0;.1}{1}Hz"), hz, separator);
    if (a < 10000.0) return ZuFormat(ZuString("{0}{1}Hz"), RoundToInteger(hz), separator);
    return ZuFormat(ZuString("{0;.1}{1}kHz"), hz * 0.001, separator);
}

ZuString ZuFormatFrequencyLogSeparated(double log10Hz, const ZuString& separator) {
    return ZuFormatFrequencySeparated(std::pow(10.0, log10Hz), separator);
}

ZuString ZuFormatPitch(double hz) {
    double r = hz / PitchReferenceC5;
    // Semitones above the C 100 octaves below C5, so that every audible note is positive.
    double c = std::log(r) * 1.4426950408889634 * 12.0 + 60.0 + 1200.0;
    // Zero, negative, absurdly small or infinite frequencies name no note.
    if (!(c >= -0.5) || !(c < 2.0e9)) return ZuString();
    // For 440 Hz, c is 1257: 1257 % 12 = 9 selects A, and 1257 / 12 - 100 = 4 is the octave. The
    // offset in c keeps n non-negative, which both the array index and the integer division need.
    int64_t n = RoundToInteger(c);
    if (n < 0) return ZuString();
    // n is the nearest semitone, so the deviation stays within -50 to 50 cents; 450 Hz gives A4
    // with 39 cents.
    int64_t cents = RoundToInteger((c - static_cast<double>(n)) * 100.0);
    int64_t octave = n / 12 - 100;
    return ZuFormat(ZuString("{0}{1} ({2+} cents)"), NoteNames[n % 12], ZuString::FromInteger(octave), cents);
}

ZuString ZuFormatPan(double pan) {
    if (std::fabs(pan) < 1e-50) return ZuString("center");
    // The sign becomes the word, so the number itself is positive. Truncation keeps "100%" for the
    // full end position: 0.999 still reads 99% right.
    if (pan < 0) return ZuFormat(ZuString("{0}% left"), TruncateToInteger(-100.0 * pan));
    return ZuFormat(ZuString("{0}% right"), TruncateToInteger(100.0 * pan));
}

ZuString ZuFormatDegrees(double turns) {
    ZuString degree = ZuString::FromChar(DegreeSign);
    if (std::fabs(turns) < 1e-50) return ZuFormat(ZuString("0{0} (0%)"), degree);
    return ZuFormat(ZuString("{0}{1} ({2.1}%)"), RoundToInteger(360.0 * turns), degree, 100.0 * turns);
}

ZuString ZuFormatTimeMS(double seconds) {
    double a = std::fabs(seconds);
    if (a < 1e-50) return ZuString("0 ms");
    ZuString text;
    // Each tenfold drop below 0.01 s adds a decimal: 0.005 s reads 5.0 ms, 0.00005 s reads 0.050
    // ms.
    if (a < 0.0001) text = ZuString::FromDouble(1000.0 * seconds, 3);
    else if (a < 0.001) text = ZuString::FromDouble(1000.0 * seconds, 2);
    else if (a < 0.01) text = ZuString::FromDouble(1000.0 * seconds, 1);
    else text = ZuString::FromInteger(RoundToInteger(1000.0 * seconds));
    text.AppendText(" ms");
    return text;
}
