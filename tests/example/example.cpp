// A small program on the platform layer: a window with a menu, scrolled text and a dialog.
// It includes only the layer's public header, and runs on every display driver, e.g.
//   QUORVAN_DRIVER=text QUORVAN_FRAMES=1 qv_example
// prints its first frame and ends.
//
// What a user (or a test driving it in a terminal) sees and can do:
// - The window "Example" shows a first line "Chosen: (nothing)" and under it 40 lines
//   "Line 1 of the example text", "Line 2 of the example text", ... The vertical bar, the
//   arrow keys, Page Up/Down, Home and End scroll them.
// - File > Choose... opens the dialog "Choose a fruit": a "Name:" field, a sorted list of
//   fruits (Apple, Banana, Cherry, Date, Elderberry, Fig, Grape, Kiwi, Lemon, Mango), and the
//   buttons OK (default), Cancel and Clear. Choosing a fruit in the list puts its name into
//   the field; Clear empties the field; a double click or OK accepts; OK with an empty field
//   beeps and keeps the dialog open; Cancel or Escape closes it and changes nothing. After
//   OK the first line reads "Chosen: <the field's text>".
// - File > Message shows a message box "Example" with the text "Hello from the example."
//   and an OK button (Enter, Escape or Space closes it).
// - File > Add line appends "Added line N" (N counting from 1) at the end of the text and
//   scrolls it into view.
// - File > Font... opens the font dialog; after OK the first line reads
//   "Font: <face> <height>px <normal|bold>"; Cancel changes nothing.
// - Help opens the help viewer on "example.hlp", which does not exist: the viewer says
//   "The help file example.hlp was not found."; Escape closes it.
// - File > Exit, or closing the window, ends the program.
#include "tests/example/example.h"
#include "platform/platform.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

HINSTANCE instance;
std::vector<std::string> lines;
int topLine = 0;
int addedLines = 0;
std::string chosen = "(nothing)";
LOGFONTA chosenFont{};

const char* const fruits[] = {"Mango", "Apple", "Kiwi",       "Banana", "Cherry",
                              "Lemon", "Date",  "Elderberry", "Fig",    "Grape"};

int lineHeight(HWND window) {
    HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(window, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int visibleRows(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const int rows = client.bottom / lineHeight(window);
    return rows > 0 ? rows : 1;
}

void scrollTo(HWND window, int line) {
    const int last = static_cast<int>(lines.size()) - visibleRows(window);
    topLine = line > last ? last : line;
    if (topLine < 0) topLine = 0;
    SetScrollRange(window, SB_VERT, 0, last > 0 ? last : 0, FALSE);
    SetScrollPos(window, SB_VERT, topLine, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

void setFirstLine(HWND window, const std::string& text) {
    lines[0] = text;
    InvalidateRect(window, nullptr, FALSE);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    RECT client;
    GetClientRect(window, &client);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    const int height = metrics.tmHeight + metrics.tmExternalLeading;
    const size_t columns = static_cast<size_t>(client.right / metrics.tmAveCharWidth + 1);
    for (int row = 0; row * height < client.bottom; ++row) {
        const size_t index = static_cast<size_t>(topLine + row);
        // Every row is written across the whole width, so a shorter text covers a longer one.
        std::string text = index < lines.size() ? lines[index] : std::string();
        text.resize(columns, ' ');
        TextOutA(dc, 0, row * height, text.c_str(), static_cast<int>(text.size()));
    }
    EndPaint(window, &ps);
}

void showChosenFruit(HWND dialog) {
    char fruit[32] = "";
    const LRESULT at = SendDlgItemMessageA(dialog, IDC_FRUITS, LB_GETCURSEL, 0, 0);
    if (at >= 0 && SendDlgItemMessageA(dialog, IDC_FRUITS, LB_GETTEXTLEN, at, 0) < 32)
        SendDlgItemMessageA(dialog, IDC_FRUITS, LB_GETTEXT, at, reinterpret_cast<LPARAM>(fruit));
    SetDlgItemTextA(dialog, IDC_NAME, fruit);
}

INT_PTR CALLBACK chooseProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (const char* fruit : fruits)
            SendDlgItemMessageA(dialog, IDC_FRUITS, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(fruit));
        if (chosen != "(nothing)") SetDlgItemTextA(dialog, IDC_NAME, chosen.c_str());
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_FRUITS:
        if (HIWORD(wParam) == LBN_SELCHANGE)
            showChosenFruit(dialog);
        else if (HIWORD(wParam) == LBN_DBLCLK)
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case IDC_CLEAR:
        SetDlgItemTextA(dialog, IDC_NAME, "");
        SetFocus(GetDlgItem(dialog, IDC_NAME));
        return TRUE;
    case IDOK: {
        char name[64];
        GetDlgItemTextA(dialog, IDC_NAME, name, sizeof name);
        if (!name[0]) {
            MessageBeep(0xFFFFFFFF);
            return TRUE;
        }
        chosen = name;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

void chooseFont(HWND window) {
    CHOOSEFONTA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = window;
    choice.lpLogFont = &chosenFont;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFontA(&choice)) return;
    const long height = chosenFont.lfHeight < 0 ? -chosenFont.lfHeight : chosenFont.lfHeight;
    char text[96];
    std::snprintf(text, sizeof text, "Font: %.31s %ldpx %s", chosenFont.lfFaceName, height,
                  chosenFont.lfWeight >= FW_BOLD ? "bold" : "normal");
    setFirstLine(window, text);
}

void command(HWND window, WORD id) {
    switch (id) {
    case IDM_CHOOSE:
        if (DialogBoxParamA(instance, "CHOOSE", window, chooseProc, 0) == IDOK)
            setFirstLine(window, "Chosen: " + chosen);
        break;
    case IDM_MESSAGE:
        MessageBoxA(window, "Hello from the example.", "Example", MB_OK);
        break;
    case IDM_ADDLINE:
        lines.push_back("Added line " + std::to_string(++addedLines));
        scrollTo(window, static_cast<int>(lines.size()));
        break;
    case IDM_FONT:
        chooseFont(window);
        break;
    case IDM_HELP:
        WinHelpA(window, "example.hlp", HELP_INDEX, 0);
        break;
    case IDM_EXIT:
        DestroyWindow(window);
        break;
    }
}

void scrollRequest(HWND window, WPARAM wParam) {
    const int page = visibleRows(window) - 1;
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        scrollTo(window, topLine - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(window, topLine + 1);
        break;
    case SB_PAGEUP:
        scrollTo(window, topLine - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(window, topLine + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        scrollTo(window, HIWORD(wParam));
        break;
    case SB_TOP:
        scrollTo(window, 0);
        break;
    case SB_BOTTOM:
        scrollTo(window, static_cast<int>(lines.size()));
        break;
    }
}

LRESULT CALLBACK exampleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        command(window, LOWORD(wParam));
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_SIZE:
        scrollTo(window, topLine);
        return 0;
    case WM_VSCROLL:
        scrollRequest(window, wParam);
        return 0;
    case WM_KEYDOWN: {
        const struct {
            WPARAM key;
            WORD code;
        } keys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                    {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
        for (const auto& k : keys)
            if (k.key == wParam) scrollRequest(window, k.code);
        return 0;
    }
    case WM_DESTROY:
        WinHelpA(window, "example.hlp", HELP_QUIT, 0);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    instance = hInstance;
    lines.push_back("Chosen: " + chosen);
    for (int i = 1; i <= 40; ++i)
        lines.push_back("Line " + std::to_string(i) + " of the example text");

    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = exampleProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "EXAMPLE";
    wc.lpszClassName = "Example";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "Example", "Example", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 40, 40,
                                  480, 360, nullptr, nullptr, hInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
