/*
 * Checks the conversions between calendar dates, counts from the start of year 1 and texts. Day 0
 * and second 0 are both 0001-01-01. Python and the C library's clock serve as independent
 * references, so the tests need Python and md5sum on the machine; the remaining cases use fixed
 * values.
 */
#include "core/system/ZuDateTime.h"

#include "SystemTestSupport.h"
#include "ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

using ZuSystemTest::MessageOf;
using ZuSystemTest::Utf8;
using ZuSystemTest::Z;

namespace {

// Narrows the numbers without checking them, so callers must pass values that fit the fields.
ZuDateTime Make(int y, int mo, int d, int h, int mi, int s, int us = 0) {
    ZuDateTime t;
    t.date.year = static_cast<int16_t>(y);
    t.date.month = static_cast<int8_t>(mo);
    t.date.day = static_cast<int8_t>(d);
    t.hour = static_cast<uint8_t>(h);
    t.minute = static_cast<uint8_t>(mi);
    t.second = static_cast<uint8_t>(s);
    t.microsecond = us;
    return t;
}

} // namespace

// Every day of years 1 to 9999: the date of each day number is Python's fromordinal, and
// the day-number formula gives the number back.
TEST(DateTime, EveryDayNumberRoundTripsAndMatchesPython) {
    // Python counts the same day as 3652059 because its ordinals start at 1. That is also why its
    // range below runs from 1 up to, but not including, 3652060.
    const int64_t last = 3652058; // 9999-12-31
    std::string ours;
    // Each line has ten characters of date and a newline, so the text of about 40 MB is allocated
    // once.
    ours.reserve(static_cast<size_t>(last + 1) * 11);
    int64_t mismatches = 0;
    for (int64_t n = 0; n <= last; ++n) {
        ZuDate d;
        d.SetDayNumber(n);
        // The counter rises only on a mismatch, and only the first four are reported one by one,
        // so a broken formula does not flood the output.
        if (d.DayNumber() != n && ++mismatches < 5) ADD_FAILURE() << "day number " << n;
        ours += Utf8(d.ToText());
        ours += '\n';
    }
    EXPECT_EQ(mismatches, 0);
    std::string theirs = ZuTest::RunPython(
        "import datetime,hashlib\nh=hashlib.md5()\n"
        "for n in range(1, 3652060): h.update((datetime.date.fromordinal(n).isoformat()+'\\n').encode())\n"
        "print(h.hexdigest())\n");
    // Comparing digests spares reading Python's whole list back. A difference shows that some date
    // is wrong but not which one.
    std::string digest = ZuTest::RunCommand("md5sum | cut -c1-32", ours);
    EXPECT_EQ(digest, theirs);
    // And Python's toordinal() - 1 of a few dates, read back through our parser.
    std::string table = ZuTest::RunPython(
        "import datetime\nfor s in ['0001-01-01','1900-03-01','2000-02-29','1970-01-01','9999-12-31']:\n"
        "  print(s, datetime.date.fromisoformat(s).toordinal()-1)\n");
    std::istringstream in(table);
    for (std::string text; in >> text;) {
        int64_t n = 0;
        in >> n;
        EXPECT_EQ(ZuDate::Parse(Z(text)).DayNumber(), n) << text;
    }
}

TEST(DateTime, CalendarRules) {
    EXPECT_TRUE(ZuDate::IsLeapYear(2000));
    // Divisible by 100 but not by 400, unlike 2000.
    EXPECT_FALSE(ZuDate::IsLeapYear(1900));
    EXPECT_TRUE(ZuDate::IsLeapYear(2024));
    // Zero and negative years are never leap years, although both of these divide by 4.
    EXPECT_FALSE(ZuDate::IsLeapYear(0));
    EXPECT_FALSE(ZuDate::IsLeapYear(-4));
    ZuDate d;
    d.year = 2023;
    d.month = 13; // counts as December
    d.day = 1;
    // Days of the year count from 0: the eleven months before December have 334 days in 2023, so
    // December 1 is day 334.
    EXPECT_EQ(d.DayOfYear(), 334);
    d.month = 0; // counts as January
    EXPECT_EQ(d.DayOfYear(), 0);
    d.year = 1900;
    // January and February take days 0 to 58 in 1900, so 59 is March 1.
    d.SetDayOfYear(59);
    EXPECT_EQ(d.month, 3); // 1900 has no February 29
    EXPECT_EQ(d.day, 1);
}

TEST(DateTime, SecondsSinceYearOne) {
    EXPECT_EQ(Make(1, 1, 1, 0, 0, 0).ToSeconds(), 0u);
    EXPECT_EQ(Make(1970, 1, 1, 0, 0, 0).ToSeconds(), 719162ull * 86400);
    ZuDateTime t = Make(2012, 8, 29, 14, 5, 9, 123456);
    EXPECT_EQ(t.ToMicroseconds(), t.ToSeconds() * 1000000 + 123456);
    ZuDateTime back;
    back.FromSeconds(static_cast<int64_t>(t.ToSeconds()));
    // A count of whole seconds cannot carry the fraction, so it is cleared before the comparison.
    t.microsecond = 0;
    EXPECT_EQ(back, t);
    // The UTC clock agrees with the C library's epoch seconds.
    int64_t epoch = static_cast<int64_t>(ZuDateTime::NowUTC().ToSeconds()) - 719162ll * 86400;
    // The two clocks are read one after the other, so a small difference is allowed.
    EXPECT_LE(std::llabs(epoch - static_cast<int64_t>(std::time(nullptr))), 2);
    ZuDateTime local = ZuDateTime::Now();
    // The local time comes in whole milliseconds, stored as microseconds.
    EXPECT_EQ(local.microsecond % 1000, 0);
    EXPECT_LT(local.microsecond, 1000000);
}

TEST(DateTime, TextForms) {
    struct Case {
        ZuDateTime t;
        const char* text;
        const char* withFraction;
    } cases[] = {
        {Make(2012, 8, 29, 14, 5, 9, 123000), "2012-08-29 14:05:09", "14:05:09.123000"},
        {Make(987, 3, 4, 1, 2, 3, 5), "0987-03-04 01:02:03", "01:02:03.5"},
        {Make(1, 1, 1, 0, 0, 0), "0001-01-01 00:00:00", "00:00:00.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(c.t.ToText()), c.text);
        // The digits after the point are the plain number of microseconds without padding: 5 gives
        // ".5" and 123000 gives ".123000".
        EXPECT_EQ(Utf8(c.t.TimeToText(true)), c.withFraction);
        ZuDateTime back = ZuDateTime::Parse(c.t.ToText());
        ZuDateTime expected = c.t;
        // ToText leaves out the fraction, so it cannot come back from parsing.
        expected.microsecond = 0;
        EXPECT_EQ(back, expected) << c.text;
    }
}

TEST(DateTime, DottedFormsHaveNoLeadingZerosButInTheMinutesAndSeconds) {
    struct Case {
        ZuDateTime t;
        const char* text;
    } cases[] = {
        {Make(2012, 3, 5, 9, 5, 7), "5.3.2012 9:05:07"},
        {Make(1999, 12, 31, 23, 59, 59), "31.12.1999 23:59:59"},
        {Make(1, 1, 1, 0, 0, 0), "1.1.1 0:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.t.ToTextDotted()), c.text);
    // From a count of seconds: the time of day, and day 0 of the count for the zero time.
    ZuDateTime t;
    // One hour, one minute and one second: 3600 + 60 + 1.
    t.FromSeconds(3661);
    EXPECT_EQ(Utf8(t.ToTextDotted()), "1.1.1 1:01:01");
    // One second before the start of the count falls on the day before, and its time of day must
    // still come out between 0:00:00 and 23:59:59.
    t.FromSeconds(-1);
    EXPECT_EQ(Utf8(ZuDateTime::TimeToText(t.hour, t.minute, t.second)), "23:59:59");
}

TEST(DateTime, ParsingLooseTexts) {
    // The digits after the point are read as a number of microseconds, so ".25" gives 25. Blanks
    // and line ends after it are ignored.
    ZuDateTime t = ZuDateTime::Parse(Z("2012-08-29 14:05:09.25 \r\n"));
    EXPECT_EQ(t, Make(2012, 8, 29, 14, 5, 9, 25));
    // Parts the text leaves out keep their defaults.
    EXPECT_EQ(ZuDateTime::Parse(Z("2001 7")), Make(2001, 1, 1, 7, 0, 0));
    // A date needs at least an hour after it. Trailing blanks do not count as one, and the compact
    // form without separators is refused as well.
    for (const char* bad : {"2012-08-29", "2012-08-29   ", "", "20120829T140509"})
        EXPECT_EQ(MessageOf([&] { ZuDateTime::Parse(Z(bad)); }), "Invalid datetime format.") << bad;
}
