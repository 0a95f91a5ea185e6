// The sampling thread against a window that stands for the main window: each Snap it
// receives stamps the current sample with the clock, as a snapshot would.
#include "app/sampling_thread.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/sample_store.h"
#include "reports/display_params.h"
#include "tests/app/pump.h"

namespace {

std::vector<DWORD> snaps; // tick count of each Snap received
// The next Snap stamps the sample an hour ago. The stamp is written while the sampling thread
// waits for the Snap's answer, as a snapshot writes it, and nowhere else.
bool stampAnHourAgo = false;

LRESULT CALLBACK SnapCounter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == IDM_SNAP) {
        snaps.push_back(GetTickCount());
        GetSystemTime(&SampleStore.curTime);
        if (stampAnHourAgo)
            SampleStore.curTime.wHour = static_cast<WORD>((SampleStore.curTime.wHour + 23) % 24);
        stampAnHourAgo = false;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class SamplingThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = SnapCounter;
        wc.lpszClassName = "snapcounter";
        RegisterClassA(&wc);
        hwndMain = CreateWindowExA(0, "snapcounter", "snaps", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwndMain, nullptr);
        snaps.clear();
        stampAnHourAgo = false;
        ReportMode = 3;
        samplingPaused = 0;
        DisplayParams.sampleInterval = 999.0f;
        GetSystemTime(&SampleStore.curTime);
    }
    void Start() {
        started = GetTickCount();
        thread = CreateThread(nullptr, 0, SamplingThread, nullptr, 0, nullptr);
        ASSERT_NE(thread, nullptr);
    }
    void TearDown() override {
        if (thread) TerminateThread(thread, 0);
        DestroyWindow(hwndMain);
        hwndMain = nullptr;
    }
    bool WaitForSnaps(size_t count) {
        return PumpUntil([count] { return snaps.size() >= count; });
    }

    HANDLE thread = nullptr;
    DWORD started = 0;
};

TEST_F(SamplingThreadTest, FirstSnapComesAfterOneTickForTheNewReport) {
    Start();
    ASSERT_TRUE(WaitForSnaps(1));
    // Not before the first tick, and long before the 999 s interval.
    EXPECT_GE(snaps[0] - started, SamplingTick - 10);
    PumpFor(500);
    EXPECT_EQ(snaps.size(), 1u);
}

TEST_F(SamplingThreadTest, IntervalCountsFromTheSampleTimeStamp) {
    // A sample stamped an hour ago is due, however recently the last Snap was sent.
    stampAnHourAgo = true;
    Start();
    ASSERT_TRUE(WaitForSnaps(1)); // the report's first paint, stamped an hour ago
    ASSERT_TRUE(WaitForSnaps(2));
    // Each Snap stamped the sample with the clock; the next is due an interval after it.
    DisplayParams.sampleInterval = 0.3f;
    ASSERT_TRUE(WaitForSnaps(4));
    EXPECT_GE(snaps[3] - snaps[2], 290u);
}

TEST_F(SamplingThreadTest, DescriptionsGetOneSnapThenNone) {
    Start();
    ASSERT_TRUE(WaitForSnaps(1));
    ReportMode = 1;
    ASSERT_TRUE(WaitForSnaps(2));
    DisplayParams.sampleInterval = 0.0f; // every tick would be due in another report
    PumpFor(1000);
    EXPECT_EQ(snaps.size(), 2u);
    ReportMode = 3;
    ASSERT_TRUE(WaitForSnaps(4)); // the change, then the interval of 0
}

TEST_F(SamplingThreadTest, PausedSendsNothingAndResumeSnapsAtOnce) {
    Start();
    ASSERT_TRUE(WaitForSnaps(1));
    samplingPaused = 1;
    DisplayParams.sampleInterval = 0.0f;
    PumpFor(300); // a pass already past the pause check may still send
    const size_t paused = snaps.size();
    PumpFor(700);
    EXPECT_EQ(snaps.size(), paused);

    DisplayParams.sampleInterval = 999.0f; // only Resume can make the next Snap
    ReportMode = 2;                        // switched during the pause
    samplingPaused = 0;
    const DWORD resumed = GetTickCount();
    ASSERT_TRUE(WaitForSnaps(paused + 1));
    EXPECT_LT(snaps[paused] - resumed, 5000u);
    // The pass after it sees the new report: a second Snap.
    ASSERT_TRUE(WaitForSnaps(paused + 2));
    PumpFor(500);
    EXPECT_EQ(snaps.size(), paused + 2);
}

} // namespace
