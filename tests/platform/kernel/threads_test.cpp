/*
 * Tests ending threads from outside and from within, and the least duration of a sleep. Thread
 * routines report through a shared probe on the test's stack: one flag says the routine is
 * running, the other that it got past the call under test. A test waits for the first flag, ends
 * the thread and then expects the second to be still false. The probe must outlive its thread, so
 * the tests rely on TerminateThread returning after the thread has ended.
 */
#include "platform/platform.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Polls every millisecond for up to 20 seconds and returns the flag itself, so a timeout shows up
// as false instead of hanging the test run.
bool waitFor(const std::atomic<bool>& flag) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!flag && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

struct Probe {
    std::atomic<bool> started{false};
    std::atomic<bool> passed{false}; // set only if the thread got past its blocking call
    HWND target = nullptr;
};

DWORD WINAPI sleeper(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->started = true;
    // Ten minutes, far beyond the 20 second limit of waitFor, so the sleep cannot run out by
    // itself during the test.
    Sleep(600000);
    probe->passed = true;
    return 0;
}

DWORD WINAPI waiterForMessages(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->started = true;
    MSG msg;
    // Nothing posts to this thread, so the call stays blocked until the thread is ended.
    GetMessageA(&msg, nullptr, 0, 0);
    probe->passed = true;
    return 0;
}

// The shutdown case: the sampling thread is blocked sending to a window whose thread no
// longer handles messages, because that thread is the one terminating it.
DWORD WINAPI sender(LPVOID p) {
    auto* probe = static_cast<Probe*>(p);
    probe->started = true;
    SendMessageA(probe->target, WM_USER, 0, 0);
    probe->passed = true;
    return 0;
}

LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

TEST(TerminateThread, EndsAThreadBlockedInTheLayer) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "kernel-test";
    RegisterClassA(&wc);
    // The window belongs to the test's own thread, which handles no messages during the loop
    // below; that is what keeps the sender blocked.
    HWND window = CreateWindowExA(0, "kernel-test", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        LPTHREAD_START_ROUTINE routine;
    } cases[] = {{"Sleep", sleeper}, {"GetMessageA", waiterForMessages}, {"SendMessageA", sender}};
    for (const auto& c : cases) {
        Probe probe;
        probe.target = window;
        DWORD id = 0;
        HANDLE thread = CreateThread(nullptr, 0, c.routine, &probe, 0, &id);
        ASSERT_NE(thread, nullptr) << c.name;
        EXPECT_NE(id, GetCurrentThreadId());
        ASSERT_TRUE(waitFor(probe.started)) << c.name;
        // The flag is set just before the blocking call, so the thread may not have entered it
        // yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it block
        EXPECT_TRUE(TerminateThread(thread, 0)) << c.name;
        EXPECT_FALSE(probe.passed) << c.name << ": the thread ended inside the call";
        EXPECT_TRUE(CloseHandle(thread));
    }
    DestroyWindow(window);
    MSG msg;
    // Empties this thread's queue, so that messages left from the window do not reach a later
    // test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

struct SelfEnding {
    Probe probe;
    // CreateThread returns the handle when the new thread may already be running, so the routine
    // waits until the test has stored it here.
    std::atomic<HANDLE> handle{nullptr};
};

DWORD WINAPI endsItself(LPVOID p) {
    auto* self = static_cast<SelfEnding*>(p);
    while (!self->handle)
        Sleep(1);
    self->probe.started = true;
    TerminateThread(self->handle, 9);
    self->probe.passed = true;
    return 0;
}

TEST(TerminateThread, AThreadMayEndItself) {
    SelfEnding self;
    HANDLE thread = CreateThread(nullptr, 0, endsItself, &self, 0, nullptr);
    self.handle = thread;
    ASSERT_TRUE(waitFor(self.probe.started));
    // The thread is ending itself with code 9 meanwhile; this call must succeed whether or not
    // that is finished, and self may go out of scope only afterwards.
    EXPECT_TRUE(TerminateThread(thread, 1)) << "waits until it has ended";
    EXPECT_FALSE(self.probe.passed);
    CloseHandle(thread);
}

DWORD WINAPI quick(LPVOID p) {
    static_cast<Probe*>(p)->passed = true;
    return 5;
}

TEST(TerminateThread, AThreadThatEndedAlreadyIsFine) {
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, quick, &probe, 0, nullptr);
    // Here the flag marks that the routine ran, as it has no blocking call to get past.
    ASSERT_TRUE(waitFor(probe.passed));
    EXPECT_TRUE(TerminateThread(thread, 1));
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_FALSE(TerminateThread(thread, 1)) << "a closed handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Sleep, WaitsAtLeastTheTimeAsked) {
    const DWORD before = GetTickCount();
    Sleep(30);
    // Unsigned subtraction gives the right span even if the tick count wraps round to zero in
    // between.
    EXPECT_GE(GetTickCount() - before, 30u);
}

} // namespace
