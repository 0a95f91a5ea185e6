/*
 * Checks the time arithmetic behind the reports: the seconds between two samples, a UTC time shown
 * as local clock text, and the growth and rate of counters. The SYSTEMTIME values carry a time of
 * day and no date, so a current sample with the smaller time of day is expected to count as the
 * next day.
 */
#include "reports/sample_time.h"

#include <gtest/gtest.h>

namespace {

SYSTEMTIME At(int h, int m, int s, int ms) {
    SYSTEMTIME t = {};
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(m);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

TEST(SampleInterval, TimeOfDayDifferences) {
    struct Case {
        SYSTEMTIME prev, cur;
        double seconds;
    } cases[] = {
        {At(12, 0, 0, 0), At(12, 0, 2, 0), 2.0},
        {At(23, 59, 59, 500), At(0, 0, 1, 500), 2.0},  // across midnight
        {At(10, 59, 59, 900), At(11, 0, 0, 100), 0.2}, // across an hour
        {At(23, 59, 59, 0), At(0, 0, 1, 0), 2.0},
        {At(8, 30, 0, 0), At(8, 30, 0, 0), 0.0},
    };
    // The tolerance is there because 0.2 has no exact double.
    for (const Case& c : cases)
        EXPECT_NEAR(SampleInterval(c.prev, c.cur), c.seconds, 1e-9);
}

// The whole offset moves the clock, minutes carrying into the hour; whole-hour zones show
// the hour they always did.
TEST(LocalTime, TheWholeOffsetInMinutes) {
    // A bias is the minutes to add to local time to reach UTC, so zones east of it are negative:
    // 10:10 UTC is minute 610, and 610 + 330 = 940 is 15:40.
    struct Case {
        const char* zone;
        LONG bias;
        int utcHour, utcMinute;
        const char* shown;
    } cases[] = {
        {"+5:30", -330, 10, 10, "15:40:07.250"},
        {"+5:30", -330, 20, 45, "02:15:07.250"}, // into the next day
        {"+5:45", -345, 18, 20, "00:05:07.250"},
        {"+5:45", -345, 0, 0, "05:45:07.250"},
        {"-3:30", 210, 2, 10, "22:40:07.250"}, // into the day before
        {"-3:30", 210, 12, 0, "08:30:07.250"},
        {"+1", -60, 23, 0, "00:00:07.250"},
        {"+1", -60, 23, 59, "00:59:07.250"},
        {"-8", 480, 3, 0, "19:00:07.250"},
        {"-8", 480, 8, 0, "00:00:07.250"},
        {"-5", 300, 3, 0, "22:00:07.250"},
        {"UTC", 0, 0, 0, "00:00:07.250"},
    };
    for (const Case& c : cases) {
        char shown[32];
        // Seconds and milliseconds are the same in every case, since an offset in whole minutes
        // must leave them alone.
        FormatClock(shown, sizeof shown, At(c.utcHour, c.utcMinute, 7, 250), c.bias);
        EXPECT_STREQ(shown, c.shown) << c.zone << " at " << c.utcHour << ":" << c.utcMinute;
    }
}

// The later reading comes first: 5 after 15 gives 0, not -10.
TEST(Growth, ACounterThatWentBackwardsGrowsByNothing) {
    EXPECT_DOUBLE_EQ(Growth(15.0, 5.0), 10.0);
    EXPECT_DOUBLE_EQ(Growth(5.0, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(Growth(5.0, 15.0), 0.0);
}

TEST(Rate, ZeroIntervalGivesZero) {
    EXPECT_DOUBLE_EQ(Rate(10.0, 2.0), 5.0);
    EXPECT_DOUBLE_EQ(Rate(10.0, 0.0), 0.0);
}

} // namespace
