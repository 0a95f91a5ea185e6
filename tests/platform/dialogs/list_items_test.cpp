/*
 * Pins down the index arithmetic of a list's items: placing, selection, search and scrolling. The
 * tests drive the list through its public calls, and -1 stands for no item, no match or a refused
 * position.
 */
#include "platform/window/controls/list_items.h"

#include <gtest/gtest.h>

using platform::controls::ListItems;

TEST(ListItems, SortedListPlacesByTextIgnoringCase) {
    ListItems list(true);
    EXPECT_EQ(list.add("beta"), 0);
    EXPECT_EQ(list.add("Alpha"), 0);
    EXPECT_EQ(list.add("gamma"), 2);
    EXPECT_EQ(list.add("ALPHA"), 1) << "equal texts keep their order of arrival";
    EXPECT_EQ(list.text(0), "Alpha");
    EXPECT_EQ(list.text(1), "ALPHA");
}

TEST(ListItems, InsertKeepsTheSelectionOnItsItem) {
    ListItems list(false);
    list.add("a");
    list.add("b");
    ASSERT_TRUE(list.select(1));
    EXPECT_EQ(list.insert(0, "z"), 0);
    EXPECT_EQ(list.selection(), 2);
    EXPECT_EQ(list.insert(9, "past"), -1);
    // The result is the number of items left, while an index past the end gives -1.
    EXPECT_EQ(list.remove(2), 2);
    EXPECT_EQ(list.selection(), -1) << "removing the selected item clears the selection";
    EXPECT_EQ(list.remove(5), -1);
}

TEST(ListItems, FindSearchesAfterTheStartAndWraps) {
    ListItems list(false);
    for (const char* t : {"apple", "banana", "apricot", "cherry"})
        list.add(t);
    EXPECT_EQ(list.find(-1, "AP", false), 0);
    EXPECT_EQ(list.find(0, "ap", false), 2);
    // The search starts at "cherry", finds no match there and wraps to "apple".
    EXPECT_EQ(list.find(2, "ap", false), 0);
    EXPECT_EQ(list.find(-1, "ap", true), -1);
    EXPECT_EQ(list.find(-1, "Cherry", true), 3);
}

TEST(ListItems, ShowSelectionScrollsTheLeastNeeded) {
    ListItems list(false);
    for (int i = 0; i < 20; ++i)
        list.add(std::to_string(i));
    list.select(12);
    list.showSelection(5);
    // Five rows ending at item 12 start at 12 - 5 + 1 = 8; going up to item 3 makes that item the
    // top.
    EXPECT_EQ(list.top(), 8);
    list.select(3);
    list.showSelection(5);
    EXPECT_EQ(list.top(), 3);
    EXPECT_FALSE(list.select(20));
    EXPECT_EQ(list.selection(), 3);
}
