/*
 * Sets up the main window, routes its messages and paints the report that ReportMode selects.
 * Fonts and client size are settled before the window is shown. Commands, scrolling and keys go to
 * their own modules, and what they change reaches Paint through shared values such as ReportLayout
 * and ReportMode. Each paint leaves its mode and the report's height for the next one to compare
 * with.
 */
#include "app/main_window.h"

#include <cstring>

#include "app/main_commands.h"
#include "app/main_scroll.h"
#include "app/param_file.h"
#include "app/process_values.h"
#include "perf/fatal_message.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "reports/reports.h"

int lastPaintMode = 0;

namespace {

void Paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    ReportLayoutValues& layout = ReportLayout;
    const int mode = ReportMode;
    if (mode != lastPaintMode) {
        // A new report starts at its top-left corner.
        lastPaintMode = mode;
        layout.yScroll = 0;
        layout.xScroll = 0;
        SetScrollPos(window, SB_HORZ, 0, TRUE);
        SetScrollPos(window, SB_VERT, 0, TRUE);
        // The old height belongs to another report; 0 keeps the clearing below from acting on it.
        layout.yPainted = 0;
    }
    switch (mode) {
    case 1:
        PaintCounterDescr(dc);
        break;
    case 2:
        PaintCounterValues(dc);
        break;
    case 3:
        PaintResources(dc);
        break;
    }
    if (layout.yPainted > layout.yExtent) {
        // The report got shorter: clear what the longer one left below it, where it shows.
        RECT band = {0, layout.yExtent - layout.yScroll, layout.cxClient,
                     layout.yPainted - layout.yScroll};
        // With yPainted 800, yExtent 600 and yScroll 100, the band runs from 500 to 700 in client
        // coordinates.
        FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    layout.yPainted = layout.yExtent;
    SetScrollRange(window, SB_HORZ, 0, layout.xExtent, FALSE);
    SetScrollRange(window, SB_VERT, 0, layout.yExtent, FALSE);
    EndPaint(window, &ps);
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height.
void ClientSize(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    ReportLayout.cxClient = client.right;
    ReportLayout.cyClient = client.bottom;
}

} // namespace

void CreateMainWindow(LPCSTR lpCmdLine) {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInst;
    wc.hIcon = LoadIconA(nullptr, "quorvan");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "quorvan";
    wc.lpszClassName = "quorvan";
    RegisterClassA(&wc);

    HWND window =
        CreateWindowExA(0, "quorvan", "Quorvan", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 100,
                        100, 500, 600, nullptr, nullptr, hInst, nullptr);
    if (!window) FatalMessage("create window fail");
    // Must be set before ReadParams, which measures the fonts on hwndMain and makes it the owner
    // of its error box.
    hwndMain = window;
    ClientSize(window);

    if (lpCmdLine && strlen(lpCmdLine) >= 2) {
        // The whole tail names the parameter file; a name longer than any this system
        // allows is refused, never cut to another file's name.
        if (strlen(lpCmdLine) > fileNameMax) {
            // The refused name never enters paramFileName, so its cause is told here and not by
            // ReadParams.
            TellFileCause(lpCmdLine, "the name is longer than the 4095 characters a path may have");
            FatalMessage("bad parameter file: %s", lpCmdLine);
        }
        // Fits: the length is at most fileNameMax, and the buffer has one more character for the
        // terminator.
        strcpy(paramFileName, lpCmdLine);
        // ReadParams creates and measures the fonts itself; only the other branch has to do so
        // here.
        if (!ReadParams()) FatalMessage("bad parameter file: %s", paramFileName);
    } else {
        SetDefaultFonts();
        CreateReportFonts();
        MeasureReportFonts(window);
    }
    ShowWindow(window, SW_SHOWNORMAL);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // For a menu command the high word of wParam is 0, so the whole value is the identifier.
        MainCommand(window, static_cast<int>(wParam));
        return 0;
    case WM_HSCROLL:
        MainScroll(window, SB_HORZ, wParam);
        return 0;
    case WM_VSCROLL:
        MainScroll(window, SB_VERT, wParam);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_SIZE:
        ClientSize(window);
        return 0;
    case WM_KEYDOWN:
        // A key that neither function takes goes on to DefWindowProcA.
        if (MainScrollKey(window, wParam) || MainCommandKey(window, message, wParam)) return 0;
        break;
    case WM_CHAR:
        if (MainCommandKey(window, message, wParam)) return 0;
        break;
    case WM_DESTROY:
        // Ends the message loop: GetMessage returns 0 for the WM_QUIT this posts.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
