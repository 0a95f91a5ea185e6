// The snapshot: one sample of the performance data into the sample store.
#pragma once

#include "perf/data_block_walk.h"

// Rotates the sample store, queries the Memory, LogicalDisk and Process objects in one call
// and hands every counter to ExtractCounter. Every failure ends the program through
// FatalMessage.
void TakeSnapshot();

// The same, handing every counter to sink, which stores it through ExtractCounter: for a
// program that keeps more of each instance than the records do.
void TakeSnapshotWith(CounterSink sink);

// The same for a value name of the system's own, such as "Ended" (the processes that ended
// since the last such query): false, with the sample store as it was, where the system has
// no such value.
bool TakeNamedSnapshot(const char* valueName, CounterSink sink);
