// Menus: a list of items, each a command or a popup list of its own.
#pragma once

#include "platform/window/system.h"

namespace platform::win {

struct MenuItem {
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR; MF_POPUP when popup
    UINT id = 0;
    std::string text; // '&' marks the access letter
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

Menu* findMenuLocked(HMENU menu);
HMENU loadMenuLocked(LPCSTR name);
// The text without its '&' marks, and the position of the access letter in it (-1: none).
std::string menuLabel(const std::string& text, int* accessIndex);
bool selectable(const MenuItem& item);

} // namespace platform::win
