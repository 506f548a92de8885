#pragma once

#include <cstdint>

namespace ZuPlatform {

struct ClockTime {
    int32_t year, month, day, hour, minute, second, millisecond;
};

// The system clock now, as local time or as UTC.
ClockTime GetClockTime(bool utc) noexcept;

} // namespace ZuPlatform
