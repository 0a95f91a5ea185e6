// "LISTBOX": a list of texts with one selected item, sorted with LBS_SORT. The user selects
// with the mouse, the arrow and page keys, Home, End and a letter (the next item that
// begins with it). With LBS_NOTIFY the parent hears LBN_SELCHANGE when the user changes the
// selection and LBN_DBLCLK on a double click (two presses on one row within half a second);
// a selection made with LB_SETCURSEL is not reported, as on the platform. Focus changes are
// told always (LBN_SETFOCUS, LBN_KILLFOCUS).
#include "platform/window/controls/controls.h"
#include "platform/window/controls/list_items.h"
#include "platform/window/controls/look.h"
#include "platform/window/controls/window_data.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

struct ListState {
    explicit ListState(LONG style) : style(style), items((style & LBS_SORT) != 0) {}
    LONG style;
    ListItems items;
    HFONT font = nullptr;
    bool focused = false;
    // The last press, to tell a double click: a second press on the same row soon after.
    int pressedRow = -1;
    DWORD pressedAt = 0;
};

constexpr DWORD kDoubleClickTime = 500; // milliseconds, the platform's default

int rowHeight(HWND window, const ListState& state) {
    const HDC dc = GetDC(window);
    if (state.font) SelectObject(dc, state.font);
    const int height = std::max(1, lineHeight(dc));
    ReleaseDC(window, dc);
    return height;
}

int visibleRows(HWND window, const ListState& state) {
    RECT client;
    GetClientRect(window, &client);
    return std::max(1, static_cast<int>(client.bottom) / rowHeight(window, state));
}

// Shows the list anew. A list created with WS_VSCROLL shows its bar only while it has more
// items than rows, as the platform's lists do.
void refresh(HWND window, ListState& state) {
    const int rows = visibleRows(window, state);
    const int lastTop = std::max(0, state.items.count() - rows);
    state.items.setTop(std::min(state.items.top(), lastTop));
    if (state.style & WS_VSCROLL) {
        const LONG style = GetWindowLongA(window, GWL_STYLE);
        const bool needed = lastTop > 0;
        if (needed != ((style & WS_VSCROLL) != 0))
            SetWindowLongA(window, GWL_STYLE, needed ? style | WS_VSCROLL : style & ~WS_VSCROLL);
        if (needed) {
            SetScrollRange(window, SB_VERT, 0, lastTop, FALSE);
            SetScrollPos(window, SB_VERT, state.items.top(), TRUE);
        }
    }
    InvalidateRect(window, nullptr, TRUE);
}

// A selection the user made: shown, and told to the parent when it changed.
void userSelect(HWND window, ListState& state, int index) {
    if (state.items.count() == 0) return;
    index = std::clamp(index, 0, state.items.count() - 1);
    const bool changed = index != state.items.selection();
    state.items.select(index);
    state.items.showSelection(visibleRows(window, state));
    refresh(window, state);
    if (changed && (state.style & LBS_NOTIFY)) notifyParent(window, LBN_SELCHANGE);
}

LRESULT keyDown(HWND window, ListState& state, WPARAM key) {
    const int at = state.items.selection();
    const int page = std::max(1, visibleRows(window, state) - 1);
    switch (key) {
    case VK_UP:
        userSelect(window, state, at < 0 ? 0 : at - 1);
        break;
    case VK_DOWN:
        userSelect(window, state, at + 1);
        break;
    case VK_PRIOR:
        userSelect(window, state, at - page);
        break;
    case VK_NEXT:
        userSelect(window, state, at < 0 ? page : at + page);
        break;
    case VK_HOME:
        userSelect(window, state, 0);
        break;
    case VK_END:
        userSelect(window, state, state.items.count() - 1);
        break;
    }
    return 0;
}

int rowAt(HWND window, const ListState& state, LPARAM position) {
    const int y = static_cast<SHORT>(HIWORD(position));
    if (y < 0) return -1;
    const int index = state.items.top() + y / rowHeight(window, state);
    return state.items.valid(index) ? index : -1;
}

void scrollTo(HWND window, ListState& state, WPARAM wParam) {
    const int page = std::max(1, visibleRows(window, state) - 1);
    const std::optional<int> top =
        scrolledTop(wParam, state.items.top(), page, state.items.count());
    if (!top) return;
    state.items.setTop(std::min(*top, state.items.count() - visibleRows(window, state)));
    refresh(window, state);
}

void paint(HWND window, ListState& state) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    if (state.font) SelectObject(dc, state.font);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, shadeBrush(Shade::Window));
    const int height = std::max(1, lineHeight(dc));
    // A focused list marks its selected item, or its first one shown when none is selected,
    // so that the focus can be seen before anything is chosen.
    const int marked =
        state.items.valid(state.items.selection()) ? state.items.selection() : state.items.top();
    for (int index = state.items.top(), y = 0; index < state.items.count() && y < client.bottom;
         ++index, y += height) {
        const RECT row{0, y, client.right, y + height};
        const bool selected = index == state.items.selection();
        const Shade ink = selected ? Shade::HighlightText : Shade::WindowText;
        drawLabel(dc, row, state.items.text(index).c_str(), TA_LEFT, false,
                  selected ? Shade::Highlight : Shade::Window, ink, true);
        // Inside the row, where it leaves the text alone.
        if (index == marked && state.focused) drawFocusMark(dc, inset(row, 1), ink);
    }
    EndPaint(window, &ps);
}

LRESULT copyText(const ListState& state, WPARAM index, LPARAM buffer) {
    const int i = static_cast<int>(index);
    if (!state.items.valid(i) || !buffer) return LB_ERR;
    const std::string& text = state.items.text(i);
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

const char* textArg(LPARAM lParam) {
    return lParam ? reinterpret_cast<const char*>(lParam) : "";
}

// The messages that change the items or the selection; the list is shown anew after each.
LRESULT itemMessage(HWND window, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    ListItems& items = state.items;
    const int index = static_cast<int>(wParam);
    LRESULT result = LB_ERR;
    switch (message) {
    case LB_ADDSTRING:
        result = items.add(textArg(lParam));
        break;
    case LB_INSERTSTRING:
        result = items.insert(index, textArg(lParam));
        break;
    case LB_DELETESTRING:
        result = items.remove(index);
        break;
    case LB_RESETCONTENT:
        items.clear();
        result = 0;
        break;
    case LB_SETCURSEL:
        result = items.select(index) && index >= 0 ? index : LB_ERR;
        items.showSelection(visibleRows(window, state));
        break;
    case LB_SELECTSTRING: {
        const int found = items.find(index, textArg(lParam), false);
        if (found >= 0) {
            items.select(found);
            items.showSelection(visibleRows(window, state));
        }
        result = found;
        break;
    }
    case LB_SETTOPINDEX:
        if (items.valid(index) || index == 0) {
            items.setTop(index);
            result = 0;
        }
        break;
    case LB_SETITEMDATA:
        if (items.valid(index)) {
            items.setData(index, lParam);
            result = 0;
        }
        break;
    default:
        return LB_ERR;
    }
    refresh(window, state);
    return result;
}

} // namespace

LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        attachState<ListState>(window, reinterpret_cast<const CREATESTRUCTA*>(lParam)->style);
        return 0;
    }
    const auto state = stateOf<ListState>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    ListItems& items = state->items;
    const int index = static_cast<int>(wParam);
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SELECTSTRING:
    case LB_SETTOPINDEX:
    case LB_SETITEMDATA:
        return itemMessage(window, *state, message, wParam, lParam);
    case LB_GETCOUNT:
        return items.count();
    case LB_GETCURSEL:
        return items.selection() < 0 ? LB_ERR : items.selection();
    case LB_GETTEXT:
        return copyText(*state, wParam, lParam);
    case LB_GETTEXTLEN:
        return items.valid(index) ? static_cast<LRESULT>(items.text(index).size()) : LB_ERR;
    case LB_GETTOPINDEX:
        return items.top();
    case LB_GETITEMDATA:
        return items.valid(index) ? items.data(index) : LB_ERR;
    case LB_FINDSTRING:
        return items.find(index, textArg(lParam), false);
    case LB_FINDSTRINGEXACT:
        return items.find(index, textArg(lParam), true);
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) refresh(window, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SIZE:
        refresh(window, *state);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state->focused = message == WM_SETFOCUS;
        InvalidateRect(window, nullptr, FALSE);
        notifyParent(window, state->focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        return keyDown(window, *state, wParam);
    case WM_CHAR:
        if (wParam > ' ') {
            const char typed[2] = {static_cast<char>(wParam), '\0'};
            const int found = items.find(items.selection(), typed, false);
            if (found >= 0) userSelect(window, *state, found);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window) SetFocus(window);
        const int row = rowAt(window, *state, lParam);
        const DWORD now = GetTickCount();
        const bool twice =
            row >= 0 && row == state->pressedRow && now - state->pressedAt <= kDoubleClickTime;
        state->pressedRow = twice ? -1 : row;
        state->pressedAt = now;
        if (row >= 0) userSelect(window, *state, row);
        if (twice && (state->style & LBS_NOTIFY)) notifyParent(window, LBN_DBLCLK);
        return 0;
    }
    case WM_VSCROLL:
        scrollTo(window, *state, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        scrollTo(window, *state, static_cast<SHORT>(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    case WM_PAINT:
        paint(window, *state);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::controls
