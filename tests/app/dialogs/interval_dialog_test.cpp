// The interval dialog run by the real dialog manager: what it shows at opening, the
// logarithmic bar, what OK accepts, the Tab key, Cancel, and the sampling thread taking a
// new interval at its next pass.
#include "app/interval_dialog.h"

#include <gtest/gtest.h>

#include <atomic>

#include "app/menu_ids.h"
#include "app/process_values.h"
#include "app/sampling_thread.h"
#include "perf/sample_store.h"
#include "reports/display_params.h"
#include "tests/app/dialogs/dialog_script.h"
#include "tests/app/pump.h"

namespace {

// The text field and the bar. OK and Cancel have the usual identifiers IDOK and IDCANCEL in this
// dialog.
constexpr int editId = 121, barId = 122;

// The handle RunScripted caught at WM_INITDIALOG, so it does not depend on which control has the
// focus; it is null once the dialog has ended.
HWND Dialog() {
    return ScriptedDialog();
}
HWND Bar() {
    return GetDlgItem(Dialog(), barId);
}
int Position() {
    return GetScrollPos(Bar(), SB_CTL);
}
std::string Shown() {
    return ItemText(Dialog(), editId);
}
void Type(const char* text) {
    SetDlgItemTextA(Dialog(), editId, text);
}
// As the bar reports a request of the user.
void Scroll(int code, int thumb = 0) {
    // The message is sent, so the bar and the field can be checked as soon as this returns. The
    // thumb position matters for the two thumb codes; the other moves leave it at 0.
    SendMessageA(Dialog(), WM_HSCROLL, MAKELONG(code, thumb), (LPARAM)Bar());
}
void Press(int id) {
    // Posted, so a click that ends the dialog is handled only after the step that made it has
    // returned.
    PostMessageA(GetDlgItem(Dialog(), id), BM_CLICK, 0, 0);
}

// The interval is a global that OK changes, so each test starts again from 2.0 seconds.
class IntervalDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetModuleResources(&ProgramResources);
        DisplayParams.sampleInterval = 2.0f;
    }
    // Runs the dialog with the steps; every step must have run.
    INT_PTR Run(std::vector<std::function<void()>> steps) {
        // Constructed before the dialog opens, because its first step is already waiting in the
        // queue when the dialog's loop starts.
        Script script(std::move(steps));
        INT_PTR result = RunScripted("SET_INTERVAL", IntervalDlgProc, nullptr);
        EXPECT_TRUE(script.finished());
        return result;
    }
};

TEST_F(IntervalDialogTest, OpensWithTheIntervalInTheFieldAndTheBarAtItsPosition) {
    EXPECT_EQ(0, Run({[] {
                  EXPECT_EQ("2.0", Shown());
                  // 25 * log10(2.0 / 0.1) is 32.5, which is cut to 32.
                  EXPECT_EQ(32, Position());
                  EXPECT_EQ(GetDlgItem(Dialog(), editId), GetFocus());
                  char caption[32];
                  GetWindowTextA(Dialog(), caption, sizeof caption);
                  EXPECT_STREQ("Quorvan    ", caption);
                  Press(IDCANCEL);
              }}));
}

TEST_F(IntervalDialogTest, AnIntervalOfZeroOrBelowIsShownAtTheLeftEnd) {
    // It has no logarithm: the bar stands at the shortest intervals.
    const struct {
        float interval;
        const char* shown;
    } cases[] = {{0.0f, "0.0"}, {-3.0f, "-3.0"}};
    for (const auto& c : cases) {
        DisplayParams.sampleInterval = c.interval;
        Run({[&] {
            EXPECT_EQ(c.shown, Shown());
            EXPECT_EQ(0, Position());
            Press(IDCANCEL);
        }});
        // Cancel keeps even an interval that OK would refuse. The value is not touched, so the
        // comparison can be exact.
        EXPECT_EQ(c.interval, DisplayParams.sampleInterval);
    }
}

TEST_F(IntervalDialogTest, OkStoresATypedIntervalFrom0Point1To999) {
    const struct {
        const char* text;
        float stored;
    } cases[] = {{"0.1", 0.1f}, {"999", 999.0f}, {" 20 ", 20.0f}, {"2.5", 2.5f}};
    // Both ends belong to the range, and blanks around the number are accepted.
    for (const auto& c : cases) {
        // Set back for each case, so that a value stored by the case before cannot pass for this
        // one.
        DisplayParams.sampleInterval = 2.0f;
        EXPECT_EQ(1, Run({[&] {
                      Type(c.text);
                      Press(IDOK);
                  }}))
            << c.text;
        EXPECT_FLOAT_EQ(c.stored, DisplayParams.sampleInterval) << c.text;
    }
}

TEST_F(IntervalDialogTest, OkBeepsAndStaysOpenForAnyOtherText) {
    // Just below and just above the range, an empty field, a word, and a number with other
    // characters behind it: "2,5" must not be taken as 2.
    for (const char* text : {"0.09", "1000", "", "fast", "2,5"}) {
        int beeps = 0;
        EXPECT_EQ(0, Run({[&] {
                              Type(text);
                              beeps = BeepCount();
                              Press(IDOK);
                          },
                          [&] {
                              EXPECT_TRUE(IsWindow(Dialog()));
                              EXPECT_EQ(beeps + 1, BeepCount());
                              EXPECT_EQ(text, Shown());
                              Press(IDCANCEL);
                          }}))
            << text;
        EXPECT_EQ(2.0f, DisplayParams.sampleInterval) << text;
    }
}

TEST_F(IntervalDialogTest, TheBarMovesLogarithmicallyAndOkStoresWhatTheFieldShows) {
    // The expected texts follow 0.1 * 10^(position / 25), so 25 places make the interval ten times
    // as long: 25 gives 1.0 and 50 gives 10. Position 100 would give 1000 and is held at 999. From
    // the opening position 32, a line moves the bar by 1, to 33 or 31, and a page by 10, to 42 or
    // 22.
    const struct {
        int code, thumb;
        int position;
        const char* shown;
        float stored;
    } cases[] = {
        {SB_LEFT, 0, 0, "0.10", 0.1f},
        {SB_RIGHT, 0, 100, "999", 999.0f},      {SB_THUMBTRACK, 1, 1, "0.11", 0.11f},
        {SB_THUMBTRACK, 33, 33, "2.1", 2.1f},   {SB_THUMBPOSITION, 10, 10, "0.25", 0.25f},
        {SB_THUMBTRACK, 25, 25, "1.0", 1.0f},   {SB_THUMBTRACK, 50, 50, "10", 10.0f},
        {SB_THUMBTRACK, 99, 99, "912", 912.0f}, {SB_LINERIGHT, 0, 33, "2.1", 2.1f},
        {SB_LINELEFT, 0, 31, "1.7", 1.7f},      {SB_PAGERIGHT, 0, 42, "4.8", 4.8f},
        {SB_PAGELEFT, 0, 22, "0.76", 0.76f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        DisplayParams.sampleInterval = 2.0f;
        EXPECT_EQ(1, Run({[&] {
                      Scroll(c.code, c.thumb);
                      EXPECT_EQ(c.position, Position());
                      EXPECT_EQ(c.shown, Shown());
                      Press(IDOK);
                  }}));
        // The rounded text is what counts: position 33 works out at about 2.09, the field shows
        // 2.1, and 2.1 is stored.
        EXPECT_FLOAT_EQ(c.stored, DisplayParams.sampleInterval);
    }
}

TEST_F(IntervalDialogTest, TheBarStopsAtItsEnds) {
    Run({[] {
        Scroll(SB_LEFT);
        // One place left of 0 stays at 0; the page to the right of 100 below is held in the same
        // way.
        Scroll(SB_LINELEFT);
        EXPECT_EQ(0, Position());
        EXPECT_EQ("0.10", Shown());
        Scroll(SB_RIGHT);
        Scroll(SB_PAGERIGHT);
        EXPECT_EQ(100, Position());
        EXPECT_EQ("999", Shown());
        // The end of scrolling changes nothing.
        Type("7");
        // Had this set the field from the bar again, the 7 would have become 999.
        Scroll(SB_ENDSCROLL);
        EXPECT_EQ(100, Position());
        EXPECT_EQ("7", Shown());
        Press(IDCANCEL);
    }});
}

TEST_F(IntervalDialogTest, LeavingTheFieldMovesTheBarToAValidTextAndKeepsTheText) {
    int beeps = 0;
    Run({[] {
             Type("20");
             // The key is handled after this step returns, so what it does is checked in the next
             // one.
             PressKey(VK_TAB);
         },
         [&] {
             // 25 * log10(20 / 0.1) is 57.5, cut to 57. That position stands for about 19, so a
             // field rewritten from the bar would no longer show 20.
             EXPECT_EQ(57, Position());
             EXPECT_EQ("20", Shown());
             EXPECT_NE(GetDlgItem(Dialog(), editId), GetFocus());
             // Back into the field with a text out of range: a beep, the bar stays.
             SetFocus(GetDlgItem(Dialog(), editId));
             Type("5000");
             beeps = BeepCount();
             PressKey(VK_TAB);
         },
         [&] {
             EXPECT_EQ(57, Position());
             EXPECT_EQ("5000", Shown());
             EXPECT_EQ(beeps + 1, BeepCount());
             Press(IDCANCEL);
         }});
    // Leaving the field with a valid 20 moved the bar but stored nothing.
    EXPECT_EQ(2.0f, DisplayParams.sampleInterval);
}

TEST_F(IntervalDialogTest, CancelAndEscapeKeepTheInterval) {
    EXPECT_EQ(0, Run({[] {
                  // The field now stands at 999, and Cancel has to drop it.
                  Scroll(SB_RIGHT);
                  Press(IDCANCEL);
              }}));
    EXPECT_EQ(0, Run({[] {
                  Type("5");
                  PressKey(VK_ESCAPE);
              }}));
    EXPECT_EQ(2.0f, DisplayParams.sampleInterval);
}

// Stands in for the main window: each Snap stamps the sample time as a snapshot would.
std::atomic<int> snaps{0};
LRESULT CALLBACK SnapCounter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == IDM_SNAP) {
        GetSystemTime(&SampleStore.curTime);
        ++snaps;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// SnapCounter runs on the thread that created its window, so this thread must handle messages
// while it waits or the count would never rise. The test is >= because several Snaps may arrive
// between two looks.
bool WaitForSnaps(int count) {
    return PumpUntil([count] { return snaps >= count; });
}

TEST_F(IntervalDialogTest, TheSamplingThreadTakesTheNewIntervalAtItsNextPass) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SnapCounter;
    wc.lpszClassName = "QvSnapCounter";
    RegisterClassA(&wc);
    // The window exists before the thread starts, since hwndMain is where the thread's Snaps
    // arrive.
    hwndMain = CreateWindowExA(0, "QvSnapCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ReportMode = 3;
    samplingPaused = 0;
    DisplayParams.sampleInterval = 999.0f;
    HANDLE thread = CreateThread(nullptr, 0, SamplingThread, nullptr, 0, nullptr);
    ASSERT_NE(nullptr, thread);

    // The first pass finds a new report mode; after it nothing is due for 999 s.
    ASSERT_TRUE(WaitForSnaps(1));
    EXPECT_EQ(1, Run({[] {
                  Type("0.1");
                  Press(IDOK);
              }}));
    // The target is three above the count at this moment. With the old interval of 999 s nothing
    // more would be due for over a quarter of an hour.
    EXPECT_TRUE(WaitForSnaps(snaps + 3));

    // The thread is ended first, while hwndMain still names a window; then the window goes, and
    // the global is cleared for later tests.
    TerminateThread(thread, 0);
    DestroyWindow(hwndMain);
    hwndMain = nullptr;
}

} // namespace
