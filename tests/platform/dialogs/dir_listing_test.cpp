/*
 * Checks the pieces behind a file dialog's lists: splitting a typed path into folder and filter,
 * matching names against the filter, listing a folder and turning a listed entry back into a path
 * part. The string tests need no files, while the listing tests read a real tree that is built for
 * each test and removed afterwards. A listing puts files first and then folders in brackets, and
 * that bracketed form is what entryName takes.
 */
#include "platform/window/dialogs/dir_listing.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace platform::dialogs;

namespace {

// A folder tree: files of several kinds, a subfolder and a hidden one.
class FolderTree : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-dirlist-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
        // If it fails, the ASSERT ends SetUp and the test body does not run.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : {"a.qv", "b.txt", "NOEXT", ".hidden.qv", "ro.qv"})
            std::ofstream(root + "/" + name) << "x";
        // Without write permission the file counts as read-only, which FlagsChooseTheKinds relies
        // on.
        chmod((root + "/ro.qv").c_str(), 0444);
        mkdir((root + "/sub").c_str(), 0755);
        mkdir((root + "/.hid").c_str(), 0755);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root;
};

} // namespace

TEST(PathPattern, SplitsFolderAndFilter) {
    const struct {
        const char* pattern;
        const char* folder;
        const char* filter;
    } cases[] = {
        {"", "", "*.*"},         {"*.qv", "", "*.qv"},        {"dir/*.qv", "dir", "*.qv"},
        {"/*.qv", "/", "*.qv"},  {"dir/", "dir", "*.*"},      {"name.qv", "", "name.qv"},
        {"/tmp", "/tmp", "*.*"}, {"a/b/c?.x", "a/b", "c?.x"},
    };
    for (const auto& c : cases) {
        const PathPattern split = splitPathPattern(c.pattern);
        EXPECT_EQ(split.folder, c.folder) << c.pattern;
        EXPECT_EQ(split.filter, c.filter) << c.pattern;
    }
}

// "*.*" also admits names without a dot, and "abc.*" admits plain "abc". The match has to reach
// the end of the name, so "x.qv.bak" fails "*.qv".
TEST(PathPattern, FilterFollowsThePlatformsWildcards) {
    const struct {
        const char* name;
        const char* filter;
        bool admitted;
    } cases[] = {
        {"a.qv", "*.qv", true},   {"b.txt", "*.qv", false},    {"NOEXT", "*.*", true},
        {"a.qv", "*.*", true},    {"abc", "a?c", true},        {"abc", "abc.*", true},
        {"abc.d", "abc.*", true}, {"x.qv.bak", "*.qv", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesFilter(c.name, c.filter), c.admitted) << c.name << " " << c.filter;
}

TEST_F(FolderTree, ListsAdmittedFilesThenFoldersInBrackets) {
    const unsigned fileDialogFlags =
        DDL_READONLY | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE | DDL_DRIVES;
    // The filter applies to files only: "sub" is listed although it does not match "*.qv". The
    // hidden file and folder are missing because DDL_HIDDEN is not among the flags.
    const auto listed = listFolder(root, "*.qv", fileDialogFlags);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, (std::vector<std::string>{"a.qv", "ro.qv", "[..]", "[sub]"}));
}

TEST_F(FolderTree, FlagsChooseTheKinds) {
    EXPECT_EQ(*listFolder(root, "*.qv", 0), (std::vector<std::string>{"a.qv"}))
        << "read-only files need DDL_READONLY; folders need DDL_DIRECTORY";
    // DDL_EXCLUSIVE drops the ordinary files, which "*" would otherwise admit.
    EXPECT_EQ(*listFolder(root, "*", DDL_DIRECTORY | DDL_EXCLUSIVE),
              (std::vector<std::string>{"[..]", "[sub]"}));
    EXPECT_EQ(*listFolder(root, "*.qv", DDL_HIDDEN | DDL_DIRECTORY),
              (std::vector<std::string>{"a.qv", "[..]", "[.hid]", "[sub]"}))
        << "the wildcard does not match a leading dot";
    EXPECT_EQ(*listFolder(root, ".*", DDL_HIDDEN), (std::vector<std::string>{".hidden.qv"}));
}

TEST_F(FolderTree, TheRootHasNoParentEntryAndAMissingFolderNoListing) {
    // The filter matches no file, so what remains are the root's folders.
    const auto top = listFolder("/", "no-such-file-here", DDL_DIRECTORY);
    ASSERT_TRUE(top);
    for (const std::string& entry : *top)
        EXPECT_NE(entry, "[..]");
    // A folder that cannot be listed gives no value at all, which differs from an empty list.
    EXPECT_FALSE(listFolder(root + "/missing", "*.*", DDL_DIRECTORY));
}

TEST(PathPattern, EntryNamesGiveFoldersWithASlash) {
    bool folder = false;
    EXPECT_EQ(entryName("[sub]", &folder), "sub/");
    EXPECT_TRUE(folder);
    EXPECT_EQ(entryName("[..]", &folder), "../");
    EXPECT_TRUE(folder);
    // The flag is still true from the call before, so this also shows that entryName clears it for
    // a file.
    EXPECT_EQ(entryName("a.qv", &folder), "a.qv");
    EXPECT_FALSE(folder);
}
