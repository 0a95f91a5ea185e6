/*
 * Keeps the loaded menus in one table and implements the public menu calls on top of it. A handle
 * is the address of its Menu, and a popup is a menu with a handle of its own that the parent item
 * refers to, so loading, searching and destroying all recurse through the items. The public
 * functions take the system lock and then use the Locked helpers. A changed item only marks the
 * bar layout as stale; DrawMenuBar brings the window up to date.
 */
#include "platform/window/menu.h"

#include "platform/window/layer.h"

#include <cctype>
#include <cstring>

namespace platform::win {

namespace {

std::map<HMENU, std::unique_ptr<Menu>>& menus() {
    // Never deleted, so the table stays usable while static objects are destroyed at exit.
    static auto* instance = new std::map<HMENU, std::unique_ptr<Menu>>;
    return *instance;
}

HMENU addMenuLocked(std::unique_ptr<Menu> menu) {
    // Read before the move, which empties menu but leaves the object at the same address.
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    menus()[handle] = std::move(menu);
    return handle;
}

// One level of a menu resource: items up to and including the one marked MF_END; a popup
// item is followed by its own level.
HMENU parseLevelLocked(const MENUITEMRES*& item) {
    auto menu = std::make_unique<Menu>();
    for (;;) {
        // item is a reference to the caller's pointer, so a nested level moves it on for its
        // parent: with File, Open, Exit (end), Help (end), the inner call takes Open and Exit and
        // the outer one goes on at Help.
        const MENUITEMRES& res = *item++;
        MenuItem m;
        // Both bits describe the resource's nesting, which popup and the item list now hold.
        m.flags = res.flags & ~(MF_END | MF_POPUP);
        m.id = res.id;
        m.text = res.text ? res.text : "";
        if (res.flags & MF_POPUP) m.popup = parseLevelLocked(item);
        menu->items.push_back(std::move(m));
        // Tested on the resource after the popup was read, since the last item of a level may
        // itself be a popup.
        if (res.flags & MF_END) break;
    }
    return addMenuLocked(std::move(menu));
}

// By position only this menu is searched, and a place past the end gives null. By command the
// popups are searched too, depth first, and the popup items themselves never match.
MenuItem* findItemLocked(Menu* menu, UINT position, UINT flags) {
    if (flags & MF_BYPOSITION)
        return position < menu->items.size() ? &menu->items[position] : nullptr;
    for (MenuItem& item : menu->items) {
        if (!item.popup && item.id == position) return &item;
        if (item.popup)
            if (Menu* sub = findMenuLocked(item.popup))
                if (MenuItem* found = findItemLocked(sub, position, flags)) return found;
    }
    return nullptr;
}

} // namespace

Menu* findMenuLocked(HMENU menu) {
    const auto found = menus().find(menu);
    return found == menus().end() ? nullptr : found->second.get();
}

HMENU loadMenuLocked(LPCSTR name) {
    const RESOURCEENTRY* entry = findResource(name);
    if (!entry || !entry->menu) return nullptr;
    const MENUITEMRES* item = entry->menu;
    return parseLevelLocked(item);
}

void destroyMenuLocked(HMENU handle) {
    Menu* menu = findMenuLocked(handle);
    if (!menu) return;
    // Popups go first, while their handles can still be read. Erasing them leaves menu valid,
    // because std::map does not move its other entries.
    for (MenuItem& item : menu->items)
        if (item.popup) destroyMenuLocked(item.popup);
    menus().erase(handle);
}

std::string menuLabel(const std::string& text, int* accessIndex) {
    // An accelerator text after a tab is not shown.
    return layer::accessLabel(std::string_view(text).substr(0, text.find('\t')), accessIndex);
}

bool selectable(const MenuItem& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

} // namespace platform::win

using namespace platform::win;

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    Lock lock(systemMutex());
    HMENU menu = loadMenuLocked(name);
    if (!menu) SetLastError(1814); // ERROR_RESOURCE_NAME_NOT_FOUND
    return menu;
}

BOOL DestroyMenu(HMENU menu) {
    Lock lock(systemMutex());
    if (!findMenuLocked(menu)) return FALSE;
    for (auto& [handle, w] : sys().windows)
        if (w->menu == menu) return FALSE; // a window's menu goes with its window
    destroyMenuLocked(menu);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    return w && !w->isChild() ? w->menu : nullptr;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newId, LPCSTR newItem) {
    Lock lock(systemMutex());
    Menu* m = findMenuLocked(menu);
    if (!m) return FALSE;
    MenuItem* item = findItemLocked(m, position, flags);
    if (!item) return FALSE;
    if (item->popup && !(flags & MF_POPUP)) destroyMenuLocked(item->popup);
    item->flags = flags & ~(MF_BYPOSITION | MF_POPUP | MF_END);
    // With MF_POPUP, newId is a menu handle instead of a command id.
    if (flags & MF_POPUP) {
        item->popup = reinterpret_cast<HMENU>(newId);
        item->id = 0;
    } else {
        item->popup = nullptr;
        item->id = static_cast<UINT>(newId);
    }
    item->text = (flags & MF_SEPARATOR) || !newItem ? "" : newItem;
    // The stored rectangles were measured from the old label; menuBarItemsLocked measures again on
    // its next call.
    m->bar.valid = false;
    return TRUE;
}

BOOL DrawMenuBar(HWND window) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w || w->isChild() || !w->menu) return FALSE;
    // A label of another width may wrap the bar onto more or fewer rows: the client area
    // then changes as on a resize.
    const Rect client = clientRectLocked(w);
    if (client.width() != w->sizeSent.width() || client.height() != w->sizeSent.height()) {
        updateClientAreaLocked(w);
        invalidateAllLocked(w, true);
        sendSizeAndMoveLocked(lock, window);
        return TRUE;
    }
    if (isVisibleLocked(w)) drawMenuBarLocked(w);
    return TRUE;
}

// Without a buffer the full length is returned. Otherwise at most maxCount - 1 characters are
// copied and a terminator added: "Open" with maxCount 3 gives "Op" and returns 2. The text is the
// raw one, with its '&' marks.
int GetMenuStringA(HMENU menu, UINT position, LPSTR text, int maxCount, UINT flags) {
    Lock lock(systemMutex());
    Menu* m = findMenuLocked(menu);
    MenuItem* item = m ? findItemLocked(m, position, flags) : nullptr;
    if (!item) return 0;
    const int length = static_cast<int>(item->text.size());
    if (!text || maxCount <= 0) return length;
    const int n = std::min(length, maxCount - 1);
    std::memcpy(text, item->text.data(), static_cast<size_t>(n));
    text[n] = '\0';
    return n;
}
