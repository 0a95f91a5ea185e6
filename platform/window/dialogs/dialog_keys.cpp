// The keyboard in a dialog: Tab and Shift+Tab walk the tab stops, Enter presses the focused
// push button or else the default one (IDOK when there is none), Escape presses Cancel, and
// Alt with an item's access letter ("&x" in its text) presses that button or, for a label,
// moves to the control after it. A control that asks for a key with WM_GETDLGCODE gets it
// instead.
#include "platform/window/dialogs/dialog.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <cctype>

namespace platform::dialogs {

namespace {

LRESULT dialogCodeOf(HWND control, UINT message, WPARAM key) {
    MSG asked{};
    asked.hwnd = control;
    asked.message = message;
    asked.wParam = key;
    return SendMessageA(control, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&asked));
}

bool isTabStop(HWND item) {
    return (GetWindowLongA(item, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(item) &&
           IsWindowEnabled(item);
}

// WM_COMMAND for a press of the button id, as the button itself would tell it.
void press(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void pressForEnter(HWND dialog) {
    const HWND focused = itemHolding(dialog, GetFocus());
    if (focused && (dialogCodeOf(focused, WM_KEYDOWN, VK_RETURN) &
                    (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return press(dialog, GetDlgCtrlID(focused));
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    press(dialog, HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK);
}

// The virtual key a character stands for, when it is one of the dialog's keys.
WPARAM dialogKeyOf(WPARAM character) {
    switch (character) {
    case '\t':
        return VK_TAB;
    case '\r':
        return VK_RETURN;
    case 0x1B:
        return VK_ESCAPE;
    }
    return 0;
}

bool hasAccessLetter(HWND item, WPARAM key) {
    char text[128] = "";
    GetWindowTextA(item, text, sizeof text);
    int access = -1;
    const std::string shown = layer::accessLabel(text, &access);
    return access >= 0 &&
           std::toupper(static_cast<unsigned char>(shown[static_cast<size_t>(access)])) ==
               static_cast<int>(key);
}

// Alt with a letter or digit: the next item (after the focused one, wrapping) that has it.
bool accessKey(HWND dialog, WPARAM key) {
    const auto state = dialogOf(dialog);
    if (!state || !std::isalnum(static_cast<int>(key))) return false;
    const std::vector<HWND>& items = state->items;
    const size_t count = items.size();
    const auto current = std::find(items.begin(), items.end(), itemHolding(dialog, GetFocus()));
    const size_t from =
        current == items.end() ? count - 1 : static_cast<size_t>(current - items.begin());
    for (size_t step = 1; step <= count; ++step) {
        const size_t i = (from + step) % count;
        const HWND item = items[i];
        if (!IsWindowVisible(item) || !IsWindowEnabled(item) || !hasAccessLetter(item, key))
            continue;
        const LRESULT code = dialogCodeOf(item, WM_KEYDOWN, 0);
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            press(dialog, GetDlgCtrlID(item));
        } else if (code & DLGC_STATIC) {
            for (size_t next = 1; next < count; ++next)
                if (isTabStop(items[(i + next) % count])) {
                    focusItem(items[(i + next) % count], true);
                    break;
                }
        } else {
            focusItem(item, true);
        }
        return true;
    }
    return false;
}

} // namespace

HWND itemHolding(HWND dialog, HWND window) {
    while (window && GetParent(window) != dialog)
        window = GetParent(window);
    return window;
}

HWND firstTabStop(HWND dialog) {
    const auto state = dialogOf(dialog);
    if (!state) return nullptr;
    for (HWND item : state->items)
        if (isTabStop(item)) return item;
    return nullptr;
}

void focusItem(HWND item, bool selectText) {
    SetFocus(item);
    const HWND focus = GetFocus();
    if (selectText && focus && (dialogCodeOf(focus, WM_KEYDOWN, 0) & DLGC_HASSETSEL))
        SendMessageA(focus, EM_SETSEL, 0, -1);
}

void focusNextTabStop(HWND dialog, bool backwards) {
    const auto state = dialogOf(dialog);
    if (!state || state->items.empty()) return;
    const int count = static_cast<int>(state->items.size());
    const HWND current = itemHolding(dialog, GetFocus());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (state->items[i] == current) at = i;
    if (at < 0) at = backwards ? 0 : count - 1;
    for (int step = 1; step <= count; ++step) {
        const int i = ((at + (backwards ? -step : step)) % count + count) % count;
        if (isTabStop(state->items[i])) {
            focusItem(state->items[i], true);
            return;
        }
    }
}

bool dialogKey(HWND dialog, const MSG& msg) {
    if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)) return false;
    if (msg.message == WM_SYSKEYDOWN) return accessKey(dialog, msg.wParam);
    WPARAM key = 0;
    if (msg.message == WM_KEYDOWN)
        key = msg.wParam;
    else if (msg.message == WM_CHAR)
        key = dialogKeyOf(msg.wParam);
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
    const LRESULT wanted = dialogCodeOf(msg.hwnd, WM_KEYDOWN, key);
    if ((wanted & DLGC_WANTALLKEYS) || (key == VK_TAB && (wanted & DLGC_WANTTAB))) return false;
    // The character that follows a key already acted on is used up with it.
    if (msg.message == WM_CHAR) return true;
    if (key == VK_TAB)
        focusNextTabStop(dialog, GetKeyState(VK_SHIFT) < 0);
    else if (key == VK_RETURN)
        pressForEnter(dialog);
    else
        press(dialog, IDCANCEL);
    return true;
}

} // namespace platform::dialogs
