/*
 * Exercises the text side of a help viewer: where a help file is found, how its text becomes
 * lines, and how those lines are wrapped to a width. The fixture gives the finding and reading
 * tests a fresh folder tree holding one help file, and removes it afterwards. The wrapping test
 * touches no files; it runs a table of cases through a helper that flattens the result into
 * strings, so that a mismatch prints readably.
 */
#include "platform/window/dialogs/help_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace platform::dialogs;

namespace {

class HelpFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char pattern[] = "/tmp/qv-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        mkdir((root + "/first").c_str(), 0755);
        mkdir((root + "/second").c_str(), 0755);
        // The file sits in the second folder alone, and its three lines differ on purpose: one
        // ends in CR LF, one starts with a tab and ends in LF, and the last has no line end.
        std::ofstream(root + "/second/app.hlp") << "TITLE\r\n\tindented\nlast";
    }
    void TearDown() override {
        unsetenv("QUORVAN_DATADIR");
        std::system(("rm -rf '" + root + "'").c_str());
    }
    std::string root;
};

} // namespace

TEST_F(HelpFolders, TheFirstFolderHoldingTheNameWins) {
    const std::vector<std::string> folders{root + "/first", root + "/second"};
    EXPECT_EQ(findHelpFile("app.hlp", folders), root + "/second/app.hlp");
    EXPECT_EQ(findHelpFile("some/where/app.hlp", folders), root + "/second/app.hlp")
        << "only the name's last part is looked for";
    // Even an empty file counts as found, so from here on the first folder hides the second.
    std::ofstream(root + "/first/app.hlp") << "";
    EXPECT_EQ(findHelpFile("app.hlp", folders), root + "/first/app.hlp");
    EXPECT_FALSE(findHelpFile("other.hlp", folders));
    // An empty name finds nothing, although joined to a folder it would give a path that exists.
    EXPECT_FALSE(findHelpFile("", folders));
}

TEST_F(HelpFolders, TheDataFolderComesBeforeTheProgramsFolders) {
    setenv("QUORVAN_DATADIR", (root + "/second").c_str(), 1);
    const std::vector<std::string> folders = helpFolders();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], root + "/second");
    // The two are compared as text, so the ".." must stay unresolved in the result.
    EXPECT_EQ(folders[2], folders[1] + "/../share/quorvan");
    EXPECT_EQ(folders[3].front(), '/') << "the installed folder, as configured";
}

TEST_F(HelpFolders, LinesLoseTheirEndsAndTabsBecomeBlanks) {
    const auto lines = readHelpLines(root + "/second/app.hlp");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"TITLE", "        indented", "last"}));
    EXPECT_FALSE(readHelpLines(root + "/missing.hlp"));
}

namespace {

// The shown lines as "source|text".
std::vector<std::string> Shown(const std::vector<std::string>& lines, size_t columns) {
    std::vector<std::string> shown;
    for (const ShownLine& line : wrapHelpLines(lines, columns))
        shown.push_back(std::to_string(line.source) + "|" + line.text);
    return shown;
}

} // namespace

TEST(HelpWrap, LongLinesBreakBetweenWordsUnderTheirTextColumn) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        size_t columns;
        std::vector<std::string> shown;
    };
    // Worked from two rows: in "  PF/sec  page faults per second" the second column starts at 2 +
    // 6 + 2 = 10, within half of 24, so the rest goes on after 10 blanks. In "  a-long-name   text
    // that wraps" it starts at 2 + 11 + 3 = 16, past half of 20, so the rest falls back to the
    // indent of 2.
    const std::vector<Case> cases = {
        {"lines that fit, and empty ones, stay as they are",
         {"one two", "", "three"},
         7,
         {"0|one two", "1|", "2|three"}},
        {"broken at the last blank that fits",
         {"one two three four"},
         9,
         {"0|one two", "0|three", "0|four"}},
        {"an indented line goes on at its indent",
         {"  one two three"},
         9,
         {"0|  one two", "0|  three"}},
        {"a table's row goes on under its second column",
         {"  PF/sec  page faults per second", "next"},
         24,
         {"0|  PF/sec  page faults", "0|          per second", "1|next"}},
        {"a second column past half the width is not kept",
         {"  a-long-name   text that wraps"},
         20,
         {"0|  a-long-name   text", "0|  that wraps"}},
        {"a word longer than the width is cut",
         {"abcdefghij kl"},
         4,
         {"0|abcd", "0|efgh", "0|ij", "0|kl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Shown(c.lines, c.columns), c.shown);
    }
}
