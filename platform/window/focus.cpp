/*
 * Moves the focus, the activation and the capture between windows, with the shared state guarded
 * by the system lock. setFocusLocked and activateLocked call each other, so each stores its new
 * value before it sends a message, and the equality test at its top ends the recursion. Window
 * procedures may change the state again while a message is handled, which is why handles are kept
 * and checked afterwards.
 */
#include "platform/window/system.h"

#include <algorithm>

namespace platform::win {

void setFocusLocked(Lock& lock, Window* w) {
    Window* old = sys().focus;
    if (old == w) return;
    const HWND oldHandle = old ? old->handle : nullptr;
    const HWND newHandle = w ? w->handle : nullptr;
    sys().focus = w;
    // The new focus is already stored, so activateLocked finds it inside the window being
    // activated and does not move it to the top-level window itself.
    if (w && rootOf(w) != sys().active) activateLocked(lock, rootOf(w));
    if (oldHandle)
        sendLocked(lock, oldHandle, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newHandle), 0);
    // The focus may have moved again while the old window handled its loss.
    if (newHandle && sys().focus && sys().focus->handle == newHandle)
        sendLocked(lock, newHandle, WM_SETFOCUS, reinterpret_cast<WPARAM>(oldHandle), 0);
}

void activateLocked(Lock& lock, Window* w) {
    if (sys().active == w) return;
    Window* old = sys().active;
    sys().active = w;
    if (old) {
        old->frameDirty = true;
        old->queue->wake.notify_all();
        sendLocked(lock, old->handle, WM_ACTIVATE, 0,
                   reinterpret_cast<LPARAM>(w ? w->handle : nullptr));
    }
    if (!w) return;
    w->frameDirty = true;
    auto& tops = sys().topLevels;
    // The last entry of topLevels is the frontmost window, so list and surface are raised
    // together.
    if (w->visible && tops.back() != w) {
        tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
        tops.push_back(w);
        w->surface->raise();
        invalidateAllLocked(w, true);
    }
    w->surface->activate();
    const HWND handle = w->handle;
    sendLocked(lock, handle, WM_ACTIVATE, 1 /* WA_ACTIVE */, 0);
    // A window that gets activated keeps the focus inside it, or takes it itself.
    Window* now = findLocked(handle);
    // Handling WM_ACTIVATE may have destroyed this window or activated another; the focus is then
    // left alone.
    if (now && sys().active == now && (!sys().focus || rootOf(sys().focus) != now))
        setFocusLocked(lock, now);
}

// A window that goes away or is hidden hands on the focus, the capture and the activation.
void forgetWindowLocked(Lock& lock, Window* w) {
    auto within = [w](Window* x) {
        for (; x; x = x->parent)
            if (x == w) return true;
        return false;
    };
    if (within(sys().capture)) {
        sys().capture = nullptr;
        sys().captureBar = -1;
    }
    if (within(sys().focus)) {
        // A child hands the focus to its visible parent, or past a hidden one to its top-level
        // window. Without a successor the focus becomes null, and activating the next window below
        // fills it again.
        Window* next = w->parent && w->parent->visible ? w->parent : nullptr;
        if (!next && w->isChild()) next = rootOf(w) != w ? rootOf(w) : nullptr;
        if (next && next->destroying) next = nullptr;
        setFocusLocked(lock, next);
    }
    if (sys().active == w) {
        Window* next = nullptr;
        // A usable owner comes first, so closing a dialog returns to the window behind it;
        // otherwise the search runs from the frontmost window backwards.
        if (w->owner && w->owner->visible && !(w->owner->style & WS_DISABLED) &&
            !w->owner->destroying)
            next = w->owner;
        else
            for (auto it = sys().topLevels.rbegin(); it != sys().topLevels.rend(); ++it)
                if (*it != w && (*it)->visible && !(*it)->destroying &&
                    !((*it)->style & WS_DISABLED)) {
                    next = *it;
                    break;
                }
        activateLocked(lock, next);
    }
}

} // namespace platform::win

using namespace platform::win;

HWND SetFocus(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    // Null passes and clears the focus; an unknown or disabled window changes nothing.
    if (window && (!w || (w->style & WS_DISABLED))) return nullptr;
    Window* old = sys().focus;
    const HWND oldHandle = old ? old->handle : nullptr;
    setFocusLocked(lock, w);
    return oldHandle;
}

HWND GetFocus(void) {
    Lock lock(systemMutex());
    Window* f = sys().focus;
    return f ? f->handle : nullptr;
}

HWND GetActiveWindow(void) {
    Lock lock(systemMutex());
    Window* a = sys().active;
    return a ? a->handle : nullptr;
}

SHORT GetKeyState(int key) {
    Lock lock(systemMutex());
    ThreadQueue* q = currentQueueLocked().get();
    // Only Shift and Control are tracked, per thread queue. 0x8000 is the sign bit, so a held key
    // reads as negative.
    const bool down = (key == VK_SHIFT && q->shiftHeld) || (key == VK_CONTROL && q->controlHeld);
    return down ? static_cast<SHORT>(0x8000) : 0;
}
