// The processes as the live source reads them at each sample. Each process's files are kept
// open between samples, found by pid, so that a sample costs one read per file, and a process
// with one thread that has not run since is looked at through its schedstat alone. The folder
// of processes is listed again only when a pid was handed out since the last listing. The table
// also knows what each process had counted when last read, and which process each one's
// parent is, so that the file counts the kernel moves from a reaped child to its parent are
// shown as the child's and not the parent's.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/api/base.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/process_writer.h"

namespace platform::registry {

class ProcessTable {
  public:
    // Reads the process folders of procRoot, keeping at most keepLimit files open; the rest are
    // opened, read and closed at each sample.
    explicit ProcessTable(const char* procRoot = "/proc", size_t keepLimit = KeepLimit());
    ProcessTable(const ProcessTable&) = delete;
    ProcessTable& operator=(const ProcessTable&) = delete;
    ~ProcessTable();

    // Reads every process listed now, in the order listed; one that ends while it is read is
    // left out. clock is the block's time stamp (100 ns units), by which no process is given
    // more processor time than its threads, at most `processors`, could have used since the
    // sample before. Valid until the next call.
    const std::vector<ProcessRead>& sample(LONGLONG clock, LONGLONG processors);
    // The file counts of every process since boot as far as the table knows them: the whole
    // io of each live one, which holds what its reaped children had counted, and what ended
    // children counted that no parent was handed (a parent that ignores its children's end).
    const IoCounts& everyProcessIo() const { return everyProcessIo_; }
    // Frees what the last sample() gave, a copy of each process's figures, until the next.
    void release() { std::vector<ProcessRead>().swap(read_); }
    size_t keptFiles() const { return kept_; }

    // Raises the soft descriptor limit to the hard one, and gives how many files may be kept
    // open: within that limit, with room left for the rest of the program, and within the
    // kernel memory that kept files may hold.
    static size_t KeepLimit();

  private:
    // What the table knows of one process, set back to this when it ends.
    struct Figures {
        bool ioRefused = false; // io is closed to this user: read as zeros, not tried again
        // io is the main thread's own (task/PID/io), read while the process has one thread;
        // else the whole process's, which holds what it was handed by the children it reaped.
        bool ioOwn = false;
        bool reaping = false; // its children's time grew since the sample before: it reaped
        LONGLONG startTicks = -1;
        LONGLONG parent = 0, threads = 0;
        LONGLONG childTime = 0; // the time and faults of the children it reaped, as read
        // With one thread: its run time and runs (schedstat) when last looked at, -1 before;
        // the clock of its last read in full, and its CPU time as then counted.
        LONGLONG runTime = -1, runs = -1;
        LONGLONG readAt = 0, cpu = 0;
        IoCounts counted;   // as read from io
        IoCounts reaped;    // with io its own: what the whole io holds besides
        IoCounts own;       // its own counts, before they are kept from going backwards
        ProcessValues last; // as given
    };
    struct Entry {
        KeptFile stat, io, schedstat;
        uint32_t seen = 0; // the sample that last read it whole (the count may wrap)
        std::string name;
        Figures figures;
    };

    bool listingHolds();
    void list();
    void readListed(const char* pid, Entry& entry, bool fresh);
    bool read(const char* pid, Entry& entry, bool fresh);
    bool hasNotRun(const char* pid, Entry& entry);
    bool readIo(const char* pid, Entry& entry, bool fresh);
    long readFile(KeptFile& file, const char* pid, const char* name, char* buffer, size_t size);
    void closeFile(KeptFile& file);
    void retire(Entry& entry);
    void settleHanded();
    static IoCounts Whole(const Figures& figures);

    DIR* dir_ = nullptr;
    KeptFile loadavg_;       // its last field: the pid last handed out
    LONGLONG lastPid_ = -1;  // as read at the sample before
    bool everyRead_ = false; // every process listed in the sample before was read
    size_t keepLimit_;
    size_t kept_ = 0;
    LONGLONG per100nsTick_, pageSize_;
    uint32_t sample_ = 0;
    LONGLONG clock_ = -1, elapsed_ = 0, processors_ = 1;
    std::unordered_map<LONGLONG, Entry> entries_;
    std::vector<Entry*> listed_, before_;
    std::vector<ProcessRead> read_;
    // What the children that ended had counted, by their parent's pid.
    std::unordered_map<LONGLONG, HandedCounts> handed_;
    IoCounts unclaimed_; // what ended processes had counted that went to no live process
    IoCounts everyProcessIo_;
};

} // namespace platform::registry
