// WinHelpA: a viewer window of the layer's own that shows a plain-text help file, owned by
// the caller's window, its lines wrapped to the window's width, and scrolled with its bars,
// the arrow and page keys, Home, End and the wheel; Escape and q close it. It keeps three
// quarters of the screen as the screen's size changes (a terminal resized). A file that
// cannot be found or read is said in the viewer. HELP_QUIT closes it. There is one viewer,
// on the window thread; asking again shows it with the file read anew.
#include "platform/window/controls/controls.h"
#include "platform/window/controls/window_data.h"
#include "platform/window/dialogs/help_file.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace platform::dialogs {

namespace {

constexpr char kViewerClass[] = "HelpViewer";

struct HelpText {
    std::vector<std::string> file;
    std::vector<ShownLine> lines; // the file wrapped at `columns`
    size_t columns = 0;
    int top = 0;  // first line shown
    int left = 0; // columns scrolled off to the left
};

HWND viewer = nullptr;

struct Cell {
    int width = 8, height = 16;
};

Cell cellOf(HWND window) {
    const HDC dc = GetDC(window);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(window, dc);
    return {std::max<int>(1, metrics.tmAveCharWidth),
            std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading)};
}

// The space left of the text, as a desktop's text views keep one; a terminal's cells need
// none beside the viewer's border.
int marginOf(const Cell& cell) {
    return layer::driver().systemMetrics().desktopFrames ? cell.width : 0;
}

// How many columns and rows the client area shows.
SIZE pageOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    const Cell cell = cellOf(window);
    return {std::max<LONG>(1, (client.right - marginOf(cell)) / cell.width),
            std::max<LONG>(1, client.bottom / cell.height)};
}

int widest(const HelpText& text) {
    size_t widest = 0;
    for (const ShownLine& line : text.lines)
        widest = std::max(widest, line.text.size());
    return static_cast<int>(widest);
}

// Wraps the file anew for a page of another width; the file's line at the top stays there.
void wrapTo(HelpText& text, size_t columns) {
    if (columns == text.columns) return;
    const size_t topSource = static_cast<size_t>(text.top) < text.lines.size()
                                 ? text.lines[static_cast<size_t>(text.top)].source
                                 : 0;
    text.lines = wrapHelpLines(text.file, columns);
    text.columns = columns;
    text.top = 0;
    while (static_cast<size_t>(text.top) < text.lines.size() &&
           text.lines[static_cast<size_t>(text.top)].source < topSource)
        ++text.top;
}

void updateBars(HWND window, HelpText& text) {
    const SIZE page = pageOf(window);
    wrapTo(text, static_cast<size_t>(page.cx));
    const int lastTop =
        std::max(0, static_cast<int>(text.lines.size()) - static_cast<int>(page.cy));
    const int lastLeft = std::max(0, widest(text) - static_cast<int>(page.cx));
    text.top = std::clamp(text.top, 0, lastTop);
    text.left = std::clamp(text.left, 0, lastLeft);
    SetScrollRange(window, SB_VERT, 0, lastTop, FALSE);
    SetScrollPos(window, SB_VERT, text.top, TRUE);
    SetScrollRange(window, SB_HORZ, 0, lastLeft, FALSE);
    SetScrollPos(window, SB_HORZ, text.left, TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

// A scroll request (SB_* code) on one axis: the new first line or column, kept in range by
// the layout after it.
int scrolled(int at, WPARAM wParam, int page) {
    return controls::scrolledTop(wParam, at, std::max(1, page - 1), 0x7FFF).value_or(at);
}

void paint(HWND window, const HelpText& text) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    const Cell cell = cellOf(window);
    const SIZE page = pageOf(window);
    const int margin = marginOf(cell);
    const RECT strip{0, ps.rcPaint.top, margin, ps.rcPaint.bottom};
    FillRect(dc, &strip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Each row is drawn to the full width, so what a shorter line leaves is covered.
    for (int row = 0; row <= page.cy; ++row) {
        const size_t line = static_cast<size_t>(text.top + row);
        std::string shown(static_cast<size_t>(page.cx) + 1, ' ');
        if (line < text.lines.size() &&
            static_cast<size_t>(text.left) < text.lines[line].text.size()) {
            const std::string part = text.lines[line].text.substr(static_cast<size_t>(text.left));
            const size_t n = std::min(part.size(), shown.size());
            shown.replace(0, n, part, 0, n);
        }
        TextOutA(dc, margin, row * cell.height, shown.c_str(), static_cast<int>(shown.size()));
    }
    EndPaint(window, &ps);
}

LRESULT keyDown(HWND window, HelpText& text, WPARAM key) {
    const int page = std::max<int>(1, pageOf(window).cy - 1);
    switch (key) {
    case VK_UP:
        text.top -= 1;
        break;
    case VK_DOWN:
        text.top += 1;
        break;
    case VK_PRIOR:
        text.top -= page;
        break;
    case VK_NEXT:
        text.top += page;
        break;
    case VK_HOME:
        text.top = 0;
        break;
    case VK_END:
        text.top = static_cast<int>(text.lines.size());
        break;
    case VK_LEFT:
        text.left -= 1;
        break;
    case VK_RIGHT:
        text.left += 1;
        break;
    case VK_ESCAPE:
    case 'Q':
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
    updateBars(window, text);
    return 0;
}

// Three quarters of the screen, in its middle.
RECT viewerPlace(int screenWidth, int screenHeight) {
    return {screenWidth / 8, screenHeight / 8, screenWidth / 8 + screenWidth * 3 / 4,
            screenHeight / 8 + screenHeight * 3 / 4};
}

LRESULT CALLBACK viewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        layer::setWindowData(window,
                             *static_cast<std::shared_ptr<HelpText>*>(create->lpCreateParams));
        return 0;
    }
    const auto text = controls::stateOf<HelpText>(window);
    if (!text) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        updateBars(window, *text);
        return 0;
    case WM_PAINT:
        paint(window, *text);
        return 0;
    case WM_VSCROLL:
        text->top = scrolled(text->top, wParam, pageOf(window).cy);
        updateBars(window, *text);
        return 0;
    case WM_HSCROLL:
        text->left = scrolled(text->left, wParam, pageOf(window).cx);
        updateBars(window, *text);
        return 0;
    case WM_MOUSEWHEEL:
        text->top += static_cast<SHORT>(HIWORD(wParam)) > 0 ? -3 : 3;
        updateBars(window, *text);
        return 0;
    case WM_KEYDOWN:
        return keyDown(window, *text, wParam);
    case WM_DISPLAYCHANGE: {
        const RECT place = viewerPlace(LOWORD(lParam), HIWORD(lParam));
        MoveWindow(window, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
        return 0;
    }
    case WM_DESTROY:
        if (viewer == window) viewer = nullptr;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the viewer shows for the file: its lines, or why there are none.
std::vector<std::string> helpContents(const std::string& name) {
    const std::vector<std::string> folders = helpFolders();
    if (const auto path = findHelpFile(name, folders)) {
        if (auto lines = readHelpLines(*path)) return *lines;
        return {"The help file " + *path + " cannot be read."};
    }
    std::vector<std::string> said{"The help file " + name + " was not found.", "", "Looked in:"};
    for (const std::string& folder : folders)
        said.push_back("  " + folder);
    return said;
}

void openViewer(HWND owner, const std::string& name) {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = viewerProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kViewerClass;
        RegisterClassA(&wc);
    });
    const std::string title = "Help - " + name;
    if (viewer) {
        const auto text = controls::stateOf<HelpText>(viewer);
        *text = HelpText{};
        text->file = helpContents(name);
        SetWindowTextA(viewer, title.c_str());
        updateBars(viewer, *text);
        ShowWindow(viewer, SW_SHOWNORMAL);
        return;
    }
    auto text = std::make_shared<HelpText>();
    text->file = helpContents(name);
    const RECT place = viewerPlace(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    viewer = CreateWindowExA(0, kViewerClass, title.c_str(),
                             WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, owner, nullptr,
                             nullptr, &text);
    if (viewer) ShowWindow(viewer, SW_SHOWNORMAL);
}

} // namespace

} // namespace platform::dialogs

BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR) {
    using namespace platform::dialogs;
    if (command == HELP_QUIT) {
        if (viewer) DestroyWindow(viewer);
        return TRUE;
    }
    if (!helpFile || !*helpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    openViewer(window, helpFile);
    return viewer != nullptr;
}
