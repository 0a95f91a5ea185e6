// MessageBoxA: a small dialog of the layer's own with the text and its buttons, sized to
// the text and its caption and centred over its owner; MessageBeep: the driver's beep.
#include "platform/window/controls/look.h"
#include "platform/window/dialogs/built_template.h"
#include "platform/window/dialogs/dialog.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::dialogs {

namespace {

struct Choice {
    const char* label;
    int id;
};

std::vector<Choice> choicesOf(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL:
        return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{"&Yes", IDYES}, {"&No", IDNO}};
    default:
        return {{"OK", IDOK}};
    }
}

// Escape (and the close box) answer with Cancel where the box has one, with OK in a box
// that has only OK, and not at all otherwise.
INT_PTR CALLBACK messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const bool hasCancel = GetDlgItem(dialog, IDCANCEL) != nullptr;
    const bool onlyOk = GetDlgItem(dialog, IDOK) && !hasCancel;
    if (id == IDCANCEL && !hasCancel) {
        if (onlyOk) EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (GetDlgItem(dialog, id)) EndDialog(dialog, id);
    return TRUE;
}

// Pixels to dialog units across, rounded up.
int unitsAcross(int pixels, const SIZE& base) {
    const int perUnit = std::max<int>(1, base.cx);
    return (pixels * 4 + perUnit - 1) / perUnit;
}

// The text's size in dialog units, in the system font: broken between words, and a word
// too long for a line (a path) where it reaches the edge, at 60 characters across or what
// the screen shows, whichever is less.
SIZE textSize(const std::string& text, int margin) {
    const SIZE base = layer::dialogBaseUnits(nullptr);
    const int screenRoom = GetSystemMetrics(SM_CXSCREEN) * 7 / 8 - 2 * margin * base.cx / 4;
    const HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const std::vector<std::string> lines = controls::wrapText(
        dc, text, std::max<int>(base.cx, std::min<int>(60 * base.cx, screenRoom)));
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, controls::textWidth(dc, line));
    ReleaseDC(nullptr, dc);
    return {unitsAcross(widest, base) + 1, static_cast<LONG>(lines.size()) * 8};
}

// The client width, in dialog units, that shows the caption whole beside the frame's
// buttons. The layer draws a caption in the system font with its close box; a desktop draws
// it in a face of its own, often bolder and larger, beside its icon and up to three buttons.
int captionUnits(const std::string& caption, int margin) {
    const SIZE base = layer::dialogBaseUnits(nullptr);
    const HDC dc = GetDC(nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const int text = controls::textWidth(dc, caption);
    ReleaseDC(nullptr, dc);
    const SystemMetrics m = layer::driver().systemMetrics();
    const int pixels =
        m.desktopFrames ? text * 5 / 4 + 4 * m.menuHeight + 2 * base.cx : text + 6 * base.cx;
    return unitsAcross(pixels, base) - 2 * margin;
}

} // namespace

} // namespace platform::dialogs

using namespace platform::dialogs;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string body = text ? text : "";
    const std::vector<Choice> choices = choicesOf(type);
    constexpr int margin = 8, buttonWidth = 40, buttonHeight = 16, gap = 8;
    const std::string title = caption ? caption : "Error";
    const SIZE size = textSize(body, margin);
    const int buttonsWidth = static_cast<int>(choices.size()) * (buttonWidth + gap) - gap;
    const int width =
        std::max<int>({size.cx, buttonsWidth, captionUnits(title, margin)}) + 2 * margin;
    const int height = margin + size.cy + margin + buttonHeight + margin;
    BuiltTemplate box(title, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, width,
                      height);
    // The buttons first: they are the tab stops, and the first of them has the focus.
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < choices.size(); ++i, x += buttonWidth + gap)
        box.add("BUTTON", choices[i].label, choices[i].id, x, margin + size.cy + margin,
                buttonWidth, buttonHeight,
                WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
    box.add("STATIC", body, -1, margin, margin, static_cast<int>(size.cx),
            static_cast<int>(size.cy), SS_LEFT | SS_NOPREFIX);
    const INT_PTR result =
        runDialog(box.get(), owner, messageBoxProc, 0, Unattended::DefaultButton);
    return result < 0 ? 0 : static_cast<int>(result);
}

BOOL MessageBeep(UINT) {
    platform::layer::driver().beep();
    return TRUE;
}
