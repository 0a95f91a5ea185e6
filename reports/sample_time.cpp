/*
 * Arithmetic on sample time stamps and counter values: seconds between two samples, a clock
 * reading shifted by a bias, and a growth turned into a rate. The functions work on their
 * arguments alone; timeZoneInfo is defined here but not read.
 */
#include "reports/sample_time.h"

#include <cstdint>
#include <cstdio>

TIME_ZONE_INFORMATION timeZoneInfo = {};

double SampleInterval(const SYSTEMTIME& prev, const SYSTEMTIME& cur) {
    int dh = cur.wHour - prev.wHour;
    // From 23:59:59 to 00:00:01 the hour difference -23 becomes 1, and 3600 - 3540 - 58 gives 2
    // seconds.
    if (dh < 0) dh += 24;
    return dh * 3600.0 + (cur.wMinute - prev.wMinute) * 60.0 + (cur.wSecond - prev.wSecond) +
           (cur.wMilliseconds - prev.wMilliseconds) * 0.001;
}

LocalClock LocalTime(const SYSTEMTIME& utc, LONG bias) {
    constexpr int64_t day = 24 * 60;
    int64_t minutes = (int64_t(utc.wHour) * 60 + utc.wMinute - bias) % day;
    // The remainder keeps its dividend's sign: 00:10 UTC with bias 60 gives -50, which becomes
    // 1390, or 23:10.
    if (minutes < 0) minutes += day;
    return {static_cast<int>(minutes / 60), static_cast<int>(minutes % 60), utc.wSecond,
            utc.wMilliseconds};
}

void FormatClock(char* out, size_t size, const SYSTEMTIME& utc, LONG bias) {
    const LocalClock t = LocalTime(utc, bias);
    snprintf(out, size, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second, t.milliseconds);
}

double Growth(double cur, double prev) {
    const double difference = cur - prev;
    return difference < 0 ? 0.0 : difference;
}

double Rate(double difference, double interval) {
    return interval == 0.0 ? 0.0 : difference / interval;
}
