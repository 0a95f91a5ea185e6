/*
 * Turns the driver's events into window messages. takeInputLocked looks at the front of the shared
 * input queue and finds the window the event is for, and through it the thread queue; an event for
 * another thread stays in place and that thread is woken. Otherwise the event is removed, and
 * keys, characters, mouse and wheel are posted as messages, while size, position and focus changes
 * are applied directly. Capture, menu tracking, focus and the last pointer position, all kept in
 * sys(), steer the choice, so everything here runs under the system lock.
 */
#include "platform/window/system.h"

namespace platform::win {

namespace {

Window* keyTargetLocked() {
    return sys().focus ? sys().focus : sys().active;
}

// Where the wheel goes: the focus window, or where the driver says so the window under the
// pointer, unless a modal window has disabled it.
Window* wheelTargetLocked(const InputEvent& e) {
    if (!e.underPointer) return keyTargetLocked();
    Window* at = windowAtLocked(sys().cursor);
    // The flag on any window of the parent chain drops the event. With no window under the pointer
    // the loop does not run and null is returned.
    for (const Window* w = at; w; w = w->parent)
        if (w->style & WS_DISABLED) return nullptr;
    return at;
}

// The top-level window an event names by its surface; without one, the main window.
Window* namedWindowLocked(const InputEvent& e) {
    if (!e.surface) return mainWindowLocked();
    for (Window* top : sys().topLevels)
        if (top->surface.get() == e.surface && !top->destroying) return top;
    return nullptr;
}

// The front-most shown window that owner owns, directly or through another, and that is
// enabled: the modal window that disabled owner.
Window* enabledOwnedLocked(const Window* owner) {
    const auto& tops = sys().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* t = *it;
        if (!t->visible || t->destroying || (t->style & WS_DISABLED)) continue;
        // If the main window owns a dialog that is itself disabled by a message box it owns, the
        // dialog is skipped and the message box is found through the chain box, dialog, main.
        for (const Window* o = t->owner; o; o = o->owner)
            if (o == owner) return t;
    }
    return nullptr;
}

// Null means that no window wants the event. The mouse order, menu first, then capture, then the
// window at the point, matches the order in mouseLocked, so the thread chosen here is the one that
// handles the event.
ThreadQueue* targetQueueLocked(const InputEvent& e) {
    Window* target = nullptr;
    switch (e.kind) {
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Char:
        target = keyTargetLocked();
        break;
    case InputEvent::Kind::Wheel:
        target = wheelTargetLocked(e);
        break;
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
        if (sys().active && menuTrackingLocked(sys().active))
            target = sys().active;
        else if (sys().capture)
            target = sys().capture;
        else
            target = windowAtLocked(POINT{e.x, e.y});
        break;
    case InputEvent::Kind::Resize:
    case InputEvent::Kind::Close:
    case InputEvent::Kind::Focus:
    case InputEvent::Kind::Move:
        target = namedWindowLocked(e);
        break;
    }
    return target ? target->queue.get() : nullptr;
}

// Bit 0 is a repeat count of one, the Shift and Control flags start at bit 16, bit 29 is Alt, and
// bits 30 and 31 mark a release. Releasing a key with only Alt held gives 0xE0000001.
LPARAM keyData(const InputEvent& e) {
    LPARAM flags = (e.shift ? keyFlagShift : 0) | (e.control ? keyFlagControl : 0);
    LPARAM data = 1 | (flags << 16);
    if (e.alt) data |= LPARAM(1) << 29;
    if (!e.down) data |= LPARAM(3) << 30;
    return data;
}

void keyLocked(Lock& lock, ThreadQueue* q, const InputEvent& e) {
    Window* target = keyTargetLocked();
    if (!target) return;
    Window* root = rootOf(target);
    // A press the menu takes goes no further and leaves the held-key state untouched. Releases are
    // not offered to the menu.
    if (e.down && menuTrackingLocked(root) && menuKeyLocked(lock, root, e)) return;
    if (e.key == VK_SHIFT) {
        q->shiftHeld = e.down;
    } else if (e.shift != q->shiftHeld) {
        // Drivers that see Shift only with another key get its press and release this way.
        q->shiftHeld = e.shift;
        // Posted ahead of the key itself, so that the receiver learns of Shift first: a shifted A
        // with shiftHeld still false gives VK_SHIFT down, then A down.
        postLocked(target, e.shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT,
                   e.shift ? 1 : (1 | (LPARAM(3) << 30)));
    }
    // Only presses change this, so when Alt is released it still tells whether another key went
    // down in between.
    if (e.down) q->altAlone = e.key == VK_MENU;
    // Control's own event says by down whether it is held; other keys carry that in their control
    // field.
    if (e.key == VK_CONTROL)
        q->controlHeld = e.down;
    else
        q->controlHeld = e.control;
    const bool system = e.alt || e.key == VK_F10 || e.key == VK_MENU;
    const UINT message =
        system ? (e.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (e.down ? WM_KEYDOWN : WM_KEYUP);
    postLocked(target, message, static_cast<WPARAM>(e.key), keyData(e));
}

// The close box lies inside the caption and must be tested before it. Parts the window lacks are
// empty and never match; the corner between two scroll bars counts as border.
int hitTestLocked(const Window* w, POINT p) {
    const Layout l = layoutOf(*w);
    if (contains(l.client, p)) return HTCLIENT;
    if (contains(l.vbar, p)) return HTVSCROLL;
    if (contains(l.hbar, p)) return HTHSCROLL;
    if (contains(l.menuBar, p)) return HTMENU;
    if (contains(l.close, p)) return HTCLOSE;
    if (contains(l.caption, p)) return HTCAPTION;
    return HTBORDER;
}

void mouseLocked(Lock& lock, const InputEvent& e) {
    const POINT screen{e.x, e.y};
    // Stored before any early return, because wheel events take their position from here.
    sys().cursor = screen;
    Window* active = sys().active;
    if (active && menuTrackingLocked(active) &&
        menuMouseLocked(lock, active, e, screenToWindowLocked(active, screen)))
        return;
    // While a scroll bar part is being dragged, the drag takes every mouse event, and none reaches
    // the window as a message.
    if (sys().captureBar >= 0 && sys().capture) {
        const POINT p = screenToWindowLocked(sys().capture, screen);
        if (e.kind == InputEvent::Kind::MouseMove)
            barMouseMoveLocked(lock, p);
        else if (e.kind == InputEvent::Kind::MouseUp)
            barMouseUpLocked(lock, p);
        return;
    }
    Window* w = sys().capture ? sys().capture : windowAtLocked(screen);
    if (!w) return;
    Window* root = rootOf(w);
    if (e.kind == InputEvent::Kind::MouseDown) {
        bool disabled = false;
        // A disabled ancestor blocks the press as well, before anything is activated.
        for (Window* x = w; x; x = x->parent)
            disabled = disabled || (x->style & WS_DISABLED);
        if (disabled) {
            driverLocked().beep();
            return;
        }
        if (sys().active != root) activateLocked(lock, root);
        if (!findLocked(w->handle)) return;
    }
    const POINT p = screenToWindowLocked(w, screen);
    // Under capture every point counts as client, so the coordinates may lie outside the client
    // area: 5 to the left of it packs as 0xFFFB, to be read as a signed 16-bit value.
    const int hit = sys().capture ? HTCLIENT : hitTestLocked(w, p);
    const bool left = e.button == 0;
    if (hit == HTCLIENT) {
        const Rect client = layoutOf(*w).client;
        const LPARAM at = MAKELONG(p.x - client.left, p.y - client.top);
        UINT message = WM_MOUSEMOVE;
        WPARAM keys = 0;
        if (e.kind == InputEvent::Kind::MouseDown) {
            message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            keys = left ? MK_LBUTTON : MK_RBUTTON;
            // Keeps later moves and the release coming to this window even when the pointer leaves
            // it.
            sys().capture = w;
        } else if (e.kind == InputEvent::Kind::MouseUp) {
            message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
            sys().capture = nullptr;
        }
        postLocked(w, message, keys, at);
        return;
    }
    // Messages for the frame carry screen coordinates, with the hit code in wParam. Presses and
    // releases there are posted for the left button alone.
    const LPARAM at = MAKELONG(screen.x, screen.y);
    if (e.kind == InputEvent::Kind::MouseDown && left)
        postLocked(w, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
    else if (e.kind == InputEvent::Kind::MouseUp && left)
        postLocked(w, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), at);
    else if (e.kind == InputEvent::Kind::MouseMove)
        postLocked(w, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), at);
}

} // namespace

// Takes the first match in the table's order; owned windows do not count. Null when there is none.
Window* mainWindowLocked() {
    for (auto& [handle, w] : sys().windows)
        if (!w->isChild() && !w->owner && !w->destroying) return w.get();
    return nullptr;
}

// True when an event left the queue, even one that was dropped for want of a target; false when
// the queue is empty or its front event belongs to another thread.
bool takeInputLocked(Lock& lock, ThreadQueue* q) {
    auto& input = sys().input;
    if (input.empty()) return false;
    const InputEvent e = input.front();
    ThreadQueue* target = targetQueueLocked(e);
    // Later events wait behind this one until its thread takes it, which keeps the input in order
    // across threads.
    if (target && target != q) {
        target->wake.notify_all();
        return false;
    }
    input.pop_front();
    if (!target) return true;
    switch (e.kind) {
    case InputEvent::Kind::Key:
        keyLocked(lock, q, e);
        break;
    case InputEvent::Kind::Char:
        // Characters are dropped while a menu is tracked, so they do not end up as text in the
        // focus window.
        if (Window* t = keyTargetLocked())
            if (!menuTrackingLocked(rootOf(t)))
                postLocked(t, WM_CHAR, static_cast<WPARAM>(e.key & 0xFF), 1);
        break;
    case InputEvent::Kind::Wheel:
        // e.y counts notches of 120 each: -2 gives -240, which is 0xFF10 in the high word.
        if (Window* t = wheelTargetLocked(e))
            postLocked(t, WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, e.y * 120)),
                       MAKELONG(sys().cursor.x, sys().cursor.y));
        break;
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::MouseUp:
        mouseLocked(lock, e);
        break;
    case InputEvent::Kind::Resize:
        if (!e.surface) {
            resizeDisplayLocked(lock, e.x, e.y);
        } else if (Window* w = namedWindowLocked(e)) {
            // For a surface, e.x and e.y are the new width and height, and the top-left corner
            // stays where it is.
            const Rect r = w->rect;
            moveLocked(lock, w, {r.left, r.top, r.left + e.x, r.top + e.y}, true);
        }
        break;
    case InputEvent::Kind::Move:
        if (Window* w = e.surface ? namedWindowLocked(e) : nullptr) {
            // Here they are the new corner, and the size is kept.
            const Rect r = w->rect;
            moveLocked(lock, w, {e.x, e.y, e.x + r.width(), e.y + r.height()}, false);
        }
        break;
    case InputEvent::Kind::Close:
        if (!e.surface) {
            if (Window* main = mainWindowLocked()) postLocked(main, WM_CLOSE, 0, 0);
        } else if (Window* w = namedWindowLocked(e)) {
            // As the window's own close box: not while a modal window has disabled it.
            if (w->style & WS_DISABLED)
                driverLocked().beep();
            else
                postLocked(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        break;
    case InputEvent::Kind::Focus:
        if (Window* w = namedWindowLocked(e); w && w->visible) {
            // The desktop gave the focus to a window that a modal one disabled: it goes
            // back to the modal window.
            if (w->style & WS_DISABLED) w = enabledOwnedLocked(w);
            if (!w) break;
            // If the window to go back to is already the active one, only its surface has to be
            // activated again.
            if (sys().active != w)
                activateLocked(lock, w);
            else
                w->surface->activate();
        }
        break;
    }
    return true;
}

} // namespace platform::win
