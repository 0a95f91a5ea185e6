// Times and rates as the reports show them.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// Filled once at start-up; its Bias turns sample times into local time.
extern TIME_ZONE_INFORMATION timeZoneInfo;

// Seconds from prev to cur by their time-of-day fields; a sample less than a day old is
// measured right across midnight, since a negative hour difference gains 24 hours.
double SampleInterval(const SYSTEMTIME& prev, const SYSTEMTIME& cur);

// A UTC time of day in local time: bias minutes (local = UTC - bias) applied whole, so a
// zone of half or quarter hours moves the minutes too and they carry into the hour, which
// stays in 0 to 23. Seconds and milliseconds are as sampled.
struct LocalClock {
    int hour, minute, second, milliseconds;
};
LocalClock LocalTime(const SYSTEMTIME& utc, LONG bias);

// The local time as the time lines show it: "HH:MM:SS.mmm".
void FormatClock(char* out, size_t size, const SYSTEMTIME& utc, LONG bias);

// The growth of a cumulative counter from prev to cur; 0 for a counter that went backwards,
// which no interval can turn into a rate.
double Growth(double cur, double prev);

// difference / interval, and 0 for two samples with the same time stamp.
double Rate(double difference, double interval);
