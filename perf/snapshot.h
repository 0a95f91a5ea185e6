// The snapshot: one sample of the performance data into the sample store.
#pragma once

#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"

// Rotates the sample store, queries the Memory, LogicalDisk and Process objects in one call
// and hands every counter to sink, which stores it through ExtractCounter (a program that
// keeps more of each instance than the records do passes a sink that calls it). Every failure
// ends the program through FatalMessage.
void TakeSnapshot(CounterSink sink = ExtractCounter);
