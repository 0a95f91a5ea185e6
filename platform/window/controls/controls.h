// The layer's own control classes: "STATIC", "BUTTON", "EDIT", "LISTBOX", "COMBOBOX".
// A control tells its parent what happened with WM_COMMAND, MAKELONG(its id, the code)
// and its own handle; it draws itself in the font its parent gives it with WM_SETFONT.
#pragma once

#include "platform/platform.h"

#include <optional>

namespace platform::controls {

// Registers the classes once per process; later calls do nothing. The window system calls
// it before it creates the first window, so that programs create controls by class name.
void registerControlClasses();

LRESULT CALLBACK staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WM_COMMAND to the control's parent.
void notifyParent(HWND control, WORD code);

// WM_SETFONT (repainting the whole control when lParam asks) and WM_GETFONT for a control
// that keeps its font in font: true when message is one of them, with its answer in result.
bool fontMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                 LRESULT* result);

// The top row a WM_VSCROLL request asks for, from top with page rows a page and bottom for
// SB_BOTTOM, not yet kept in range; none for a request that moves nothing (SB_ENDSCROLL).
std::optional<int> scrolledTop(WPARAM request, int top, int page, int bottom);

} // namespace platform::controls
