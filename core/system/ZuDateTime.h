#pragma once

#include "core/ZuString.h"

#include <cstdint>

// A calendar date of the proleptic Gregorian calendar; day number 0 is 0001-01-01.
struct ZuDate {
    int16_t year = 1980;
    int8_t month = 1;
    int8_t day = 1;

    // Years of 0 or less count as common years.
    static bool IsLeapYear(int32_t year) noexcept;
    // 0-based day within the year; months outside 1..12 count as the nearest.
    int32_t DayOfYear() const noexcept;
    void SetDayOfYear(int32_t dayOfYear) noexcept;
    int64_t DayNumber() const noexcept;
    void SetDayNumber(int64_t dayNumber) noexcept;

    // "2012-08-29"
    ZuString ToText() const;
    // Fields the text does not give keep 1980-01-01.
    static ZuDate Parse(const ZuString& text);

    bool operator==(const ZuDate& other) const noexcept = default;
};

// A date with the time of day; no time zone.
struct ZuDateTime {
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t microsecond = 0;
    ZuDate date;

    static ZuDateTime Now();
    static ZuDateTime NowUTC();

    // Seconds since 0001-01-01 00:00:00; the microseconds are left out.
    uint64_t ToSeconds() const noexcept;
    uint64_t ToMicroseconds() const noexcept;
    void FromSeconds(int64_t seconds) noexcept;

    // "14:05:09", with fraction "14:05:09.123000" (the microseconds unpadded).
    ZuString TimeToText(bool withFraction) const;
    // "2012-08-29 14:05:09"
    ZuString ToText() const;
    // The day-first forms of the installer's lists: "5.3.2012", "9:05:07", "5.3.2012 9:05:07".
    static ZuString DateToTextDotted(const ZuDate& date);
    static ZuString TimeToText(int32_t hour, int32_t minute, int32_t second);
    ZuString ToTextDotted() const;
    // Fields the text does not give keep 00:00:00.0.
    void ParseTime(const ZuString& text);
    // Date, one space, time; throws "Invalid datetime format." without the space.
    static ZuDateTime Parse(const ZuString& text);

    bool operator==(const ZuDateTime& other) const noexcept = default;
};
