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
    TakeSnapshotWith(ExtractCounter);
}

namespace {

// A query's buffer, kept from one snapshot to the next: the next block is much the same as the
// last, and a buffer allocated afresh for each cost the faults of all its pages again (some
// 270 a sample at 5,000 processes).
struct QueryBuffer {
    std::unique_ptr<BYTE[]> bytes;
    uint64_t size = 1000;
};

// Queries the value name into buffer, growing it as the query asks, and hands back the bytes
// returned: ERROR_FILE_NOT_FOUND where the system has no such value, ERROR_SUCCESS with
// returned set, and every other failure ends the program.
LONG Query(const char* valueName, QueryBuffer& buffer, DWORD& returned) {
    // It grows by half again each time it is short.
    for (;;) {
        if (!buffer.bytes) {
            // A query's length is 32 bits; a buffer that has to grow past that cannot be had.
            if (buffer.size > 0xFFFFFFFFu) FatalMessage("new() failure");
            buffer.bytes.reset(new (std::nothrow) BYTE[buffer.size]);
            if (!buffer.bytes) FatalMessage("new() failure");
        }
        returned = static_cast<DWORD>(buffer.size);
        const LONG status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, nullptr,
                                             buffer.bytes.get(), &returned);
        if (status == ERROR_SUCCESS) break;
        if (status == ERROR_FILE_NOT_FOUND) return status;
        if (status != ERROR_MORE_DATA) FatalMessage("RegQueryValueEx #5 stat: %d", status);
        buffer.bytes.reset();
        buffer.size += buffer.size / 2;
    }
    if (returned > buffer.size)
        FatalMessage("bad data block: %u bytes returned into %u", returned,
                     static_cast<DWORD>(buffer.size));
    return ERROR_SUCCESS;
}

void Walk(const BYTE* block, DWORD size, CounterSink sink) {
    SampleStore.curTime = DataBlockHeader(block, size)->SystemTime;
    WalkDataBlock(block, size, sink);
}

} // namespace

void TakeSnapshotWith(CounterSink sink) {
    char valueName[40];
    std::snprintf(valueName, sizeof valueName, "%d %d %d",
                  static_cast<int>(CounterTable.titleIndex[ceMemory]),
                  static_cast<int>(CounterTable.titleIndex[ceLogicalDisk]),
                  static_cast<int>(CounterTable.titleIndex[ceProcess]));
    static QueryBuffer buffer;
    DWORD returned;
    // The store rotates first, so that the previous side is freed before the block is
    // collected into the buffer: the two sides and what the collection holds are never all
    // held at once.
    RotateSampleStore();
    if (const LONG status = Query(valueName, buffer, returned))
        FatalMessage("RegQueryValueEx #5 stat: %d", static_cast<int>(status));
    Walk(buffer.bytes.get(), returned, sink);
}

bool TakeNamedSnapshot(const char* valueName, CounterSink sink) {
    static QueryBuffer buffer;
    DWORD returned;
    if (Query(valueName, buffer, returned) != ERROR_SUCCESS) return false;
    RotateSampleStore();
    Walk(buffer.bytes.get(), returned, sink);
    return true;
}
