/*
 * Checks the escape sequences that set, save and restore a terminal's title, and the bytes sent
 * for one title. Table rows pair a terminal name, a tmux flag and a status line with the expected
 * sequences, and a parameterized test compares the result field by field. A second test puts
 * control bytes into the title itself.
 */
#include "platform/drivers/tty/title.h"

#include <gtest/gtest.h>

using namespace platform::tty;

namespace {

struct TitleCase {
    const char* term;
    bool insideTmux;
    StatusLine status;
    TitleSequences expected;
};

const StatusLine kNone;
// tmux's own description (tmux-256color) has a status line on OSC 0.
const StatusLine kTmux{true, "\033]0;", "\007", "\033]0;\007"};
// A terminal with a real status line, reached through the cursor.
const StatusLine kStatusRow{true, "\0337\033[25;1H", "\0338", "\033[25;1H\033[K"};

const TitleSequences kOsc{"\033]0;", "\007", "\033[22;0t", "\033[23;0t"};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.term;
}

class TerminalTitle : public ::testing::TestWithParam<TitleCase> {};

} // namespace

TEST_P(TerminalTitle, SequencesFollowTheTerminal) {
    const TitleCase& c = GetParam();
    const TitleSequences got = titleSequences(c.term, c.insideTmux, c.status);
    EXPECT_EQ(got.start, c.expected.start);
    EXPECT_EQ(got.end, c.expected.end);
    EXPECT_EQ(got.save, c.expected.save);
    EXPECT_EQ(got.restore, c.expected.restore);
}

// The vt100 row brings sequences but false in its first field, so nothing is expected. Inside
// tmux, "screen" gets the OSC title even without a status line. For vt-status the clearing string
// becomes restore, and save stays empty.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTitle,
    ::testing::Values(
        TitleCase{"xterm-256color", false, kNone, kOsc},
        TitleCase{"tmux-256color", true, kTmux, kOsc}, TitleCase{"screen", true, kNone, kOsc},
        TitleCase{"screen-256color", false, kNone, {}}, TitleCase{"linux", false, kNone, {}},
        TitleCase{"vt100", false, {false, "\033]0;", "\007", ""}, {}},
        TitleCase{
            "vt-status", false, kStatusRow, {"\0337\033[25;1H", "\0338", "", "\033[25;1H\033[K"}}),
    [](const ::testing::TestParamInfo<TitleCase>& test) {
        // gtest takes only letters, digits and underscores in these names: tmux-256color becomes
        // tmux_256color_in_tmux.
        std::string name = std::string(test.param.term) + (test.param.insideTmux ? "_in_tmux" : "");
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

TEST(TerminalTitleBytes, ControlBytesCannotEndTheSequence) {
    EXPECT_EQ(titleBytes(kOsc, "Quorvan"), "\033]0;Quorvan\007");
    // BEL, ESC, 0x9C and 0xE9 each turn into one '?', so the only BEL left is the closing one.
    EXPECT_EQ(titleBytes(kOsc, "a\007\033]0;b\x9c\xe9"), "\033]0;a??]0;b??\007");
    EXPECT_EQ(titleBytes(TitleSequences{}, "Quorvan"), "") << "a terminal without a title";
}
