// The batch display on a machine that runs thousands of processes: a frame shows every line
// it has room for, past the 4,080 rows it once stopped at; where the report goes on below,
// the frame's last line says how many lines were left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

#include "tests/support/idle_processes.h"

namespace {

using quorvan::test::IdleProcesses;

// The lines of the one frame the program writes on a display of `lines` lines.
std::vector<std::string> FrameOf(int lines) {
    const std::string command =
        "QUORVAN_DRIVER=text QUORVAN_FRAMES=1 COLUMNS=80 LINES=" + std::to_string(lines) + " " +
        QUORVAN_BINARY;
    FILE* out = popen(command.c_str(), "r");
    std::vector<std::string> frame;
    if (!out) return frame;
    std::string text;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    EXPECT_EQ(pclose(out), 0);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (text.compare(at, end - at, "\f") != 0) frame.push_back(text.substr(at, end - at));
    return frame;
}

TEST(TallTextFrames, ShowEveryLineThereIsRoomForAndSayHowManyAreLeftOut) {
    constexpr int kIdle = 5000;
    if (const std::string why = IdleProcesses::whyNot(kIdle); !why.empty()) GTEST_SKIP() << why;
    // A name of this run's own, which the idle processes take too: another run of this test
    // at the same time (another build's) counts apart.
    const std::string name = "tall" + std::to_string(getpid());
    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    IdleProcesses idle(kIdle);
    ASSERT_EQ(idle.started(), kIdle);
    const std::regex leftOut(R"(\.\.\. ([0-9]+) lines left out)");
    std::smatch found;

    const std::vector<std::string> tall = FrameOf(8191);
    ASSERT_GT(tall.size(), 8000u);
    int idleRows = 0, lastRow = -1;
    for (size_t i = 0; i < tall.size(); ++i)
        if (tall[i].rfind(std::string(" ") + name + " ", 0) == 0) {
            ++idleRows;
            lastRow = static_cast<int>(i);
        }
    EXPECT_GT(lastRow, 4100) << "rows past the old limit";
    if (std::regex_match(tall.back(), found, leftOut)) {
        // This machine runs more than the frame has room for: every line but the last shown.
        EXPECT_FALSE(tall[tall.size() - 2].empty());
    } else {
        EXPECT_EQ(idleRows, kIdle + 1); // and this test
        EXPECT_TRUE(std::any_of(tall.begin(), tall.end(),
                                [](const std::string& l) { return l.rfind(" _Total ", 0) == 0; }));
    }

    const std::vector<std::string> small = FrameOf(100);
    ASSERT_FALSE(small.empty());
    ASSERT_TRUE(std::regex_match(small.back(), found, leftOut)) << small.back();
    EXPECT_GT(std::stoi(found[1].str()), kIdle - 100);
    EXPECT_LE(small.size(), 100u);
}

} // namespace
