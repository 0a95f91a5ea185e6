/*
 * Checks how the text driver's screen size follows from COLUMNS and LINES. The first test gives
 * displaySize pairs of strings directly; the second sets the variables, starts a driver and reads
 * the size back in pixels through its metrics.
 */
#include "platform/drivers/text/text.h"
#include "platform/drivers/text/text_size.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::text::displaySize;

TEST(TextDisplaySize, TakesColumnsAndLinesAndFallsBackForEachBadValue) {
    struct Case {
        const char* columns;
        const char* lines;
        int expectedColumns, expectedLines;
    };
    // Each value is judged alone: "-99999999999999999999999" falls back to 80 while "50" beside it
    // is kept. A leading blank or plus sign counts as bad, but a number over 8191 is cut to 8191,
    // even one too long for an integer.
    const Case cases[] = {
        {nullptr, nullptr, 80, 25},
        {"132", "400", 132, 400},
        {"1", "1", 1, 1},
        {"", "", 80, 25},
        {"0", "-3", 80, 25},
        {"abc", "40x", 80, 25},
        {" 90", "+30", 80, 25},
        {"8191", "8191", 8191, 8191},
        {"8192", "99999999999999999999999", 8191, 8191},
        {"-99999999999999999999999", "50", 80, 50},
    };
    for (const Case& c : cases) {
        const auto size = displaySize(c.columns, c.lines);
        EXPECT_EQ(size.columns, c.expectedColumns) << (c.columns ? c.columns : "unset");
        EXPECT_EQ(size.lines, c.expectedLines) << (c.lines ? c.lines : "unset");
    }
}

struct Sink final : platform::EventSink {
    void post(const platform::InputEvent&) override {}
};

TEST(TextDisplaySize, IsTheScreenTheDriverGives) {
    setenv("COLUMNS", "100", 1);
    setenv("LINES", "40", 1);
    auto driver = platform::createTextDriver();
    Sink sink;
    ASSERT_TRUE(driver->start(sink));
    // Cleared before the metrics are read, so the size must have been taken by the end of start.
    unsetenv("COLUMNS");
    unsetenv("LINES");
    EXPECT_EQ(driver->systemMetrics().screenWidth, 100 * platform::text::cellWidth);
    EXPECT_EQ(driver->systemMetrics().screenHeight, 40 * platform::text::cellHeight);
    driver->stop();
}

} // namespace
