// The file selection dialog on a temporary folder tree: the split of the starting name, the
// listing, list selections, the filter button and Enter, OK's open test (on files, FIFOs and
// devices, never waiting) and Cancel, and names as long as this system allows.
#include "app/file_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "app/param_file.h"
#include "tests/app/dialogs/dialog_script.h"

namespace fs = std::filesystem;

namespace {

// Control identifiers of the dialog. Its OK and Cancel buttons have numbers of their own, apart
// from IDOK and IDCANCEL, which this dialog ignores.
constexpr int nameId = 101, dirId = 102, filterId = 103, listId = 104;
constexpr int okId = 121, cancelId = 123, filterButtonId = 124;

// Found through the focus, so while a message box is open this is the box and not the file dialog.
// A step must answer the box, and leave the rest to the next step, before the helpers below reach
// the dialog's fields again.
HWND Dialog() {
    return ActiveModal();
}
std::string Field(int id) {
    return ItemText(Dialog(), id);
}
// Replaces the whole text of the field without any key strokes and without moving the focus.
void Type(int id, const std::string& text) {
    SetDlgItemTextA(Dialog(), id, text.c_str());
}
// The click is posted, so it is handled after the current step has returned and ahead of the next
// step, which the script posts later. A sent click that opened a message box would not return
// until the box closed, and the step that answers the box would never be posted.
void Press(int id) {
    PostMessageA(GetDlgItem(Dialog(), id), BM_CLICK, 0, 0);
}

// The entries are sorted here, so the tests do not depend on the order of the list box. Byte order
// puts capitals before '[' and '[' before small letters: README, [..], [sub], a.qv.
std::vector<std::string> Listed() {
    HWND list = GetDlgItem(Dialog(), listId);
    std::vector<std::string> entries;
    int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so an entry must fit in 255 characters and the
        // terminator, as the short names of the test folder do.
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
    // A failed ASSERT leaves only this helper; the step that called it goes on.
    ASSERT_NE(LB_ERR, index) << entry;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL does not make a list box notify its parent, so the notification is sent by
    // hand. Both messages are sent, not posted: the dialog has reacted when Select returns.
    SendMessageA(Dialog(), WM_COMMAND, MAKELONG(listId, LBN_SELCHANGE), (LPARAM)list);
}

// Each test works in a new folder under /tmp, which is also the current directory while it runs.
// Run joins the script, the dialog and the name buffer, and gives back the result of SelectFile,
// which the tests expect to be 1 for an accepted name and 0 after Cancel.
class FileDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetModuleResources(&ProgramResources);
        ASSERT_NE(nullptr, getcwd(startDir, sizeof startDir));
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/qv-files-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
        fs::create_directories(root + "/sub/deeper");
        for (const char* file : {"a.qv", "b.qv", "notes.txt", "README", "sub/c.qv"})
            std::ofstream(root + "/" + file) << "contents of " << file << "\n";
        ASSERT_EQ(0, chdir(root.c_str()));
    }
    void TearDown() override {
        // The process leaves the folder before it is removed; with its current directory gone,
        // getcwd would fail in the next SetUp.
        ASSERT_EQ(0, chdir(startDir));
        fs::remove_all(root);
    }

    // Runs SelectFile on name with the steps; every step must have run.
    int Run(const char* mode, std::string& name, std::vector<std::function<void()>> steps) {
        // SelectFile is given no size and leaves its result in this buffer, so the buffer is as
        // large as the program's own paramFileName.
        char buffer[sizeof paramFileName];
        std::snprintf(buffer, sizeof buffer, "%s", name.c_str());
        // The script posts its first step when it is constructed, so it has to exist before
        // SelectFile enters the loop that delivers the steps.
        Script script(std::move(steps));
        int chosen = SelectFile("Read Parameters", mode, buffer);
        EXPECT_TRUE(script.finished());
        // Copied back after Cancel too, so that a test can check that a cancelled dialog left the
        // name alone.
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
                   // The filter hides notes.txt and README but not the folders.
                   EXPECT_EQ((std::vector<std::string>{"[..]", "[sub]", "a.qv", "b.qv"}), Listed());
                   Press(okId);
               }}));
    // The name went in bare and comes back with the directory in front.
    EXPECT_EQ(root + "/a.qv", name);
}

TEST_F(FileDialogTest, TheStartingNameGivesDirectoryNameAndFilter) {
    // A last part with a wildcard becomes the filter and leaves the name field empty. A plain name
    // gives its extension as the filter, and a name without an extension gives *.*, which also
    // lists README.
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
                             // The content of the root folder depends on the machine, so that case
                             // does not look at its listing.
                             if (!c.listed.empty()) {
                                 EXPECT_EQ(c.listed, Listed());
                             }
                             Press(cancelId);
                         }}));
        // The split into fields must not show in the caller's name after Cancel.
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
                      // A change of folder leaves the name field as it was, even though sub holds
                      // no a.qv.
                      EXPECT_EQ("a.qv", Field(nameId));
                      Select("c.qv");
                      EXPECT_EQ("c.qv", Field(nameId));
                      EXPECT_EQ(root + "/sub", Field(dirId));
                      Select("[..]");
                      EXPECT_EQ(root, Field(dirId));
                      // The result is the directory now shown joined with this name, so the walk
                      // through sub leaves no trace in it.
                      Select("b.qv");
                      Press(okId);
                  }}));
    EXPECT_EQ(root + "/b.qv", name);
}

TEST_F(FileDialogTest, EnterPressesTheFilterButtonAndRelists) {
    std::string name = root + "/a.qv";
    // Set in one step and read in the next, so it lives outside both.
    int beeps = 0;
    EXPECT_EQ(
        0, Run("r", name,
               {[&] {
                    // With the focus in the filter field, Enter stands for the filter button. If
                    // it stood for OK, a.qv would be accepted and the dialog would be gone at the
                    // next step.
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
                    // Counted just before the click, so that the one further beep can only belong
                    // to the refused folder.
                    beeps = BeepCount();
                    Press(filterButtonId);
                },
                [&] {
                    EXPECT_EQ(beeps + 1, BeepCount());
                    EXPECT_EQ((std::vector<std::string>{"[..]", "[deeper]", "c.qv"}), Listed());
                    Press(cancelId);
                }}));
}

TEST_F(FileDialogTest, AFileThatDoesNotOpenShowsItsFullNameAndWhyAndTheDialogStays) {
    std::string name = root + "/missing.qv";
    Box box;
    ::testing::internal::CaptureStderr();
    // The first click is refused because the file is missing, the second because the name is a
    // folder. Each box is answered in a step of its own, as it opens only once the posted click
    // has been handled.
    EXPECT_EQ(
        0, Run("r", name,
               {[] { Press(okId); }, [&] { box = AnswerBox(); },
                [&] {
                    EXPECT_TRUE(IsWindow(Dialog()));
                    EXPECT_EQ("missing.qv", Field(nameId));
                    Type(nameId, "sub");
                    Press(okId); // a directory is no file to open
                },
                [&] { EXPECT_EQ(root + "/sub\na folder, not a regular file", AnswerBox().text); },
                [] { Press(cancelId); }}));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ("file error", box.caption);
    EXPECT_EQ(root + "/missing.qv\nNo such file or directory", box.text);
    // The name typed in between, sub, was refused and does not reach the caller.
    EXPECT_EQ(root + "/missing.qv", name);
}

TEST_F(FileDialogTest, SaveAcceptsANewNameWithoutCreatingItAndLeavesAnExistingFile) {
    std::string name = root + "/new.qv";
    // In mode "w" a missing file is no error, while the test above has mode "r" refuse one.
    EXPECT_EQ(1, Run("w", name, {[] { Press(okId); }}));
    EXPECT_EQ(root + "/new.qv", name);
    name = root + "/a.qv";
    EXPECT_EQ(1, Run("w", name, {[] { Press(okId); }}));
    // The old text is still there, so the check for writing did not empty the file.
    EXPECT_EQ("contents of a.qv\n", Contents(root + "/a.qv"));
    // The check made a file in the folder and dropped it: nothing new is there.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"README", "a.qv", "b.qv", "notes.txt", "sub"}), names);
}

TEST_F(FileDialogTest, SaveToAFolderThatTakesNoFileIsRefusedWithWhy) {
    // No folder of that name: the test's new file cannot be made.
    std::string name = root + "/new.qv";
    Box box;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(0, Run("w", name,
                     {[&] {
                          // The folder is typed without pressing the filter button, so OK has to
                          // work from the field's text and not from the folder listed last.
                          Type(dirId, root + "/gone");
                          Press(okId);
                      },
                      [&] { box = AnswerBox(); }, [] { Press(cancelId); }}));
    // The same cause is reported twice: on one line of stderr after the program's name, and in the
    // box with the path on a line of its own.
    EXPECT_EQ("Quorvan: " + root +
                  "/gone/new.qv: cannot create a file in its folder: No such file or directory\n",
              ::testing::internal::GetCapturedStderr());
    EXPECT_EQ("file error", box.caption);
    EXPECT_EQ(root + "/gone/new.qv\ncannot create a file in its folder: No such file or directory",
              box.text);
}

TEST_F(FileDialogTest, TheOpenTestRefusesWhatIsNoRegularFileWithoutWaiting) {
    // A plain open of a FIFO waits for the other end, a writer for "r" and a reader for "w".
    // Nobody opens the other end here, so such an open would never return.
    ASSERT_EQ(0, mkfifo((root + "/fifo.qv").c_str(), 0600));
    const struct {
        const char *mode, *path, *cause;
    } cases[] = {
        {"r", "fifo.qv", "a FIFO"},
        {"w", "fifo.qv", "a FIFO"},
        {"r", "/dev/zero", "a device"},
        {"w", "/dev/null", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.path);
        // Device paths are used as they stand; the FIFO's name gets the test folder in front.
        const std::string path = c.path[0] == '/' ? c.path : root + "/" + c.path;
        std::string name = path;
        alarm(120); // a test that waits for good ends, rather than hangs
        ::testing::internal::CaptureStderr();
        Box box;
        EXPECT_EQ(0,
                  Run(c.mode, name,
                      {[] { Press(okId); }, [&] { box = AnswerBox(); }, [] { Press(cancelId); }}));
        // Cancels the alarm, so that its time does not run on into the next case or a later test.
        alarm(0);
        EXPECT_EQ("Quorvan: " + path + ": " + c.cause + ", not a regular file\n",
                  ::testing::internal::GetCapturedStderr());
        EXPECT_EQ("file error", box.caption);
        EXPECT_EQ(path + "\n" + c.cause + ", not a regular file", box.text);
    }
    // Still a FIFO: the refused save has not put a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(root + "/fifo.qv"));
}

TEST_F(FileDialogTest, TheUsualOkAndCancelIdentifiersDoNothing) {
    std::string name = root + "/a.qv";
    EXPECT_EQ(0, Run("r", name,
                     {[] {
                          SendMessageA(Dialog(), WM_COMMAND, IDOK, 0);
                          SendMessageA(Dialog(), WM_COMMAND, IDCANCEL, 0);
                          // The dialog manager turns Escape into IDCANCEL, so the key has to be
                          // ignored like the message sent above.
                          PressKey(VK_ESCAPE);
                      },
                      [] {
                          // Any of the three closing the dialog would show here, before its own
                          // Cancel button ends it.
                          EXPECT_TRUE(IsWindow(Dialog()));
                          EXPECT_EQ("a.qv", Field(nameId));
                          Press(cancelId);
                      }}));
    EXPECT_EQ(root + "/a.qv", name);
}

TEST_F(FileDialogTest, NamesAreKeptWholeUpToThisSystemsLimitsAndRefusedPastThem) {
    // A starting name far past 127 characters keeps its name part.
    const std::string longDir = root + "/" + std::string(120, 'd');
    fs::create_directory(longDir);
    std::string name = longDir + "/c.qv";
    const std::string typed = "a_rather_long_name.qv";
    const std::string longest(255, 'x');
    EXPECT_EQ(1, Run("w", name, {[&] {
                         // The folder's last part alone has 120 characters, so the whole path is
                         // longer than 127 and would show a cut here.
                         EXPECT_EQ(longDir, Field(dirId));
                         EXPECT_EQ("c.qv", Field(nameId));
                         Type(nameId, typed);
                         Press(okId);
                     }}));
    EXPECT_EQ(longDir + "/" + typed, name);
    EXPECT_FALSE(fs::exists(name)); // accepted, not created

    // A name of 255 bytes is a name; one more is refused with a box, and the dialog stays.
    Box tooLongName, tooLongPath;
    EXPECT_EQ(1, Run("w", name,
                     {[&] {
                          // This makes 256 characters, one too many for a name.
                          Type(nameId, longest + "x");
                          Press(okId);
                      },
                      [&] { tooLongName = AnswerBox(); },
                      [&] {
                          // With its slash the directory has 4096 characters and is past the path
                          // limit before a name is added. The name is set back to a short one, so
                          // that only the path is at fault.
                          Type(dirId, "/" + std::string(4095, 'p'));
                          Type(nameId, "a.qv");
                          Press(okId);
                      },
                      [&] { tooLongPath = AnswerBox(); },
                      [&] {
                          // Both fields are put right in the same dialog, which shows that the two
                          // refusals left it usable.
                          Type(dirId, root);
                          Type(nameId, longest);
                          Press(okId);
                      }}));
    EXPECT_EQ("file error", tooLongName.caption);
    EXPECT_EQ("A file name has at most 255 characters.", tooLongName.text);
    EXPECT_EQ("A path has at most 4095 characters.", tooLongPath.text);
    // The longest name comes back with all its 255 characters.
    EXPECT_EQ(root + "/" + longest, name);
}

} // namespace
