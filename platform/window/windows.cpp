/*
 * Holds the window system's shared state and carries windows through creation, showing, moving and
 * destruction. The public functions take the lock, turn the handle into a Window pointer and pass
 * both to a ...Locked function. System::windows owns the Window objects, while the parents' child
 * lists and topLevels hold plain pointers that must be removed before a window is freed. Sending a
 * message releases the lock, and the window procedure may destroy windows meanwhile, so code that
 * goes on afterwards keeps the HWND and looks it up again.
 */
#include "platform/window/system.h"

#include <algorithm>

namespace platform::win {

std::mutex& systemMutex() {
    static std::mutex* instance = new std::mutex; // outlives every thread that may still call in
    return *instance;
}

System& sys() {
    // Created on first use and never freed, like the mutex, so it stays valid during program exit.
    static System* instance = new System;
    return *instance;
}

// The map keeps ownership; the pointer can be relied on only while the lock stays held.
Window* findLocked(HWND handle) {
    if (!handle) return nullptr;
    const auto found = sys().windows.find(handle);
    return found == sys().windows.end() ? nullptr : found->second.get();
}

// Climbs parents only, so an owned dialog is its own root. Null gives null.
Window* rootOf(Window* window) {
    while (window && window->parent)
        window = window->parent;
    return window;
}

namespace {

// A default x also replaces y, and a default width also replaces height. On an 800x600 screen, all
// defaults give {100,75,700,525}. Negative sizes become 0.
Rect placement(const Window& w, int x, int y, int width, int height) {
    const SystemMetrics& m = metricsLocked();
    if (fillsDisplayLocked(w)) return {0, 0, m.screenWidth, m.screenHeight};
    if (x == CW_USEDEFAULT) {
        x = m.screenWidth / 8;
        y = m.screenHeight / 8;
    }
    if (width == CW_USEDEFAULT) {
        width = m.screenWidth * 3 / 4;
        height = m.screenHeight * 3 / 4;
    }
    return {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

} // namespace

// Takes a handle because the window may go away while WM_SIZE is handled. Everything needed from
// the Window is read before the first send, and sizeSent is stored then too, so a nested resize
// from the handler leaves its own newer value in place.
void sendSizeAndMoveLocked(Lock& lock, HWND handle) {
    Window* w = findLocked(handle);
    if (!w) return;
    const Rect client = clientRectLocked(w);
    w->sizeSent = client;
    // WM_MOVE gives a child's position in its parent's client area, but a top-level window's
    // client origin on the screen.
    const POINT origin =
        w->isChild() ? POINT{w->rect.left, w->rect.top} : clientToScreenLocked(w, POINT{0, 0});
    sendLocked(lock, handle, WM_SIZE, 0, MAKELONG(client.width(), client.height()));
    sendLocked(lock, handle, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
}

namespace {

// Clears every queue of messages for a window about to vanish. Threads waiting on a sent message
// are released with whatever result it holds, initially 0; posted messages are just dropped.
void answerPendingLocked(HWND handle) {
    for (auto& [id, queue] : sys().queues) {
        auto& sent = queue->sent;
        for (auto it = sent.begin(); it != sent.end();) {
            if ((*it)->window == handle) {
                (*it)->done = true;
                // done is set before the wake-up, so the woken sender finds its answer.
                if ((*it)->sender) (*it)->sender->call();
                it = sent.erase(it);
            } else {
                ++it;
            }
        }
        auto& posted = queue->posted;
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [&](const MSG& m) { return m.hwnd == handle; }),
                     posted.end());
    }
}

} // namespace

void updateClientAreaLocked(Window* w) {
    Window* root = rootOf(w);
    // The surface belongs to the root, so for a child this passes on the root's client area.
    if (root->surface) root->surface->setClientArea(layoutOf(*root).client);
}

void showLocked(Lock& lock, Window* w, bool show, bool activate) {
    // An already visible window returns here, so showing it again neither raises nor activates it.
    if (w->visible == show) return;
    w->visible = show;
    if (!w->isChild()) {
        w->surface->setVisible(show);
        auto& tops = sys().topLevels;
        if (show) {
            // topLevels runs back to front: moving the window to the end puts it in front, in step
            // with raise() on the surface.
            tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
            tops.push_back(w);
            w->surface->raise();
            invalidateAllLocked(w, true);
            // Activation comes last because it may run window procedures, after which w may be
            // stale.
            if (activate) activateLocked(lock, w);
        } else {
            forgetWindowLocked(lock, w);
        }
    } else {
        // The parent repaints the child's area both when it appears and when it disappears.
        if (Window* parent = w->parent)
            invalidateLocked(parent, {w->rect.left, w->rect.top, w->rect.right, w->rect.bottom},
                             true);
        if (show)
            invalidateAllLocked(w, true);
        else
            forgetWindowLocked(lock, w);
    }
}

// Goes from owned windows to hiding, WM_DESTROY, children, WM_NCDESTROY and then removal from the
// lists. A parent therefore gets WM_DESTROY while its children still exist, and WM_NCDESTROY after
// they have been handled.
void destroyLocked(Lock& lock, Window* w) {
    // A handler that destroys the same window again returns here, leaving the work to the outer
    // call.
    if (w->destroying) return;
    w->destroying = true;
    const HWND handle = w->handle;
    // Handles are collected first, since each nested destruction changes topLevels and may release
    // the lock, which would break a direct loop. Walking them backwards takes the frontmost window
    // first.
    std::vector<HWND> owned;
    for (Window* t : sys().topLevels)
        if (t->owner == w) owned.push_back(t->handle);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (Window* t = findLocked(*it)) destroyLocked(lock, t);
    if ((w = findLocked(handle)) == nullptr) return;
    if (!w->isChild()) menuEndLocked(w);
    showLocked(lock, w, false, false);
    sendLocked(lock, handle, WM_DESTROY, 0, 0);
    if ((w = findLocked(handle)) == nullptr) return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->handle);
    // Newest child first, with each handle looked up because an earlier handler may have destroyed
    // it already.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Window* c = findLocked(*it)) destroyLocked(lock, c);
    sendLocked(lock, handle, WM_NCDESTROY, 0, 0);
    if ((w = findLocked(handle)) == nullptr) return;
    // Hiding the window did this before, but the handlers run since then may have given it focus
    // or capture again.
    forgetWindowLocked(lock, w);
    answerPendingLocked(handle);
    if (w->parent) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    } else {
        auto& tops = sys().topLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
        // Owned windows still in the list, such as ones created by a handler during destruction,
        // must not keep a pointer to the freed owner.
        for (Window* t : tops)
            if (t->owner == w) t->owner = nullptr;
        if (w->menu) destroyMenuLocked(w->menu);
    }
    // Taken out of the map first, so the handle is no longer found while the lock is released
    // below. The Window itself is freed on return, with the lock held again.
    std::unique_ptr<Window> gone = std::move(sys().windows[handle]);
    sys().windows.erase(handle);
    // The window's state may hold a control's resources; drop it without the lock, since
    // releasing it may call back into the layer.
    std::shared_ptr<void> data = std::move(gone->data);
    lock.unlock();
    data.reset();
    // Callers expect the lock to be held when this returns.
    lock.lock();
}

void moveLocked(Lock& lock, Window* w, const Rect& bounds, bool repaint) {
    const HWND handle = w->handle;
    const Rect old = w->rect;
    // Must come before rect changes, so that the parent repaints the place the child is leaving.
    if (w->isChild() && w->visible && w->parent) invalidateLocked(w->parent, old, true);
    w->rect = bounds;
    const bool resized = old.width() != bounds.width() || old.height() != bounds.height();
    if (!w->isChild()) {
        w->surface->setBounds(bounds);
        updateClientAreaLocked(w);
        // A top-level window that only changed place is not redrawn unless the caller asks for it.
        if (resized || repaint) invalidateAllLocked(w, true);
    } else if (repaint || resized) {
        invalidateAllLocked(w, true);
    }
    // A pure move sends WM_SIZE as well as WM_MOVE: {10,10,110,60} to {20,10,120,60} keeps 100x50
    // but changes left. Identical bounds send neither.
    if (old.left != bounds.left || old.top != bounds.top || resized)
        sendSizeAndMoveLocked(lock, handle);
}

HWND createLocked(Lock& lock, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                  int x, int y, int width, int height, HWND parentHandle, HMENU menu,
                  HINSTANCE instance, LPVOID param) {
    const WindowClass* cls = findClassLocked(lock, className);
    if (!cls) {
        SetLastError(1407); // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    Window* parent = findLocked(parentHandle);
    // A given parent must exist, and a child window cannot do without one; a top-level window may
    // have none.
    if ((parentHandle && !parent) || ((style & WS_CHILD) && !parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    // Handles grow by 4 from 0x10000, so the first is 0x10004 and the handle of a destroyed window
    // is not handed out again.
    sys().nextHandle += 4;
    w->handle = reinterpret_cast<HWND>(sys().nextHandle);
    w->windowClass = cls;
    w->proc = cls->proc;
    w->text = windowName ? windowName : "";
    // The visible flag starts false; the requested WS_VISIBLE is acted on by showLocked at the
    // end, once creation has succeeded.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->queue = currentQueueLocked();
    // Rounds the class's extra bytes up to whole 4-byte slots: 10 bytes give 13 / 4 = 3 slots, all
    // zero.
    w->extra.assign(static_cast<size_t>(cls->windowExtra + 3) / 4, 0);
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child window the menu argument carries its numeric id.
        w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
        parent->children.push_back(w);
        w->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
        if (x == CW_USEDEFAULT) w->rect = {0, 0, 0, 0};
    } else {
        // An owner is always a top-level window: if a child was passed, its root is used.
        w->owner = rootOf(parent);
        w->rect = placement(*w, x, y, width, height);
        if (menu)
            w->menu = menu;
        else if (!cls->menuName.empty())
            w->menu = loadMenuLocked(cls->menuName.c_str());
        w->surface = driverLocked().createSurface();
        w->surface->setOwner(w->owner ? w->owner->surface.get() : nullptr, (style & WS_POPUP) != 0);
        w->surface->setTitle(w->text);
        w->surface->setVisible(false);
        w->surface->setBounds(w->rect);
        // Starts at the back of the order; the first show moves it to the front.
        sys().topLevels.insert(sys().topLevels.begin(), w);
    }
    const HWND handle = w->handle;
    // Registered before any message is sent, so the window procedure can already use the handle
    // during WM_NCCREATE.
    sys().windows[handle] = std::move(owned);
    updateClientAreaLocked(w);

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parentHandle;
    // Reports the final placement, with defaults already replaced by real numbers.
    cs.x = w->rect.left;
    cs.y = w->rect.top;
    cs.cx = w->rect.width();
    cs.cy = w->rect.height();
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    const LPARAM create = reinterpret_cast<LPARAM>(&cs);
    // Creation is refused by 0 from WM_NCCREATE, in which case WM_CREATE is not sent, or by -1
    // from WM_CREATE. The window is then destroyed if a handler has not done so already.
    if (!sendLocked(lock, handle, WM_NCCREATE, 0, create) ||
        sendLocked(lock, handle, WM_CREATE, 0, create) == -1) {
        if (Window* failed = findLocked(handle)) destroyLocked(lock, failed);
        return nullptr;
    }
    if (!findLocked(handle)) return nullptr;
    sendSizeAndMoveLocked(lock, handle);
    if ((style & WS_VISIBLE))
        if (Window* shown = findLocked(handle)) showLocked(lock, shown, true, true);
    // The size, move and show handlers may have destroyed the window, so the handle is returned
    // only if it still exists.
    return findLocked(handle) ? handle : nullptr;
}

} // namespace platform::win

using namespace platform::win;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
    Lock lock(systemMutex());
    return createLocked(lock, exStyle, className, windowName, style, x, y, width, height, parent,
                        menu, instance, param);
}

BOOL DestroyWindow(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    destroyLocked(lock, w);
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    // Read before the change, as the result is the previous visibility and w may be gone
    // afterwards.
    const bool was = w->visible;
    // Minimizing hides the window here, and SW_SHOWNOACTIVATE shows it without activating it.
    showLocked(lock, w, command != SW_HIDE && command != SW_MINIMIZE, command != SW_SHOWNOACTIVATE);
    return was;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) return FALSE;
    // Negative sizes are clamped to 0: width -5 at x = 10 gives left and right both 10.
    moveLocked(lock, w, {x, y, x + std::max(width, 0), y + std::max(height, 0)}, repaint);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    Lock lock(systemMutex());
    // True only for the moment of the check: another thread may destroy the window once the lock
    // is released.
    return findLocked(window) != nullptr;
}
