// The processes as the live source reads them at each sample. Each process's stat and io are
// kept open between samples, found by pid, so that a sample costs one read per file; the table
// also knows what each process had counted when last read, and the time and faults of the
// processes seen to end, so that a total over processes need not go backwards when one ends.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/api/base.h"
#include "platform/registry/proc_files.h"

namespace platform::registry {

// One process's figures: times in 100 ns units, sizes in bytes.
struct ProcessValues {
    LONGLONG pid = 0;
    LONGLONG cpu = 0;   // user and system time
    LONGLONG start = 0; // since boot
    LONGLONG faults = 0;
    LONGLONG readOps = 0, writeOps = 0, readBytes = 0, writeBytes = 0;
    LONGLONG workingSet = 0;
    LONGLONG priority = 0;
};

struct ProcessRead {
    std::string_view name; // the command name, as the kernel holds it
    ProcessValues values;
};

class ProcessTable {
  public:
    // Reads the process folders of procRoot, keeping at most keepLimit files open; the rest are
    // opened, read and closed at each sample.
    explicit ProcessTable(const char* procRoot = "/proc", size_t keepLimit = KeepLimit());
    ProcessTable(const ProcessTable&) = delete;
    ProcessTable& operator=(const ProcessTable&) = delete;
    ~ProcessTable();

    // Reads every process listed now, in the order listed; one that ends while it is read is
    // left out. Valid until the next call.
    const std::vector<ProcessRead>& sample();
    // What the processes that ended had counted when last read, of what the kernel counts for
    // no live process once they are reaped: their time and page faults (a reaper's stat keeps
    // its children's apart; its io takes theirs in).
    const ProcessValues& ended() const { return ended_; }
    size_t keptFiles() const { return kept_; }

    // Raises the soft descriptor limit to the hard one, and gives how many files may be kept
    // open: within that limit, with room left for the rest of the program, and within the
    // kernel memory that kept files may hold.
    static size_t KeepLimit();

  private:
    struct Entry {
        KeptFile stat, io;
        bool ioRefused = false; // io is closed to this user: read as zeros, not tried again
        LONGLONG startTicks = -1;
        uint64_t seen = 0; // the sample that last read it whole
        std::string name;
        ProcessValues last;
    };

    bool read(const char* pid, Entry& entry, bool fresh);
    long readFile(KeptFile& file, const char* pid, const char* name, char* buffer, size_t size);
    void closeFile(KeptFile& file);
    void retire(Entry& entry);

    DIR* dir_ = nullptr;
    size_t keepLimit_;
    size_t kept_ = 0;
    LONGLONG per100nsTick_, pageSize_;
    uint64_t sample_ = 0;
    std::unordered_map<LONGLONG, Entry> entries_;
    std::vector<ProcessRead> read_;
    ProcessValues ended_;
};

} // namespace platform::registry
