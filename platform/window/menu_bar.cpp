// Where the items of a window's menu bar stand. Left to right in the menu's order, each as
// wide as its label with a pad either side; an item that does not fit in what is left of a
// row starts the next row, as the platform's menu bars wrap, so that every item shows and
// can be reached in a narrow window. The bar is as many rows high as that takes.
#include "platform/window/menu.h"

#include <algorithm>

namespace platform::win {

int menuPadLocked() {
    return std::max(1, systemFontLocked()->metrics().aveCharWidth);
}

const std::vector<Rect>& menuBarItemsLocked(const Window& w, int left, int top, int right) {
    static const std::vector<Rect> none;
    Menu* menu = findMenuLocked(w.menu);
    if (!menu) return none;
    std::shared_ptr<Font> font = systemFontLocked();
    const int rowHeight = metricsLocked().menuHeight;
    Menu::BarLayout& bar = menu->bar;
    if (bar.valid && bar.font.lock() == font && bar.left == left && bar.top == top &&
        bar.right == right && bar.rowHeight == rowHeight)
        return bar.items;
    std::vector<Rect>& rects = bar.items;
    rects.clear();
    int x = left, y = top;
    for (const MenuItem& item : menu->items) {
        const int width = font->textWidth(menuLabel(item.text, nullptr)) + 2 * menuPadLocked();
        if (x > left && x + width > right) {
            x = left;
            y += rowHeight;
        }
        rects.push_back({x, y, x + width, y + rowHeight});
        x += width;
    }
    bar.font = font;
    bar.left = left;
    bar.top = top;
    bar.right = right;
    bar.rowHeight = rowHeight;
    bar.valid = true;
    return rects;
}

} // namespace platform::win
