#include "core/system/ZuDateTime.h"

#include "core/ZuException.h"
#include "core/ZuStringScanner.h"
#include "platform/ZuPlatformTime.h"

namespace {

const int32_t kDaysBefore[2][12] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// The day number of January 1 of year.
int64_t YearStart(int64_t year) noexcept {
    const int64_t p = year - 1;
    return p * 365 + p / 400 + p / 4 - p / 100;
}

ZuDateTime FromClock(const ZuPlatform::ClockTime& c) {
    ZuDateTime t;
    t.hour = static_cast<uint8_t>(c.hour);
    t.minute = static_cast<uint8_t>(c.minute);
    t.second = static_cast<uint8_t>(c.second);
    t.microsecond = c.millisecond * 1000;
    t.date.year = static_cast<int16_t>(c.year);
    t.date.month = static_cast<int8_t>(c.month);
    t.date.day = static_cast<int8_t>(c.day);
    return t;
}

} // namespace

bool ZuDate::IsLeapYear(int32_t y) noexcept { return y > 0 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int32_t ZuDate::DayOfYear() const noexcept {
    int32_t m = month > 12 ? 12 : month < 1 ? 1 : month;
    return day + kDaysBefore[IsLeapYear(year)][m - 1] - 1;
}

void ZuDate::SetDayOfYear(int32_t a) noexcept {
    const int32_t* before = kDaysBefore[IsLeapYear(year)];
    int32_t m = a / 31 + 1;
    if (m < 1) m = 1;
    while (m < 12 && a >= before[m]) ++m;
    month = static_cast<int8_t>(m);
    day = static_cast<int8_t>(a - before[m - 1] + 1);
}

int64_t ZuDate::DayNumber() const noexcept { return YearStart(year) + DayOfYear(); }

void ZuDate::SetDayNumber(int64_t n) noexcept {
    // A first estimate of the year; it can be one off near the end of a year (December 31
    // of a leap year came out as day 0 of the next year), so it is corrected below.
    int64_t b = n / 365 - 1;
    int64_t y = (b / 100 + n - b / 400 - b / 4) / 365 + 1;
    while (y > 1 && n < YearStart(y)) --y;
    while (n >= YearStart(y + 1)) ++y;
    year = static_cast<int16_t>(y);
    SetDayOfYear(static_cast<int32_t>(n - YearStart(y)));
}

ZuString ZuDate::ToText() const { return ZuFormat(ZuString("{0:04}-{1:02}-{2:02}"), year, month, day); }

ZuDate ZuDate::Parse(const ZuString& text) {
    ZuDate date;
    ZuStringScanner::Create(ZuString("{0:04}-{1:02}-{2:02}"), text)
        .ReadShort(date.year)
        .ReadByte(date.month)
        .ReadByte(date.day);
    return date;
}

ZuDateTime ZuDateTime::Now() { return FromClock(ZuPlatform::GetClockTime(false)); }

ZuDateTime ZuDateTime::NowUTC() { return FromClock(ZuPlatform::GetClockTime(true)); }

uint64_t ZuDateTime::ToSeconds() const noexcept {
    return static_cast<uint64_t>(date.DayNumber() * 86400 + hour * 3600 + minute * 60 + second);
}

uint64_t ZuDateTime::ToMicroseconds() const noexcept {
    return ToSeconds() * 1000000u + static_cast<uint64_t>(static_cast<int64_t>(microsecond));
}

void ZuDateTime::FromSeconds(int64_t seconds) noexcept {
    // Floored, so a count before year one still gives a time of day.
    int64_t days = seconds / 86400, r = seconds % 86400;
    if (r < 0) {
        r += 86400;
        --days;
    }
    hour = static_cast<uint8_t>(r / 3600);
    minute = static_cast<uint8_t>(r / 60 % 60);
    second = static_cast<uint8_t>(r % 60);
    microsecond = 0;
    date.SetDayNumber(days);
}

ZuString ZuDateTime::TimeToText(bool withFraction) const {
    if (withFraction) return ZuFormat(ZuString("{0:02}:{1:02}:{2:02}.{3}"), hour, minute, second, microsecond);
    return ZuFormat(ZuString("{0:02}:{1:02}:{2:02}"), hour, minute, second);
}

ZuString ZuDateTime::ToText() const {
    ZuString text = date.ToText();
    text.AppendChar(' ');
    text.Append(TimeToText(false));
    return text;
}

ZuString ZuDateTime::DateToTextDotted(const ZuDate& d) {
    return ZuFormat(ZuString("{2}.{1}.{0}"), d.year, d.month, d.day);
}

ZuString ZuDateTime::TimeToText(int32_t h, int32_t m, int32_t s) {
    return ZuFormat(ZuString("{0}:{1:02}:{2:02}"), h, m, s);
}

ZuString ZuDateTime::ToTextDotted() const {
    ZuString text = DateToTextDotted(date);
    text.AppendChar(' ');
    text.Append(TimeToText(hour, minute, second));
    return text;
}

void ZuDateTime::ParseTime(const ZuString& text) {
    int8_t h = 0, m = 0, s = 0;
    int32_t us = 0;
    ZuStringScanner::Create(ZuString("{0:02}:{1:02}:{2:02}.{3}"), text).ReadByte(h).ReadByte(m).ReadByte(s).ReadInt(us);
    hour = static_cast<uint8_t>(h);
    minute = static_cast<uint8_t>(m);
    second = static_cast<uint8_t>(s);
    microsecond = us;
}

ZuDateTime ZuDateTime::Parse(const ZuString& text) {
    ZuDateTime result;
    ZuString copy = text;
    copy.TrimRight();
    int32_t space = copy.Find(' ');
    if (space < 0) ZuRaise(ZuException::Failure, "Invalid datetime format.");
    result.date = ZuDate::Parse(copy.Left(space));
    result.ParseTime(copy.Mid(space + 1));
    return result;
}
