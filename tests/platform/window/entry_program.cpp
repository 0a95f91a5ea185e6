// A program on the layer's entry point for the entry tests: one window that shows the
// command-line tail it was given, repainted by a thread that asks for it every 20 ms.
#include "platform/platform.h"

#include <cstring>

const RESOURCESCRIPT ProgramResources = {nullptr, 0};
const char ProgramUsage[] = "Usage: entry_program\n";
const char ProgramVersion[] = "entry_program 1";

namespace {

char tail[200];
HWND mainWindow;

LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        TextOutA(dc, 0, 0, "tail:", 5);
        // Starting at 48 leaves a gap after the label, so the text display shows "tail: params.qv
        // two words".
        TextOutA(dc, 48, 0, tail, static_cast<int>(std::strlen(tail)));
        EndPaint(window, &ps);
        return 0;
    }
    case WM_USER:
        // Only marks the window as needing paint; the drawing itself happens in WM_PAINT, on the
        // thread that runs the message loop.
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        // The 3 travels in the quit message's wParam and becomes WinMain's result, which the tests
        // expect as exit status.
        PostQuitMessage(3);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

DWORD WINAPI repaint(LPVOID) {
    for (;;) {
        Sleep(20);
        // SendMessageA waits until the window's thread has handled the message, so requests do not
        // pile up when painting is slow.
        SendMessageA(mainWindow, WM_USER, 0, 0);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    // Copies at most 199 characters. The array is static and starts zeroed, so its last byte still
    // ends the string when a longer tail is cut.
    std::strncpy(tail, commandLine, sizeof tail - 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "entry";
    RegisterClassA(&wc);
    mainWindow = CreateWindowExA(0, "entry", "Entry", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                 nullptr, instance, nullptr);
    ShowWindow(mainWindow, show);
    // Started only after mainWindow is set, because the thread reads it without a lock. Its loop
    // has no end, so it runs until WinMain terminates it.
    HANDLE thread = CreateThread(nullptr, 0, repaint, nullptr, 0, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    TerminateThread(thread, 0);
    CloseHandle(thread);
    return static_cast<int>(msg.wParam);
}
