// Dialogs from templates and their modal loop. The loop runs on GetMessageA, so messages
// sent from other threads are served while a dialog is open; the owner is disabled for as
// long as it runs.
#include "platform/window/dialogs/dialog.h"
#include "platform/window/layer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <strings.h>

namespace platform::dialogs {

namespace {

// The platform's name of the dialog class; programs do not register it themselves.
constexpr char kDialogClass[] = "#32770";
constexpr int kPointsPerInch = 72;
constexpr int kPixelsPerInch = 96;

// The windows that are dialogs of the layer's own: only their data is a DialogState.
std::mutex dialogsMutex;
std::set<HWND> dialogs;

bool isDialog(HWND window) {
    std::lock_guard lock(dialogsMutex);
    return dialogs.count(window) != 0;
}

// What the dialog window does with a message its procedure left alone.
LRESULT defaultDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          DialogState& state) {
    switch (message) {
    case WM_CLOSE:
        // The close box answers as Cancel does; the dialog ends only through EndDialog.
        PostMessageA(window, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        return state.defaultId ? MAKELONG(state.defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        if (const HWND old = state.defaultId ? GetDlgItem(window, state.defaultId) : nullptr)
            SendMessageA(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        state.defaultId = static_cast<int>(wParam);
        if (const HWND now = GetDlgItem(window, state.defaultId))
            SendMessageA(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_SETFOCUS:
        // The dialog itself never keeps the focus: it goes back to the item that had it.
        if (state.lastFocus && IsChild(window, state.lastFocus))
            SetFocus(state.lastFocus);
        else if (const HWND first = firstTabStop(window))
            focusItem(first, true);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state.font);
    case WM_DISPLAYCHANGE:
        keepFocusInView(window, true);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK dialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        layer::setWindowData(window,
                             *static_cast<std::shared_ptr<DialogState>*>(create->lpCreateParams));
        std::lock_guard lock(dialogsMutex);
        dialogs.insert(window);
    } else if (message == WM_NCDESTROY) {
        std::lock_guard lock(dialogsMutex);
        dialogs.erase(window);
    }
    const auto state = dialogOf(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);
    if (state->proc) {
        const INT_PTR handled = state->proc(window, message, wParam, lParam);
        if (handled || message == WM_INITDIALOG) return handled;
    }
    return defaultDialogProc(window, message, wParam, lParam, *state);
}

void registerDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = dialogWindowProc;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = CreateSolidBrush(layer::colors().face);
        wc.lpszClassName = kDialogClass;
        RegisterClassA(&wc);
    });
}

HFONT dialogFont(const DLGTEMPLATERES& t, bool* owned) {
    *owned = false;
    if (!(t.style & DS_SETFONT) || !t.faceName)
        return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LOGFONTA font{};
    font.lfHeight = -((t.pointSize * kPixelsPerInch + kPointsPerInch / 2) / kPointsPerInch);
    font.lfWeight = FW_NORMAL;
    std::strncpy(font.lfFaceName, t.faceName, LF_FACESIZE - 1);
    const HFONT made = CreateFontIndirectA(&font);
    *owned = made != nullptr;
    return made ? made : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Dialog units to pixels with the font's base units.
struct Units {
    SIZE base;
    int x(int du) const { return du * base.cx / 4; }
    int y(int du) const { return du * base.cy / 8; }
};

// Where the dialog goes: its template position from the top-left of the owner's client area,
// or with DS_CENTER centred over its shown owner (on the screen without one); kept on the
// screen.
POINT placeDialog(const DLGTEMPLATERES& t, HWND owner, const Units& units, SIZE outer) {
    POINT origin{0, 0};
    if (owner) ClientToScreen(owner, &origin);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    POINT at{origin.x + units.x(t.x), origin.y + units.y(t.y)};
    if (t.style & DS_CENTER) {
        RECT over{0, 0, screenWidth, screenHeight};
        if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &over);
        at = {(over.left + over.right - outer.cx) / 2, (over.top + over.bottom - outer.cy) / 2};
    }
    at.x = std::max<LONG>(0, std::min<LONG>(at.x, screenWidth - outer.cx));
    at.y = std::max<LONG>(0, std::min<LONG>(at.y, screenHeight - outer.cy));
    return at;
}

bool createItems(HWND dialog, const DLGTEMPLATERES& t, const Units& units, DialogState& state) {
    std::vector<RECT> places;
    for (int i = 0; i < t.itemCount; ++i) {
        const DLGITEMRES& item = t.items[i];
        const RECT place{units.x(item.x), units.y(item.y), units.x(item.x) + units.x(item.cx),
                         units.y(item.y) + units.y(item.cy)};
        const HWND control = CreateWindowExA(
            item.exStyle, item.className, item.text ? item.text : "",
            (item.style | WS_CHILD) & ~WS_POPUP, place.left, place.top, place.right - place.left,
            place.bottom - place.top, dialog,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), nullptr, nullptr);
        if (!control) return false;
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        state.items.push_back(control);
        places.push_back(place);
        if (strcasecmp(item.className, "BUTTON") == 0 && (item.style & 0xF) == BS_DEFPUSHBUTTON &&
            !state.defaultId)
            state.defaultId = static_cast<int>(item.id);
    }
    widenCutLabels(dialog, state.font, t, state.items, places, units.x(t.cx));
    return true;
}

HWND createDialog(const DLGTEMPLATERES& t, HWND owner, std::shared_ptr<DialogState> state) {
    const Units units{layer::dialogBaseUnits(state->font)};
    const DWORD style = t.style & ~(WS_VISIBLE | WS_CHILD);
    const HWND dialog =
        CreateWindowExA(t.exStyle, kDialogClass, t.caption ? t.caption : "", style, 0, 0,
                        units.x(t.cx), units.y(t.cy), owner, nullptr, nullptr, &state);
    if (!dialog) return nullptr;
    // The template gives the client area; the frame comes around it.
    RECT outer, client;
    GetWindowRect(dialog, &outer);
    GetClientRect(dialog, &client);
    const SIZE size{units.x(t.cx) + (outer.right - outer.left) - client.right,
                    units.y(t.cy) + (outer.bottom - outer.top) - client.bottom};
    const POINT at = placeDialog(t, owner, units, size);
    MoveWindow(dialog, at.x, at.y, size.cx, size.cy, FALSE);
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!createItems(dialog, t, units, *state)) {
        DestroyWindow(dialog);
        return nullptr;
    }
    return dialog;
}

// WM_INITDIALOG, then where the focus goes: where the procedure put it, else the first tab
// stop when the procedure returned TRUE, else nowhere in particular.
HWND initialise(HWND dialog, LPARAM initParam) {
    const HWND first = firstTabStop(dialog);
    const HWND before = GetFocus();
    const LRESULT wantsFocus =
        SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    const HWND after = GetFocus();
    if (after != before && after && IsChild(dialog, after)) return after;
    return wantsFocus ? first : nullptr;
}

// The answer nobody can give on a display without input: the button's press as the dialog
// manager reports it, then the end, when the procedure did not end the dialog itself.
void answerUnattended(HWND dialog, const DialogState& state, Unattended unattended) {
    int id = IDCANCEL;
    if (unattended == Unattended::DefaultButton) {
        const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDOK;
    }
    SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    if (!state.ended && IsWindow(dialog)) EndDialog(dialog, id);
}

} // namespace

std::shared_ptr<DialogState> dialogOf(HWND window) {
    return isDialog(window) ? std::static_pointer_cast<DialogState>(layer::windowData(window))
                            : nullptr;
}

INT_PTR runDialog(const DLGTEMPLATERES& dialogTemplate, HWND owner, DLGPROC proc, LPARAM initParam,
                  Unattended unattended) {
    registerDialogClass();
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->font = dialogFont(dialogTemplate, &state->ownsFont);
    const HWND dialog = createDialog(dialogTemplate, owner, state);
    if (!dialog) {
        if (state->ownsFont) DeleteObject(state->font);
        return -1;
    }
    const HWND focus = initialise(dialog, initParam);
    state->lastFocus = focus;
    const bool disabledOwner = layer::beginModal(owner);
    if (!state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        // An edit field that gets the focus here, also where the procedure put it, has its
        // text selected, so that typing replaces the value it was opened with.
        if (focus) focusItem(focus, true);
        keepFocusInView(dialog);
    }
    const bool takesInput = layer::driver().takesInput();
    MSG msg;
    while (!state->ended && IsWindow(dialog)) {
        // An idle loop has shown what it drew (PeekMessageA flushes the display).
        if (!takesInput && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            answerUnattended(dialog, *state, unattended);
            continue;
        }
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // The quit message ends the dialog and goes on to the loop outside it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!dialogKey(dialog, msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        const HWND now = GetFocus();
        if (now && IsChild(dialog, now)) {
            if (now != state->lastFocus) keepFocusInView(dialog);
            state->lastFocus = now;
        }
    }
    layer::endModal(owner, disabledOwner);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (state->ownsFont) DeleteObject(state->font);
    return state->result;
}

} // namespace platform::dialogs

using namespace platform::dialogs;

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                        LPARAM initParam) {
    const DLGTEMPLATERES* found = platform::layer::findDialogTemplate(templateName);
    if (!found) {
        SetLastError(1814); // ERROR_RESOURCE_NAME_NOT_FOUND
        return -1;
    }
    return runDialog(*found, owner, dialogProc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    const auto state = dialogOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // Wakes the modal loop when it waits in GetMessageA (EndDialog may come in a sent message).
    PostMessageA(dialog, WM_NULL, 0, 0);
    return TRUE;
}
