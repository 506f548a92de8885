#pragma once

#include "core/ZuString.h"

// Display texts of numbers in physical units. Values hold fractions for percentages, pan
// (-1 ... +1) and angles (1 = a full turn), linear gain for volumes, seconds for times and Hz
// for frequencies; the conversion to display units happens here only.

// A fraction as a percentage: "12.5%", two decimals below 1%.
ZuString ZuFormatPercent(double fraction);
// A linear gain in decibels: "-6.02 dB", "-40.0 dB", "silence" below 1e-50.
ZuString ZuFormatDecibels(double gain);
// The same without the unit.
ZuString ZuFormatDecibelNumber(double gain);
// A frequency in Hz: "0 Hz", "0.5000 Hz", "440 Hz", "12.3 kHz".
ZuString ZuFormatFrequency(double hz);
// A frequency held as log10 of Hz.
ZuString ZuFormatFrequencyLog(double log10Hz);
// As ZuFormatFrequency with separator between number and unit.
ZuString ZuFormatFrequencySeparated(double hz, const ZuString& separator);
ZuString ZuFormatFrequencyLogSeparated(double log10Hz, const ZuString& separator);
// The nearest note with its deviation: "A4 (0 cents)"; the empty text for no frequency.
ZuString ZuFormatPitch(double hz);
// A pan position: "center", "25% left", "99% right" (percent truncated).
ZuString ZuFormatPan(double pan);
// A fraction of a turn: "90° (25.0%)".
ZuString ZuFormatDegrees(double turns);
// Seconds in milliseconds: "0.050 ms", "5.0 ms", "13 ms".
ZuString ZuFormatTimeMS(double seconds);

// The reference C5 of the pitch text, 440 * 2^0.25 Hz.
double ZuPitchReferenceC5() noexcept;
// floor(v), plus 1 when the fraction left is 0.5 or more.
double ZuRoundHalfUp(double v) noexcept;
