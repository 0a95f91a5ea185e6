/*
 * Replaces the fatal ending with one that throws, so a test can read the message, and gives each
 * test an empty sample store and a catalogue with predictable title indices. TestTitle serves both
 * the catalogue and the counters put into test blocks, so the two agree.
 */
#include "perf_test_support.h"

#include "perf/fatal_message.h"
#include "platform/registry/fixture.h"

namespace {

struct FatalTrap {
    std::string message;
};

// In place of the process's end: the test looks at the message and goes on.
void ThrowFatal(const char* text) {
    throw FatalTrap{text};
}

} // namespace

std::string FatalOf(const std::function<void()>& body) {
    SetFatalEnding(ThrowFatal);
    try {
        body();
    } catch (const FatalTrap& trap) {
        return trap.message;
    }
    return {};
}

DWORD TestTitle(int entry) {
    switch (entry) {
    case ceMemory:
        return 4;
    case ceLogicalDisk:
        return 236;
    case ceProcess:
        return 230;
    case ceProcessPageFaults:
        return TestTitle(ceMemoryPageFaults);
    default:
        // An entry numbered 5 that gets here has the index 110.
        return static_cast<DWORD>(100 + 2 * entry);
    }
}

std::vector<CounterSpec> Counters(std::initializer_list<int> entries, DWORD type) {
    std::vector<CounterSpec> specs;
    for (int entry : entries)
        specs.push_back({TestTitle(entry), type});
    return specs;
}

void PerfTest::SetUp() {
    // Freed first, because the assignment below overwrites the pointers to the records.
    FreeSampleStore();
    SampleStore = {};
    FreeCounterHelp();
    for (int entry = 0; entry < counterEntries; ++entry)
        CounterTable.titleIndex[entry] = TestTitle(entry);
}

void PerfTest::TearDown() {
    FreeSampleStore();
    FreeCounterHelp();
    platform::registry::fixture::Remove();
}
