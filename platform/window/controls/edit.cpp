// "EDIT": single-line and multi-line (ES_MULTILINE) text fields. The user moves the caret
// with the arrows, Home and End (Shift extends the selection), types, deletes with Backspace
// and Delete, and, in a multi-line field, starts a line with Enter; a multi-line field
// without ES_AUTOHSCROLL breaks its lines between words to its width. Every change by the user
// tells the parent EN_UPDATE and then EN_CHANGE; focus changes tell EN_SETFOCUS and
// EN_KILLFOCUS.
#include "platform/window/controls/controls.h"
#include "platform/window/controls/edit_state.h"
#include "platform/window/controls/look.h"
#include "platform/window/controls/window_data.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::controls {

namespace {

// SendMessageA runs the parent's handler before it returns, so the parent may already have altered
// the text at EN_UPDATE; editShowCaret comes after it and lays out whatever text is then there,
// and EN_CHANGE follows the scroll and the repaint request.
void changed(HWND window, EditState& state) {
    notifyParent(window, EN_UPDATE);
    editShowCaret(window, state);
    notifyParent(window, EN_CHANGE);
}

// Applies an edit of the user's, refusing what passes the limit or, in a single-line field
// without ES_AUTOHSCROLL, what no longer fits its width.
template <class Edit> void userEdit(HWND window, EditState& state, Edit edit) {
    if (state.style & ES_READONLY) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    // The copy holds caret and anchor as well as text, so a refused edit puts the selection back
    // too.
    const EditText before = state.text;
    // False means nothing changed, as with Backspace at the start of the text, and the parent
    // hears nothing.
    if (!edit(state.text)) return;
    // A program may set text longer than the limit, and the user can still shorten it: with a
    // limit of 10 and 15 bytes set, Backspace to 14 passes because the bound is max(10, 15), while
    // a 16th byte is refused.
    const bool tooLong = state.text.text().size() > std::max(state.limit, before.text().size());
    bool tooWide = false;
    if (!state.multiLine() && !(state.style & ES_AUTOHSCROLL)) {
        const RECT area = editTextArea(window, state);
        // Only growth is refused for width, so text that is already too wide can still be deleted
        // from.
        tooWide = state.text.text().size() > before.text().size() &&
                  editTextWidth(window, state) > area.right - area.left;
    }
    if (tooLong || tooWide) {
        state.text = before;
        MessageBeep(0xFFFFFFFF);
        return;
    }
    changed(window, state);
}

bool shiftDown() {
    return GetKeyState(VK_SHIFT) < 0;
}

LRESULT keyDown(HWND window, EditState& state, WPARAM key) {
    EditText& text = state.text;
    const bool extend = shiftDown();
    const bool listKey = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
    // The list keys go to the target before the field looks at them, so Up and Down then move no
    // caret here; without a target Page Up and Page Down fall to the default case and do nothing.
    if (listKey && state.upDownTarget) {
        SendMessageA(state.upDownTarget, WM_KEYDOWN, key, 0);
        return 0;
    }
    switch (key) {
    case VK_LEFT:
        text.left(extend);
        break;
    case VK_RIGHT:
        text.right(extend);
        break;
    case VK_HOME:
        text.home(extend);
        break;
    case VK_END:
        text.end(extend);
        break;
    case VK_UP:
    case VK_DOWN:
        if (!state.multiLine()) return 0;
        editMoveRows(window, state, key == VK_UP ? -1 : 1, extend);
        break;
    case VK_DELETE:
        userEdit(window, state, [](EditText& t) { return t.deleteForward(); });
        return 0;
    default:
        return 0;
    }
    editShowCaret(window, state);
    return 0;
}

// Backspace and Enter come as characters, while Delete produces none and is handled in keyDown.
// Bytes from 0x80 up pass the range test because of the unsigned cast, so a multi-byte UTF-8
// character can enter one byte at a time.
LRESULT character(HWND window, EditState& state, WPARAM code) {
    const char c = static_cast<char>(code);
    if (c == '\b')
        userEdit(window, state, [](EditText& t) { return t.backspace(); });
    else if (c == '\r')
        userEdit(window, state, [](EditText& t) { return t.newLine(); });
    else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
        const char typed = (state.style & ES_UPPERCASE)
                               ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                               : c;
        userEdit(window, state, [typed](EditText& t) { return t.typeChar(typed); });
    }
    return 0;
}

LRESULT dialogCode(const EditState& state, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    // The query may carry the pending message in lParam or null. The field claims all keys only
    // when that message is Enter going down, so other keys keep their usual dialog handling.
    if (state.multiLine() && (state.style & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT getText(const EditState& state, WPARAM size, LPARAM buffer) {
    // size counts the terminator: with size 5 and the text "window", four bytes and a null are
    // written and 4 is returned. A size of 0 must leave here, or size - 1 would wrap to a huge
    // count.
    if (size == 0 || !buffer) return 0;
    const size_t n = std::min(static_cast<size_t>(size) - 1, state.text.text().size());
    char* out = reinterpret_cast<char*>(buffer);
    std::memcpy(out, state.text.text().data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void setText(HWND window, EditState& state, LPARAM text) {
    state.text.setText(text ? reinterpret_cast<const char*>(text) : "");
    // The old scroll position belonged to the old text; the caret is back at 0, so the view starts
    // there.
    state.xOffset = 0;
    state.topRow = 0;
    editShowCaret(window, state);
    // Only a single-line field reports a change made by the program.
    if (!state.multiLine()) {
        notifyParent(window, EN_UPDATE);
        notifyParent(window, EN_CHANGE);
    }
}

} // namespace

void editForwardUpDown(HWND edit, HWND target) {
    if (const auto state = stateOf<EditState>(edit)) state->upDownTarget = target;
}

LRESULT CALLBACK editProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto made = attachState<EditState>(window, create->style);
        // The first text goes straight into the state, so the parent gets no notification for it.
        made->text.setText(create->lpszName ? create->lpszName : "");
        return 0;
    }
    const auto state = stateOf<EditState>(window);
    // Messages sent before WM_CREATE, such as WM_NCCREATE, find no state and get the default
    // handling.
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    if (LRESULT answer = 0; fontMessage(window, message, wParam, lParam, state->font, &answer))
        return answer;
    switch (message) {
    case WM_DESTROY:
        if (state->focused) placeCaret(window, RECT{});
        break;
    case WM_SETTEXT:
        setText(window, *state, lParam);
        return TRUE;
    case WM_GETTEXT:
        return getText(*state, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->text.text().size());
    case WM_GETDLGCODE:
        return dialogCode(*state, lParam);
    case WM_SETFOCUS:
        state->focused = true;
        editShowCaret(window, *state);
        notifyParent(window, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        state->focused = false;
        placeCaret(window, RECT{});
        // The selection is drawn only while the field is focused, so it has to be painted over
        // now.
        InvalidateRect(window, nullptr, FALSE);
        notifyParent(window, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_KEYDOWN:
        return keyDown(window, *state, wParam);
    case WM_CHAR:
        return character(window, *state, wParam);
    case WM_LBUTTONDOWN: {
        const size_t at = editOffsetAt(window, *state, static_cast<SHORT>(LOWORD(lParam)),
                                       static_cast<SHORT>(HIWORD(lParam)));
        state->text.select(static_cast<long>(at), static_cast<long>(at));
        // SetFocus sends WM_SETFOCUS before it returns, and that handler already shows the caret,
        // so the clicked position is selected first.
        if (GetFocus() != window) SetFocus(window);
        editShowCaret(window, *state);
        return 0;
    }
    case WM_VSCROLL:
        if (state->multiLine()) editScroll(window, *state, wParam);
        return 0;
    case EM_GETSEL: {
        const DWORD start = static_cast<DWORD>(state->text.selectionStart());
        const DWORD end = static_cast<DWORD>(state->text.selectionEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // The packed answer keeps 16 bits of each offset; the pointers receive the wider values.
        return MAKELONG(start, end);
    }
    case EM_SETSEL:
        // A start of -1 takes the selection away and leaves the caret where it is.
        if (static_cast<long>(wParam) == -1)
            state->text.select(static_cast<long>(state->text.caret()),
                               static_cast<long>(state->text.caret()));
        else
            state->text.select(static_cast<long>(wParam), static_cast<long>(lParam));
        editShowCaret(window, *state);
        return 0;
    // This path does not go through userEdit, so ES_READONLY and the limit do not apply, but a
    // change is still reported to the parent.
    case EM_REPLACESEL:
        if (state->text.replaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : ""))
            changed(window, *state);
        return 0;
    case EM_LIMITTEXT:
        state->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLINECOUNT:
        return state->text.lineCount();
    case EM_SCROLLCARET:
        editShowCaret(window, *state);
        return TRUE;
    case WM_PAINT:
        editPaint(window, *state);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::controls
