// The layer's dialog manager: dialogs made from templates, run modally, with the keyboard
// conventions of the platform's dialogs. DialogBoxParamA, MessageBoxA and the font dialog
// all run through runDialog.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <vector>

namespace platform::dialogs {

// What a running dialog keeps beside its window.
struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    bool ownsFont = false;
    std::vector<HWND> items; // template order, which is the tab order
    int defaultId = 0;       // 0: none set; Enter then presses IDOK
    HWND lastFocus = nullptr;
    bool ended = false;
    INT_PTR result = 0;
};

// How a dialog is answered on a display that takes no input (Driver::takesInput), where
// nobody could: once its modal loop is idle, so that its first frame has been shown, it gets
// the press of its default button (a message box) or Cancel as from Escape (any other
// dialog). When its procedure does not end it at that, it ends with that button's
// identifier, so that batch use never waits for ever.
enum class Unattended { Cancel, DefaultButton };

// Creates the dialog of the template owned by owner, sends WM_INITDIALOG with initParam,
// places the focus, and runs the modal loop until EndDialog; returns EndDialog's result,
// or -1 when the dialog could not be made.
INT_PTR runDialog(const DLGTEMPLATERES& dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam,
                  Unattended unattended = Unattended::Cancel);

// The running dialog's state, or null when window is not one of the layer's dialogs.
std::shared_ptr<DialogState> dialogOf(HWND window);

// The keyboard conventions (Tab, Shift+Tab, Enter, Escape) for a message of the modal loop;
// true when the message was used up here.
bool dialogKey(HWND dialog, const MSG& msg);

// The control among the dialog's items that holds window (the item itself, or the part of a
// combobox); null when none does.
HWND itemHolding(HWND dialog, HWND window);

// Moves the focus to the next (or previous) visible, enabled WS_TABSTOP item, wrapping;
// an edit field reached this way has its text selected.
void focusNextTabStop(HWND dialog, bool backwards);
HWND firstTabStop(HWND dialog);
void focusItem(HWND item, bool selectText);

// Moves the dialog so that its focused control is on the screen, where it is not; after the
// screen changed size, also a dialog that fits the screen now but is partly off it.
void keepFocusInView(HWND dialog, bool screenChanged = false);

// Widens each left-aligned label of one line that the dialog font draws wider than its box
// into the free room to its right (up to the next item beside it, or clientWidth). places
// are the items' rectangles in the dialog's client area, in template order.
void widenCutLabels(HWND dialog, HFONT font, const DLGTEMPLATERES& dialogTemplate,
                    const std::vector<HWND>& items, const std::vector<RECT>& places,
                    int clientWidth);

} // namespace platform::dialogs
