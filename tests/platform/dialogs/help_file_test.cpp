#include "platform/window/dialogs/help_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using namespace platform::dialogs;

namespace {

class HelpFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        mkdir((root + "/first").c_str(), 0755);
        mkdir((root + "/second").c_str(), 0755);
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
    std::ofstream(root + "/first/app.hlp") << "";
    EXPECT_EQ(findHelpFile("app.hlp", folders), root + "/first/app.hlp");
    EXPECT_FALSE(findHelpFile("other.hlp", folders));
    EXPECT_FALSE(findHelpFile("", folders));
}

TEST_F(HelpFolders, TheDataFolderComesBeforeTheProgramsFolders) {
    setenv("QUORVAN_DATADIR", (root + "/second").c_str(), 1);
    const std::vector<std::string> folders = helpFolders();
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], root + "/second");
    EXPECT_EQ(folders[2], folders[1] + "/../share/quorvan");
    EXPECT_EQ(folders[3].front(), '/') << "the installed folder, as configured";
}

TEST_F(HelpFolders, LinesLoseTheirEndsAndTabsBecomeBlanks) {
    const auto lines = readHelpLines(root + "/second/app.hlp");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"TITLE", "        indented", "last"}));
    EXPECT_FALSE(readHelpLines(root + "/missing.hlp"));
}
