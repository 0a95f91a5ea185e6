#include "perf/snapshot.h"

#include <cstdio>
#include <memory>
#include <new>

#include "perf/counter_table.h"
#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf/fatal_message.h"
#include "perf/sample_store.h"
#include "platform/platform.h"

void TakeSnapshot() {
    RotateSampleStore();

    char valueName[40];
    std::snprintf(valueName, sizeof valueName, "%d %d %d",
                  static_cast<int>(CounterTable.titleIndex[ceMemory]),
                  static_cast<int>(CounterTable.titleIndex[ceLogicalDisk]),
                  static_cast<int>(CounterTable.titleIndex[ceProcess]));

    // The buffer starts at the size that held the last block, since the next one is much the
    // same, and grows by half again each time it is short.
    static uint64_t lastSize = 1000;
    uint64_t size = lastSize;
    std::unique_ptr<BYTE[]> buffer;
    DWORD returned;
    for (;;) {
        // A query's length is 32 bits; a buffer that has to grow past that cannot be had.
        if (size > 0xFFFFFFFFu) FatalMessage("new() failure");
        buffer.reset(new (std::nothrow) BYTE[size]);
        if (!buffer) FatalMessage("new() failure");
        returned = static_cast<DWORD>(size);
        const LONG status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, nullptr,
                                             buffer.get(), &returned);
        if (status == ERROR_SUCCESS) break;
        if (status != ERROR_MORE_DATA) FatalMessage("RegQueryValueEx #5 stat: %d", status);
        buffer.reset();
        size += size / 2;
    }
    if (returned > size)
        FatalMessage("bad data block: %u bytes returned into %u", returned,
                     static_cast<DWORD>(size));
    lastSize = size;

    SampleStore.curTime = DataBlockHeader(buffer.get(), returned)->SystemTime;
    WalkDataBlock(buffer.get(), returned, ExtractCounter);
}
