/*
 * Turns the platform's messages for top-level windows into changes of the window's object and into
 * named events. A message is matched to its object through winTable; its handler updates fields
 * such as the size, the scroll position or a control's textState, and many then record an event,
 * which sets eventState and so ends the loop in waitEvent. Only the latest event is kept, and
 * waitEvent overwrites whatever was recorded before it started.
 */
#include "kit/cwin/cwin.h"

#include "kit/kit_fatal.h"

#include <algorithm>
#include <cstring>

namespace {

cWin* objectOf(HWND hwnd) {
    for (cWin* w : winTable)
        if (w && w->hwnd == hwnd) return w;
    return nullptr;
}

cWin* ownedControl(cWin* w, HWND control) {
    for (int i = 0; i < w->nCtrl; ++i)
        if (w->pCtrl[i]->hwnd == control) return w->pCtrl[i];
    return nullptr;
}

} // namespace

LRESULT CALLBACK cWinProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // None yet while CreateWindowExA runs: the handle is stored when it returns.
    cWin* w = objectOf(hwnd);
    if (!w) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_MOVE:
        w->x = LOWORD(lParam);
        w->y = HIWORD(lParam);
        return 0;
    case WM_SIZE: {
        RECT client;
        GetClientRect(hwnd, &client);
        w->cx = client.right;
        w->cy = client.bottom;
        w->recordEvent("resize", "resize");
        return 0;
    }
    case WM_PAINT:
        // A dialog's painting is left to the default procedure. For the text kinds BeginPaint must
        // come first, as paintLines reads the ps.rcPaint it fills in.
        if (!oneOf(w->type, "main", "scroll", nullptr)) break;
        BeginPaint(hwnd, &w->ps);
        w->paintLines();
        EndPaint(hwnd, &w->ps);
        w->recordEvent("paint", "paint");
        return 0;
    case WM_DESTROY:
        // From here on a new waitEvent answers "cancel" at once, and the destructor does not
        // destroy the window again.
        w->hwnd = nullptr;
        if (std::strcmp(w->type, "main") == 0) PostQuitMessage(0);
        std::strcpy(w->eventName, "cancel");
        w->eventDetail[0] = '\0';
        w->eventState = 0;
        return 0;
    case WM_COMMAND: {
        // A zero lParam means a menu command; otherwise it is the handle of the control that sent
        // the notification.
        if (lParam == 0) {
            if (!w->pMenu) break;
            int id = LOWORD(wParam);
            for (int i = 0; i < w->pMenu->nItem; ++i) {
                if (w->pMenu->itemID[i] == id) {
                    w->recordEvent("menu", w->pMenu->itemName[i].str); // cut to 19
                    return 0;
                }
            }
            KitFatal("menu mID not found: %d", id);
        }
        cWin* control = ownedControl(w, reinterpret_cast<HWND>(lParam));
        if (!control) break;
        switch (HIWORD(wParam)) {
        case EN_UPDATE:
        case CBN_EDITUPDATE:
            control->textState = 1;
            break;
        case CBN_SELCHANGE: {
            LRESULT selection = SendMessageA(control->hwnd, CB_GETCURSEL, 0, 0);
            if (selection >= 0) control->vScroll = static_cast<int>(selection) + 1;
            control->textState = 1;
            break;
        }
        case CBN_KILLFOCUS:
        case EN_KILLFOCUS:
        case CBN_EDITCHANGE:
            // Ends a running wait with the "pend" it started with.
            w->eventState = 1;
            enterToControl = 0;
            break;
        case EN_SETFOCUS:
            // Enter belongs to a multi-line edit (1) but is reported as "CR" from a single-line
            // one (0).
            enterToControl = 1 - control->singleLine;
            break;
        default:
            w->recordEvent("control", control->title.str); // cut to 19
            control->eventState = 1;
            break;
        }
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        bool vertical = message == WM_VSCROLL;
        int code = LOWORD(wParam);
        if (code > SB_BOTTOM) break;
        if (code <= SB_PAGEDOWN) {
            // Indexed by the scroll code: line up, line down, page up, page down, where a page is
            // 10 lines or columns.
            static const int steps[] = {-1, 1, -10, 10};
            if (vertical)
                w->scroll(steps[code], 0);
            else
                w->scroll(0, steps[code]);
        } else {
            int line = w->vScroll, column = w->hScroll;
            int& moved = vertical ? line : column;
            int end = vertical ? w->lastLine + 1 : w->maxWidth;
            moved = code == SB_TOP ? 0 : code == SB_BOTTOM ? end : static_cast<int>(HIWORD(wParam));
            // One position past the last line is allowed: with lastLine 29, SB_BOTTOM gives
            // vScroll 30, which shows no text line.
            w->vScroll = std::clamp(line, 0, w->lastLine + 1);
            w->hScroll = std::clamp(column, 0, w->maxWidth);
            InvalidateRect(hwnd, nullptr, TRUE);
            w->setScrollBars();
        }
        w->recordEvent("scroll", "scroll");
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: {
        w->mouseX = LOWORD(lParam);
        w->mouseY = HIWORD(lParam);
        const char* name = message == WM_MOUSEMOVE ? "cursor" : "LMouse";
        w->recordEvent(name, name);
        return 0;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
