/*
 * Checks a growable int array whose indexing, even for a plain read, extends count to index + 1
 * and zeroes what it takes into use. Capacity follows the index alone: the expected numbers fit
 * (index / 3 + 3) * 4 in integer division, so index 28 gives (9 + 3) * 4 = 48.
 */
#include "kit/vint.h"

#include "tests/kit/memory_limit.h"

#include <gtest/gtest.h>

namespace {

TEST(Vint, FirstAccessAllocatesTwelveZeroedElements) {
    Vint v;
    EXPECT_EQ(0, v[0]);
    EXPECT_EQ(12, v.cap);
    EXPECT_EQ(1, v.count);
}

TEST(Vint, AccessBeyondCountWithinCapacityZeroesTheGap) {
    Vint v;
    v[0] = 10;
    v[1] = 11;
    // Whatever lies beyond count, the access that takes it into use clears it.
    for (int i = 2; i < 6; ++i)
        v.data[i] = -1;
    EXPECT_EQ(0, v[5]);
    EXPECT_EQ(6, v.count);
    EXPECT_EQ(12, v.cap);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(0, v.data[i]) << i;
    EXPECT_EQ(10, v[0]);
    EXPECT_EQ(11, v[1]);
}

TEST(Vint, GrowthKeepsElementsAndZeroesTheRest) {
    // After the first, the indexes 12, 28 and 48 each equal the capacity before them, the smallest
    // index that forces growth; 1000 jumps far past it.
    const struct {
        int index;
        int cap;
    } steps[] = {{0, 12}, {12, 28}, {28, 48}, {48, 76}, {1000, 1344}};
    Vint v;
    for (const auto& step : steps) {
        v[step.index] = step.index + 1;
        EXPECT_EQ(step.cap, v.cap) << "index " << step.index;
        EXPECT_EQ(step.index + 1, v.count);
    }
    // Runs to cap, not count, so the unused tail after index 1000 must be zero too.
    for (int i = 0; i < v.cap; ++i) {
        bool written = i == 0 || i == 12 || i == 28 || i == 48 || i == 1000;
        EXPECT_EQ(written ? i + 1 : 0, v.data[i]) << i;
    }
}

TEST(VintDeathTest, FailedGrowthIsFatalWithTheCapacity) {
    Vint v;
    EXPECT_EXIT((LimitMemory(), v[1 << 28]), testing::ExitedWithCode(1),
                "Quorvan: Vint NEW fail 357913952");
}

} // namespace
