// The program's entry: start-up in its fixed order, the message loop, shutdown.
#include "app/fatal_box.h"
#include "app/main_window.h"
#include "app/process_values.h"
#include "app/sampling_thread.h"
#include "kit/cwin/cwin.h"
#include "perf/counter_table.h"
#include "perf/fatal_message.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"
#include "platform/platform.h"
#include "reports/display_params.h"
#include "reports/sample_time.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int) {
    // Set before the other steps, so that a fatal error during start-up already ends through
    // FatalBox.
    SetFatalEnding(FatalBox);
    hInst = hInstance;
    cWinInstance = hInstance;
    // The address, not the handle: hwndMain is still null here and gets its value later.
    cWinMainWindow = &hwndMain;
    GetTimeZoneInformation(&timeZoneInfo);
    LoadCounterTable();
    TakeSnapshot(); // the store holds a sample before the window exists
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    CreateMainWindow(lpCmdLine);
    DWORD threadId;
    HANDLE thread = CreateThread(nullptr, 0, SamplingThread, nullptr, 0, &threadId);
    if (!thread) FatalMessage("CreateThread() failure");

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    // SamplingThread loops for ever, so it is ended here, before the sample store whose time stamp
    // it reads is freed.
    TerminateThread(thread, 0);
    RegCloseKey(HKEY_PERFORMANCE_DATA);
    DeleteObject(DisplayParams.hfHeader);
    DeleteObject(DisplayParams.hfBody);
    FreeSampleStore();
    FreeCounterHelp();
    // The loop ends on WM_QUIT, whose wParam holds the exit code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
