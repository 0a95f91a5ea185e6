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
    for (const Case& c : cases)
        EXPECT_NEAR(SampleInterval(c.prev, c.cur), c.seconds, 1e-9);
}

TEST(LocalHour, WholeHoursOfTheBias) {
    struct Case {
        int utc;
        LONG bias;
        int local;
    } cases[] = {{3, 300, 22}, {23, -60, 0}, {10, -330, 15}, {0, 0, 0}, {12, 59, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(LocalHour(c.utc, c.bias), c.local) << c.bias;
}

TEST(Rate, ZeroIntervalGivesZero) {
    EXPECT_DOUBLE_EQ(Rate(10.0, 2.0), 5.0);
    EXPECT_DOUBLE_EQ(Rate(10.0, 0.0), 0.0);
}

} // namespace
