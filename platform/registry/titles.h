// Title indices of the built-in name table. Each name has one even index; its help text has
// the next odd one. Both "Page Faults/sec" counters share one name and so one index.
#pragma once

#include "platform/api/base.h"

namespace platform::registry {

enum Title : DWORD {
    TitleMemory = 2,
    TitleLogicalDisk = 4,
    TitleProcess = 6,
    TitleAvailableBytes = 8,
    TitlePageFaults = 10,
    TitleTransitionFaults = 12,
    TitleCacheBytes = 14,
    TitleDiskTime = 16,
    TitleDiskTransfers = 18,
    TitleDiskBytes = 20,
    TitleIdProcess = 22,
    TitleProcessorTime = 24,
    TitleElapsedTime = 26,
    TitleFileReadOperations = 28,
    TitleFileWriteOperations = 30,
    TitleFileReadBytes = 32,
    TitleFileWriteBytes = 34,
    TitleWorkingSet = 36,
    TitlePriorityBase = 38,
};

} // namespace platform::registry
