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
    // The bar's items as last laid out, and what that was made from: the bar is laid out for
    // every line drawn, and measuring its labels each time cost more than drawing the line.
    // The font is watched, not held, so that it still closes with its display.
    struct BarLayout {
        std::weak_ptr<Font> font;
        int left = 0, top = 0, right = 0, rowHeight = 0;
        bool valid = false; // false once an item changes
        std::vector<Rect> items;
    } bar;
};

Menu* findMenuLocked(HMENU menu);
HMENU loadMenuLocked(LPCSTR name);
// The text without its '&' marks, and the position of the access letter in it (-1: none).
std::string menuLabel(const std::string& text, int* accessIndex);
bool selectable(const MenuItem& item);
// The space beside a label in the bar and in a list.
int menuPadLocked();
// The items of the window's menu bar, laid out in rows from (left, top) that end at right:
// window coordinates, one rectangle for each item.
// Valid until the next call.
const std::vector<Rect>& menuBarItemsLocked(const Window& window, int left, int top, int right);

} // namespace platform::win
