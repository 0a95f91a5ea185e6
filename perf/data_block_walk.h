// The walk over a performance data block: objects, their instances and their counters, in the
// order of the block. Every structure is checked to lie within the bytes the query returned
// before it is read; a block that breaks that ends the program with a message naming the fault.
#pragma once

#include "platform/platform.h"

// Receives each counter: the object, the instance (null for an object without instances), the
// counter definition and the counter block holding the value.
using CounterSink = void (*)(const PERF_OBJECT_TYPE* object,
                             const PERF_INSTANCE_DEFINITION* instance,
                             const PERF_COUNTER_DEFINITION* counter,
                             const PERF_COUNTER_BLOCK* block);

// The header of the size bytes at block (8-byte aligned), which must hold a whole one.
const PERF_DATA_BLOCK* DataBlockHeader(const BYTE* block, DWORD size);

// Hands every counter of the block to sink. The value a counter definition locates is checked
// to lie within its counter block, so sink may read it and the instance's name.
void WalkDataBlock(const BYTE* block, DWORD size, CounterSink sink);
