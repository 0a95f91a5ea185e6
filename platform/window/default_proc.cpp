/*
 * Default answers for messages that a window procedure leaves alone: DefWindowProcA picks the case
 * and hands the longer ones to the helpers above it. Each helper looks its window up under
 * systemMutex and returns 0 when the handle is not found. Keys and wheel turns that a window
 * cannot use climb to its parent by SendMessageA, one level per call, with the lock released
 * first. A press on the close box travels as WM_SYSCOMMAND, then WM_CLOSE, then DestroyWindow.
 */
#include "platform/window/system.h"

#include <cctype>
#include <cstring>

using namespace platform::win;

namespace {

LRESULT setText(HWND window, LPCSTR text) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    w->text = text ? text : "";
    if (!w->isChild()) {
        w->surface->setTitle(w->text);
        // Set before the wake-up and under the same lock, so a thread woken by it finds the flag
        // set.
        w->frameDirty = true;
        w->queue->wake.notify_all();
    }
    return TRUE;
}

LRESULT getText(HWND window, WPARAM size, LPSTR buffer) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    // A size of 0 must leave here, because size - 1 below would wrap to a huge count.
    if (!w || !buffer || size == 0) return 0;
    // The size counts the terminator: for "Window" and size 5, four characters are copied,
    // buffer[4] gets the null and 4 is returned.
    const size_t n = std::min(w->text.size(), size - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT textLength(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

LRESULT eraseBackground(HWND window, HDC dc) {
    HBRUSH brush = nullptr;
    RECT client{};
    {
        Lock lock(systemMutex());
        Window* w = findLocked(window);
        if (!w || !w->windowClass->background) return 0;
        // Brush and rectangle are copied out so that the fill runs after the lock is released.
        brush = w->windowClass->background;
        client = toRECT(clientRectLocked(w));
    }
    FillRect(dc, &client, brush); // the DC clips to the area being painted
    return 1;
}

// Alt with a key, and F10, belong to the menu bar of the top-level window.
LRESULT systemKey(HWND window, WPARAM key, LPARAM data) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return 0;
    if (w->parent) {
        // The handle is read before unlocking, since w is only good while the lock is held.
        const HWND parent = w->parent->handle;
        lock.unlock();
        return SendMessageA(parent, WM_SYSKEYDOWN, key, data);
    }
    if (!w->menu || (w->style & WS_DISABLED)) return 0;
    if (key == VK_F10) {
        menuStartLocked(lock, w, 0, false);
        return 0;
    }
    // Bit 29 of a key message's lParam is set while Alt is down.
    if ((data >> 29) & 1) {
        const int item = menuAccessItemLocked(w, static_cast<char>(key));
        if (item >= 0) menuStartLocked(lock, w, item, true);
    }
    return 0;
}

// Alt pressed and released alone selects the menu bar, as F10 does.
LRESULT altReleased(HWND window, WPARAM key) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w || key != VK_MENU || !currentQueueLocked()->altAlone) return 0;
    // Cleared at once, so one lone press starts the menu at most once.
    currentQueueLocked()->altAlone = false;
    Window* root = rootOf(w);
    if (root->menu && !(root->style & WS_DISABLED) && !menuTrackingLocked(root))
        menuStartLocked(lock, root, 0, false);
    return 0;
}

LRESULT nonClientDown(HWND window, WPARAM hit, LPARAM at) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return 0;
    // The SHORT casts keep the sign: a low word of 0xFFF6 is x = -10, left of the primary screen.
    const POINT p = screenToWindowLocked(
        w, POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))});
    switch (hit) {
    case HTVSCROLL:
        barMouseDownLocked(lock, w, SB_VERT, p);
        break;
    case HTHSCROLL:
        barMouseDownLocked(lock, w, SB_HORZ, p);
        break;
    case HTMENU:
        if (!w->parent) menuStartLocked(lock, w, menuItemAtLocked(w, p), true);
        break;
    case HTCLOSE:
        postLocked(w, WM_SYSCOMMAND, SC_CLOSE, at);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT wheel(HWND window, WPARAM wParam, LPARAM lParam) {
    HWND parent = nullptr;
    bool vertical = false;
    {
        Lock lock(systemMutex());
        Window* w = findLocked(window);
        if (!w) return 0;
        vertical = (w->style & WS_VSCROLL) != 0;
        if (!vertical && w->parent) parent = w->parent->handle;
    }
    if (parent) return SendMessageA(parent, WM_MOUSEWHEEL, wParam, lParam);
    if (!vertical) return 0;
    // The high word is signed: 0xFF88 is -120 and scrolls down. Only the sign counts; each message
    // scrolls three lines.
    const short delta = static_cast<short>(HIWORD(wParam));
    const WPARAM code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < 3; ++i)
        SendMessageA(window, WM_VSCROLL, code, 0);
    SendMessageA(window, WM_VSCROLL, SB_ENDSCROLL, 0);
    return 0;
}

} // namespace

LRESULT CALLBACK DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
        return setText(window, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
        return getText(window, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return textLength(window);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty paint validates the update region; without it WM_PAINT would keep coming.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return eraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_SYSKEYDOWN:
        return systemKey(window, wParam, lParam);
    case WM_SYSKEYUP:
        return altReleased(window, wParam);
    case WM_SYSCOMMAND:
        // The low four bits are the system's own, so 0xF063 still matches SC_CLOSE (0xF060).
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCLBUTTONDOWN:
        return nonClientDown(window, wParam, lParam);
    case WM_MOUSEWHEEL:
        return wheel(window, wParam, lParam);
    default:
        return 0;
    }
}
