/*
 * Runs the menu bar of a top window and the popup list below it: key and mouse events change one
 * shared record, tracking, and the bar and list are then drawn from it. menuStartLocked claims the
 * record for a root and selects a bar item through selectBarLocked, which saves the pixels under a
 * list before the list is drawn; menuEndLocked puts them back and clears the record. A chosen
 * command ends the menu first and is then posted as WM_COMMAND. The functions take no lock
 * themselves, so the caller must hold the system lock throughout.
 */
#include "platform/window/layer.h"
#include "platform/window/menu.h"

#include <algorithm>
#include <cctype>

namespace platform::win {

namespace {

// The one menu open at a time: a bar item selected, and maybe its popup list. Once a list
// has been opened, moving along the bar opens the list of each item it reaches (dropped),
// also after passing an item that has none. An open list keeps the pixels under it (under)
// and puts them back when it closes, as the platform's menus do, so the window below is not
// painted again; unless the driver keeps no pixels (saved false) or the window drew there
// meanwhile (stale): then that part is repainted.
struct Tracking {
    // Null means that no menu is being worked; the other fields then hold their defaults.
    Window* root = nullptr;
    int bar = -1;
    bool open = false;
    bool dropped = false;
    // Index of the highlighted entry in the open list, or -1 when nothing in it can be
    // highlighted.
    int item = -1;
    // In the coordinates of the root's surface. It is kept from the moment of opening, because
    // popupRectLocked gives an empty rectangle as soon as open is false.
    Rect under;
    bool saved = false, stale = false;
} tracking;

// Gives the rectangles of the bar items in the root's window coordinates; entry i belongs to item
// i of the menu.
std::vector<Rect> barItemsLocked(Window* root) {
    const Rect bar = layoutOf(*root).menuBar;
    return menuBarItemsLocked(*root, bar.left, bar.top, bar.right);
}

// Looks the list up again on every call instead of keeping a pointer, and checks the bar index
// against the menu as it is now. It does not test tracking.open, so a result does not mean that
// the list is showing.
Menu* openPopupLocked() {
    Menu* menu = findMenuLocked(tracking.root->menu);
    if (!menu || tracking.bar < 0 || tracking.bar >= static_cast<int>(menu->items.size()))
        return nullptr;
    return findMenuLocked(menu->items[static_cast<size_t>(tracking.bar)].popup);
}

// Computes where the open list goes, or an empty rectangle when none is open. With three items, a
// menu height of 20 and a border of 1 the list is 3 * 20 + 2 = 62 high.
Rect popupRectLocked() {
    Menu* popup = openPopupLocked();
    if (!popup || !tracking.open) return {};
    const auto items = barItemsLocked(tracking.root);
    const auto font = systemFontLocked();
    int width = 0;
    for (const MenuItem& item : popup->items)
        width = std::max(width, font->textWidth(menuLabel(item.text, nullptr)));
    const SystemMetrics& m = metricsLocked();
    width += 4 * menuPadLocked() + 2 * m.borderWidth;
    const int height = static_cast<int>(popup->items.size()) * m.menuHeight + 2 * m.borderWidth;
    const Rect& at = items[static_cast<size_t>(tracking.bar)];
    int left = at.left;
    const int right = tracking.root->rect.width();
    // A list that would pass the right edge is pushed left: 100 wide at 250 in a root 300 wide, it
    // starts at 200. One wider than the root starts at 0 and is cut on the right when drawn.
    if (left + width > right) left = std::max(0, right - width);
    return {left, at.bottom, left + width, at.bottom + height};
}

// The index is not checked here. With the list's top at 30, a border of 1 and a menu height of 20,
// item 2 starts at 30 + 1 + 40 = 71.
Rect popupItemRectLocked(int index) {
    const Rect r = popupRectLocked();
    const SystemMetrics& m = metricsLocked();
    const int top = r.top + m.borderWidth + index * m.menuHeight;
    return {r.left + m.borderWidth, top, r.right - m.borderWidth, top + m.menuHeight};
}

// Draws one entry of the bar or of a list. The whole rectangle is filled first, which also wipes a
// highlight left from the last drawing. An entry that cannot be selected keeps its gray text even
// under the highlight.
void drawLabelLocked(Surface* surface, const Rect& r, int indent, const MenuItem& item,
                     bool selected, const Rect& clip) {
    const auto& c = layer::colors();
    const Color back = selected ? c.highlight : c.face;
    const Color fore = !selectable(item) && !(item.flags & MF_SEPARATOR)
                           ? c.grayText
                           : (selected ? c.highlightText : c.faceText);
    surface->fillRect(r, back, clip);
    if (item.flags & MF_SEPARATOR) {
        const int y = r.top + r.height() / 2;
        surface->fillRect({r.left, y, r.right, y + 1}, c.grayText, clip);
        return;
    }
    const auto font = systemFontLocked();
    int access = -1;
    const std::string label = menuLabel(item.text, &access);
    // Centres the text: a font 14 high in a row of 20 starts 3 pixels down.
    const int y = r.top + (r.height() - font->metrics().height) / 2;
    surface->drawText(r.left + indent, y, label, *font, fore, back, true, clip);
    underlineAccessLocked(*surface, r.left + indent, y, label, access, *font, fore, clip);
}

// Must run after open and bar are set, since the rectangle comes from them, and before the list is
// drawn, or the list itself would be saved as background.
void saveUnderPopupLocked() {
    tracking.under = popupRectLocked();
    tracking.stale = false;
    tracking.saved = !tracking.under.empty() && tracking.root->surface->savePixels(tracking.under);
}

void restoreUnderPopupLocked() {
    Window* root = tracking.root;
    const Rect popup = tracking.under;
    const bool putBack = tracking.saved && !tracking.stale;
    // The surface is told also when the pixels are out of date, with false, so that what
    // savePixels began is ended either way.
    if (tracking.saved) root->surface->restorePixels(putBack);
    tracking.under = {};
    tracking.saved = false;
    if (popup.empty()) return;
    if (putBack) {
        sys().drawnSinceFlush = true;
        return;
    }
    // The list was measured from the window's corner, while invalidateLocked expects client
    // coordinates: with the client area at top 42, a list at top 42 becomes 0.
    const Rect client = layoutOf(*root).client;
    invalidateLocked(root, offset(popup, -client.left, -client.top), true);
    // invalidateLocked cuts the area to the client rectangle, so any part of the list that lay
    // over the frame needs the frame drawn again. It also returns without waking the queue when
    // nothing is left after the cut, hence the wake below.
    root->frameDirty = true;
    root->queue->wake.notify_all();
}

void closePopupLocked() {
    tracking.open = false;
    tracking.item = -1;
    restoreUnderPopupLocked();
}

// Walks from the entry next to from, wrapping at both ends: among 4 entries, step -1 from 0 gives
// ((0 - 1) % 4 + 4) % 4 = 3. The n-th step comes back to from itself, so a sole selectable entry
// is found again. An empty list gives -1.
int firstSelectable(const Menu* popup, int from, int step) {
    const int n = static_cast<int>(popup->items.size());
    for (int i = 1; i <= n; ++i) {
        const int at = ((from + step * i) % n + n) % n;
        if (selectable(popup->items[static_cast<size_t>(at)])) return at;
    }
    return -1;
}

// The bar comes first so that the list lies on top of it. With no list open the second call does
// nothing.
void redrawLocked() {
    drawMenuBarLocked(tracking.root);
    drawMenuPopupLocked(tracking.root);
}

// Root is passed in because menuEndLocked clears tracking.root. Posting instead of sending lets
// the command run from the message loop, when the menu is already gone.
void chooseLocked(Window* root, UINT id) {
    menuEndLocked(root);
    postLocked(root, WM_COMMAND, id, 0);
}

// Selects bar item index; opens its popup when open is asked, or chooses it at once when it
// is a command of the bar itself.
void selectBarLocked(int index, bool open) {
    Menu* menu = findMenuLocked(tracking.root->menu);
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return;
    // There is one saved area, so the old list has to give its pixels back before the new one
    // saves its own.
    if (tracking.open) closePopupLocked();
    tracking.bar = index;
    const MenuItem& item = menu->items[static_cast<size_t>(index)];
    if (open && !item.popup) {
        if (selectable(item)) chooseLocked(tracking.root, item.id);
        return;
    }
    if (open && item.popup) {
        tracking.open = true;
        tracking.dropped = true;
        Menu* popup = findMenuLocked(item.popup);
        tracking.item = popup && !popup->items.empty() ? firstSelectable(popup, -1, 1) : -1;
        saveUnderPopupLocked();
    }
    redrawLocked();
}

// Moves the highlight along the bar, as the arrow keys and the mouse do: the item's list
// opens when lists are dropped, and a command of the bar itself waits for Enter, its letter
// or a click.
void moveBarLocked(int index) {
    Menu* menu = findMenuLocked(tracking.root->menu);
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return;
    const bool hasPopup = menu->items[static_cast<size_t>(index)].popup != nullptr;
    // With open true, an item without a list would have its command chosen at once; passing false
    // only highlights it, and dropped stays set for the next item.
    selectBarLocked(index, tracking.dropped && hasPopup);
}

// Finds the first entry whose access letter matches, ignoring case; with duplicates the later ones
// are not reached. The casts matter because toupper is undefined for negative char values.
int accessItem(const Menu* menu, char letter) {
    const int want = std::toupper(static_cast<unsigned char>(letter));
    for (size_t i = 0; i < menu->items.size(); ++i) {
        int access = -1;
        const std::string label = menuLabel(menu->items[i].text, &access);
        if (access >= 0 &&
            std::toupper(static_cast<unsigned char>(label[static_cast<size_t>(access)])) == want)
            return static_cast<int>(i);
    }
    return -1;
}

// An index of -1, as when Enter is pressed with nothing highlighted, is turned away here, and an
// entry that has a list of its own is not chosen.
void choosePopupItemLocked(int index) {
    Menu* popup = openPopupLocked();
    if (!popup || index < 0 || index >= static_cast<int>(popup->items.size())) return;
    const MenuItem& item = popup->items[static_cast<size_t>(index)];
    if (selectable(item) && !item.popup) chooseLocked(tracking.root, item.id);
}

} // namespace

// The test for null is needed: without it a null root would equal the null of an idle record and
// count as tracking.
bool menuTrackingLocked(const Window* root) {
    return root && tracking.root == root;
}

// For code that draws in the root's surface outside the menu; area is in surface coordinates. The
// menu's own drawing sets drawnSinceFlush directly instead, as its list would otherwise mark its
// own saved pixels stale.
void noteDrawnLocked(const Window* root, const Rect& area) {
    sys().drawnSinceFlush = true;
    if (tracking.open && tracking.root == root && !intersect(area, tracking.under).empty())
        tracking.stale = true;
}

void menuStartLocked(Lock&, Window* root, int item, bool open) {
    if (item < 0) return;
    if (tracking.root && tracking.root != root) menuEndLocked(tracking.root);
    if (tracking.root == root && tracking.bar == item && tracking.open && open) {
        menuEndLocked(root); // a second click on an open item closes it
        return;
    }
    tracking.root = root;
    selectBarLocked(item, open);
}

void menuEndLocked(Window* root) {
    if (tracking.root != root || !root) return;
    if (tracking.open) closePopupLocked();
    // Cleared before the bar is drawn, so that drawMenuBarLocked finds no selected item and paints
    // the bar without a highlight.
    tracking = Tracking{};
    if (isVisibleLocked(root)) drawMenuBarLocked(root);
}

int menuAccessItemLocked(Window* root, char letter) {
    Menu* menu = findMenuLocked(root->menu);
    return menu ? accessItem(menu, letter) : -1;
}

int menuItemAtLocked(Window* root, POINT p) {
    const auto items = barItemsLocked(root);
    for (size_t i = 0; i < items.size(); ++i)
        if (contains(items[i], p)) return static_cast<int>(i);
    return -1;
}

// Returns true when the menu took the key, which includes keys it has no use for; false comes back
// only when the root has no menu items left. The caller must have started tracking, as
// tracking.bar is used as an index.
bool menuKeyLocked(Lock&, Window* root, const InputEvent& e) {
    Menu* menu = findMenuLocked(root->menu);
    if (!menu || menu->items.empty()) {
        menuEndLocked(root);
        return false;
    }
    const int n = static_cast<int>(menu->items.size());
    Menu* popup = tracking.open ? openPopupLocked() : nullptr;
    switch (e.key) {
    case VK_ESCAPE:
        // Escape works in two steps: the first closes the list but keeps the bar item selected,
        // the second ends the menu.
        if (tracking.open) {
            closePopupLocked();
            tracking.dropped = false;
            redrawLocked();
        } else {
            menuEndLocked(root);
        }
        break;
    case VK_F10:
    case VK_MENU:
        menuEndLocked(root);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        // Wraps at both ends: with 4 items, Left from 0 gives (0 + 3) % 4 = 3 and Right from 3
        // gives 0.
        moveBarLocked((tracking.bar + (e.key == VK_LEFT ? n - 1 : 1)) % n);
        break;
    case VK_DOWN:
    case VK_UP:
        if (!popup) {
            // Down opens the item's list; on a command of the bar itself it does nothing.
            if (e.key == VK_DOWN && menu->items[static_cast<size_t>(tracking.bar)].popup)
                selectBarLocked(tracking.bar, true);
        } else {
            const int next = firstSelectable(popup, tracking.item, e.key == VK_DOWN ? 1 : -1);
            if (next >= 0) tracking.item = next;
            redrawLocked();
        }
        break;
    case VK_RETURN:
        if (popup)
            choosePopupItemLocked(tracking.item);
        else
            selectBarLocked(tracking.bar, true);
        break;
    default:
        // The key codes of letters and digits equal their ASCII capitals and digits, so the code
        // can be compared as a character.
        if (std::isalnum(e.key)) {
            if (popup) {
                const int index = accessItem(popup, static_cast<char>(e.key));
                if (index >= 0) choosePopupItemLocked(index);
            } else {
                const int index = accessItem(menu, static_cast<char>(e.key));
                if (index >= 0) selectBarLocked(index, true);
            }
        }
        break;
    }
    return true;
}

// Follows the mouse while a menu is up, with p in the root's window coordinates. Presses, releases
// and moves are all reported as taken, so they do not reach the window below.
bool menuMouseLocked(Lock& lock, Window* root, const InputEvent& e, POINT p) {
    const int barItem = menuItemAtLocked(root, p);
    const Rect popup = popupRectLocked();
    int popupItem = -1;
    if (contains(popup, p)) {
        const SystemMetrics& m = metricsLocked();
        // With the list's top at 40, a border of 1 and a height of 20, y = 62 gives 21 / 20 = 1.
        // In the bottom border the result can equal the number of entries, which is why its users
        // check the range again.
        popupItem = (p.y - popup.top - m.borderWidth) / std::max(1, m.menuHeight);
    }
    switch (e.kind) {
    case InputEvent::Kind::MouseDown:
        if (barItem >= 0)
            menuStartLocked(lock, root, barItem, true);
        else if (popupItem < 0)
            menuEndLocked(root);
        return true;
    case InputEvent::Kind::MouseUp:
        // The choice is made on release, so pressing on the bar, dragging into the list and
        // letting go works as well as two clicks. A release elsewhere leaves the menu up.
        if (popupItem >= 0) choosePopupItemLocked(popupItem);
        return true;
    case InputEvent::Kind::MouseMove:
        if (barItem >= 0 && barItem != tracking.bar && tracking.dropped)
            moveBarLocked(barItem);
        else if (popupItem >= 0 && popupItem != tracking.item) {
            Menu* menu = openPopupLocked();
            if (menu && popupItem < static_cast<int>(menu->items.size()) &&
                selectable(menu->items[static_cast<size_t>(popupItem)])) {
                tracking.item = popupItem;
                drawMenuPopupLocked(root);
            }
        }
        return true;
    default:
        return false;
    }
}

// Works for a window whose menu is not being tracked too; it then shows no item as selected.
void drawMenuBarLocked(Window* w) {
    Menu* menu = findMenuLocked(w->menu);
    const Rect bar = layoutOf(*w).menuBar;
    if (!menu || bar.empty() || !w->surface) return;
    Surface* surface = w->surface.get();
    const Rect clip = {0, 0, w->rect.width(), w->rect.height()};
    surface->fillRect(bar, layer::colors().face, clip);
    const auto items = barItemsLocked(w);
    for (size_t i = 0; i < items.size(); ++i) {
        // An item wider than the whole bar shows what fits of it.
        const Rect item = intersect(items[i], bar);
        if (!item.empty())
            drawLabelLocked(surface, item, menuPadLocked(), menu->items[i],
                            tracking.root == w && tracking.bar == static_cast<int>(i),
                            intersect(clip, bar));
    }
    sys().drawnSinceFlush = true;
}

// Does nothing unless this root has its list open, so it can be called after other drawing in the
// window to bring the list back on top.
void drawMenuPopupLocked(Window* root) {
    if (tracking.root != root || !tracking.open) return;
    Menu* popup = openPopupLocked();
    const Rect r = popupRectLocked();
    if (!popup || r.empty()) return;
    Surface* surface = root->surface.get();
    const Rect clip = {0, 0, root->rect.width(), root->rect.height()};
    surface->fillRect(r, layer::colors().face, clip);
    surface->drawFrame(r, layer::colors().frame, clip);
    for (size_t i = 0; i < popup->items.size(); ++i)
        drawLabelLocked(surface, popupItemRectLocked(static_cast<int>(i)), 2 * menuPadLocked(),
                        popup->items[i], tracking.item == static_cast<int>(i), clip);
    sys().drawnSinceFlush = true;
}

} // namespace platform::win
