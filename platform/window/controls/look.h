// How the layer's controls look: the colour scheme and the marks the driver draws best
// (frames, the focus mark, the caret). The controls draw everything else themselves with
// FillRect and TextOutA.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace platform::controls {

enum class Shade { Face, FaceText, Window, WindowText, Highlight, HighlightText, GrayText, Frame };
COLORREF shade(Shade which);
// A brush of the shade, owned by the look (never deleted by the caller).
HBRUSH shadeBrush(Shade which);

// A one-border frame just inside rect, in client coordinates of the DC's window.
void drawFrame(HDC dc, const RECT& rect);
// The mark of the control that has the keyboard focus, around rect, in the shade of the text
// it surrounds.
void drawFocusMark(HDC dc, const RECT& rect, Shade ink);
// The caret of a focused edit field at rect of the window's client area; an empty rect
// hides it.
void placeCaret(HWND window, const RECT& rect);

// A push button over rect with its label centred; the default one (the one Enter presses)
// has a heavy border, two frames deep, a pushed one looks pressed, and a focused one carries
// the focus mark around its label, an average character's width to either side of it.
struct ButtonLook {
    bool isDefault = false;
    bool pushed = false;
    bool focused = false;
    bool enabled = true;
};
void drawButton(HDC dc, const RECT& rect, const char* text, const ButtonLook& look);

// Fills rect with shade and draws text in it: horizontally by align (TA_LEFT, TA_CENTER,
// TA_RIGHT), vertically centred when centre, else from the top. '&' marks an access letter,
// shown underlined, unless noPrefix shows the text as it is ("&&" is a '&'). Returns where
// the text went (empty for no text).
RECT drawLabel(HDC dc, const RECT& rect, const char* text, UINT align, bool centre, Shade back,
               Shade fore, bool noPrefix = false);

// The lines text takes in width pixels in the DC's font: broken at line ends ("\n",
// "\r\n") and between words; a word wider than width stands on its own line.
std::vector<std::string> wrapText(HDC dc, const std::string& text, int width);
inline RECT inset(RECT rect, int by) {
    return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}
int textWidth(HDC dc, const std::string& text);
int lineHeight(HDC dc);

} // namespace platform::controls
