// Controls on a plain parent window that records the WM_COMMAND notifications it gets; the
// test's thread pumps the messages after each injected key or click.
#pragma once

#include "platform/drivers/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"

#include <string>
#include <vector>

namespace controltest {

struct Notification {
    int id;
    int code;
    HWND from;
};
// Shared by all parent windows, as parentProc is a plain function with no Parent at hand; Parent
// empties it at both ends of its life.
inline std::vector<Notification> notifications;

inline LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the control's id, the high word its notification code, and lParam
    // the control's window.
    if (message == WM_COMMAND)
        notifications.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
    return DefWindowProcA(window, message, wParam, lParam);
}

// The codes the control id told, in order.
inline std::vector<int> codesFrom(int id) {
    std::vector<int> codes;
    for (const Notification& n : notifications)
        if (n.id == id) codes.push_back(n.code);
    return codes;
}

inline std::string textOf(HWND window) {
    // Longer texts are cut to 255 characters.
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline void pump() {
    platform::headless::pumpMessages();
}

class Parent {
  public:
    Parent() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = parentProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "controltest-parent";
        // Each Parent registers the same name again, so the result is not checked.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "controltest-parent", "Parent", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        pump();
        // Drops what creating and showing the window caused, so a test sees only its own
        // notifications.
        notifications.clear();
    }
    ~Parent() {
        DestroyWindow(window);
        // Pumped before clearing, or late notifications could reach the next test's list.
        pump();
        notifications.clear();
    }
    // A copy would destroy the same window a second time.
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;

    HWND add(LPCSTR className, DWORD style, int id, int x, int y, int cx, int cy,
             LPCSTR text = "") {
        // For a child window the menu argument carries the control id, which WM_COMMAND later
        // brings back.
        const HWND control =
            CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, window,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        pump();
        return control;
    }
    HWND window;
};

} // namespace controltest
