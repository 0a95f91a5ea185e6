/*
 * Starts the program on prepared samples, drives it through window messages and reads back what
 * the window shows. The program's state is global and outlives a test, so Start sets it to known
 * values before the first snapshot and TearDown releases what was loaded. Commands and repaints
 * pump the message queue before they return, so a test can look at the result at once.
 */
#include "tests/app/app_window.h"

#include "app/fatal_box.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/counter_table.h"
#include "perf/fatal_message.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"
#include "platform/registry/fixture.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "reports/sample_time.h"

void AppWindowTest::Start(const std::vector<testdata::Sample>& samples, const char* commandLine) {
    SetModuleResources(&ProgramResources);
    SetFatalEnding(FatalBox);
    ReportLayout = {};
    lastSnapMode = 0;
    lastPaintMode = 0;
    ReportMode = 3;
    samplingPaused = 0;
    DisplayParams.sampleInterval = 2.0f;
    timeZoneInfo = {};
    testdata::InstallSamples(samples);
    LoadCounterTable();
    TakeSnapshot();
    CreateMainWindow(commandLine);
    platform::headless::pumpMessages();
}

void AppWindowTest::TearDown() {
    // The test may already have ended the window, so the handle is checked before it is used.
    if (hwndMain && IsWindow(hwndMain)) DestroyWindow(hwndMain);
    platform::headless::pumpMessages();
    MSG left; // the quit message of the window's end among them
    // Messages left in the queue would reach the message loops of the next test on this thread.
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    hwndMain = nullptr;
    FreeSampleStore();
    FreeCounterHelp();
    platform::registry::fixture::Remove();
}

void AppWindowTest::Command(int id) {
    SendMessageA(hwndMain, WM_COMMAND, static_cast<WPARAM>(id), 0);
    platform::headless::pumpMessages();
}

void AppWindowTest::Snap() {
    Command(IDM_SNAP);
}

void AppWindowTest::Repaint() {
    InvalidateRect(hwndMain, nullptr, FALSE);
    platform::headless::pumpMessages();
}

std::string AppWindowTest::TextAt(int x, int y) const {
    return platform::headless::textAt(hwndMain, x, y);
}

std::pair<int, int> AppWindowTest::ScrollRange(int bar) const {
    // If the call fills in nothing, the pair comes back as -1, -1 rather than as stray values.
    int low = -1, high = -1;
    GetScrollRange(hwndMain, bar, &low, &high);
    return {low, high};
}
