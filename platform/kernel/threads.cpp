/*
 * Runs threads and ends them cooperatively: a termination request is only a flag, and the target
 * leaves by throwing ThreadTermination from one of its own calls. The thread and its handle share
 * one object, whose mutex guards the flag, the exit code and the finished state, and whose
 * condition variable serves both a sleeping target and a waiting TerminateThread. CreateThread
 * sets the thread-local pointer to that object, through which Sleep and the termination points
 * find it.
 */
#include "platform/kernel/handle_table.h"
#include "platform/kernel/thread_control.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace platform::kernel {

namespace {

// A thread started by CreateThread: its handle's object, shared by the thread itself.
class ThreadObject final : public KernelObject {
  public:
    std::mutex mutex;
    std::condition_variable changed;
    bool terminate = false;
    bool finished = false;
    DWORD exitCode = 0;
    DWORD threadId = 0;
};

// Null in a thread that CreateThread did not start, such as the main one: no request can reach it
// and its sleeps are plain.
thread_local std::shared_ptr<ThreadObject> self;

std::atomic<ThreadWaker> threadWaker{nullptr};

void finish(ThreadObject& t, DWORD code) {
    std::lock_guard lock(t.mutex);
    t.finished = true;
    t.exitCode = code;
    t.changed.notify_all();
}

} // namespace

void setThreadWaker(ThreadWaker waker) {
    threadWaker = waker;
}

bool terminationRequested() {
    if (!self) return false;
    std::lock_guard lock(self->mutex);
    return self->terminate;
}

void terminationPoint() {
    if (terminationRequested()) throw ThreadTermination{};
}

// Sleeps up to the given time; a termination request cuts it short.
void sleepFor(DWORD milliseconds) {
    if (!self) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // The predicate is checked under the mutex before waiting, so a request made just after
    // Sleep's first check is not missed.
    std::unique_lock lock(self->mutex);
    self->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [] { return self->terminate; });
}

} // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

DWORD GetCurrentThreadId(void) {
    return static_cast<DWORD>(syscall(SYS_gettid));
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    (void)stackSize; // the system's default stack serves every thread of the program
    auto object = std::make_shared<ThreadObject>();
    std::mutex started;
    std::condition_variable ready;
    bool idKnown = false;
    try {
        std::thread([object, start, parameter, &started, &ready, &idKnown] {
            self = object;
            {
                // The creator's locals are used only in this block; notifying under the lock keeps
                // the creator from returning and destroying them too early.
                std::lock_guard lock(started);
                object->threadId = GetCurrentThreadId();
                idKnown = true;
                ready.notify_all();
            }
            DWORD code = 0;
            try {
                code = start(parameter);
            } catch (const ThreadTermination&) {
                // TerminateThread stored this code before the throw. A start routine that returns
                // first keeps its own result, as finish overwrites exitCode.
                std::lock_guard lock(object->mutex);
                code = object->exitCode;
            }
            finish(*object, code);
            self.reset();
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_lock lock(started);
    ready.wait(lock, [&] { return idKnown; });
    if (threadId) *threadId = object->threadId;
    return addHandle(object);
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
    const auto object = findHandleOf<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD id = 0;
    {
        std::lock_guard lock(object->mutex);
        if (object->finished) return TRUE;
        if (object == self) { // ending itself: this call is its termination point
            object->terminate = true;
            object->exitCode = exitCode;
            // The throw unwinds the lock_guard, freeing the mutex that the wrapper's catch and
            // finish take next.
            throw ThreadTermination{};
        }
        object->terminate = true;
        object->exitCode = exitCode;
        object->changed.notify_all();
        // Copied out because wake runs after the mutex is released; the woken thread needs that
        // mutex in terminationRequested.
        id = object->threadId;
    }
    // A thread waiting for messages is woken to reach its termination point.
    if (const ThreadWaker wake = threadWaker.load()) wake(id);
    std::unique_lock lock(object->mutex);
    // There is no time limit: the caller blocks until the target reaches a termination point or
    // returns by itself.
    object->changed.wait(lock, [&] { return object->finished; });
    return TRUE;
}

VOID Sleep(DWORD milliseconds) {
    terminationPoint();
    sleepFor(milliseconds);
    terminationPoint();
}
