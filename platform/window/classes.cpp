/*
 * Keeps the window classes in a map under their upper-cased names, so registration and lookup
 * ignore letter case. RegisterClassA takes the system lock itself, while findClassLocked expects
 * it held. The first lookup by name also registers the built-in classes.
 */
#include "platform/window/controls/controls.h"
#include "platform/window/system.h"

#include <cctype>

namespace platform::win {

std::string upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

namespace {

ATOM registerLocked(const WNDCLASSA& wc) {
    if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = sys().classes;
    const std::string key = upper(wc.lpszClassName);
    if (classes.count(key)) {
        SetLastError(1410); // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->background = wc.hbrBackground;
    // Values up to 0xFFFF are resource numbers rather than pointers and must not be read as
    // strings.
    if (wc.lpszMenuName && reinterpret_cast<uintptr_t>(wc.lpszMenuName) > 0xFFFF)
        cls->menuName = wc.lpszMenuName;
    cls->windowExtra = wc.cbWndExtra > 0 ? wc.cbWndExtra : 0;
    classes[key] = std::move(cls);
    // Counted after the insertion, so the first class gets 0xC001 and 0 is left to mean failure.
    return static_cast<ATOM>(0xC000 + classes.size());
}

} // namespace

const WindowClass* findClassLocked(Lock& lock, LPCSTR name) {
    if (!name || reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return nullptr;
    static bool builtIn = false;
    if (!builtIn) {
        // Set before registering, so that a lookup made while the lock is released does not start
        // the registration again.
        builtIn = true;
        WNDCLASSA bar{};
        bar.lpfnWndProc = scrollBarProc;
        bar.lpszClassName = "SCROLLBAR";
        registerLocked(bar);
        lock.unlock(); // the controls register themselves through RegisterClassA
        controls::registerControlClasses();
        lock.lock();
    }
    const auto found = sys().classes.find(upper(name));
    return found == sys().classes.end() ? nullptr : found->second.get();
}

} // namespace platform::win

using namespace platform::win;

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
    if (!wndClass) return 0;
    Lock lock(systemMutex());
    return registerLocked(*wndClass);
}

// The layer has no icon or cursor images: every request gets a valid handle that the
// drivers show their own way.
HICON LoadIconA(HINSTANCE, LPCSTR) {
    // Only the address matters: it is never null and stays valid for the whole run.
    static int icon;
    return reinterpret_cast<HICON>(&icon);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    static int cursor;
    return reinterpret_cast<HCURSOR>(&cursor);
}
