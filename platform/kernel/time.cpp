/*
 * Answers time queries from the C library and the kernel clocks, keeping no state between calls:
 * the date in UTC, the local zone's present offset and name, and a millisecond counter.
 */
#include "platform/platform.h"

#include <ctime>

VOID GetSystemTime(LPSYSTEMTIME systemTime) {
    if (!systemTime) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    // struct tm counts years from 1900 and months from 0, while its weekday already starts with
    // Sunday as 0.
    systemTime->wYear = static_cast<WORD>(utc.tm_year + 1900);
    systemTime->wMonth = static_cast<WORD>(utc.tm_mon + 1);
    systemTime->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
    systemTime->wDay = static_cast<WORD>(utc.tm_mday);
    systemTime->wHour = static_cast<WORD>(utc.tm_hour);
    systemTime->wMinute = static_cast<WORD>(utc.tm_min);
    systemTime->wSecond = static_cast<WORD>(utc.tm_sec);
    systemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

// The bias is the current one (daylight saving included), from the C library's view of the
// local zone: UTC = local time + Bias minutes.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
    if (!info) return TIME_ZONE_ID_INVALID;
    *info = TIME_ZONE_INFORMATION{};
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC, hence the sign: a zone two hours ahead has 7200, so Bias
    // is -120.
    info->Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
    auto name = [](WCHAR* out, const char* zone) {
        for (int i = 0; zone && zone[i] && i < 31; ++i)
            out[i] = static_cast<WCHAR>(static_cast<unsigned char>(zone[i]));
    };
    name(local.tm_isdst > 0 ? info->DaylightName : info->StandardName, local.tm_zone);
    if (local.tm_isdst > 0) return TIME_ZONE_ID_DAYLIGHT;
    return local.tm_isdst == 0 ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

// Uses the monotonic clock, so setting the date does not move it. The result wraps to 0 after 2^32
// ms, about 49.7 days; unsigned subtraction of two readings stays right across one wrap.
DWORD GetTickCount(void) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 +
                              static_cast<uint64_t>(now.tv_nsec) / 1000000);
}
