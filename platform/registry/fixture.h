// A prepared source for tests: name table bytes, data blocks, and the faults to answer with.
// While installed it replaces the live and replay sources for every registry call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::registry::fixture {

struct NameTable {
    std::optional<std::string> counters; // the bytes of "Counters"; none: no such value
    std::optional<std::string> help;
    LONG openStatus = ERROR_SUCCESS;         // RegOpenKeyExA's result for the key
    LONG countersReadStatus = ERROR_SUCCESS; // the result of reading "Counters" into a buffer
    LONG helpReadStatus = ERROR_SUCCESS;
};

struct PerfData {
    std::vector<std::vector<BYTE>>
        blocks;                  // served in order, one per successful query; the last stays
    DWORD moreDataBelow = 0;     // buffers below this (or below the block) get ERROR_MORE_DATA
    LONG status = ERROR_SUCCESS; // not 0: every query answers with it
};

// A query for performance data: its value name and the buffer size it offered.
struct Query {
    std::string valueName;
    DWORD offered;
};

void Install(NameTable names, PerfData data = {});
// The performance data queries since Install.
std::vector<Query> Queries();
// Removes the fixture; the next call chooses its source from the environment again.
void Remove();

} // namespace platform::registry::fixture
