// A dialog's controls by identifier. These work on any parent window and its children.
#include "platform/platform.h"

// Walks only the direct children, in sibling order, so a control nested inside another is not
// found, and of two children sharing an identifier the first one wins.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongA(child, GWL_ID) == id) return child;
    SetLastError(1421); // ERROR_CONTROL_ID_NOT_FOUND
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    return static_cast<int>(GetWindowLongA(control, GWL_ID));
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // With no such control the caller's buffer becomes an empty string, so it never keeps
        // stale text beside the 0 returned; a null buffer or zero count is left alone.
        if (text && maxCount > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, text, maxCount));
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}
