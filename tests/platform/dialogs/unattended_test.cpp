// Message boxes and dialogs on the text display, which takes no input: each is shown in a
// frame on standard output and then answered at once, so that batch use never waits.
#include <gtest/gtest.h>

#include "platform/drivers/driver_table.h"
#include "platform/platform.h"

#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

const DLGITEMRES items[] = {
    {"STATIC", "Pick one", (UINT)-1, 8, 8, 60, 8, kChild | SS_LEFT, 0},
    {"BUTTON", "OK", IDOK, 80, 8, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", "Cancel", IDCANCEL, 80, 24, 40, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const DLGTEMPLATERES pickDialog = {kDialogStyle, 0, 0, 0, 130, 48, "Pick", 0, nullptr, items, 3};
const RESOURCEENTRY entries[] = {{"PICK", nullptr, &pickDialog}};
const RESOURCESCRIPT resources = {entries, 1};

// Records the commands it gets; Cancel ends the dialog with 7.
std::string commands;
INT_PTR CALLBACK endsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    commands += std::to_string(LOWORD(wParam)) + ";";
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 7);
    return TRUE;
}
// Takes every command and never ends the dialog.
INT_PTR CALLBACK neverEnds(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG || message == WM_COMMAND;
}

class Unattended : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Before the layer's first use, which starts the driver.
        setenv("QUORVAN_DRIVER", "text", 1);
        platform::useDrivers(platform::buildDrivers());
        SetModuleResources(&resources);
    }
};

TEST_F(Unattended, AMessageBoxIsShownThenAnsweredWithItsDefaultButton) {
    const struct {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        const int answer = MessageBoxA(nullptr, "Nobody is there.", "Batch", c.type);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, c.answer) << "type " << c.type;
        const size_t text = out.find("Nobody is there.");
        EXPECT_NE(text, std::string::npos) << out;
        EXPECT_NE(out.find("\f\n", text), std::string::npos) << "a whole frame: " << out;
    }
}

TEST_F(Unattended, ADialogIsShownThenCancelledThroughItsProcedure) {
    commands.clear();
    testing::internal::CaptureStdout();
    const INT_PTR result = DialogBoxParamA(nullptr, "PICK", nullptr, endsOnCancel, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 7) << "the procedure's own answer to Cancel";
    EXPECT_EQ(commands, "2;");
    EXPECT_NE(out.find("Pick one"), std::string::npos) << out;
}

TEST_F(Unattended, ADialogThatIgnoresCancelEndsWithIt) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(DialogBoxParamA(nullptr, "PICK", nullptr, neverEnds, 0), IDCANCEL);
    testing::internal::GetCapturedStdout();
}

} // namespace
