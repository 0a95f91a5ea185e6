// "BUTTON": push buttons. A click (mouse, Space while focused, BM_CLICK, or Enter through
// the dialog manager) tells the parent BN_CLICKED. The button that Enter would press has the
// default look: the focused push button, else the dialog's default one.
#include "platform/window/controls/controls.h"
#include "platform/window/controls/look.h"
#include "platform/window/controls/window_data.h"

#include <string>

namespace platform::controls {

namespace {

// pushed lasts from a mouse press to its release, or as BM_SETSTATE sets it; focused follows
// WM_SETFOCUS and WM_KILLFOCUS.
struct ButtonState {
    HFONT font = nullptr;
    bool pushed = false;
    bool focused = false;
};

// The low four bits of a button's style hold its kind, a number and not flags, so they are
// compared as a whole.
bool isPushButton(HWND window) {
    const LONG kind = GetWindowLongA(window, GWL_STYLE) & 0xF;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// The dialog's default button: its look depends on where the focus is.
HWND defaultButtonOf(HWND parent) {
    // The answer carries the id in its low word and DC_HASDEFID in its high word. A parent that
    // does not know the message answers 0, which reads as no default.
    const LRESULT id = parent ? SendMessageA(parent, DM_GETDEFID, 0, 0) : 0;
    return HIWORD(id) == DC_HASDEFID ? GetDlgItem(parent, LOWORD(id)) : nullptr;
}

// Decides in order: the button's own focus wins, then another focused push button of the same
// parent takes the look away, then the dialog's default id settles it. The button's own style
// counts only when the parent names no default.
bool looksDefault(HWND window, const ButtonState& state) {
    if (!isPushButton(window)) return false;
    if (state.focused) return true;
    const HWND parent = GetParent(window);
    const HWND focus = GetFocus();
    // Asked as the dialog manager asks: an edit's style has the push button's kind bits too.
    const bool focusOnButton =
        focus && focus != window && GetParent(focus) == parent &&
        (SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    if (focusOnButton) return false;
    const HWND byId = defaultButtonOf(parent);
    return byId ? byId == window : (GetWindowLongA(window, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
}

void focusChanged(HWND window, ButtonState& state, bool focused) {
    state.focused = focused;
    // Losing the focus drops a press, so a later release does not click.
    if (!focused) state.pushed = false;
    InvalidateRect(window, nullptr, TRUE);
    // The default button gets no message of its own when the focus moves between its siblings, yet
    // its look may change. When the focus goes from Cancel to an edit field, OK regains the
    // default look and must be redrawn.
    const HWND byId = defaultButtonOf(GetParent(window));
    if (byId && byId != window) InvalidateRect(byId, nullptr, TRUE);
}

void click(HWND window) {
    if (IsWindowEnabled(window)) notifyParent(window, BN_CLICKED);
}

void paint(HWND window, ButtonState& state) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    if (state.font) SelectObject(dc, state.font);
    RECT rect;
    GetClientRect(window, &rect);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)), '\0');
    // The extra 1 is for the terminating null, which lands on the one the string already keeps
    // after its last character.
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()) + 1);
    ButtonLook look;
    look.isDefault = looksDefault(window, state);
    look.pushed = state.pushed;
    look.focused = state.focused;
    look.enabled = IsWindowEnabled(window);
    drawButton(dc, rect, text.c_str(), look);
    EndPaint(window, &ps);
}

} // namespace

LRESULT CALLBACK buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        attachState<ButtonState>(window);
        return 0;
    }
    const auto state = stateOf<ButtonState>(window);
    // Messages that come before WM_CREATE has attached the state get the default handling.
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    if (LRESULT answer = 0; fontMessage(window, message, wParam, lParam, state->font, &answer))
        return answer;
    switch (message) {
    case WM_GETDLGCODE:
        // The default and non-default codes are also what looksDefault asks of the focused
        // sibling, so other kinds of button must not report them.
        if (!isPushButton(window)) return DLGC_BUTTON;
        return DLGC_BUTTON | ((GetWindowLongA(window, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON
                                  ? DLGC_DEFPUSHBUTTON
                                  : DLGC_UNDEFPUSHBUTTON);
    case WM_SETFOCUS:
        focusChanged(window, *state, true);
        return 0;
    case WM_KILLFOCUS:
        focusChanged(window, *state, false);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default handling runs first, so that the repaint finds the new text or enabled
        // state.
        const LRESULT done = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return done;
    }
    case WM_KEYDOWN:
        // Space clicks as soon as it goes down and does not pass through the pushed state.
        if (wParam == VK_SPACE) {
            click(window);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        state->pushed = true;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP:
        if (state->pushed) {
            // Released before the click is sent, so the parent's handler already sees the button
            // up.
            state->pushed = false;
            InvalidateRect(window, nullptr, TRUE);
            RECT rect;
            GetClientRect(window, &rect);
            // The coordinates are signed 16-bit values: a release one pixel left of the button
            // arrives as 0xFFFF and must read as -1, not 65535. A release outside the client area
            // cancels the click.
            const int x = static_cast<SHORT>(LOWORD(lParam)),
                      y = static_cast<SHORT>(HIWORD(lParam));
            if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) click(window);
        }
        return 0;
    case BM_CLICK:
        click(window);
        return 0;
    case BM_SETSTYLE:
        // Replaces only the kind and keeps the other style bits; this is how a button is switched
        // between default and plain. lParam tells whether to redraw.
        SetWindowLongA(window, GWL_STYLE,
                       (GetWindowLongA(window, GWL_STYLE) & ~0xFL) |
                           static_cast<LONG>(wParam & 0xF));
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case BM_GETSTATE:
        return (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes the look only; the parent is not told.
        state->pushed = wParam != 0;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        paint(window, *state);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::controls
