/*
 * Keeps a list's items, its selection and its first shown row in step while items come and go.
 * Adding finds a place and then goes through insert, which moves the selection along with its
 * item; removal does the reverse and pulls the top row back into range.
 */
#include "platform/window/controls/list_items.h"

#include <algorithm>
#include <cctype>

namespace platform::controls {

int compareListText(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int ListItems::add(std::string_view text) {
    if (!sorted_) return insert(-1, text);
    // The search relies on the items being in compareListText order. It lands after equal texts,
    // so duplicates keep the order in which they were added.
    const auto place = std::upper_bound(
        items_.begin(), items_.end(), text,
        [](std::string_view t, const Item& item) { return compareListText(t, item.text) < 0; });
    return insert(static_cast<int>(place - items_.begin()), text);
}

int ListItems::insert(int index, std::string_view text) {
    if (index < 0) index = count();
    if (index > count()) return -1;
    items_.insert(items_.begin() + index, Item{std::string(text), 0});
    // With item 2 selected, an insert at 2 pushes it to 3. No selection (-1) stays as it is, since
    // index is at least 0 here.
    if (selection_ >= index) ++selection_;
    return index;
}

int ListItems::remove(int index) {
    if (!valid(index)) return -1;
    items_.erase(items_.begin() + index);
    if (selection_ == index)
        selection_ = -1;
    else if (selection_ > index)
        --selection_;
    setTop(top_);
    return count();
}

void ListItems::clear() {
    items_.clear();
    selection_ = -1;
    top_ = 0;
}

int ListItems::find(int start, std::string_view prefix, bool exact) const {
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        // The start item is tried last: with 4 items and start 2 the order is 3, 0, 1, 2.
        const int i = ((start < 0 ? -1 : start) + step) % n;
        const std::string_view t = items_[i].text;
        const std::string_view head = exact ? t : t.substr(0, std::min(t.size(), prefix.size()));
        if (compareListText(head, prefix) == 0) return i;
    }
    return -1;
}

bool ListItems::select(int index) {
    if (index >= count()) return false;
    selection_ = index < 0 ? -1 : index;
    return true;
}

void ListItems::setTop(int top) {
    // For an empty list count() - 1 is -1, and the outer max makes the top 0.
    top_ = std::max(0, std::min(top, count() - 1));
}

// Moves the top only as far as needed: with top 2, 5 rows and item 9 selected, the top becomes 5
// and the rows show 5 to 9.
void ListItems::showSelection(int rows) {
    if (selection_ < 0) return;
    rows = std::max(rows, 1);
    if (selection_ < top_)
        top_ = selection_;
    else if (selection_ >= top_ + rows)
        top_ = selection_ - rows + 1;
}

} // namespace platform::controls
