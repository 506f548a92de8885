/*
 * Checks the conversions between numbers and string text in both directions. Fixed tables cover
 * the edge cases, and a Python script supplies random values with the texts expected for them. The
 * last test repeats part of this under a locale with a decimal comma, through the formatter and
 * scanner as well. The Python comparison needs python3 with numpy, and the locale test needs
 * de_DE.UTF-8 installed.
 */
#include "core/ZuString.h"
#include "core/ZuStringFormatter.h"
#include "core/ZuStringScanner.h"

#include <gtest/gtest.h>

#include "ZuTestSupport.h"
#include "ZuStringTestSupport.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using ZuTest::Utf8;


} // namespace

// The width counts digits without the sign, and the padding goes between the two: -5 at width 4 is
// "-0005", five characters. A width smaller than the number cuts nothing off. INT64_MIN is
// included because its magnitude does not fit in int64_t.
TEST(StringNumbers, FromIntegerForms) {
    struct Case {
        int64_t value;
        int32_t base, width;
        char16_t pad;
        const char* text;
    } cases[] = {
        {255, 16, 4, '0', "00FF"},
        {-5, 10, 4, '0', "-0005"},
        {-5, 10, 4, ' ', "-   5"},
        {0, 10, 0, ' ', "0"},
        {0, 2, 3, '0', "000"},
        {12345, 10, 3, '0', "12345"},
        {-255, 16, 0, ' ', "-FF"},
        {5, 2, 0, ' ', "101"},
        {INT64_MIN, 10, 0, ' ', "-9223372036854775808"},
        {INT64_MAX, 16, 0, ' ', "7FFFFFFFFFFFFFFF"},
        {7, 10, 99, '0', nullptr}, // widths above 62 are cut to 62
    };
    for (const Case& c : cases) {
        std::string got = Utf8(ZuString::FromInteger(c.value, c.base, c.width, c.pad));
        // A null text marks the row with width 99, whose expected result is built here: 61 zeros
        // and the 7 make the 62 characters of the limit.
        EXPECT_EQ(got, c.text ? std::string(c.text) : std::string(61, '0') + "7");
    }
    EXPECT_EQ(Utf8(ZuString::FromInt(-42)), "-42");
    EXPECT_EQ(Utf8(ZuString::FromUnsigned(UINT64_MAX, 16)), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Utf8(ZuString::FromUInt16(65535)), "65535");
    // The 32 bits are read as a signed number and written as a sign and eight hex digits, so
    // FFFFFFFF is -1 and comes out as "-00000001".
    EXPECT_EQ(Utf8(ZuString::FromHex8(0x12AB)), "000012AB");
    EXPECT_EQ(Utf8(ZuString::FromHex8(0xFFFFFFFF)), "-00000001");
    EXPECT_EQ(Utf8(ZuString::FromHex8(0x80000000)), "-80000000");
    EXPECT_FALSE(ZuString::FromInteger(1).IsLiteral());
}

// Below 10 the second argument is a number of decimals, and from 10 up it is a number of
// significant digits, as with %f and %g. Left out, it gives four decimals. -0.25 with one decimal
// is an exact tie and rounds to the even digit, "-0.2".
TEST(StringNumbers, FromDoubleForms) {
    EXPECT_EQ(Utf8(ZuString::FromDouble(1.5, 4)), "1.5000");
    EXPECT_EQ(Utf8(ZuString::FromDouble(1.5)), "1.5000");
    EXPECT_EQ(Utf8(ZuString::FromDouble(2.0 / 3.0, 12)), "0.666666666667");
    EXPECT_EQ(Utf8(ZuString::FromDouble(-0.25, 1)), "-0.2");
    EXPECT_EQ(Utf8(ZuString::FromDouble(1e21, 12)), "1e+21");
    EXPECT_EQ(Utf8(ZuString::FromDouble(440.0, 0)), "440");
    EXPECT_EQ(Utf8(ZuString::Printf("%d-%s-%.2f", 7, "x", 0.125)), "7-x-0.12");
    // Printf cuts its result to 8191 characters, so text beyond that is lost without an error.
    std::string big(9000, 'y');
    EXPECT_EQ(ZuString::Printf("%s", big.c_str()).Length(), 8191);
}

// Leading white space is skipped and reading stops at the first character that does not fit: "1,5"
// gives 1. Text without a number gives 0, so the caller cannot tell "abc" from "0". Hex is
// accepted, and "0x10" is 16.
TEST(StringNumbers, ToDoubleReadsALeadingNumber) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u" 12.5kHz", 12.5}, {u"abc", 0.0}, {u"", 0.0},     {u"-.5", -0.5},  {u"1e3x", 1000.0},
        {u"+7", 7.0},        {u"\t-6.5 dB", -6.5}, {u"1,5", 1.0}, {u"0x10", 16.0},
    };
    for (const Case& c : cases) {
        ZuString wide(c.text);
        EXPECT_EQ(wide.ToDouble(), c.value);
    }
    EXPECT_EQ(ZuString("3.25").ToDouble(), 3.25);
    // A long text goes through the heap, not a fixed buffer.
    std::string longText(500, '0');
    longText += "1.5";
    EXPECT_EQ(ZuString(longText.c_str()).ToDouble(), 1.5);
}

// The count is the number of characters used, with the minus sign included: "-12x" uses 3, and a
// lone "-" uses 1 with the value 0. A plus sign or a leading space stops the reading at once.
// 18446744073709551617 is 2^64 + 1 and wraps to 1.
TEST(StringNumbers, ToIntegerStopsAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        int32_t base;
        int64_t value;
        int32_t count;
    } cases[] = {
        {"123", 10, 123, 3},  {"-12x", 10, -12, 3}, {"-", 10, 0, 1},   {"x", 10, 0, 0},  {"+5", 10, 0, 0},
        {" 5", 10, 0, 0},     {"ff", 16, 255, 2},   {"FFg", 16, 255, 2}, {"ab", 10, 0, 0}, {"19", 8, 1, 1},
        {"12", 2, 1, 1},      {"--1", 10, 0, 1},    {"", 10, 0, 0},    {"-7f", 16, -127, 3},
        {"18446744073709551617", 10, 1, 20}, // wraps in 64 bits
        {"\xB9", 10, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no row expects, so a call that fails to write the count is noticed
        // even where 0 is right.
        int32_t count = -1;
        EXPECT_EQ(ZuString(c.text).ToInteger(c.base, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    int32_t count = -1;
    EXPECT_EQ(ZuString(u"\uFF11").ToInteger(10, &count), 0); // a fullwidth digit is not a digit
    EXPECT_EQ(count, 0);
    // The first two arguments are the start and the largest number of characters to read, so
    // "1234" with a limit of 3 gives 123. A start past the end gives 0 with a count of 0.
    EXPECT_EQ(ZuString("{123}").ToIntegerAt(1, 3, 10, &count), 123);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ZuString("1234").ToIntegerAt(0, 3, 10, &count), 123);
    EXPECT_EQ(ZuString("12").ToIntegerAt(5, 3, 10, &count), 0);
    EXPECT_EQ(count, 0);
}

// FromDouble and FromInteger against Python's '%.*f', '%.*g' and format() over random values;
// ToDouble reads Python's shortest round-trip texts back to the same bits.
TEST(StringNumbers, AgreeWithPythonOverRandomValues) {
    // The fixed seed repeats the same values on each run. Fields are read back by white space, so
    // padding spaces travel as underscores and the pad character as Z or S. Doubles are sent in
    // hex form, which loses no bits.
    const std::string program = R"(
import math, random
import numpy
r = random.Random(977)
for _ in range(3000):
    k = r.random()
    if k < 0.3: v = r.uniform(-1000, 1000)
    elif k < 0.5: v = math.ldexp(r.random(), r.randint(-60, 80)) * r.choice([-1, 1])
    elif k < 0.7: v = r.randint(-100000, 100000) / r.choice([2, 4, 8, 16, 1000])
    else: v = math.ldexp(r.random(), r.randint(-1070, 1020)) * r.choice([-1, 1])
    q = r.choice([0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 17, 20, 40, 99])
    text = ('%.*f' % (q, v)) if q < 10 else ('%.*g' % (q, v))
    print('D', v.hex(), q, text, repr(v))
for _ in range(3000):
    base = r.choice([2, 3, 7, 8, 10, 10, 10, 16, 16, 16])
    bits = r.choice([8, 16, 32, 63])
    v = r.randint(-(1 << bits), (1 << bits) - 1)
    width = r.choice([0, 0, 1, 4, 8, 20, 62])
    pad = r.choice(['0', ' '])
    if base == 16: digits = format(abs(v), 'X')
    elif base == 10: digits = format(abs(v), 'd')
    else: digits = numpy.base_repr(abs(v), base)
    text = ('-' if v < 0 else '') + digits.rjust(width, pad)
    print('I', v, base, width, 'Z' if pad == '0' else 'S', text.replace(' ', '_'))
)";
    std::string out;
    // Without output the loop below would compare nothing, so an empty result ends the test here.
    ASSERT_FALSE((out = ZuTest::RunPython(program)).empty()) << "python3 with numpy is needed";
    std::istringstream in(out);
    std::string kind;
    int doubles = 0, integers = 0;
    while (in >> kind) {
        if (kind == "D") {
            std::string hex, text, shortest;
            int q;
            in >> hex >> q >> text >> shortest;
            double v = std::strtod(hex.c_str(), nullptr);
            EXPECT_EQ(Utf8(ZuString::FromDouble(v, q)), text) << hex << " q=" << q;
            // Python's repr is the shortest text that reads back to the same double, so exact
            // equality is the right check, with no tolerance.
            EXPECT_EQ(ZuString(shortest.c_str()).ToDouble(), v) << shortest;
            ++doubles;
        } else {
            long long v;
            int base, width;
            std::string pad, text;
            in >> v >> base >> width >> pad >> text;
            // Restores the padding spaces that the script wrote as underscores.
            for (char& ch : text)
                if (ch == '_') ch = ' ';
            EXPECT_EQ(Utf8(ZuString::FromInteger(v, base, width, pad == "Z" ? '0' : ' ')), text) << v << " base " << base;
            ++integers;
        }
    }
    // Output that breaks off early would otherwise pass with fewer comparisons.
    EXPECT_EQ(doubles, 3000);
    EXPECT_EQ(integers, 3000);
}

// A host that switches the process to a locale with a decimal comma changes nothing.
class NumbersUnderGermanLocale : public ::testing::Test {
protected:
    // The returned name is copied into previous_ because the next setlocale call may overwrite the
    // memory it points to.
    void SetUp() override {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previous_ = previous ? previous : "C";
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/deps generates de_DE.UTF-8";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5"); // the locale really is in force
    }
    // The locale belongs to the whole process, so leaving it changed would affect the tests that
    // run afterwards.
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }
    std::string previous_;
};

// With %g's 12 significant digits 1234567.25 is written in full. "1,5" still reads as 1, because
// the comma ends the number even where the locale uses it as the decimal sign.
TEST_F(NumbersUnderGermanLocale, TextsKeepTheDecimalPoint) {
    EXPECT_EQ(Utf8(ZuString::FromDouble(1.5, 4)), "1.5000");
    EXPECT_EQ(Utf8(ZuString::FromDouble(1234567.25, 12)), "1234567.25");
    EXPECT_EQ(Utf8(ZuString::Printf("%.1f", 2.5)), "2.5");
    EXPECT_EQ(ZuString("1.5").ToDouble(), 1.5);
    EXPECT_EQ(ZuString(u"1,5").ToDouble(), 1.0);

    // The first placeholder asks for two decimals. The second names none and gets the four that
    // FromDouble uses by default.
    ZuStringFormatter f(ZuString("{0;.2} dB / {1}"));
    f.AddDouble(-6.25).AddDouble(0.5);
    EXPECT_EQ(Utf8(f.GetText()), "-6.25 dB / 0.5000");

    double v = 0;
    // A reader that followed the locale would stop at the point and give 1 instead of 1.5.
    ZuStringScanner::Create(ZuString("{0} Hz"), ZuString("1.5 Hz")).ReadDouble(v);
    EXPECT_EQ(v, 1.5);
}
