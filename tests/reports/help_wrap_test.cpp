#include "reports/help_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Wrap(const std::string& text) {
    std::vector<std::string> lines;
    HelpWrap wrap = StartHelpWrap(text.c_str());
    const char* line;
    int length;
    while (NextHelpLine(wrap, &line, &length))
        lines.emplace_back(line, length);
    return lines;
}

TEST(HelpWrap, BreaksAtTheLastBlankWithinSixty) {
    const std::string sixty(60, 'a');
    EXPECT_EQ(Wrap(sixty), std::vector<std::string>{sixty});
    EXPECT_TRUE(Wrap("").empty());

    // 61 characters, the 60th a blank: 59 and 1.
    std::string blankAt60 = std::string(59, 'b') + " c";
    EXPECT_EQ(Wrap(blankAt60), (std::vector<std::string>{std::string(59, 'b'), "c"}));

    // 100 characters, the only blank within the first 60 the 41st: 40 and 59.
    std::string blankAt41 = std::string(40, 'd') + " " + std::string(59, 'e');
    EXPECT_EQ(Wrap(blankAt41),
              (std::vector<std::string>{std::string(40, 'd'), std::string(59, 'e')}));

    // Only the blank at the break is dropped: a run of blanks starts the next line.
    std::string run = std::string(58, 'f') + "   " + std::string(5, 'g');
    EXPECT_EQ(Wrap(run),
              (std::vector<std::string>{std::string(58, 'f') + " ", " " + std::string(5, 'g')}));
}

TEST(HelpWrap, SixtyWithoutBlankIsCutAtSixty) {
    std::string word = std::string(130, 'x');
    EXPECT_EQ(Wrap(word), (std::vector<std::string>{std::string(60, 'x'), std::string(60, 'x'),
                                                    std::string(10, 'x')}));
}

} // namespace
