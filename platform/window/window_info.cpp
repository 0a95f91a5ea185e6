/*
 * Answers questions about a window given by handle, such as its geometry, relations, visibility,
 * attributes and text, and changes its enabled state, attributes and text. Handle-based functions
 * that read the Window record take the system lock first and look the handle up, so an unknown
 * handle ends in a zero, FALSE or null result. The text functions take no lock themselves: they go
 * through SendMessageA, so the window procedure decides what the text is. Screen metrics and the
 * cursor position are global state, read under the same lock.
 */
#include "platform/window/system.h"

#include <algorithm>
#include <cstring>

using namespace platform::win;

BOOL GetClientRect(HWND window, LPRECT rect) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w || !rect) return FALSE;
    *rect = toRECT(clientRectLocked(w));
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w || !rect) return FALSE;
    if (!w->parent) {
        *rect = toRECT(w->rect);
        return TRUE;
    }
    // A child's rect is relative to its parent's client area, so only the top-left is converted
    // and the size is added back. With the parent's client origin at (100,50) on the screen,
    // {10,20,60,40} becomes {110,70,160,90}.
    const POINT origin = clientToScreenLocked(w->parent, POINT{w->rect.left, w->rect.top});
    *rect = {origin.x, origin.y, origin.x + w->rect.width(), origin.y + w->rect.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w || !point) return FALSE;
    *point = clientToScreenLocked(w, *point);
    return TRUE;
}

HWND GetParent(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return nullptr;
    // The parent wins over the owner; a top-level window has no parent, so it reports its owner,
    // or null if it has none.
    Window* up = w->parent ? w->parent : w->owner;
    return up ? up->handle : nullptr;
}

HWND GetWindow(HWND window, UINT relation) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return nullptr;
    switch (relation) {
    case GW_CHILD:
        // Children are kept in creation order, so this is the oldest one.
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER:
        return w->owner ? w->owner->handle : nullptr;
    case GW_HWNDNEXT: {
        const auto& list = w->parent ? w->parent->children : sys().topLevels;
        auto it = std::find(list.begin(), list.end(), w);
        // The iterator is advanced only after the search has succeeded; the last window in the
        // list has no next one.
        if (it == list.end() || ++it == list.end()) return nullptr;
        return (*it)->handle;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND window) {
    Lock lock(systemMutex());
    Window* p = findLocked(parent);
    Window* w = findLocked(window);
    if (!p || !w) return FALSE;
    // The walk starts at the parent, so a window is not its own child. Owner links are not
    // followed.
    for (Window* up = w->parent; up; up = up->parent)
        if (up == p) return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    return w && isVisibleLocked(w);
}

BOOL IsWindowEnabled(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // Both sides are 0 or 1, so any nonzero enable counts as TRUE. When nothing changes there is
    // no repaint and no WM_ENABLE: enable = 5 on an enabled window compares 0 with 0 and returns
    // 0.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // The focus may be on a descendant, so the search climbs from the focused window up to
        // this one.
        for (Window* f = sys().focus; f; f = f->parent)
            if (f == w) {
                setFocusLocked(lock, nullptr);
                // Stop at once: setting the focus may run window procedures without the lock,
                // after which f may no longer be valid.
                break;
            }
    }
    // Looked up again for the same reason: the pointer from before the focus change may be stale.
    if ((w = findLocked(window)) != nullptr) invalidateAllLocked(w, true);
    sendLocked(lock, window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

LONG GetWindowLongA(HWND window, int index) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        // Visibility lives in w->visible, not in style, so the bit is added for the caller.
        return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_ID:
        return w->id;
    case GWL_USERDATA:
        return w->userData;
    default:
        // The index is a byte offset into 4-byte slots: offset 8 reads slot 2. Negative offsets
        // and those past the last slot fail with ERROR_INVALID_PARAMETER.
        if (index >= 0 && static_cast<size_t>(index / 4) < w->extra.size())
            return w->extra[static_cast<size_t>(index / 4)];
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG old = 0;
    switch (index) {
    case GWL_STYLE:
        old = static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0));
        // WS_VISIBLE from the caller is dropped, so the style field never holds it and a style
        // change neither shows nor hides the window.
        w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
        updateClientAreaLocked(w);
        invalidateAllLocked(w, true);
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        invalidateAllLocked(w, true);
        return old;
    case GWL_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default:
        if (index >= 0 && static_cast<size_t>(index / 4) < w->extra.size()) {
            old = w->extra[static_cast<size_t>(index / 4)];
            w->extra[static_cast<size_t>(index / 4)] = value;
            return old;
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Ends the buffer first, so the caller gets an empty string even if the message writes
    // nothing.
    text[0] = '\0';
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

int GetSystemMetrics(int index) {
    Lock lock(systemMutex());
    const platform::SystemMetrics& m = metricsLocked();
    switch (index) {
    case SM_CXSCREEN:
        return m.screenWidth;
    case SM_CYSCREEN:
        return m.screenHeight;
    case SM_CXVSCROLL:
        return m.scrollWidth;
    case SM_CYHSCROLL:
        return m.scrollHeight;
    case SM_CYCAPTION:
        return m.captionHeight;
    case SM_CYMENU:
        return m.menuHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return m.borderWidth;
    default:
        return 0;
    }
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    Lock lock(systemMutex());
    *point = sys().cursor;
    return TRUE;
}
