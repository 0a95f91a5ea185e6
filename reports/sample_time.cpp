#include "reports/sample_time.h"

double SampleInterval(const SYSTEMTIME& prev, const SYSTEMTIME& cur) {
    int dh = cur.wHour - prev.wHour;
    if (dh < 0) dh += 24;
    return dh * 3600.0 + (cur.wMinute - prev.wMinute) * 60.0 + (cur.wSecond - prev.wSecond) +
           (cur.wMilliseconds - prev.wMilliseconds) * 0.001;
}

int LocalHour(int utcHour, LONG bias) {
    int hour = utcHour + static_cast<int>(bias / -60);
    if (hour < 0) hour += 24;
    if (hour >= 24) hour -= 24;
    return hour;
}

double Rate(double difference, double interval) {
    return interval == 0.0 ? 0.0 : difference / interval;
}
