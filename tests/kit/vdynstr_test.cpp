/*
 * Checks a growable array of dynstr through its public cap, count and data. Indexing at or past
 * count takes the elements up to that index into use as empty strings, and indexing past cap also
 * reallocates. The expected capacities fit (index / 3 + 3) * 4 in integer division, whatever the
 * old capacity was: index 12 gives (4 + 3) * 4 = 28.
 */
#include "kit/vdynstr.h"

#include "tests/kit/memory_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Vdynstr, ConstructedWithZeroHasRoomForOne) {
    Vdynstr v(0);
    EXPECT_EQ(1, v.cap);
    EXPECT_EQ(0, v.count);
    dynstr& third = v[3];
    EXPECT_EQ(16, v.cap);
    EXPECT_EQ(4, v.count);
    EXPECT_STREQ("", third.str);
}

TEST(Vdynstr, ConstructedWithNEmptyStrings) {
    Vdynstr v(3);
    EXPECT_EQ(3, v.cap);
    EXPECT_EQ(3, v.count);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ("", v.data[i].str);
        EXPECT_EQ(20, v.data[i].cap);
    }
}

TEST(Vdynstr, AccessWithinCapacityEmptiesTheElementsTakenIntoUse) {
    Vdynstr v(0);
    v[12] = "x"; // capacity 28, count 13
    // Written through data, so count stays 13; the next access takes 13 to 22 into use and must
    // empty this slot.
    v.data[20] = "stale";
    v[22] = "y";
    EXPECT_EQ(23, v.count);
    EXPECT_EQ(28, v.cap);
    EXPECT_STREQ("", v.data[20].str);
    EXPECT_STREQ("x", v[12].str);
}

TEST(Vdynstr, GrowthCopiesTheTexts) {
    Vdynstr v(2);
    v[0] = "zero";
    // Longer than the capacity of 20 an empty element starts with, so growth must carry over a
    // text that needed a bigger buffer.
    v[1] = std::string(40, 'o').c_str();
    v[12] = "twelve";
    EXPECT_EQ(28, v.cap);
    EXPECT_EQ(13, v.count);
    EXPECT_STREQ("zero", v[0].str);
    EXPECT_EQ(std::string(40, 'o'), v[1].str);
    for (int i = 2; i < 12; ++i)
        EXPECT_STREQ("", v[i].str) << i;
    EXPECT_STREQ("twelve", v[12].str);
}

TEST(VdynstrDeathTest, FailedConstructionIsFatalWithTheCount) {
    // The statement runs in a child process, so the memory limit does not touch the tests that
    // follow. The count in the message is 1 << 27.
    EXPECT_EXIT((LimitMemory(), Vdynstr(1 << 27)), testing::ExitedWithCode(1),
                "Quorvan: Vdynstr NEW fail 134217728");
}

TEST(VdynstrDeathTest, FailedGrowthIsFatalWithTheCapacity) {
    Vdynstr v(0);
    EXPECT_EXIT((LimitMemory(), v[1 << 27]), testing::ExitedWithCode(1),
                "Quorvan: Vdynstr NEW fail 178956980");
}

} // namespace
