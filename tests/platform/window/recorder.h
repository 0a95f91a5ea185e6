// A window class for the tests that remembers every message its windows get.
#pragma once

#include "platform/drivers/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"

#include <functional>
#include <vector>

namespace qvtest {

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages of the tests' windows; a test may handle some itself through onMessage
// (returning true when it did, with the result in *result).
inline std::vector<Received> received;
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> onMessage;

inline LRESULT CALLBACK recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({window, message, wParam, lParam});
    LRESULT result = 0;
    if (onMessage && onMessage(window, message, wParam, lParam, &result)) return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

inline void registerRecorder(const char* name = "recorder", LPCSTR menu = nullptr,
                             HBRUSH background = nullptr) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = recorderProc;
    wc.hbrBackground = background ? background : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

inline std::vector<Received> messagesOf(UINT message) {
    std::vector<Received> out;
    for (const auto& r : received)
        if (r.message == message) out.push_back(r);
    return out;
}

// A shown top-level window of the recorder class, painted once and with the record cleared.
inline HWND mainWindow(DWORD style = WS_OVERLAPPEDWINDOW, const char* cls = "recorder") {
    registerRecorder();
    HWND w = CreateWindowExA(0, cls, "Test", style, 10, 10, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    platform::headless::pumpMessages();
    received.clear();
    return w;
}

// Closes every window the test left and forgets what was recorded.
struct Cleanup {
    std::vector<HWND> windows;
    ~Cleanup() {
        onMessage = nullptr;
        for (HWND w : windows)
            if (IsWindow(w)) DestroyWindow(w);
        platform::headless::pumpMessages();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        received.clear();
    }
};

} // namespace qvtest
