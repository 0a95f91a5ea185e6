/*
 * Checks the message queue, messages sent between threads, and the destruction, text and client
 * size of windows. Posted messages wait in the queue until a loop fetches them, while a sent one
 * is answered before SendMessageA returns; when another thread owns the window, that thread must
 * be waiting for messages to answer it. The threaded tests share atomics with their worker and
 * give up waiting after 20 seconds. The recorder's list has no lock, so it is touched only on the
 * thread that runs the test.
 */
#include "recorder.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace qvtest;
namespace hl = platform::headless;

namespace {

TEST(Messages, PostedMessagesComeInOrderAndQuitEndsTheLoop) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    PostMessageA(w, WM_USER, 1, 0);
    PostMessageA(w, WM_USER, 2, 0);
    PostQuitMessage(7);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 2u);
    // GetMessageA returns false just for WM_QUIT, which still fills `msg`: its wParam is the code
    // given to PostQuitMessage.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(Messages, PeekWithoutRemoveLeavesTheMessage) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    PostMessageA(w, WM_USER, 5, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    // One message was posted and the second peek took it; had the first removed it too, the second
    // would have failed.
    EXPECT_FALSE(PeekMessageA(&msg, w, 0, 0, PM_REMOVE));
}

TEST(Messages, KeysBecomeCharactersThroughTranslateMessage) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    hl::typeText("aB1");
    hl::pressKey(VK_RETURN);
    // The third argument holds Alt, which makes the arrow a WM_SYSKEYDOWN and adds nothing to the
    // characters collected below.
    hl::pressKey(VK_LEFT, false, true);
    hl::pumpMessages();
    std::string chars;
    for (const auto& r : messagesOf(WM_CHAR))
        chars += static_cast<char>(r.wParam);
    EXPECT_EQ(chars, "aB1\r");
    const auto sys = messagesOf(WM_SYSKEYDOWN);
    // Exactly one, so the Alt key itself is not reported as a WM_SYSKEYDOWN here.
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_FALSE(messagesOf(WM_KEYDOWN).empty());
    const auto shift = [] {
        for (const auto& r : received)
            if (r.message == WM_KEYDOWN && r.wParam == VK_SHIFT) return true;
        return false;
    };
    EXPECT_TRUE(shift()) << "Shift is reported before the shifted key";
}

// The sampling thread's case: a message sent from another thread is handled by the window's
// thread inside whatever message loop it runs, also a nested one, and the sender gets the
// result.
TEST(Messages, SendFromAnotherThreadIsHandledInsideANestedLoop) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    std::atomic<bool> inNestedLoop{false};
    std::atomic<DWORD> handlerThread{0};
    onMessage = [&](HWND hwnd, UINT m, WPARAM wp, LPARAM, LRESULT* result) {
        if (m == WM_USER + 1) { // a modal wait, as a dialog runs it
            // Tells the sender that it may send now. If its message arrives before the loop below
            // starts to wait, it stays pending until GetMessageA handles it.
            inNestedLoop = true;
            MSG msg;
            // WM_USER + 3 ends the loop without being dispatched. The handler for WM_USER + 2
            // posts it, so the loop cannot end before the sent message has been handled.
            while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_USER + 3)
                DispatchMessageA(&msg);
            inNestedLoop = false;
            return true;
        }
        if (m == WM_USER + 2) {
            handlerThread = GetCurrentThreadId();
            PostMessageA(hwnd, WM_USER + 3, 0, 0);
            *result = static_cast<LRESULT>(wp * 2);
            return true;
        }
        return false;
    };
    // Posted, not sent, so that the handler runs from the DispatchMessageA below, as it would in
    // an ordinary message loop.
    PostMessageA(w, WM_USER + 1, 0, 0);
    std::atomic<LRESULT> answer{0};
    std::thread sender([&] {
        // Bounds the wait, so that a nested loop that never starts makes the sender go on instead
        // of spinning forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!inNestedLoop && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        answer = SendMessageA(w, WM_USER + 2, 21, 0);
    });
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg); // runs the nested loop until the sent message ends it
    // The sender has stored its answer once it is joined: 21 doubled by the handler gives 42.
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handlerThread, GetCurrentThreadId());
}

// Answers with the thread that handles the message.
LRESULT CALLBACK threadProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 6) return static_cast<LRESULT>(GetCurrentThreadId());
    return DefWindowProcA(w, m, wp, lp);
}

// Two threads sending to each other's windows: each answers the other while it waits.
TEST(Messages, ThreadsSendingToEachOtherBothGetTheirAnswers) {
    Cleanup cleanup;
    HWND w = mainWindow();
    cleanup.windows.push_back(w);
    WNDCLASSA wc{};
    // A procedure of its own, as recorderProc would write to the unlocked `received` from the
    // worker's thread.
    wc.lpfnWndProc = threadProc;
    wc.lpszClassName = "thread-answer";
    RegisterClassA(&wc);
    std::atomic<HWND> workerWindow{nullptr};
    std::atomic<LRESULT> answer{0};
    std::atomic<DWORD> workerId{0};
    // The worker sends WM_USER + 5 and blocks. This handler, on the test's thread, sends WM_USER +
    // 6 back, which the worker must answer from inside its own SendMessageA. Its thread id then
    // returns through both calls into `answer`.
    onMessage = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_USER + 5) return false;
        // Runs on this thread while the worker waits for it: ask the worker's window.
        *result = SendMessageA(workerWindow, WM_USER + 6, 0, 0);
        return true;
    };
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        // A window belongs to the thread that creates it, so its messages are handled there, and
        // the same thread must destroy it. It has to exist before the send below, whose handler
        // reads `workerWindow`.
        workerWindow = CreateWindowExA(0, "thread-answer", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
        answer = SendMessageA(w, WM_USER + 5, 0, 0);
        DestroyWindow(workerWindow);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Zero means not answered yet, as a thread id is never 0. This thread has to pump meanwhile,
    // or the worker's message would not be handled.
    while (answer == 0 && std::chrono::steady_clock::now() < deadline) {
        hl::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(answer, static_cast<LRESULT>(workerId.load()));
}

TEST(Messages, SendToADestroyedWindowReturnsAtOnce) {
    Cleanup cleanup;
    HWND w = mainWindow();
    DestroyWindow(w);
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Windows, DestroyingAWindowDestroysItsChildrenAndSaysSo) {
    Cleanup cleanup;
    HWND w = mainWindow();
    // For a child window the menu argument carries its id, which GWL_ID reads back.
    HWND a = CreateWindowExA(0, "recorder", "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w,
                             reinterpret_cast<HMENU>(100), nullptr, nullptr);
    HWND b = CreateWindowExA(0, "recorder", "b", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, w,
                             reinterpret_cast<HMENU>(101), nullptr, nullptr);
    EXPECT_EQ(GetWindowLongA(b, GWL_ID), 101);
    EXPECT_EQ(GetParent(a), w);
    received.clear();
    ASSERT_TRUE(DestroyWindow(w));
    std::vector<HWND> destroyed;
    for (const auto& r : messagesOf(WM_DESTROY))
        destroyed.push_back(r.window);
    // The parent hears of it first, then the children, the last created before the first.
    EXPECT_EQ(destroyed, (std::vector<HWND>{w, b, a}));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

TEST(Windows, CloseDestroysThroughTheDefaultProcedureAndTextRoundTrips) {
    Cleanup cleanup;
    HWND w = mainWindow();
    ASSERT_TRUE(SetWindowTextA(w, "Quorvan test"));
    // Room for seven characters and the terminating null, so the text is cut after "Quorvan",
    // while the length asked for below is that of the whole text.
    char text[8];
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 7);
    EXPECT_STREQ(text, "Quorvan");
    EXPECT_EQ(GetWindowTextLengthA(w), 12);
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
}

TEST(Windows, ClientAreaLeavesRoomForFrameCaptionMenuAndBars) {
    Cleanup cleanup;
    HWND w = mainWindow(WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL);
    cleanup.windows.push_back(w);
    const platform::SystemMetrics m = hl::metrics();
    RECT r;
    GetClientRect(w, &r);
    // The vertical bar takes its width from the right and the horizontal bar its height from the
    // bottom.
    EXPECT_EQ(r.right, 400 - 2 * m.borderWidth - m.scrollWidth);
    EXPECT_EQ(r.bottom, 300 - 2 * m.borderWidth - m.captionHeight - m.scrollHeight);
    const auto sizes = messagesOf(WM_SIZE);
    MoveWindow(w, 0, 0, 300, 200, TRUE);
    const auto after = messagesOf(WM_SIZE);
    // Compared with the count taken before the move: one resize must give one WM_SIZE, carrying
    // the client width in the low word and the height in the high word.
    ASSERT_EQ(after.size(), sizes.size() + 1);
    GetClientRect(w, &r);
    EXPECT_EQ(LOWORD(after.back().lParam), r.right);
    EXPECT_EQ(HIWORD(after.back().lParam), r.bottom);
}

} // namespace
