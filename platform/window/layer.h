// What the window system offers the layer's own controls and dialogs beyond the public
// operations: the running driver, drawing the marks a driver draws best, the colour scheme,
// dialog templates, dialog base units, per-window state and the modal hook.
#pragma once

#include "platform/driver.h"
#include "platform/platform.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::layer {

// The running driver (started on first use when the entry point has not started one):
// its faces for the font dialog, beep() for MessageBeep, systemMetrics().
Driver& driver();

// The colours every part of the layer draws with, so that controls, frames and menus
// agree. Values are COLORREFs.
struct ColorScheme {
    COLORREF window = RGB(255, 255, 255); // client background of edits and lists
    COLORREF windowText = RGB(0, 0, 0);
    COLORREF face = RGB(192, 192, 192); // dialogs, buttons, menu bar, scroll bars
    COLORREF faceText = RGB(0, 0, 0);
    COLORREF highlight = RGB(0, 0, 128); // selected item, active caption
    COLORREF highlightText = RGB(255, 255, 255);
    COLORREF grayText = RGB(128, 128, 128); // disabled items
    COLORREF frame = RGB(0, 0, 0);
    COLORREF inactiveCaption = RGB(128, 128, 128);
};
const ColorScheme& colors();

// Drawing on a device context of a window, in the DC's client coordinates and clipped as
// the DC is (BeginPaint's update area, or the client area for GetDC).
// A one-border frame just inside rect.
void drawFrame(HDC dc, const RECT& rect, COLORREF color);
// One of the driver's glyphs (arrows, scroll track and thumb, close box) filling rect.
void drawGlyph(HDC dc, const RECT& rect, Glyph glyph, COLORREF fg, COLORREF bg);
// The mark of the focused control around rect: a one-pixel frame in the colour of the text
// it surrounds, so that it shows on any background (a button's face, a selected list row).
void drawFocusMark(HDC dc, const RECT& rect, COLORREF color);

// The text cursor of a focused edit field at rect of the window's client area. Only the
// focus window shows one; an empty rect, or a call from a window that has lost the focus,
// hides the caret that window placed.
void placeCaret(HWND window, const RECT& rect);

// Access letters, as menus, buttons and labels show them. The text without its '&' marks
// ("&&" shows one '&'); accessIndex (when given) gets the place of the marked letter in it,
// -1 when there is none.
std::string accessLabel(std::string_view text, int* accessIndex);
// The underline of the letter at index of shown, a text drawn with its top-left at (x, y)
// of the DC in the DC's font, clipped as the DC is.
void underlineAccessLetter(HDC dc, int x, int y, std::string_view shown, int index, COLORREF color);

// A dialog template of the program's resource script, by name (compared without regard to
// case, as resource names are); null when there is none.
const DLGTEMPLATERES* findDialogTemplate(LPCSTR name);

// The dialog base units of a font (null: the system font): x is its average character
// width, y its height. A dialog unit is x/4 pixels across and y/8 pixels down.
SIZE dialogBaseUnits(HFONT font);

// State a control or dialog keeps beside its window; dropped after WM_NCDESTROY.
void setWindowData(HWND window, std::shared_ptr<void> data);
std::shared_ptr<void> windowData(HWND window);

// A modal loop disables its owner for as long as it runs: beginModal disables owner's
// top-level window (when it was enabled) and returns whether it did; endModal re-enables it
// when it was disabled here and makes it the active window again, before the modal window
// is destroyed, so that the focus goes back to the owner.
bool beginModal(HWND owner);
void endModal(HWND owner, bool disabledHere);

} // namespace platform::layer
