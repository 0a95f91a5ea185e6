// "COMBOBOX" (CBS_SIMPLE): an edit field above a list that is always shown, built of the
// layer's own "EDIT" and "LISTBOX". Choosing an item puts its text into the field; Up and
// Down in the field move the list's selection. The parent hears CBN_SELCHANGE, CBN_DBLCLK,
// CBN_EDITUPDATE and CBN_EDITCHANGE (what the user typed), and CBN_SETFOCUS and
// CBN_KILLFOCUS when the focus enters or leaves the whole combobox.
#include "platform/window/controls/controls.h"
#include "platform/window/controls/edit_state.h"
#include "platform/window/controls/look.h"
#include "platform/window/controls/window_data.h"

#include <algorithm>
#include <string>

namespace platform::controls {

namespace {

constexpr int kListId = 1000; // the platform's identifiers of a combobox's parts
constexpr int kEditId = 1001;

// edit and list are child windows made in create; until both exist, comboBoxProc leaves messages
// to the default handling.
struct ComboState {
    HWND edit = nullptr;
    HWND list = nullptr;
    HFONT font = nullptr;
    bool hasFocus = false;
    bool settingText = false; // the field's text is being set by the combobox, not typed
};

// Gives the field one text line plus 2 pixels and the list the rest. With a line height of 16 and
// a client area 120 high, the field is 18 high and the list 102; in an area only 10 high the field
// takes all 10 and the list gets 0.
void layout(HWND window, const ComboState& state) {
    RECT client;
    GetClientRect(window, &client);
    const HDC dc = GetDC(window);
    // lineHeight measures the font selected into the DC, so the combobox's font has to be there
    // first.
    if (state.font) SelectObject(dc, state.font);
    const int editHeight = std::min<int>(lineHeight(dc) + 2, client.bottom);
    ReleaseDC(window, dc);
    MoveWindow(state.edit, 0, 0, client.right, editHeight, TRUE);
    MoveWindow(state.list, 0, editHeight, client.right, client.bottom - editHeight, TRUE);
}

// SetWindowTextA returns only after the field has handled the new text, so an EN_UPDATE or
// EN_CHANGE sent meanwhile reaches fromPart with the flag still set and is not reported as typing.
void setFieldText(ComboState& state, const char* text) {
    state.settingText = true;
    SetWindowTextA(state.edit, text);
    state.settingText = false;
}

// The field shows the selected item, after a selection made by the user or the program.
void showSelection(ComboState& state) {
    // Without a selection the list answers LB_ERR, which is negative; text then stays empty and
    // the field is cleared.
    const LRESULT index = SendMessageA(state.list, LB_GETCURSEL, 0, 0);
    std::string text;
    if (index >= 0) {
        // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes. For "Memo" the
        // buffer grows to 5 and is cut back to 4 afterwards.
        text.resize(static_cast<size_t>(SendMessageA(state.list, LB_GETTEXTLEN, index, 0)) + 1);
        SendMessageA(state.list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
    }
    setFieldText(state, text.c_str());
    // Selects the whole text, so that the next typed character replaces it.
    SendMessageA(state.edit, EM_SETSEL, 0, -1);
}

// Looks at where the focus is now instead of relying on the notification's code, and speaks up
// only when that differs from hasFocus. A move from the field to the list leaves inside true, so
// the parent hears neither CBN_KILLFOCUS nor CBN_SETFOCUS.
void focusMoved(HWND window, ComboState& state) {
    const HWND focus = GetFocus();
    const bool inside = focus && (focus == window || IsChild(window, focus));
    if (inside == state.hasFocus) return;
    state.hasFocus = inside;
    notifyParent(window, inside ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

// Translates the notifications of the two parts into the combobox's own; codes not named here are
// dropped.
void fromPart(HWND window, ComboState& state, WORD id, WORD code) {
    if (id == kEditId) {
        if (code == EN_SETFOCUS || code == EN_KILLFOCUS)
            focusMoved(window, state);
        else if (!state.settingText && code == EN_UPDATE)
            notifyParent(window, CBN_EDITUPDATE);
        else if (!state.settingText && code == EN_CHANGE)
            notifyParent(window, CBN_EDITCHANGE);
    } else if (id == kListId) {
        if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS) {
            focusMoved(window, state);
        } else if (code == LBN_SELCHANGE) {
            // The field is filled before the parent is told, so a CBN_SELCHANGE handler that reads
            // the combobox's text gets the chosen item.
            showSelection(state);
            notifyParent(window, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            notifyParent(window, CBN_DBLCLK);
        }
    }
}

void create(HWND window, const CREATESTRUCTA& create) {
    const auto state = attachState<ComboState>(window);
    // The bar of WS_VSCROLL belongs to the list, not to the combobox around it.
    SetWindowLongA(window, GWL_STYLE, create.style & ~WS_VSCROLL);
    const DWORD editStyle =
        WS_CHILD | WS_VISIBLE | WS_BORDER | ((create.style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    // LBS_NOTIFY is what makes a list box report selections and double clicks, which fromPart
    // depends on. Sorting and the scroll bar are taken from the style the combobox was created
    // with, as its own style has just lost WS_VSCROLL.
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY |
                            ((create.style & CBS_SORT) ? LBS_SORT : 0) |
                            (create.style & WS_VSCROLL);
    // The window name given for the combobox becomes the field's first text. Both parts start with
    // no size, and layout places them once both handles are known.
    state->edit = CreateWindowExA(0, "EDIT", create.lpszName, editStyle, 0, 0, 0, 0, window,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(kEditId)),
                                  create.hInstance, nullptr);
    state->list = CreateWindowExA(0, "LISTBOX", nullptr, listStyle, 0, 0, 0, 0, window,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListId)),
                                  create.hInstance, nullptr);
    editForwardUpDown(state->edit, state->list);
    layout(window, *state);
}

} // namespace

LRESULT CALLBACK comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        create(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
        return 0;
    }
    const auto state = stateOf<ComboState>(window);
    // Creating the parts can already send messages here, while one handle or both are still null.
    if (!state || !state->edit || !state->list)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    // The list's answers go back unchanged, which works because CB_ERR and LB_ERR have the same
    // value, -1.
    case CB_ADDSTRING:
        return SendMessageA(state->list, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return SendMessageA(state->list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return SendMessageA(state->list, LB_DELETESTRING, wParam, lParam);
    case CB_GETCOUNT:
        return SendMessageA(state->list, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return SendMessageA(state->list, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT:
        return SendMessageA(state->list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return SendMessageA(state->list, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING:
        return SendMessageA(state->list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return SendMessageA(state->list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA:
        return SendMessageA(state->list, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return SendMessageA(state->list, LB_SETITEMDATA, wParam, lParam);
    case CB_LIMITTEXT:
        // EM_LIMITTEXT has no result of its own, while CB_LIMITTEXT is answered with TRUE.
        SendMessageA(state->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return SendMessageA(state->edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
        // Start and end come packed in one lParam, but EM_SETSEL takes them apart. The signed cast
        // turns 0xFFFF into -1, which as the end means up to the end of the text.
        SendMessageA(state->edit, EM_SETSEL, static_cast<SHORT>(LOWORD(lParam)),
                     static_cast<SHORT>(HIWORD(lParam)));
        return TRUE;
    case CB_RESETCONTENT:
        SendMessageA(state->list, LB_RESETCONTENT, 0, 0);
        // Emptying the list does not touch the field, so its text is cleared separately.
        setFieldText(*state, "");
        return CB_OKAY;
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
        const LRESULT index = SendMessageA(
            state->list, message == CB_SETCURSEL ? LB_SETCURSEL : LB_SELECTSTRING, wParam, lParam);
        // Reads the selection back from the list, so the field shows what is really selected,
        // whatever index says.
        showSelection(*state);
        return index;
    }
    case WM_SETTEXT:
        // A null text clears the field. Going through setFieldText keeps a text set by the program
        // from being reported as an edit.
        setFieldText(*state, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        // The combobox keeps no text of its own; its window text is the field's.
        return SendMessageA(state->edit, message, wParam, lParam);
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        SendMessageA(state->edit, WM_SETFONT, wParam, lParam);
        SendMessageA(state->list, WM_SETFONT, wParam, lParam);
        // A new font changes the line height, and with it the border between field and list.
        layout(window, *state);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SIZE:
        layout(window, *state);
        return 0;
    case WM_SETFOCUS:
        // The combobox hands the focus on to its field; the field's EN_SETFOCUS then leads to
        // focusMoved, which tells the parent.
        SetFocus(state->edit);
        return 0;
    case WM_GETDLGCODE:
        return SendMessageA(state->edit, WM_GETDLGCODE, wParam, lParam);
    case WM_COMMAND:
        // Only commands whose sender is one of the two parts count; a menu command, with a null
        // lParam, is ignored even if its id matches.
        if (reinterpret_cast<HWND>(lParam) == state->edit ||
            reinterpret_cast<HWND>(lParam) == state->list)
            fromPart(window, *state, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        // The parts are windows of their own and paint themselves, so only the background is
        // filled here.
        FillRect(dc, &client, shadeBrush(Shade::Face));
        EndPaint(window, &ps);
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace platform::controls
