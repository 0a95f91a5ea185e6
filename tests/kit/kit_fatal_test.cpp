/*
 * Runs KitFatal in child processes and matches their whole standard error, prefix and newline
 * included.
 */
#include "kit/kit_fatal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KitFatalDeathTest, ShowsTheFormattedMessageAndExitsWithOne) {
    EXPECT_EXIT(KitFatal("Vint NEW fail %d", 76), testing::ExitedWithCode(1),
                "^Quorvan: Vint NEW fail 76\n$");
}

TEST(KitFatalDeathTest, CutsTheMessageToItsBuffer) {
    // Longer than the 203 characters kept, and the anchored pattern rejects even one more.
    std::string text(300, 'x');
    EXPECT_EXIT(KitFatal("%s", text.c_str()), testing::ExitedWithCode(1), "^Quorvan: x{203}\n$");
}

TEST(KitFatalDeathTest, EmptyMessage) {
    EXPECT_EXIT(KitFatal("%s", ""), testing::ExitedWithCode(1), "^Quorvan: \n$");
}

} // namespace
