#include "recorder.h"

#include <gtest/gtest.h>

using namespace qvtest;

namespace {

TEST(Focus, MovingTheFocusTellsBothWindows) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HWND a = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, nullptr,
                             nullptr, nullptr);
    HWND b = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, w, nullptr,
                             nullptr, nullptr);
    SetFocus(a);
    received.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].window, a);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(received[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(received[1].window, b);
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(received[1].wParam, reinterpret_cast<WPARAM>(a));
}

TEST(Focus, KeysGoToTheFocusAndADisabledWindowLosesIt) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HWND a = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, nullptr,
                             nullptr, nullptr);
    SetFocus(a);
    platform::headless::pressKey('X');
    platform::headless::pumpMessages();
    ASSERT_FALSE(messagesOf(WM_CHAR).empty());
    EXPECT_EQ(messagesOf(WM_CHAR)[0].window, a);
    EnableWindow(a, FALSE);
    EXPECT_NE(GetFocus(), a);
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_EQ(SetFocus(a), nullptr) << "a disabled window cannot take the focus";
}

TEST(Focus, DestroyingTheFocusWindowGivesTheFocusToItsParent) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HWND a = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, nullptr,
                             nullptr, nullptr);
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), w);
}

} // namespace
