// Running a dialog of the tests' resource script on the test's thread while a script on
// another thread drives it through the headless driver's input, as a user would, and
// checks what it sees. The dialog procedure records every WM_COMMAND it gets.
#pragma once

#include "platform/drivers/headless/headless.h"
#include "platform/platform.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace dialogtest {

struct Command {
    int id;
    int code;
    bool operator==(const Command&) const = default;
};

// What the test dialog procedure does and saw.
struct Script {
    std::atomic<HWND> dialog{nullptr};
    std::mutex mutex;
    std::vector<Command> commands;
    int focusId = 0;        // WM_INITDIALOG moves the focus to this item itself
    BOOL initResult = TRUE; // what WM_INITDIALOG returns
    LPARAM initParam = 0;   // what WM_INITDIALOG got
    std::function<void(HWND)> onInit;

    std::vector<Command> seen() {
        std::lock_guard lock(mutex);
        return commands;
    }
    bool saw(Command c) {
        for (const Command& s : seen())
            if (s == c) return true;
        return false;
    }
};
inline Script* script = nullptr;

// Polls until the condition holds, for at most 10 s.
inline bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline INT_PTR CALLBACK scriptedDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        script->initParam = lParam;
        if (script->onInit) script->onInit(dialog);
        if (script->focusId) SetFocus(GetDlgItem(dialog, script->focusId));
        script->dialog = dialog;
        return script->initResult;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    {
        std::lock_guard lock(script->mutex);
        script->commands.push_back({id, HIWORD(wParam)});
    }
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
    return TRUE;
}

// The id of the dialog item that has the focus (or holds it, for a combobox's field).
inline int focusedId(HWND dialog) {
    HWND focus = GetFocus();
    while (focus && GetParent(focus) != dialog)
        focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : 0;
}

// A top-level window to own the dialogs; it answers WM_USER with 42 and the thread it ran on.
inline std::atomic<DWORD> ownerAnsweredOn{0};
inline LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ownerAnsweredOn = GetCurrentThreadId();
        return 42;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

inline HWND makeOwner() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ownerProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "dialogtest-owner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "dialogtest-owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 600,
                                 440, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(owner, SW_SHOWNORMAL);
    platform::headless::pumpMessages();
    return owner;
}

// Runs the named dialog owned by owner; drive runs on its own thread once the dialog is
// up. Should drive leave the dialog open, Cancel ends it. Returns DialogBoxParamA's result.
inline INT_PTR runScripted(Script& s, LPCSTR name, HWND owner,
                           const std::function<void(HWND)>& drive, LPARAM initParam = 0) {
    script = &s;
    std::thread driver([&s, &drive] {
        if (!waitFor([&s] { return s.dialog.load() != nullptr; })) return;
        drive(s.dialog);
        PostMessageA(s.dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const INT_PTR result = DialogBoxParamA(nullptr, name, owner, scriptedDialogProc, initParam);
    driver.join();
    script = nullptr;
    return result;
}

} // namespace dialogtest
