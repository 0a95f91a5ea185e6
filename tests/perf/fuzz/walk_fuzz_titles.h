// The title indices the fuzz target and its seeds share: objects 4, 236 and 230, counters at
// 100 + 2 * entry, both "Page Faults/sec" at one index.
#pragma once

#include "perf/counter_table.h"

inline DWORD FuzzTitle(int entry) {
    if (entry == ceMemory) return 4;
    if (entry == ceLogicalDisk) return 236;
    if (entry == ceProcess) return 230;
    if (entry == ceProcessPageFaults) entry = ceMemoryPageFaults;
    return static_cast<DWORD>(100 + 2 * entry);
}

inline void SetFuzzTitles() {
    for (int entry = 0; entry < counterEntries; ++entry)
        CounterTable.titleIndex[entry] = FuzzTitle(entry);
}
