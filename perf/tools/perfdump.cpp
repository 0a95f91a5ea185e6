// perfdump: a developer's look at the performance data, to compare by eye with top and /proc.
//
//   perfdump                               one snapshot, printed as the extraction stores it
//   perfdump --record FILE [COUNT [MS]]    records the name table and COUNT data blocks (1),
//                                          MS milliseconds apart (2000), for QUORVAN_PERFDATA=FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "perf/counter_table.h"
#include "perf/sample_store.h"
#include "perf/snapshot.h"
#include "platform/platform.h"
#include "platform/registry/replay_file.h"

namespace {

// Reads SampleStore alone, so it shows whatever the last snapshot left there and needs
// TakeSnapshot to have run first. The values go out unscaled, with no difference taken against an
// earlier sample.
void PrintSample() {
    const SYSTEMTIME& t = SampleStore.curTime;
    std::printf("sample %04u-%02u-%02u %02u:%02u:%02u.%03u UTC\n\n", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    // A null curMemory means the sample has no memory record; the line is then left out and the
    // tables still follow.
    if (const MemorySample* m = SampleStore.curMemory)
        std::printf("Memory  availableBytes %.0f  cacheBytes %.0f  pageFaults %.0f  "
                    "transitionFaults %.0f\n\n",
                    m->availableBytes, m->cacheBytes, m->pageFaults, m->transitionFaults);
    std::printf("%-4s %16s %14s %16s\n", "disk", "diskTime us", "transfers", "transferBytes");
    for (int i = 0; i < SampleStore.curDiskCount; ++i) {
        const DiskSample& d = SampleStore.curDisks[i];
        std::printf("%-4s %16.1f %14.0f %16.0f\n", d.diskName, d.diskTime, d.transfers,
                    d.transferBytes);
    }
    std::printf("\n%-15s %7s %14s %16s %10s %10s %14s %14s %10s %12s %5s\n", "process", "pid",
                "elapsedTime", "processorTime us", "readOps", "writeOps", "readBytes", "writeBytes",
                "pageFaults", "workingSet", "prio");
    for (int i = 0; i < SampleStore.curProcessCount; ++i) {
        const ProcessSample& p = SampleStore.curProcesses[i];
        std::printf("%-15s %7.0f %14.0f %16.1f %10.0f %10.0f %14.0f %14.0f %10.0f %12.0f %5.0f\n",
                    p.processName, p.processId, p.elapsedTime, p.processorTime, p.fileReadOps,
                    p.fileWriteOps, p.fileReadBytes, p.fileWriteBytes, p.pageFaults, p.workingSet,
                    p.priorityBase);
    }
}

// Asks twice: the first query, with a null buffer, only reports the size, and the second fills a
// string of that size. The bytes stay raw, embedded NULs included, which std::string can hold. A
// failed open or query gives an empty string.
std::string NameTableValue(const char* name) {
    HKEY key;
    DWORD size = 0;
    std::string bytes;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009", 0, KEY_READ,
                      &key) == ERROR_SUCCESS &&
        RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        bytes.resize(size);
        if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(bytes.data()),
                             &size) != ERROR_SUCCESS)
            bytes.clear();
        RegCloseKey(key);
    }
    return bytes;
}

// Collects every block in memory and writes the file once at the end, so a query that fails midway
// returns 1 before WriteRecording is reached. Needs LoadCounterTable to have filled the title
// indexes.
int Record(const char* path, int count, int interval) {
    platform::registry::Recording recording{NameTableValue("Counters"), NameTableValue("Help"), {}};
    // Three 32-bit numbers of at most 10 digits, two blanks and the NUL take 33 bytes, so 40 is
    // enough.
    char valueName[40];
    std::snprintf(valueName, sizeof valueName, "%u %u %u", CounterTable.titleIndex[ceMemory],
                  CounterTable.titleIndex[ceLogicalDisk], CounterTable.titleIndex[ceProcess]);
    for (int i = 0; i < count; ++i) {
        // Pauses between blocks only: a COUNT of 3 at 2000 ms sleeps twice, about 4 seconds in
        // all.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(interval));
        std::vector<BYTE> block(65536);
        for (;;) {
            // Set again on each try, because the call uses size both for the room offered and for
            // the length returned.
            DWORD size = static_cast<DWORD>(block.size());
            const LONG status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, nullptr,
                                                 block.data(), &size);
            if (status == ERROR_SUCCESS) {
                // Cuts the buffer down to the bytes delivered, so the recording carries no unused
                // tail.
                block.resize(size);
                break;
            }
            if (status != ERROR_MORE_DATA) {
                std::fprintf(stderr, "perfdump: query stat: %d\n", status);
                return 1;
            }
            // Performance data does not report the size it needs, so the buffer grows by doubling:
            // 65536, then 131072, and so on until the block fits.
            block.resize(block.size() * 2);
        }
        recording.blocks.push_back(std::move(block));
    }
    std::string error;
    if (!platform::registry::WriteRecording(path, recording, error)) {
        std::fprintf(stderr, "perfdump: %s\n", error.c_str());
        return 1;
    }
    std::printf("recorded %d blocks into %s\n", count, path);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before either mode, since Record builds its query from the title indexes.
    LoadCounterTable();
    if (argc >= 3 && std::strcmp(argv[1], "--record") == 0) {
        // atoi gives 0 for text that is no number, so such a COUNT is refused below, while such an
        // MS passes as 0 and means no pause.
        const int count = argc >= 4 ? std::atoi(argv[3]) : 1;
        const int interval = argc >= 5 ? std::atoi(argv[4]) : 2000;
        if (count < 1 || interval < 0) {
            std::fprintf(stderr, "perfdump: COUNT must be at least 1 and MS not negative\n");
            return 2;
        }
        return Record(argv[2], count, interval);
    }
    // Also catches --record without a FILE, where argc is 2. Status 2 marks wrong usage, 1 a
    // failed recording.
    if (argc != 1) {
        std::fprintf(stderr, "usage: perfdump | perfdump --record FILE [COUNT [MS]]\n");
        return 2;
    }
    TakeSnapshot();
    PrintSample();
    return 0;
}
