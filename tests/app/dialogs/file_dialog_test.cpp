// The file selection dialog on a temporary folder tree: the split of the starting name, the
// listing, list selections, the filter button and Enter, OK's open test and Cancel.
#include "app/file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tests/app/dialogs/dialog_script.h"

namespace fs = std::filesystem;

namespace {

constexpr int nameId = 101, dirId = 102, filterId = 103, listId = 104;
constexpr int okId = 121, cancelId = 123, filterButtonId = 124;

HWND Dialog() {
    return ActiveModal();
}
std::string Field(int id) {
    return ItemText(Dialog(), id);
}
void Type(int id, const std::string& text) {
    SetDlgItemTextA(Dialog(), id, text.c_str());
}
void Press(int id) {
    PostMessageA(GetDlgItem(Dialog(), id), BM_CLICK, 0, 0);
}

std::vector<std::string> Listed() {
    HWND list = GetDlgItem(Dialog(), listId);
    std::vector<std::string> entries;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256];
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        entries.push_back(text);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Selects an entry as the user does: the list box changes its selection and tells the
// dialog.
void Select(const std::string& entry) {
    HWND list = GetDlgItem(Dialog(), listId);
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)entry.c_str());
    ASSERT_NE(LB_ERR, index) << entry;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    SendMessageA(Dialog(), WM_COMMAND, MAKELONG(listId, LBN_SELCHANGE), (LPARAM)list);
}

class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetModuleResources(&ProgramResources);
        ASSERT_NE(nullptr, getcwd(startDir, sizeof startDir));
        char pattern[] = "/tmp/qv-files-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
        fs::create_directories(root + "/sub/deeper");
        for (const char* file : {"a.qv", "b.qv", "notes.txt", "README", "sub/c.qv"})
            std::ofstream(root + "/" + file) << "contents of " << file << "\n";
        ASSERT_EQ(0, chdir(root.c_str()));
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(startDir));
        fs::remove_all(root);
    }

    // Runs SelectFile on name with the steps; every step must have run.
    int Run(const char* mode, std::string& name, std::vector<std::function<void()>> steps) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
        Script script(std::move(steps));
        int chosen = SelectFile("Read Parameters", mode, buffer);
        EXPECT_TRUE(script.finished());
        name = buffer;
        return chosen;
    }

    std::string Contents(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    char startDir[4096];
    std::string root;
};

TEST_F(FileDialogTest, ABareNameListsTheCurrentDirectoryWithItsExtensionAsFilter) {
    std::string name = "a.qv";
    EXPECT_EQ(
        1, Run("r", name, {[&] {
                   char caption[64];
                   GetWindowTextA(Dialog(), caption, sizeof caption);
                   EXPECT_STREQ("Read Parameters", caption);
                   EXPECT_EQ("a.qv", Field(nameId));
                   EXPECT_EQ("*.qv", Field(filterId));
                   EXPECT_EQ(root, Field(dirId));
                   EXPECT_EQ((std::vector<std::string>{"[..]", "[sub]", "a.qv", "b.qv"}), Listed());
                   Press(okId);
               }}));
    EXPECT_EQ(root + "/a.qv", name);
}

TEST_F(FileDialogTest, TheStartingNameGivesDirectoryNameAndFilter) {
    const struct {
        std::string start, dir, name, filter;
        std::vector<std::string> listed; // empty: not looked at
    } cases[] = {
        {root + "/sub/c.qv", root + "/sub", "c.qv", "*.qv", {"[..]", "[deeper]", "c.qv"}},
        {root + "/*.txt", root, "", "*.txt", {"[..]", "[sub]", "notes.txt"}},
        {root + "/no?es.*", root, "", "no?es.*", {"[..]", "[sub]", "notes.txt"}},
        {root + "/README",
         root,
         "README",
         "*.*",
         {"README", "[..]", "[sub]", "a.qv", "b.qv", "notes.txt"}},
        {"/params.qv", "/", "params.qv", "*.qv", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        std::string name = c.start;
        EXPECT_EQ(0, Run("r", name, {[&] {
                             EXPECT_EQ(c.dir, Field(dirId));
                             EXPECT_EQ(c.name, Field(nameId));
                             EXPECT_EQ(c.filter, Field(filterId));
                             if (!c.listed.empty()) {
                                 EXPECT_EQ(c.listed, Listed());
                             }
                             Press(cancelId);
                         }}));
        EXPECT_EQ(c.start, name);
    }
}

TEST_F(FileDialogTest, ADirectoryEntryListsItAtOnceAndAFileEntryFillsTheName) {
    std::string name = root + "/a.qv";
    EXPECT_EQ(1,
              Run("r", name, {[&] {
                      Select("[sub]");
                      EXPECT_EQ(root + "/sub", Field(dirId));
                      EXPECT_EQ((std::vector<std::string>{"[..]", "[deeper]", "c.qv"}), Listed());
                      EXPECT_EQ("a.qv", Field(nameId));
                      Select("c.qv");
                      EXPECT_EQ("c.qv", Field(nameId));
                      EXPECT_EQ(root + "/sub", Field(dirId));
                      Select("[..]");
                      EXPECT_EQ(root, Field(dirId));
                      Select("b.qv");
                      Press(okId);
                  }}));
    EXPECT_EQ(root + "/b.qv", name);
}

TEST_F(FileDialogTest, EnterPressesTheFilterButtonAndRelists) {
    std::string name = root + "/a.qv";
    int beeps = 0;
    EXPECT_EQ(
        0, Run("r", name,
               {[&] {
                    SetFocus(GetDlgItem(Dialog(), filterId));
                    Type(filterId, "*.txt");
                    PressKey(VK_RETURN);
                },
                [&] {
                    EXPECT_TRUE(IsWindow(Dialog()));
                    EXPECT_EQ((std::vector<std::string>{"[..]", "[sub]", "notes.txt"}), Listed());
                    // A directory typed into the path field is listed too.
                    Type(dirId, root + "/sub/");
                    Type(filterId, "*.qv");
                    Press(filterButtonId);
                },
                [&] {
                    EXPECT_EQ((std::vector<std::string>{"[..]", "[deeper]", "c.qv"}), Listed());
                    // A directory that is not there: a beep, the list stays.
                    Type(dirId, root + "/gone");
                    beeps = BeepCount();
                    Press(filterButtonId);
                },
                [&] {
                    EXPECT_EQ(beeps + 1, BeepCount());
                    EXPECT_EQ((std::vector<std::string>{"[..]", "[deeper]", "c.qv"}), Listed());
                    Press(cancelId);
                }}));
}

TEST_F(FileDialogTest, AFileThatDoesNotOpenShowsItsFullNameAndTheDialogStays) {
    std::string name = root + "/missing.qv";
    Box box;
    EXPECT_EQ(0,
              Run("r", name,
                  {[] { Press(okId); }, [&] { box = AnswerBox(); },
                   [&] {
                       EXPECT_TRUE(IsWindow(Dialog()));
                       EXPECT_EQ("missing.qv", Field(nameId));
                       Type(nameId, "sub");
                       Press(okId); // a directory is no file to open
                   },
                   [&] { EXPECT_EQ(root + "/sub", AnswerBox().text); }, [] { Press(cancelId); }}));
    EXPECT_EQ("file error", box.caption);
    EXPECT_EQ(root + "/missing.qv", box.text);
    EXPECT_EQ(root + "/missing.qv", name);
}

TEST_F(FileDialogTest, SaveCreatesAMissingFileAndKeepsAnExistingOne) {
    std::string name = root + "/new.qv";
    EXPECT_EQ(1, Run("w", name, {[] { Press(okId); }}));
    EXPECT_EQ(root + "/new.qv", name);
    EXPECT_TRUE(fs::exists(root + "/new.qv"));

    name = root + "/a.qv";
    EXPECT_EQ(1, Run("w", name, {[] { Press(okId); }}));
    EXPECT_EQ("contents of a.qv\n", Contents(root + "/a.qv"));
}

TEST_F(FileDialogTest, TheUsualOkAndCancelIdentifiersDoNothing) {
    std::string name = root + "/a.qv";
    EXPECT_EQ(0, Run("r", name,
                     {[] {
                          SendMessageA(Dialog(), WM_COMMAND, IDOK, 0);
                          SendMessageA(Dialog(), WM_COMMAND, IDCANCEL, 0);
                          PressKey(VK_ESCAPE);
                      },
                      [] {
                          EXPECT_TRUE(IsWindow(Dialog()));
                          EXPECT_EQ("a.qv", Field(nameId));
                          Press(cancelId);
                      }}));
    EXPECT_EQ(root + "/a.qv", name);
}

TEST_F(FileDialogTest, LongNamesAreCutAtTheirBuffers) {
    // A bare name of 127 characters: the name field keeps 19 of them.
    std::string name(127, 'n');
    EXPECT_EQ(0, Run("r", name, {[] {
                         EXPECT_EQ(std::string(19, 'n'), Field(nameId));
                         Press(cancelId);
                     }}));
    EXPECT_EQ(std::string(127, 'n'), name);

    // A directory path and a name joined beyond 127 characters: the full name is cut to 127.
    std::string longDir = root + "/" + std::string(95, 'd');
    fs::create_directory(longDir);
    name = longDir + "/c.qv";
    EXPECT_EQ(1, Run("w", name, {[] {
                         Type(nameId, "a_rather_long_name.qv");
                         Press(okId);
                     }}));
    EXPECT_EQ(127u, name.size());
    EXPECT_EQ(0u, (longDir + "/a_rather_long_name.").find(name));
}

} // namespace
