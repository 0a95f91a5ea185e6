/*
 * Lets a program wait for one user action at a time. waitEvent marks the object and its controls
 * as waiting and runs a message loop until eventState leaves -1, through recordEvent or directly
 * in cWinProc; the event's name and detail are then copied to the caller. The Shift state, the
 * Enter handling and the quit code are globals shared by the windows.
 */
#include "kit/cwin/cwin.h"

#include <cstring>

int shiftDown = 0;
int enterToControl = 0;
int quitCode = 0;

namespace {

// Copies at most size - 1 characters and the NUL.
void copyCut(char* to, const char* from, size_t size) {
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

} // namespace

void cWin::recordEvent(const char* name, const char* detail) {
    copyCut(eventName, name, sizeof eventName);
    copyCut(eventDetail, detail, sizeof eventDetail);
    eventState = 1;
}

int cWin::waitEvent(char* name, char* detail) {
    assertWMI();
    if (!hwnd) {
        eventState = 0;
        std::strcpy(name, "cancel");
        std::strcpy(detail, "cancel");
        return 0;
    }
    std::strcpy(eventName, "pend");
    std::strcpy(eventDetail, "pend");
    std::strcpy(name, "pend");
    std::strcpy(detail, "pend");
    eventState = -1;
    for (int i = 0; i < nCtrl; ++i) {
        pCtrl[i]->assertWMI();
        pCtrl[i]->eventState = -1;
    }
    // A nested message loop: every window of the thread goes on being served meanwhile.
    MSG msg;
    do {
        // Zero means a quit message was taken: the caller gets 0, with name and detail still
        // "pend".
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            quitCode = static_cast<int>(msg.wParam);
            return 0;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Keys sent to a control with the focus do not pass through cWinProc, so they are examined
        // here, after the control has received them.
        keyEvent(msg);
    } while (eventState == -1);
    copyCut(name, eventName, sizeof eventName);
    copyCut(detail, eventDetail, sizeof eventDetail);
    return eventState;
}

// A key counts for the window being waited on, whichever window the message went to.
int cWin::keyEvent(const MSG& msg) {
    assertWMI();
    WPARAM key = msg.wParam;
    if (key == 0 || key > 255) return 0;
    const char* name = nullptr;
    switch (msg.message) {
    case WM_KEYDOWN:
        if (key == VK_SHIFT) shiftDown = 1;
        break;
    case WM_KEYUP:
        if (key == VK_SHIFT) shiftDown = 0;
        break;
    case WM_CHAR:
        // In a multi-line edit Enter stays a line break and makes no event.
        if (key == 13 && !enterToControl) name = "CR";
        if (key == 9) name = shiftDown ? "back-tab" : "tab";
        // Escape arrives as event "char" with detail "cancel", whereas a closed window gives the
        // name "cancel".
        if (key == 27) name = "cancel";
        break;
    // The arrows, Insert and Delete count with Alt held; without it they normally arrive as
    // WM_KEYDOWN and make no event.
    case WM_SYSKEYDOWN:
        switch (key) {
        case VK_LEFT:
            name = "left-arrow";
            break;
        case VK_UP:
            name = "up-arrow";
            break;
        case VK_RIGHT:
            name = "right-arrow";
            break;
        case VK_DOWN:
            name = "down-arrow";
            break;
        case VK_INSERT:
            name = "insert";
            break;
        case VK_DELETE:
            name = "delete";
            break;
        }
        break;
    }
    if (!name) return 0;
    recordEvent("char", name);
    return 1;
}
