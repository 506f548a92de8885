/*
 * Reads the real-time clock once and splits it into calendar fields, shifting tm's years since
 * 1900 and zero-based months and truncating nanoseconds: 987654321 gives 987 ms.
 */
#include "platform/ZuPlatformTime.h"

#include <ctime>

namespace ZuPlatform {

ClockTime GetClockTime(bool utc) noexcept {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm parts {};
    if (utc) ::gmtime_r(&now.tv_sec, &parts);
    else ::localtime_r(&now.tv_sec, &parts);
    return ClockTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                     parts.tm_min,         parts.tm_sec,      static_cast<int32_t>(now.tv_nsec / 1000000)};
}

} // namespace ZuPlatform
