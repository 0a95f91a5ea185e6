// The sampling thread: decides when the next sample is due and asks the main window for it.
#pragma once

#include "platform/platform.h"

// Tick of the thread's decisions, milliseconds.
constexpr DWORD SamplingTick = 100;

// The thread routine; never returns (start-up's shutdown terminates it).
DWORD WINAPI SamplingThread(LPVOID parameter);
