/*
 * Turns a test's keys and clicks into input events for the headless driver, and runs the message
 * loop that dispatches what is waiting. The injecting functions do not pump messages themselves,
 * so a test calls pumpMessages after them.
 */
#include "platform/testing/user_input.h"

#include "platform/drivers/headless/headless.h"
#include "platform/window/system.h"

namespace platform::headless {

// Shift and Alt travel as flags on both events; no key events of their own are sent for them.
void pressKey(int virtualKey, bool shift, bool alt) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = virtualKey;
    e.shift = shift;
    e.alt = alt;
    e.down = true;
    inject(e);
    e.down = false;
    inject(e);
}

void typeText(const std::string& text) {
    for (char c : text) {
        // Letter keys have the codes of the capitals, so 'c' presses key 'C' without Shift.
        if (c >= 'a' && c <= 'z')
            pressKey(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            pressKey(c, true);
        else if ((c >= '0' && c <= '9') || c == ' ')
            pressKey(c);
        else {
            InputEvent e;
            e.kind = InputEvent::Kind::Char;
            // The cast keeps bytes from 0x80 up positive; each byte becomes its own event.
            e.key = static_cast<unsigned char>(c);
            inject(e);
        }
    }
}

int pumpMessages() {
    int handled = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // leave it for the caller's loop
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++handled;
    }
    return handled;
}

namespace {

using namespace platform::win;

void clickAt(HWND window, int x, int y, bool client) {
    // The lock covers only the lookup and is released before any event is injected.
    POINT screen{};
    {
        Lock lock(systemMutex());
        Window* w = findLocked(window);
        if (!w) return;
        if (client) {
            screen = clientToScreenLocked(w, POINT{x, y});
        } else {
            const Rect c = layoutOf(*w).client;
            // Window point (5, 5) with the client area at (1, 20) becomes client point (4, -15).
            screen = clientToScreenLocked(w, POINT{x - c.left, y - c.top});
        }
    }
    InputEvent e;
    e.x = screen.x;
    e.y = screen.y;
    e.kind = InputEvent::Kind::MouseMove;
    inject(e);
    e.kind = InputEvent::Kind::MouseDown;
    inject(e);
    e.kind = InputEvent::Kind::MouseUp;
    inject(e);
}

} // namespace

void click(HWND window, int x, int y) {
    clickAt(window, x, y, true);
}

void clickWindow(HWND window, int x, int y) {
    clickAt(window, x, y, false);
}

} // namespace platform::headless
