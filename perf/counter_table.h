// The counter catalogue: the 20 objects and counters the program watches, by English name,
// with the title indices and help texts the system's name table gives them.
#pragma once

#include "platform/platform.h"

enum CounterEntry {
    ceMemory,
    ceLogicalDisk,
    ceProcess,
    ceAvailableBytes,
    ceMemoryPageFaults,
    ceTransitionFaults,
    ceCacheBytes,
    ceDiskTime,
    ceDiskTransfers,
    ceDiskBytes,
    ceIdProcess,
    ceProcessorTime,
    ceElapsedTime,
    ceProcessPageFaults,
    ceFileReadOps,
    ceFileWriteOps,
    ceFileReadBytes,
    ceFileWriteBytes,
    ceWorkingSet,
    cePriorityBase,
    counterEntries
};

struct CounterTableRec {
    const char names[counterEntries][40];
    DWORD titleIndex[counterEntries]; // 0: not found
    char* helpText[counterEntries];   // owned copies (new[]), or null
};

extern CounterTableRec CounterTable;

// Resolves the names from the English name table and copies their help texts. Every failure
// ends the program through FatalMessage.
void LoadCounterTable();

// Releases the 20 help texts (at shutdown); the slots become null.
void FreeCounterHelp();
