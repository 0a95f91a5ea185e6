#include "tests/app/dialogs/dialog_script.h"

#include <gtest/gtest.h>

#include "platform/drivers/headless/headless.h"
#include "platform/testing/user_input.h"

namespace {

constexpr UINT WM_SCRIPT_STEP = WM_USER + 77;
constexpr char scriptClass[] = "QvTestScript";

HWND scriptedDialog = nullptr;
DLGPROC scriptedProc = nullptr;

INT_PTR CALLBACK CapturingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) scriptedDialog = dialog;
    return scriptedProc(dialog, message, wParam, lParam);
}

} // namespace

Script::Script(std::vector<std::function<void()>> steps)
    : steps(std::move(steps)), stepCount(this->steps.size()) {
    static const ATOM registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ScriptProc;
        wc.lpszClassName = scriptClass;
        return RegisterClassA(&wc);
    }();
    (void)registered;
    // A modal window still open after the last step would wait for ever: it fails the test
    // and is ended.
    this->steps.push_back([] {
        if (HWND open = ActiveModal()) {
            ADD_FAILURE() << "a dialog stayed open after the last step";
            EndDialog(open, -2);
        }
    });
    window = CreateWindowExA(0, scriptClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
    PostMessageA(window, WM_SCRIPT_STEP, 0, (LPARAM)this);
}

Script::~Script() {
    MSG msg;
    while (PeekMessageA(&msg, window, WM_SCRIPT_STEP, WM_SCRIPT_STEP, PM_REMOVE)) {
    }
    DestroyWindow(window);
}

bool Script::finished() const {
    return next >= stepCount;
}

void Script::RunNext() {
    steps[next++]();
    if (next < steps.size()) PostMessageA(window, WM_SCRIPT_STEP, 0, (LPARAM)this);
}

// Each step message carries its script.
LRESULT CALLBACK Script::ScriptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SCRIPT_STEP) return DefWindowProcA(window, message, wParam, lParam);
    reinterpret_cast<Script*>(lParam)->RunNext();
    return 0;
}

HWND ActiveModal() {
    HWND focus = GetFocus();
    if (!focus) return nullptr;
    HWND parent = GetParent(focus);
    HWND window = parent ? parent : focus;
    // Dialogs and boxes are popups; a main window that has the focus back is none.
    return (GetWindowLongA(window, GWL_STYLE) & WS_POPUP) ? window : nullptr;
}

INT_PTR RunScripted(const char* name, DLGPROC proc, HWND owner) {
    scriptedProc = proc;
    scriptedDialog = nullptr;
    INT_PTR result = DialogBoxParamA(nullptr, name, owner, CapturingProc, 0);
    scriptedDialog = nullptr;
    return result;
}

HWND ScriptedDialog() {
    return scriptedDialog;
}

std::string ItemText(HWND dialog, int id) {
    char text[256];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void PressKey(int virtualKey) {
    platform::headless::pressKey(virtualKey);
    // Input joins the queue only when nothing posted is waiting, and the next step is.
    // Peeking for the key messages queues them now, ahead of that step.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
    PeekMessageA(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE);
}

int BeepCount() {
    return platform::headless::beeps();
}

Box AnswerBox() {
    Box box;
    HWND window = ActiveModal();
    if (!window) return box;
    // Texts as long as they are: a box may show a long path.
    auto textOf = [](HWND item) {
        std::string text(static_cast<size_t>(GetWindowTextLengthA(item)) + 1, '\0');
        GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
        text.resize(text.size() - 1);
        return text;
    };
    box.caption = textOf(window);
    // The box holds its OK button and the static text with the message.
    for (HWND item = GetWindow(window, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
        if (GetDlgCtrlID(item) != IDOK) box.text = textOf(item);
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return box;
}

BoxWatch::BoxWatch() : script({[this] { box = AnswerBox(); }}) {}

void BoxWatch::expectShown(const std::string& caption, const std::string& text) const {
    EXPECT_EQ(caption, box.caption);
    EXPECT_EQ(text, box.text);
}
