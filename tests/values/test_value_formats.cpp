/*
 * Free functions that turn a double into display text are checked here, along with the rounding
 * helper ZuRoundHalfUp. Tables of input and expected text fix the places where the number of
 * decimals, the unit or the wording changes. Pitch and decibels are also compared with a short
 * Python program that computes the same texts independently over a spread of inputs. In most
 * formats the decimals shrink as the magnitude grows.
 */
#include "values/format/ZuValueFormats.h"

#include "tests/support/ZuTestSupport.h"
#include "tests/values/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZuValueTest::Utf8;

struct Case {
    double input;
    const char* text;
};

void ExpectTable(ZuString (*format)(double), const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Utf8(format(c.input)), c.text) << "input " << c.input;
}

// format(x) for every input against the line a Python program prints for it (it reads one
// number a line, written in full precision).
void ExpectAgainstPython(ZuString (*format)(double), const char* program, const std::vector<double>& inputs) {
    // Seventeen significant digits are enough for a double to survive the trip through text, so
    // Python works on exactly the same number.
    std::ostringstream in;
    for (double x : inputs) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g\n", x);
        in << buf;
    }
    std::istringstream out(ZuTest::RunPython(program, in.str()));
    std::string line;
    for (double x : inputs) {
        // The program has to print one line per input in the same order. If it stops early the
        // test ends here instead of comparing against a leftover line.
        ASSERT_TRUE(std::getline(out, line));
        EXPECT_EQ(Utf8(format(x)), line) << x;
    }
}

TEST(ValueFormats, Percent) {
    // The fraction is multiplied by 100. Below one percent it gets two decimals, from there on
    // one: 0.005 gives 0.50%, 0.01 gives 1.0%.
    ExpectTable(ZuFormatPercent, {{0.005, "0.50%"}, {-0.005, "-0.50%"}, {0.5, "50.0%"}, {0.125, "12.5%"},
                                  {0.01, "1.0%"}, {0.0, "0.00%"}, {1.0, "100.0%"}});
}

TEST(ValueFormats, Decibels) {
    // The text is 20 * log10(gain), with two decimals below 10 dB in magnitude and one above. Zero
    // has no logarithm and reads as silence, and so does 1e-60, which would be -1200 dB.
    ExpectTable(ZuFormatDecibels, {{1.0, "0.00 dB"}, {0.5, "-6.02 dB"}, {0.01, "-40.0 dB"}, {2.0, "6.02 dB"},
                                   {0.0, "silence"}, {1e-60, "silence"}, {10.0, "20.0 dB"}});
    // 0.9999999 is a tiny negative level that rounds to zero and must not show as -0.00.
    ExpectTable(ZuFormatDecibelNumber, {{0.5, "-6.02"}, {0.01, "-40.0"}, {0.0, "silence"}, {0.9999999, "0.00"}, {1.0000001, "0.00"}, {0.999, "-0.01"}});
}

TEST(ValueFormats, FrequencyBoundaries) {
    // Decimals fall from four to none as the frequency grows, then kHz takes over with one. Halves
    // round up: 440.5 gives 441.
    ExpectTable(ZuFormatFrequency, {{0.000001, "0 Hz"}, {0.5, "0.5000 Hz"}, {5.0, "5.00 Hz"}, {50.0, "50.0 Hz"},
                                    {-50.0, "-50.0 Hz"}, {440.4, "440 Hz"}, {440.5, "441 Hz"},
                                    {9999.4, "9999 Hz"}, {12345.0, "12.3 kHz"}, {20000.0, "20.0 kHz"}});
    EXPECT_EQ(Utf8(ZuFormatFrequencyLog(3.0)), "1000 Hz");
    // The separator goes between number and unit as it is, so an empty one joins them.
    EXPECT_EQ(Utf8(ZuFormatFrequencySeparated(440.0, ZuString(""))), "440Hz");
    EXPECT_EQ(Utf8(ZuFormatFrequencySeparated(0.0, ZuString("-"))), "0-Hz");
    EXPECT_EQ(Utf8(ZuFormatFrequencyLogSeparated(std::log10(12345.0), ZuString("\n"))), "12.3\nkHz");
}

TEST(ValueFormats, Pitch) {
    // Cents are hundredths of a semitone from the nearest note: 445 Hz lies 1200 * log2(445 / 440)
    // = 19.6 above A4, shown as +20. Zero, negative, infinite and NaN input gives the empty text.
    ExpectTable(ZuFormatPitch, {{440.0, "A4 (0 cents)"}, {445.0, "A4 (+20 cents)"}, {435.0, "A4 (-20 cents)"},
                                {1000.0, "B5 (+21 cents)"}, {261.6255653005986, "C4 (0 cents)"},
                                {0.0, ""}, {-440.0, ""}, {1e-300, ""}, {INFINITY, ""}, {NAN, ""}});
}

// The program's reference is C5, placed at 1260 = 105 * 12. For 440 Hz c is 1257: remainder 9
// names A, and 1257 // 12 - 100 gives octave 4.
TEST(ValueFormats, PitchAgainstPythonMath) {
    // The note and cents of a spread of frequencies, computed independently.
    const char* program = R"(
import math, sys
names = ['C','C#','D','D#','E','F','F#','G','G#','A','A#','B']
ref = 440 * 2 ** 0.25
for line in sys.stdin:
    f = float(line)
    c = math.log(f / ref) / math.log(2) * 12 + 1260
    n = math.floor(c + 0.5)
    cents = math.floor((c - n) * 100 + 0.5)
    print('%s%d (%s%d cents)' % (names[n % 12], n // 12 - 100, '+' if cents > 0 else '', cents))
)";
    std::vector<double> freqs;
    // A factor of 1.37 is about 5.45 semitones, so successive inputs fall on different notes and
    // cents.
    for (double f = 27.3; f < 19000.0; f *= 1.37) freqs.push_back(f);
    ExpectAgainstPython(ZuFormatPitch, program, freqs);
}

TEST(ValueFormats, DecibelsAgainstPythonMath) {
    const char* program = R"(
import math, sys
for line in sys.stdin:
    g = float(line)
    d = 20 * math.log10(g)
    print(('%.2f dB' if abs(d) < 10 else '%.1f dB') % d)
)";
    std::vector<double> gains;
    // Gains run from -100 dB to just under 34 dB and never reach zero, where Python's log10 would
    // raise an error.
    for (double g = 1e-5; g < 50.0; g *= 1.731) gains.push_back(g);
    ExpectAgainstPython(ZuFormatDecibels, program, gains);
}

TEST(ValueFormats, Pan) {
    // Percentages are cut off, not rounded: 0.999 stays at 99%. Only exactly 0 reads as center;
    // 0.0001 is already 0% right.
    ExpectTable(ZuFormatPan, {{-0.999, "99% left"}, {0.0001, "0% right"}, {0.0, "center"}, {-0.25, "25% left"},
                              {1.0, "100% right"}, {-1.0, "100% left"}});
}

TEST(ValueFormats, Degrees) {
    // The input is a fraction of a full turn, so 0.25 is 90 degrees.
    ExpectTable(ZuFormatDegrees, {{0.25, "90\u00b0 (25.0%)"}, {0.0, "0\u00b0 (0%)"}, {1.0, "360\u00b0 (100.0%)"},
                                  {-0.5, "-180\u00b0 (-50.0%)"}});
}

TEST(ValueFormats, TimeMS) {
    // Input is in seconds. 0.0125 is 12.5 ms, and the half rounds up to 13.
    ExpectTable(ZuFormatTimeMS, {{0.00005, "0.050 ms"}, {0.0005, "0.50 ms"}, {0.005, "5.0 ms"}, {0.0126, "13 ms"},
                                 {2.0, "2000 ms"}, {0.25, "250 ms"}, {0.0, "0 ms"}, {-0.005, "-5.0 ms"},
                                 {0.0125, "13 ms"}, {0.01, "10 ms"}});
}

TEST(ValueFormats, RoundHalfUp) {
    EXPECT_EQ(ZuRoundHalfUp(2.5), 3.0);
    EXPECT_EQ(ZuRoundHalfUp(-2.5), -2.0);
    EXPECT_EQ(ZuRoundHalfUp(-2.6), -3.0);
    // This is the largest double below 0.5. Adding 0.5 to it rounds to 1.0, so a bare floor(x +
    // 0.5) would give 1 here.
    EXPECT_EQ(ZuRoundHalfUp(0.49999999999999994), 0.0);
}

} // namespace
