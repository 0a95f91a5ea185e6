#include "perf/counter_table.h"

#include <cstring>
#include <memory>
#include <new>

#include "kit/parse.h"
#include "perf/fatal_message.h"

CounterTableRec CounterTable = {
    {"Memory",
     "LogicalDisk",
     "Process",
     "Available Bytes",
     "Page Faults/sec",
     "Transition Faults/sec",
     "Cache Bytes",
     "% Disk Time",
     "Disk Transfers/sec",
     "Disk Bytes/sec",
     "ID Process",
     "% Processor Time",
     "Elapsed Time",
     "Page Faults/sec",
     "File Read Operations/sec",
     "File Write Operations/sec",
     "File Read Bytes/sec",
     "File Write Bytes/sec",
     "Working Set",
     "Priority Base"},
    {},
    {},
};

namespace {

const char nameTableKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";

// Reads one value of the name table into a new buffer; its size goes to size.
std::unique_ptr<char[]> ReadValue(HKEY key, const char* value, int sizeQuery, DWORD& size) {
    DWORD type;
    LONG status = RegQueryValueExA(key, value, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) FatalMessage("RegQueryValueEx #%d stat: %d", sizeQuery, status);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
    if (!buffer) FatalMessage("new failure");
    status =
        RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.get()), &size);
    if (status != ERROR_SUCCESS)
        FatalMessage("RegQueryValueEx #%d stat: %d", sizeQuery + 1, status);
    return buffer;
}

// Walks the pairs of a name table value: a decimal index, then its text. The walk ends at the
// closing empty string, at the end of the data, or at an index without a text; a string the
// data cuts short counts as the end of the data.
template <typename Visit> void WalkPairs(const char* data, DWORD size, Visit visit) {
    const char* end = data + size;
    for (const char* p = data; p < end && *p;) {
        const char* indexEnd = static_cast<const char*>(std::memchr(p, '\0', end - p));
        if (!indexEnd || indexEnd + 1 >= end) return;
        const char* text = indexEnd + 1;
        const char* textEnd = static_cast<const char*>(std::memchr(text, '\0', end - text));
        if (!textEnd) return;
        // The status is not examined: an index is what ParseInt leaves in its result.
        int index = 0;
        ParseInt(p, &index);
        visit(index, text, textEnd);
        p = textEnd + 1;
    }
}

} // namespace

void LoadCounterTable() {
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, nameTableKey, 0, KEY_READ, &key);
    if (status != ERROR_SUCCESS) FatalMessage("RegOpenKeyEx stat: %d", status);

    DWORD size;
    std::unique_ptr<char[]> counters = ReadValue(key, "Counters", 1, size);
    // Every entry is compared with every pair, so the pair that comes last decides.
    WalkPairs(counters.get(), size, [](int index, const char* text, const char*) {
        for (int entry = 0; entry < counterEntries; ++entry)
            if (std::strcmp(text, CounterTable.names[entry]) == 0)
                CounterTable.titleIndex[entry] = static_cast<DWORD>(index);
    });
    counters.reset();

    std::unique_ptr<char[]> help = ReadValue(key, "Help", 3, size);
    FreeCounterHelp();
    WalkPairs(help.get(), size, [](int index, const char* text, const char* textEnd) {
        for (int entry = 0; entry < counterEntries; ++entry) {
            if (static_cast<int64_t>(CounterTable.titleIndex[entry]) + 1 != index) continue;
            const size_t length = static_cast<size_t>(textEnd - text) + 1;
            char* copy = new (std::nothrow) char[length];
            if (!copy) FatalMessage("new failure");
            std::memcpy(copy, text, length);
            delete[] CounterTable.helpText[entry];
            CounterTable.helpText[entry] = copy;
        }
    });
    help.reset();
    RegCloseKey(key);
}

void FreeCounterHelp() {
    for (char*& text : CounterTable.helpText) {
        delete[] text;
        text = nullptr;
    }
}
