// Times and rates as the reports show them.
#pragma once

#include "platform/platform.h"

// Seconds from prev to cur by their time-of-day fields; a sample less than a day old is
// measured right across midnight, since a negative hour difference gains 24 hours.
double SampleInterval(const SYSTEMTIME& prev, const SYSTEMTIME& cur);

// The hour of a UTC hour in local time, shifted by the whole hours of bias (minutes,
// local = UTC - bias), in 0 to 23.
int LocalHour(int utcHour, LONG bias);

// difference / interval, and 0 for two samples with the same time stamp.
double Rate(double difference, double interval);
