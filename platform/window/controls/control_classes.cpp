/*
 * Ties the class names to their window procedures through a local table walked once, and lets a
 * control report to its parent with no more than its own handle and a code.
 */
#include "platform/window/controls/controls.h"

#include <mutex>

namespace platform::controls {

void registerControlClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        const struct {
            LPCSTR name;
            WNDPROC proc;
        } classes[] = {{"STATIC", staticProc},
                       {"BUTTON", buttonProc},
                       {"EDIT", editProc},
                       {"LISTBOX", listBoxProc},
                       {"COMBOBOX", comboBoxProc}};
        for (const auto& c : classes) {
            // The zeroed fields leave no background brush, so default erasing paints nothing and
            // filling is left to the control's procedure.
            WNDCLASSA wc{};
            wc.lpfnWndProc = c.proc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = c.name;
            RegisterClassA(&wc);
        }
    });
}

void notifyParent(HWND control, WORD code) {
    const HWND parent = GetParent(control);
    if (parent)
        SendMessageA(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
}

} // namespace platform::controls
