/*
 * Gives each thread its message queue and implements sending, posting and fetching on it, under
 * one system lock. A fetch looks first at messages sent by other threads, then at posted ones,
 * input, the quit flag and last at windows that need painting. A send to a window of the same
 * thread calls its procedure directly with the lock released; a send to another thread is queued
 * there, and the sender waits for the answer. Since the lock is given up during such calls, a
 * window has to be looked up again by its handle afterwards.
 */
#include "platform/kernel/thread_control.h"
#include "platform/window/system.h"

#include <algorithm>
#include <chrono>

namespace platform::win {

namespace {

// Created by currentQueueLocked on first use; sys().queues holds a second reference, by which
// other threads reach it.
thread_local std::shared_ptr<ThreadQueue> threadQueue;

// Handles every message sent to this thread from others; true when it handled one.
bool serveSentLocked(Lock& lock, ThreadQueue* queue) {
    bool served = false;
    while (!queue->sent.empty()) {
        std::shared_ptr<SentMessage> m = queue->sent.front();
        // Removed before it is handled: the lock is free while the window procedure runs, and a
        // nested fetch would otherwise serve the same message twice.
        queue->sent.pop_front();
        LRESULT result = 0;
        // If the window is gone the result stays 0, and the sender is released all the same.
        if (findLocked(m->window))
            result = sendLocked(lock, m->window, m->message, m->wParam, m->lParam);
        m->result = result;
        // The result is written before done is released, so a sender that reads done without the
        // lock also sees the result.
        m->done.store(true, std::memory_order_release);
        if (m->sender) m->sender->call();
        served = true;
    }
    return served;
}

// A window filter also lets through messages for the windows inside it, found by climbing the
// parents. Min and max both 0 mean no limit on the message number.
bool matches(const MSG& m, HWND filter, UINT min, UINT max) {
    if (filter && m.hwnd != filter) {
        Window* w = findLocked(m.hwnd);
        Window* f = findLocked(filter);
        bool inside = false;
        for (; w && f; w = w->parent)
            if (w == f) {
                inside = true;
                break;
            }
        if (!inside) return false;
    }
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

// Time and cursor position are those of the moment the message is made, not of when it is fetched.
MSG makeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = sys().cursor;
    return m;
}

// One pass over what a thread may get; true with msg filled when there is a message.
bool findMessageLocked(Lock& lock, ThreadQueue* queue, MSG* msg, HWND filter, UINT min, UINT max,
                       bool remove) {
    for (;;) {
        serveSentLocked(lock, queue);
        auto& posted = queue->posted;
        // Takes the oldest match; messages that do not fit the filter stay in their order.
        for (auto it = posted.begin(); it != posted.end(); ++it)
            if (matches(*it, filter, min, max)) {
                *msg = *it;
                if (remove) posted.erase(it);
                return true;
            }
        // Handling input may have posted or invalidated something, so the pass starts again from
        // the top.
        if (takeInputLocked(lock, queue)) continue;
        // The quit message belongs to no window: a loop that asks for one window does not get it.
        if (queue->quit && !filter && (min == 0 || (min <= WM_QUIT && max >= WM_QUIT))) {
            *msg = makeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0);
            // Quit is a flag and not a queue entry, which is why it comes after all matching
            // posted messages. A look without removal leaves it set.
            if (remove) queue->quit = false;
            return true;
        }
        if (min == 0 || (min <= WM_PAINT && max >= WM_PAINT)) {
            // Nothing is removed for a paint: the same window is reported again until its update
            // area is emptied, as BeginPaint does.
            if (Window* w = nextPaintLocked(queue, findLocked(filter))) {
                *msg = makeMsg(w->handle, WM_PAINT, 0, 0);
                return true;
            }
        }
        // A message sent while this pass ran has to be answered before the thread is taken for
        // idle.
        if (!queue->sent.empty()) continue;
        return false;
    }
}

// Only a thread that shows windows flushes, and only when it is idle: another thread (the
// sampling thread peeking at its own queue) could otherwise show a paint half done.
void flushIfDrawnLocked(ThreadQueue* queue) {
    bool showsWindows = false;
    for (Window* top : sys().topLevels)
        showsWindows = showsWindows || (top->queue.get() == queue && top->visible);
    if (showsWindows && sys().drawnSinceFlush) {
        sys().drawnSinceFlush = false;
        flushDriverLocked();
    }
}

// TerminateThread's wake for a thread that may be waiting for messages.
void wakeThread(DWORD threadId) {
    // A thread without a queue has not used the message functions, so there is nothing to wake.
    Lock lock(systemMutex());
    const auto found = sys().queues.find(threadId);
    if (found != sys().queues.end()) found->second->call();
}

} // namespace

// Returns the calling thread's queue, making and registering it the first time. The thread waker
// is set at that point too, because from then on the thread may wait for messages.
std::shared_ptr<ThreadQueue> currentQueueLocked() {
    if (!threadQueue) {
        threadQueue = std::make_shared<ThreadQueue>();
        threadQueue->threadId = GetCurrentThreadId();
        sys().queues[threadQueue->threadId] = threadQueue;
        kernel::setThreadWaker(wakeThread);
    }
    return threadQueue;
}

void wakeAllLocked() {
    for (auto& [id, queue] : sys().queues)
        queue->wake.notify_all();
}

namespace {

// Queues the message for the window's own thread and waits for the answer, answering
// meanwhile what is sent to this thread, so that two threads sending to each other do not
// wait for ever. Only SendMessageA itself (terminable) is a termination point, and it takes
// its answer without the lock, which it leaves released then: it returns at once.
LRESULT sendAcrossLocked(Lock& lock, Window* w, UINT message, WPARAM wParam, LPARAM lParam,
                         const std::shared_ptr<ThreadQueue>& self, bool terminable) {
    // Shared by the sender and the receiving queue, so it lives until both have let go of it.
    auto sent = std::make_shared<SentMessage>();
    sent->window = w->handle;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    w->queue->sent.push_back(sent);
    w->queue->call();
    while (!sent->done) {
        if (serveSentLocked(lock, self.get())) continue;
        if (!terminable) {
            // The wait gives up the lock, without which the other thread could not serve the
            // message.
            self->wake.wait(lock);
            continue;
        }
        if (platform::kernel::terminationRequested()) {
            lock.unlock();
            platform::kernel::terminationPoint();
            lock.lock();
            continue;
        }
        // Read while the lock is still held. If a call changes the counter between the unlock and
        // the wait, its value no longer equals seen and the wait returns at once, so that wake is
        // not lost.
        const uint32_t seen = self->calls.load(std::memory_order_acquire);
        lock.unlock();
        self->calls.wait(seen, std::memory_order_acquire);
        if (sent->done.load(std::memory_order_acquire)) return sent->result;
        lock.lock();
    }
    return sent->result;
}

LRESULT sendMessageLocked(Lock& lock, HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                          bool terminable) {
    Window* w = findLocked(handle);
    if (!w) return 0;
    const std::shared_ptr<ThreadQueue> self = currentQueueLocked();
    // The window's queue decides: the procedure must run on the thread that owns the window.
    if (w->queue != self)
        return sendAcrossLocked(lock, w, message, wParam, lParam, self, terminable);
    // Copied while the lock is held; after the unlock the window may be destroyed, so w is not
    // touched again.
    const WNDPROC proc = w->proc;
    lock.unlock();
    const LRESULT result = proc(handle, message, wParam, lParam);
    lock.lock();
    return result;
}

} // namespace

// The form for code that holds the lock: not being terminable, it comes back with the lock held
// again.
LRESULT sendLocked(Lock& lock, HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return sendMessageLocked(lock, handle, message, wParam, lParam, false);
}

void postLocked(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    w->queue->posted.push_back(makeMsg(w->handle, message, wParam, lParam));
    w->queue->wake.notify_all();
}

} // namespace platform::win

using namespace platform::win;
using platform::kernel::terminationPoint;

BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    terminationPoint();
    Lock lock(systemMutex());
    ThreadQueue* queue = currentQueueLocked().get();
    for (;;) {
        if (findMessageLocked(lock, queue, msg, window, filterMin, filterMax, true))
            return msg->message != WM_QUIT;
        flushIfDrawnLocked(queue);
        // A second look after the flush, before going to sleep, for anything that has come in
        // since the first.
        if (findMessageLocked(lock, queue, msg, window, filterMin, filterMax, true))
            return msg->message != WM_QUIT;
        if (platform::kernel::terminationRequested()) {
            lock.unlock();
            terminationPoint();
            lock.lock();
        }
        // A wake may be meant for something else or fail the filter, so the loop searches again
        // each time.
        queue->wake.wait(lock);
    }
}

// Searches into a local message, so msg may be null when the caller asks only whether there is
// one. Finding nothing counts as idle, and a program that polls instead of waiting gets its
// drawing shown here.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    terminationPoint();
    Lock lock(systemMutex());
    ThreadQueue* queue = currentQueueLocked().get();
    MSG found{};
    if (findMessageLocked(lock, queue, &found, window, filterMin, filterMax,
                          (remove & PM_REMOVE) != 0)) {
        if (msg) *msg = found;
        return TRUE;
    }
    flushIfDrawnLocked(queue);
    return FALSE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Lock lock(systemMutex());
    Window* w = findLocked(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    postLocked(w, message, wParam, lParam);
    return TRUE;
}

VOID PostQuitMessage(int exitCode) {
    Lock lock(systemMutex());
    ThreadQueue* queue = currentQueueLocked().get();
    // Sets the flag on the calling thread's own queue; what was posted before it is still
    // delivered first.
    queue->quit = true;
    queue->quitCode = exitCode;
    queue->wake.notify_all();
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    terminationPoint();
    Lock lock(systemMutex());
    if (!findLocked(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return sendMessageLocked(lock, window, message, wParam, lParam, true);
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    Lock lock(systemMutex());
    return sendLocked(lock, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Makes a WM_CHAR from a key press. Key 'A' (65) gives 97, with Shift 65 and with Control 1. A
// digit gives itself, also with Shift, and nothing with Control.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    const int key = static_cast<int>(msg->wParam);
    const bool shift = (msg->lParam >> 16) & keyFlagShift;
    const bool control = (msg->lParam >> 16) & keyFlagControl;
    int ch = -1;
    if (key >= 'A' && key <= 'Z')
        ch = control ? key - 'A' + 1 : (shift ? key : key - 'A' + 'a');
    else if (key >= '0' && key <= '9' && !control)
        ch = key;
    else if (key == VK_SPACE || key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE ||
             key == VK_BACK)
        ch = key;
    if (ch < 0) return FALSE;
    Lock lock(systemMutex());
    Window* w = findLocked(msg->hwnd);
    if (!w) return FALSE;
    // The character comes next, before anything posted after the key.
    MSG m = *msg;
    m.message = WM_CHAR;
    m.wParam = static_cast<WPARAM>(ch);
    w->queue->posted.push_front(m);
    return TRUE;
}
