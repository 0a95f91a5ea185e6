// The items of a list box (and of a combobox's list): texts with a value each, kept in
// insertion order or sorted, the selection and the first item shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

class ListItems {
  public:
    explicit ListItems(bool sorted) : sorted_(sorted) {}

    int count() const { return static_cast<int>(items_.size()); }
    // Where the item went, or -1 for an index past the end. index -1 appends; a sorted list
    // ignores index for add (it places the item by its text) but honours it for insert.
    int add(std::string_view text);
    int insert(int index, std::string_view text);
    // The remaining count, or -1 when index is not an item.
    int remove(int index);
    void clear();

    bool valid(int index) const { return index >= 0 && index < count(); }
    const std::string& text(int index) const { return items_[index].text; }
    intptr_t data(int index) const { return items_[index].data; }
    void setData(int index, intptr_t data) { items_[index].data = data; }

    // The first item after start (wrapping; -1 searches from the top) whose text begins with
    // prefix, or equals it when exact; case is ignored, as the platform's lists do. -1: none.
    int find(int start, std::string_view prefix, bool exact) const;

    int selection() const { return selection_; }
    // -1 clears it; an index past the end is refused (false).
    bool select(int index);
    int top() const { return top_; }
    // Keeps the top within the list and the selection within rows rows from it.
    void setTop(int top);
    void showSelection(int rows);

  private:
    struct Item {
        std::string text;
        intptr_t data = 0;
    };
    bool sorted_;
    std::vector<Item> items_;
    int selection_ = -1;
    int top_ = 0;
};

// Compares as the platform's sorted lists do: by letters, case ignored.
int compareListText(std::string_view a, std::string_view b);

} // namespace platform::controls
