// Counter extraction: decodes one counter of one instance and stores it, by the catalogue's
// title indices, in the current records of the sample store.
#pragma once

#include "platform/platform.h"

// The counter's value: 4 or 8 bytes (PERF_SIZE_LARGE), rate timers turned into microseconds.
double DecodeCounter(const PERF_OBJECT_TYPE* object, const PERF_COUNTER_DEFINITION* counter,
                     const PERF_COUNTER_BLOCK* block);

// Stores the value of one counter; instance is null for an object without instances. Makes an
// instance's record at its first counter and an object's record array at its first record.
void ExtractCounter(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance,
                    const PERF_COUNTER_DEFINITION* counter, const PERF_COUNTER_BLOCK* block);
