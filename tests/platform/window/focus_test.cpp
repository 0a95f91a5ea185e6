/*
 * Checks which window holds the keyboard focus and which messages follow from moving it, from
 * disabling or destroying its window, and from typing or turning the wheel. Windows of the
 * recorder class append what they receive to the shared `received`, and the tests compare that
 * record and GetFocus with what they expect. Setup causes messages too, so a test that examines a
 * single step clears the record just before it.
 */
#include "recorder.h"

#include <gtest/gtest.h>

using namespace qvtest;

namespace {

TEST(Focus, MovingTheFocusTellsBothWindows) {
    Cleanup cleanup;
    HWND w = mainWindow();
    // Listing the parent is enough: destroying it destroys its children a and b as well.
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
    // The wParam of WM_KILLFOCUS names the window that gains the focus, that of WM_SETFOCUS the
    // one that lost it.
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

namespace {

// The wheel goes to the focus window, or, where the driver says the desktop sends it under
// the pointer, to the window there, unless that one is disabled.
TEST(Focus, TheWheelGoesToTheFocusOrToTheWindowUnderThePointer) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    HWND a = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w, nullptr,
                             nullptr, nullptr);
    HWND b = CreateWindowExA(0, "recorder", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, w, nullptr,
                             nullptr, nullptr);
    const struct {
        const char* what;
        bool underPointer, bDisabled;
        HWND expected;
    } cases[] = {
        {"the focus window", false, false, a},
        {"the window under the pointer", true, false, b},
        {"not a disabled window under the pointer", true, true, nullptr},
    };
    for (const auto& c : cases) {
        // Set anew for each case, since the focus and b's enabled state carry over from the case
        // before.
        EnableWindow(b, c.bDisabled ? FALSE : TRUE);
        SetFocus(a);
        // In client coordinates (10, 40) lies in b, which covers y 30 to 50, and below a, which
        // ends at 20. Input events take screen coordinates, hence the conversion.
        POINT over{10, 40};
        ClientToScreen(w, &over);
        platform::InputEvent move;
        move.kind = platform::InputEvent::Kind::MouseMove;
        move.x = over.x;
        move.y = over.y;
        platform::headless::inject(move);
        platform::InputEvent wheel = move;
        wheel.kind = platform::InputEvent::Kind::Wheel;
        // This overwrites the pointer's y. Screen y 1 is above the window, which starts at 10, so
        // b can be found only through the move injected before.
        wheel.y = 1;
        wheel.underPointer = c.underPointer;
        platform::headless::pumpMessages();
        received.clear();
        platform::headless::inject(wheel);
        platform::headless::pumpMessages();
        const auto wheels = messagesOf(WM_MOUSEWHEEL);
        // A null `expected` stands for no recorder window having received the wheel at all.
        EXPECT_EQ(wheels.empty() ? nullptr : wheels[0].window, c.expected) << c.what;
    }
}

} // namespace
