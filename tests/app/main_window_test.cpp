// The main window's commands, scrolling and repaint rules on the headless display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/main_commands.h"
#include "app/main_scroll.h"
#include "app/main_window.h"
#include "app/menu_ids.h"
#include "app/process_values.h"
#include "platform/registry/fixture.h"
#include "platform/testing/user_input.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "tests/app/app_window.h"
#include "tests/app/key_presser.h"

namespace {

using testdata::At;
using testdata::Sample;

// The two samples lie 2 seconds apart and differ in nothing but their time, so a test can tell the
// report on the second by its stamp, 09:00:02.000.
std::vector<Sample> TwoSamples() {
    Sample prev;
    prev.time = At(9, 0, 0, 0);
    prev.available = 5'000'000;
    prev.disks = {{u"/", 0, 0, 0}};
    for (int i = 0; i < 10; ++i)
        prev.processes.push_back({u"proc" + std::u16string(1, static_cast<char16_t>('a' + i % 26)),
                                  i, 0, i, 0, 0, 0, 0, 0, 0, 20});
    Sample cur = prev;
    cur.time = At(9, 0, 2, 0);
    return {prev, cur};
}

// SendMessageA has run the window's handler by the time it returns; pumping then delivers what
// that handler left queued, so the checks that follow see the painted result.
void Scroll(UINT message, WPARAM request) {
    SendMessageA(hwndMain, message, request, 0);
    platform::headless::pumpMessages();
}

TEST(ScrollDelta, RequestCodesClampedToTheRange) {
    // The delta is what has to be added to pos, not the new position. With a range of 0 to 100 and
    // a line step of 10, a thumb at 500 from position 20 is first held to 100, so the delta is 80.
    struct Case {
        int code, thumb, pos, delta;
    } cases[] = {
        {SB_LINEUP, 0, 20, -10},  {SB_LINEDOWN, 0, 20, 10},       {SB_PAGEUP, 0, 20, -20},
        {SB_PAGEDOWN, 0, 20, 80}, {SB_THUMBPOSITION, 50, 20, 30}, {SB_THUMBTRACK, 500, 20, 80},
        {SB_TOP, 0, 20, -20},     {SB_BOTTOM, 0, 20, 80},         {SB_ENDSCROLL, 0, 20, 0},
        {SB_LINEUP, 0, 0, 0},     {SB_PAGEDOWN, 0, 0, 100},       {SB_LINEDOWN, 0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollDelta(c.code, c.thumb, c.pos, 100, 10), c.delta) << "code " << c.code;
}

TEST_F(AppWindowTest, ScrollingMovesTheReportByBodyLines) {
    Start(TwoSamples());
    Snap();
    // The label has nine characters in header cells 6 wide and ends at x 60, so it starts at 60 -
    // 54 = 6.
    ASSERT_EQ(TextAt(60 - 9 * 6, 34), "avail. KB");
    Scroll(WM_VSCROLL, SB_LINEUP); // at the top: stays
    EXPECT_EQ(ReportLayout.yScroll, 0);
    EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 0);

    Scroll(WM_VSCROLL, SB_LINEDOWN);
    // One line is the height of the body font, 11, and the text must move up by the same amount as
    // the scroll position.
    EXPECT_EQ(ReportLayout.yScroll, 11);
    EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 11);
    EXPECT_EQ(TextAt(60 - 9 * 6, 34 - 11), "avail. KB");

    // The request code goes in the low word and the thumb in the high one. 60000 fits 16 bits only
    // unsigned: taken as signed it would be -5536 and clamp to the top instead of the extent.
    Scroll(WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 60000));
    EXPECT_EQ(ReportLayout.yScroll, ReportLayout.yExtent); // clamped to the extent

    Scroll(WM_HSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(ReportLayout.xScroll, 50); // ten body characters
    EXPECT_EQ(GetScrollPos(hwndMain, SB_HORZ), 50);
    Scroll(WM_HSCROLL, SB_ENDSCROLL);
    EXPECT_EQ(ReportLayout.xScroll, 50);
}

TEST_F(AppWindowTest, CursorKeysScrollLikeTheBars) {
    Start(TwoSamples());
    Snap();
    // The steps build on each other, since nothing resets the position between them: ten lines of
    // 11 give 110, one line up gives 99. The table is filled after Snap because the last row needs
    // the extent of the report shown.
    const struct {
        int key, x, y;
    } steps[] = {{VK_NEXT, 0, 110}, {VK_UP, 0, 99},  {VK_HOME, 0, 0},
                 {VK_RIGHT, 5, 0},  {VK_LEFT, 0, 0}, {VK_END, 0, ReportLayout.yExtent}};
    for (const auto& step : steps) {
        platform::headless::pressKey(step.key);
        platform::headless::pumpMessages();
        EXPECT_EQ(ReportLayout.xScroll, step.x) << step.key;
        EXPECT_EQ(ReportLayout.yScroll, step.y) << step.key;
    }
}

TEST_F(AppWindowTest, ReportChangeActsAtTheNextSnapWithEraseAndScrollReset) {
    Start(TwoSamples());
    Snap();
    // One line down first, so that the return to 0 at the end can be seen.
    Scroll(WM_VSCROLL, SB_LINEDOWN);
    // A mark below the report: a paint without erase leaves it.
    ASSERT_LT(ReportLayout.yExtent, 300);
    HDC dc = GetDC(hwndMain);
    TextOutA(dc, 100, 300, "MARK", 4);
    ReleaseDC(hwndMain, dc);
    // The same report again: painted over without an erase, so the mark stays.
    Snap();
    EXPECT_EQ(TextAt(100, 300), "MARK");

    Command(IDM_VALUES); // only recorded: nothing is repainted
    EXPECT_EQ(TextAt(100, 300), "MARK");
    EXPECT_EQ(ReportLayout.yScroll, 11);
    EXPECT_EQ(TextAt(60 - 9 * 6, 34 - 11), "avail. KB");

    Snap(); // a new report: erased, and shown from its top
    EXPECT_EQ(TextAt(100, 300), "");
    EXPECT_EQ(ReportLayout.yScroll, 0);
    EXPECT_EQ(GetScrollPos(hwndMain, SB_VERT), 0);
    EXPECT_EQ(TextAt(10, 10), "09:00:02.000");
}

TEST_F(AppWindowTest, SnapInDescriptionsTakesNoSample) {
    Start(TwoSamples());
    // Taking a sample queries the registry fixture, which logs each query; an unchanged count
    // therefore means that no sample was taken.
    const size_t queries = platform::registry::fixture::Queries().size();
    Command(IDM_DESCR);
    Snap();
    EXPECT_EQ(platform::registry::fixture::Queries().size(), queries);
    EXPECT_EQ(TextAt(10, 10), "Counter Descriptions");
    Command(IDM_RESOURCES);
    Snap();
    EXPECT_GT(platform::registry::fixture::Queries().size(), queries);
}

TEST_F(AppWindowTest, PauseAndResumeShareOneMenuPlace) {
    Start(TwoSamples());
    HMENU menu = GetMenu(hwndMain);
    char text[32];
    ASSERT_GT(GetMenuStringA(menu, IDM_PAUSE, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "&Pause");
    Command(IDM_PAUSE);
    EXPECT_EQ(samplingPaused, 1);
    // A length of 0 means that the menu no longer has an item with this id: the command replaced
    // it rather than adding Resume beside it.
    EXPECT_EQ(GetMenuStringA(menu, IDM_PAUSE, text, sizeof text, MF_BYCOMMAND), 0);
    ASSERT_GT(GetMenuStringA(menu, IDM_RESUME, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "&Resume");
    Command(IDM_RESUME);
    EXPECT_EQ(samplingPaused, 0);
    ASSERT_GT(GetMenuStringA(menu, IDM_PAUSE, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_STREQ(text, "&Pause");
}

TEST_F(AppWindowTest, QuitEndsTheLoopWithZero) {
    Start(TwoSamples());
    // Sent rather than posted, so the window is already destroyed when the call returns and only
    // WM_QUIT is left to look for; its wParam is the exit code.
    SendMessageA(hwndMain, WM_COMMAND, IDM_QUIT, 0);
    EXPECT_FALSE(IsWindow(hwndMain));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
}

// The keys a terminal user tries first: F1 shows the help file as Help does, q quits as
// File > Quit does (either case), beside the menu's own keys.
TEST_F(AppWindowTest, F1OpensTheHelpAndQQuits) {
    Start(TwoSamples());
    platform::headless::pressKey(VK_F1);
    platform::headless::pumpMessages();
    const HWND help = GetActiveWindow();
    char title[64] = "";
    GetWindowTextA(help, title, sizeof title);
    EXPECT_STREQ(title, "Help - quorvan.hlp");
    // The help window has to close first, or it would still be the active window when Q is
    // pressed.
    WinHelpA(hwndMain, "quorvan.hlp", HELP_QUIT, 0);
    platform::headless::pumpMessages();
    ASSERT_TRUE(IsWindow(hwndMain));
    platform::headless::pressKey('Q');
    platform::headless::pumpMessages();
    EXPECT_FALSE(IsWindow(hwndMain));
}

TEST_F(AppWindowTest, FontChoiceMeasuresOnlyTheChosenFont) {
    Start(TwoSamples());
    // Marker values that stand for "not measured": a pair that still holds them afterwards was
    // left alone.
    DisplayParams.cxHeader = DisplayParams.cyHeader = 99;
    DisplayParams.cxBody = DisplayParams.cyBody = 77;
    const HFONT oldHeader = DisplayParams.hfHeader;
    {
        // The dialog runs its own loop, so the key must come from another thread. The braces end
        // that thread before the results are checked.
        KeyPresser escape(VK_ESCAPE); // cancelled: nothing changes
        ChooseReportFont(hwndMain, 'H');
    }
    EXPECT_EQ(DisplayParams.hfHeader, oldHeader);
    EXPECT_EQ(DisplayParams.cxHeader, 99);
    platform::headless::pumpMessages(); // presses that came after the dialog closed
    {
        KeyPresser enter(VK_RETURN); // OK with the font as it is
        ChooseReportFont(hwndMain, 'H');
    }
    EXPECT_NE(DisplayParams.hfHeader, oldHeader);
    // Measured from the font chosen (headless cells: the height asked for, half as wide).
    const int height = std::abs(static_cast<int>(DisplayParams.lfHeader.lfHeight));
    EXPECT_EQ(DisplayParams.cyHeader, height);
    EXPECT_EQ(DisplayParams.cxHeader, height / 2);
    EXPECT_EQ(DisplayParams.cxBody, 77);
    EXPECT_EQ(DisplayParams.cyBody, 77);
}

TEST_F(AppWindowTest, DefaultFontsWhenTheTailIsShort) {
    // A tail of a single blank names no parameter file, so the default fonts stay.
    Start(TwoSamples(), " ");
    EXPECT_STREQ(DisplayParams.lfHeader.lfFaceName, "Arial");
    EXPECT_EQ(DisplayParams.lfBody.lfHeight, -11);
    EXPECT_EQ(DisplayParams.cyBody, 11);
}

} // namespace
