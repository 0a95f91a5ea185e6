#include "reports/report_layout.h"

#include <gtest/gtest.h>

namespace {

// Lines 11 apart from y 100, each 11 high unless a case says otherwise.
TEST(LinesInBand, OnlyTheLinesTheBandMeets) {
    struct Case {
        int height;
        int32_t count;
        int top, bottom;
        int32_t first, end;
    } cases[] = {
        {11, 10, 0, 1000, 0, 10},   // everything
        {11, 10, 0, 100, 0, 0},     // above the first line
        {11, 10, 0, 101, 0, 1},     // its first pixel row
        {11, 10, 210, 300, 10, 10}, // below the last (100 + 10 x 11)
        {11, 10, 209, 300, 9, 10},  // the last pixel row of the last line
        {11, 10, 111, 122, 1, 2},   // exactly line 1
        {11, 10, 110, 123, 0, 3},   // a pixel of its neighbours too
        {11, 10, 150, 150, 0, 0},   // an empty band
        {11, 0, 0, 1000, 0, 0},     // no lines
        {15, 10, 111, 112, 0, 2},   // text 15 high reaches into the next line's pitch
    };
    for (const Case& c : cases) {
        const LineRange r = LinesInBand(100, 11, c.height, c.count, c.top, c.bottom);
        EXPECT_EQ(r.first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(r.end, c.end) << c.top << ".." << c.bottom;
    }
    // Lines of no pitch all lie at one place: all are drawn.
    const LineRange flat = LinesInBand(100, 0, 11, 5, 0, 50);
    EXPECT_EQ(flat.first, 0);
    EXPECT_EQ(flat.end, 5);
}

} // namespace
