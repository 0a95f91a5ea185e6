#include "perf_test_support.h"

#include <cstdarg>
#include <cstdio>

#include "app/fatal_message.h"
#include "platform/registry/fixture.h"

namespace {
struct FatalTrap {
    std::string message;
};
} // namespace

// Replaces the program's FatalMessage in the test binaries, so that a test can look at the
// message and go on.
void FatalMessage(const char* format, ...) {
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw FatalTrap{text};
}

std::string FatalOf(const std::function<void()>& body) {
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
