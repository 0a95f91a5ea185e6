// The layer's common dialogs: the directory listing into a dialog's controls, the message
// box, the font dialog and the help viewer, each driven by keys as a user would.
#include "control_fixture.h"
#include "dialog_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace controltest;
using platform::headless::pressKey;

namespace {

// The ids by which the DlgDir calls find the list box and the path field in the parent window.
constexpr int kList = 104, kPath = 102;
constexpr UINT kFileDialogFlags =
    DDL_READONLY | DDL_SYSTEM | DDL_DIRECTORY | DDL_ARCHIVE | DDL_DRIVES;

// A folder tree, and the current directory put back afterwards (listing changes it).
class DirList : public ::testing::Test {
  protected:
    void SetUp() override {
        // Taken before any listing, since a successful one moves the whole process to another
        // directory.
        ASSERT_NE(getcwd(startDir, sizeof startDir), nullptr);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/qv-dlgdir-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Made out of order and with one other extension, so that a listing shows both the sorting
        // and the filter at work.
        for (const char* name : {"b.qv", "a.qv", "notes.txt"})
            std::ofstream(root + "/" + name) << "x";
        mkdir((root + "/sub").c_str(), 0755);
        std::ofstream(root + "/sub/deep.qv") << "x";
        list = parent.add("LISTBOX", LBS_SORT | LBS_NOTIFY, kList, 0, 0, 200, 160);
        path = parent.add("EDIT", ES_AUTOHSCROLL, kPath, 0, 170, 300, 20);
    }
    void TearDown() override {
        // A listing may have made root or its sub folder current, so the process goes back before
        // the tree is deleted. If that fails, the assertion returns here and the tree stays.
        ASSERT_EQ(chdir(startDir), 0);
        std::system(("rm -rf '" + root + "'").c_str());
    }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT is given no length, so the buffer has to be longer than the longest entry
            // a test lists.
            char text[128];
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // The root with symbolic links resolved, or empty on failure. getcwd reports such a resolved
    // path, so comparing with root itself would fail where /tmp is a link.
    std::string realRoot() {
        char real[PATH_MAX];
        return realpath(root.c_str(), real) ? real : "";
    }
    char startDir[PATH_MAX] = "";
    std::string root;
    // Constructed with the fixture object, so the window is there when SetUp adds the controls.
    Parent parent;
    HWND list = nullptr, path = nullptr;
};

TEST_F(DirList, ListsTheFolderMakesItCurrentAndRewritesTheSpecToTheFilter) {
    // Must be writable, as the call replaces the full path with the bare filter.
    char pattern[128];
    std::snprintf(pattern, sizeof pattern, "%s/*.qv", root.c_str());
    ASSERT_TRUE(DlgDirListA(parent.window, pattern, kList, kPath, kFileDialogFlags));
    EXPECT_STREQ(pattern, "*.qv");
    // Folders stand in brackets and are listed although "sub" does not match *.qv; the filter
    // applies to files only and drops notes.txt.
    EXPECT_EQ(items(), (std::vector<std::string>{"[..]", "[sub]", "a.qv", "b.qv"}));
    char current[PATH_MAX];
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    EXPECT_EQ(current, realRoot());
    EXPECT_EQ(textOf(path), realRoot());
    std::strcpy(pattern, "sub/*.qv");
    ASSERT_TRUE(DlgDirListA(parent.window, pattern, kList, kPath, kFileDialogFlags));
    EXPECT_EQ(items(), (std::vector<std::string>{"[..]", "deep.qv"}))
        << "relative to the new current folder";
    EXPECT_EQ(textOf(path), realRoot() + "/sub");
}

TEST_F(DirList, AFailedListingChangesNothing) {
    char pattern[128];
    std::snprintf(pattern, sizeof pattern, "%s/*.qv", root.c_str());
    // A good listing comes first, so that the failed one has items, a path text and a current
    // folder to leave alone.
    ASSERT_TRUE(DlgDirListA(parent.window, pattern, kList, kPath, kFileDialogFlags));
    const std::vector<std::string> before = items();
    std::snprintf(pattern, sizeof pattern, "%s/missing/*.qv", root.c_str());
    // Kept for comparison, since a successful call would have cut pattern down to "*.qv".
    const std::string given = pattern;
    EXPECT_FALSE(DlgDirListA(parent.window, pattern, kList, kPath, kFileDialogFlags));
    EXPECT_EQ(items(), before);
    EXPECT_EQ(pattern, given);
    EXPECT_EQ(textOf(path), realRoot());
}

TEST_F(DirList, SelectingGivesFoldersWithASlashAndFilesAsTheyAre) {
    char pattern[128];
    std::snprintf(pattern, sizeof pattern, "%s/*.*", root.c_str());
    ASSERT_TRUE(DlgDirListA(parent.window, pattern, kList, kPath, kFileDialogFlags));
    char chosen[120];
    // The result is FALSE for a file as well, so it is the empty text that tells "nothing
    // selected" from "a file".
    EXPECT_FALSE(DlgDirSelectExA(parent.window, chosen, sizeof chosen, kList))
        << "nothing selected";
    EXPECT_STREQ(chosen, "");
    // The brackets come off and a slash goes on, so a filter can be appended to a folder directly:
    // "sub/" and "*.qv" make a spec for the next listing.
    const struct {
        const char* item;
        const char* name;
        BOOL folder;
    } cases[] = {{"[..]", "../", TRUE}, {"[sub]", "sub/", TRUE}, {"notes.txt", "notes.txt", FALSE}};
    for (const auto& c : cases) {
        // An index of -1 searches from the top, so a case does not depend on what the one before
        // it selected.
        SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(c.item));
        EXPECT_EQ(DlgDirSelectExA(parent.window, chosen, sizeof chosen, kList), c.folder) << c.item;
        EXPECT_STREQ(chosen, c.name);
    }
    // notes.txt is still selected from the last case. Four bytes leave room for three characters
    // and the terminator.
    char small[4];
    DlgDirSelectExA(parent.window, small, sizeof small, kList);
    EXPECT_STREQ(small, "not") << "cut to the caller's count";
}

class CommonDialog : public ::testing::Test {
  protected:
    void SetUp() override { owner = dialogtest::makeOwner(); }
    void TearDown() override {
        DestroyWindow(owner);
        // Takes out the messages the destruction left, so that the next test does not meet them.
        platform::headless::pumpMessages();
    }
    HWND owner = nullptr;
};

TEST_F(CommonDialog, AMessageBoxShowsItsTextAndEnterClosesIt) {
    std::string shown;
    // MessageBoxA does not return until the box is closed, so a second thread, started beforehand,
    // has to watch for the box and press the key.
    std::thread reader([&] {
        // Waits until the text is drawn and not merely for a new active window; find gives a
        // negative x while the text is not there.
        dialogtest::waitFor([&] {
            const HWND box = GetActiveWindow();
            return box && box != owner && platform::headless::find(box, "All is well.").x >= 0;
        });
        const HWND box = GetActiveWindow();
        char caption[32] = "";
        GetWindowTextA(box, caption, sizeof caption);
        shown = caption;
        pressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBoxA(owner, "All is well.", "Note", MB_OK), IDOK);
    // shown is written by the other thread, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(shown, "Note");
    // A message box disables its owner while it is up and has to enable it again on closing.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(CommonDialog, AMessageBoxIsWideEnoughForItsCaption) {
    RECT client{};
    std::thread reader([&] {
        dialogtest::waitFor([&] {
            const HWND box = GetActiveWindow();
            // GetClientRect fills client as part of the condition, so the size is already taken
            // when the wait ends and before the key closes the box.
            return box && box != owner && GetClientRect(box, &client) && client.right > 0;
        });
        pressKey(VK_RETURN);
    });
    MessageBoxA(owner, "x", "A rather long caption", MB_OK);
    reader.join();
    // The 21 characters at 8 pixels each need 168 pixels, far more than the text "x" would ask
    // for.
    EXPECT_GE(client.right, static_cast<LONG>(std::strlen("A rather long caption")) * 8);
}

// Where a box stands and how large it is: centred over its owner wherever the owner is
// (on the screen without one), kept on the screen, and a path too long for a line broken
// into lines the screen shows.
TEST_F(CommonDialog, AMessageBoxIsCentredOverItsOwnerAndFitsTheScreen) {
    // 311 characters without a space to break at; on one line, at 8 pixels each, they would take
    // 2488 pixels.
    const std::string path = "/" + std::string(300, 'd') + "/params.qv";
    const struct {
        const char* what;
        RECT ownerAt; // empty: no owner
        std::string text;
    } cases[] = {
        {"a short text over its owner", {40, 20, 340, 220}, "x"},
        {"a long path over an owner at the screen's edge", {400, 300, 640, 480}, path},
        {"no owner: the screen's middle", {0, 0, 0, 0}, "x"},
    };
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    for (const auto& c : cases) {
        const bool owned = c.ownerAt.right > 0;
        if (owned)
            MoveWindow(owner, c.ownerAt.left, c.ownerAt.top, c.ownerAt.right - c.ownerAt.left,
                       c.ownerAt.bottom - c.ownerAt.top, TRUE);
        RECT box{};
        std::thread reader([&] {
            dialogtest::waitFor([&] {
                const HWND shown = GetActiveWindow();
                return shown && shown != owner && GetWindowRect(shown, &box) && box.right > 0;
            });
            pressKey(VK_RETURN);
        });
        MessageBoxA(owned ? owner : nullptr, c.text.c_str(), "File Error", MB_OK);
        reader.join();
        const RECT over = owned ? c.ownerAt : RECT{0, 0, screenWidth, screenHeight};
        const int width = box.right - box.left, height = box.bottom - box.top;
        // Centred first, then pushed back onto the screen. A box 100 wide over the first owner
        // stands at (40 + 340 - 100) / 2 = 140. One 500 wide over the second would stand at 270,
        // and on a screen 640 wide is moved to 640 - 500 = 140.
        const int x = std::clamp<int>((over.left + over.right - width) / 2, 0, screenWidth - width);
        const int y =
            std::clamp<int>((over.top + over.bottom - height) / 2, 0, screenHeight - height);
        // One pixel of tolerance allows for either rounding when an odd number is halved.
        EXPECT_NEAR(box.left, x, 1) << c.what;
        EXPECT_NEAR(box.top, y, 1) << c.what;
        EXPECT_LE(width, screenWidth) << c.what;
        EXPECT_LE(height, screenHeight) << c.what;
        if (c.text.size() > 100) {
            EXPECT_GT(height, 5 * 16) << "the path takes several lines";
        }
    }
}

TEST_F(CommonDialog, EscapeAnswersOkInAnOkBoxAndCancelWhereThereIsOne) {
    // The keys wait in the queue until the box's own message loop takes them, so these cases need
    // no second thread.
    pressKey(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(owner, "one", "box", MB_OK), IDOK);
    pressKey(VK_ESCAPE);
    EXPECT_EQ(MessageBoxA(owner, "two", "box", MB_OKCANCEL), IDCANCEL);
    // A Yes/No box has no Cancel to answer with, so Tab moves from Yes to No and Space presses it.
    pressKey(VK_TAB);
    pressKey(VK_SPACE);
    EXPECT_EQ(MessageBoxA(owner, "three", "box", MB_YESNO), IDNO);
}

TEST_F(CommonDialog, MessageBeepBeepsTheDriver) {
    // Beeps add up over the life of the process, so only the difference counts.
    const int before = platform::headless::beeps();
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(platform::headless::beeps(), before + 1);
}

LOGFONTA courier() {
    LOGFONTA font{};
    // A negative height is the height of the characters themselves, here 16 pixels.
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, "Courier New");
    return font;
}

TEST_F(CommonDialog, CancellingTheFontDialogChangesNothing) {
    LOGFONTA font = courier();
    // Set so that a dialog which wrote back a plain font on cancelling would be noticed.
    font.lfItalic = 1;
    const LOGFONTA before = font;
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from font, and CF_FIXEDPITCHONLY leaves
    // proportional faces out of the list.
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FIXEDPITCHONLY;
    pressKey(VK_DOWN); // a choice made, then given up
    pressKey(VK_ESCAPE);
    EXPECT_FALSE(ChooseFontA(&choice));
    EXPECT_EQ(std::memcmp(&font, &before, sizeof font), 0);
}

TEST_F(CommonDialog, TheFontDialogStartsFromTheFontAndWritesTheChoice) {
    LOGFONTA font = courier();
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FIXEDPITCHONLY;
    std::vector<std::string> faces;
    std::thread user([&] {
        HWND dialog = nullptr;
        // Waits for the face list as well as the window, since the keys below assume a dialog
        // whose controls exist.
        dialogtest::waitFor([&] {
            dialog = GetActiveWindow();
            return dialog && dialog != owner && GetDlgItem(dialog, 1136);
        });
        const HWND faceList = GetDlgItem(dialog, 1136);
        // The faces are read before the first key, while the dialog is sure to be open.
        for (LRESULT i = 0; i < SendMessageA(faceList, LB_GETCOUNT, 0, 0); ++i) {
            char face[LF_FACESIZE];
            SendMessageA(faceList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(face));
            faces.push_back(face);
        }
        pressKey(VK_DOWN);   // face: the one after Courier New
        pressKey(VK_TAB);    // to the style list
        pressKey(VK_DOWN);   // Bold
        pressKey(VK_TAB);    // to the size list, at 12 points (16 pixels)
        pressKey(VK_DOWN);   // the next size up
        pressKey(VK_RETURN); // OK, the default button
    });
    EXPECT_TRUE(ChooseFontA(&choice));
    user.join();
    EXPECT_EQ(faces, (std::vector<std::string>{"Courier New", "System"})) << "fixed pitch only";
    EXPECT_STREQ(font.lfFaceName, "System");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfHeight, -18) << "the next height the face is offered in";
    // In tenths of a point: if 16 pixels are 12 points, 18 pixels are 13.5, which is rounded to
    // 14.
    EXPECT_EQ(choice.iPointSize, 140);
}

TEST_F(CommonDialog, TheHelpViewerShowsTheFileOrSaysItIsMissing) {
    char pattern[] = "/tmp/qv-helpview-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::ofstream(folder + "/topics.hlp") << "FIRST TOPIC\n\tindented line\n";
    // The viewer finds its files through this variable, so it has to be set before WinHelpA is
    // called.
    setenv("QUORVAN_DATADIR", folder.c_str(), 1);
    ASSERT_TRUE(WinHelpA(owner, "topics.hlp", HELP_INDEX, 0));
    // WinHelpA returns while the viewer stays open, so the test's own thread pumps the messages
    // and no second thread is needed.
    platform::headless::pumpMessages();
    HWND viewer = GetActiveWindow();
    ASSERT_NE(viewer, owner);
    EXPECT_EQ(platform::headless::find(viewer, "FIRST TOPIC").y, 0);
    // The tab leads to column 8, which at 8 pixels a character is x = 64.
    EXPECT_EQ(platform::headless::find(viewer, "indented line").x, 8 * 8);
    ASSERT_TRUE(WinHelpA(owner, "absent.hlp", HELP_INDEX, 0));
    platform::headless::pumpMessages();
    EXPECT_EQ(GetActiveWindow(), viewer) << "one viewer, showing the new file";
    EXPECT_GE(platform::headless::find(viewer, "The help file absent.hlp was not found.").x, 0);
    EXPECT_TRUE(WinHelpA(owner, "absent.hlp", HELP_QUIT, 0));
    platform::headless::pumpMessages();
    EXPECT_FALSE(IsWindow(viewer));
    // The environment belongs to the whole process, so later tests would otherwise look in the
    // deleted folder.
    unsetenv("QUORVAN_DATADIR");
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
