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

} // namespace platform::kernel

namespace platform::win {
// Wakes a thread waiting for messages so that it reaches a termination point; defined by
// the window system.
void wakeThread(DWORD threadId);
} // namespace platform::win
