// The safe form of TerminateThread: a thread asked to end leaves at its next call into the
// layer (Sleep, SendMessageA, PeekMessageA, GetMessageA), never while it holds a lock of it.
#pragma once

#include "platform/api/base.h"

namespace platform::kernel {

// Thrown through the ending thread's own frames up to the start routine's wrapper.
struct ThreadTermination {};

// True when TerminateThread is waiting for the calling thread.
bool terminationRequested();
// Leaves the calling thread (throws ThreadTermination) when TerminateThread asked for it.
// Called with no lock of the layer held.
void terminationPoint();

// Wakes a thread waiting for messages so that it reaches a termination point. The window
// system sets it when it makes the first message queue; before that no thread waits for one.
using ThreadWaker = void (*)(DWORD threadId);
void setThreadWaker(ThreadWaker waker);

} // namespace platform::kernel
