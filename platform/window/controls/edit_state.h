// What an "EDIT" control keeps beside its window, shared by its message handling
// (edit.cpp) and its drawing and geometry (edit_view.cpp).
#pragma once

#include "platform/platform.h"
#include "platform/window/controls/edit_text.h"

namespace platform::controls {

// A multi-line field without ES_AUTOHSCROLL breaks its lines between words to its width;
// each piece is a row. Other fields show each line as one row.
struct EditState {
    explicit EditState(LONG windowStyle)
        : style(windowStyle), text((windowStyle & ES_MULTILINE) != 0) {}
    bool multiLine() const { return (style & ES_MULTILINE) != 0; }

    LONG style;
    EditText text;
    HFONT font = nullptr;
    bool focused = false;
    size_t limit = 32767;        // what typing may reach; WM_SETTEXT is not limited
    int xOffset = 0;             // pixels scrolled off to the left
    int topRow = 0;              // first row shown (multi-line)
    HWND upDownTarget = nullptr; // a combobox's field hands Up and Down to its list
};

// Makes the single-line field hand Up and Down (and Page Up, Page Down) to target.
void editForwardUpDown(HWND edit, HWND target);

// The area the text is drawn in: the client area (the window system draws a WS_BORDER frame
// around it) inside the field's margins.
RECT editTextArea(HWND window, const EditState& state);
// Scrolls so that the caret is in view, moves the caret mark, repaints.
void editShowCaret(HWND window, EditState& state);
// The text offset nearest to a client position.
size_t editOffsetAt(HWND window, const EditState& state, int x, int y);
// Moves the caret rows shown lines up (negative) or down, keeping its place across.
void editMoveRows(HWND window, EditState& state, int rows, bool extend);
// The width the text of a single-line field takes, in its font.
int editTextWidth(HWND window, const EditState& state);
void editPaint(HWND window, EditState& state);
// A WM_VSCROLL request on a multi-line field.
void editScroll(HWND window, EditState& state, WPARAM request);

} // namespace platform::controls
