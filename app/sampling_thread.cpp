#include "app/sampling_thread.h"

#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/sample_store.h"
#include "reports/display_params.h"
#include "reports/sample_time.h"

namespace {

// Seconds since the current sample by its own time stamp; right while it is less than a
// day old.
double CurrentSampleAge() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    SYSTEMTIME sampled = {};
    sampled.wHour = SampleStore.curTime.wHour;
    sampled.wMinute = SampleStore.curTime.wMinute;
    sampled.wSecond = SampleStore.curTime.wSecond;
    sampled.wMilliseconds = SampleStore.curTime.wMilliseconds;
    return SampleInterval(sampled, now);
}

} // namespace

DWORD WINAPI SamplingThread(LPVOID) {
    int lastThreadMode = 0; // no report mode, so the first pass finds a change
    for (;;) {
        Sleep(SamplingTick);
        if (samplingPaused) {
            // A Snap follows Resume at once, whatever the interval.
            while (samplingPaused)
                Sleep(SamplingTick);
        } else if (ReportMode != lastThreadMode) {
            // A new report is painted without waiting for the interval.
            lastThreadMode = ReportMode;
        } else if (ReportMode == 1) {
            continue; // the descriptions do not change
        } else if (CurrentSampleAge() < DisplayParams.sampleInterval) {
            continue;
        }
        // Synchronous: returns once the window has taken the sample and asked for a
        // repaint, so the next age is measured from the new time stamp. The window's queue
        // is not polled afterwards: it belongs to another thread, and this hand-over
        // already keeps the two threads in step.
        SendMessageA(hwndMain, WM_COMMAND, IDM_SNAP, 0);
    }
}
