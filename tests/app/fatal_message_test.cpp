// FatalMessage and the command-line parameter file, in child processes: every box they
// show is answered by a key press, as a user would.
#include <gtest/gtest.h>

#include <string>

#include "app/fatal_box.h"
#include "perf/fatal_message.h"
#include "tests/app/app_window.h"
#include "tests/app/key_presser.h"

namespace {

class FatalTest : public AppWindowTest {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FatalTest, FatalMessageEndsWithStatusOne) {
    EXPECT_EXIT(
        {
            SetFatalEnding(FatalBox);
            KeyPresser enter(VK_RETURN); // closes each box it shows
            FatalMessage("CreateFont() failure");
        },
        ::testing::ExitedWithCode(1), "Quorvan: Fatal Error: CreateFont\\(\\) failure");
}

// A program that sets no ending still ends with the text and status 1.
TEST_F(FatalTest, WithoutAnEndingTheTextGoesToStandardError) {
    EXPECT_EXIT(FatalMessage("bad block %d", 7), ::testing::ExitedWithCode(1),
                "^Fatal Error: bad block 7\n$");
}

TEST_F(FatalTest, UnreadableParameterFileOnTheCommandLine) {
    EXPECT_EXIT(
        {
            KeyPresser enter(VK_RETURN); // closes each box it shows
            Start({testdata::Sample{}}, "\"no such file.qv\"");
        },
        ::testing::ExitedWithCode(1), "bad parameter file: \"no such file.qv\"\n");
}

} // namespace
