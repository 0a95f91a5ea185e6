#include "platform/registry/process_table.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::registry {
namespace {

// What a kept /proc file holds in the kernel: the open file, its seq_file and that one's page
// of output, measured at about 4.5 KB. The budget keeps two files for each of 5,000 processes
// within 48 MB.
constexpr size_t keptFileBytes = 4500;
constexpr size_t keptFilesBudget = 48'000'000 / keptFileBytes;

bool IsPid(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

} // namespace

size_t ProcessTable::KeepLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // Descriptors left for the rest of the program and for the files read the old way.
    const rlim_t reserve = std::min<rlim_t>(limit.rlim_cur / 4, 256);
    return std::min<size_t>(keptFilesBudget, limit.rlim_cur - reserve);
}

ProcessTable::ProcessTable(const char* procRoot, size_t keepLimit)
    : dir_(opendir(procRoot)), keepLimit_(keepLimit),
      per100nsTick_(10000000 / sysconf(_SC_CLK_TCK)), pageSize_(sysconf(_SC_PAGESIZE)) {}

ProcessTable::~ProcessTable() {
    if (dir_) closedir(dir_);
}

const std::vector<ProcessRead>& ProcessTable::sample() {
    read_.clear();
    if (!dir_) return read_;
    ++sample_;
    rewinddir(dir_);
    while (const dirent* listed = readdir(dir_)) {
        if (!IsPid(listed->d_name)) continue;
        const auto [at, fresh] = entries_.try_emplace(std::strtoll(listed->d_name, nullptr, 10));
        Entry& entry = at->second;
        if (!read(listed->d_name, entry, fresh)) continue;
        entry.seen = sample_;
        read_.push_back({entry.name, entry.last});
    }
    // A process no longer listed has ended.
    for (auto at = entries_.begin(); at != entries_.end();) {
        if (at->second.seen == sample_) {
            ++at;
            continue;
        }
        retire(at->second);
        at = entries_.erase(at);
    }
    return read_;
}

bool ProcessTable::read(const char* pid, Entry& entry, bool fresh) {
    char stat[1024], io[512];
    long got = readFile(entry.stat, pid, "stat", stat, sizeof stat);
    // The kept file of a process that ended answers ESRCH; the pid may already name another.
    if (got == -ESRCH && !fresh) {
        retire(entry);
        fresh = true;
        got = readFile(entry.stat, pid, "stat", stat, sizeof stat);
    }
    if (got <= 0) return false;
    // The command name sits in parentheses and may hold any byte, parentheses too.
    const char* open = std::strchr(stat, '(');
    const char* close = std::strrchr(stat, ')');
    if (!open || !close || close < open || close[1] != ' ' || !close[2]) return false;
    const char* p = close + 3; // past the state letter: field 4 comes next
    int64_t field[25] = {};
    for (int i = 4; i <= 24; ++i)
        field[i] = ScanSigned(p);
    // A pid read afresh (not through a kept file) that starts later is another process.
    if (!fresh && field[22] != entry.startTicks) retire(entry);
    entry.startTicks = field[22];

    io[0] = '\0';
    if (!entry.ioRefused) {
        got = readFile(entry.io, pid, "io", io, sizeof io);
        if (got == -ESRCH || got == -ENOENT) return false;
        // Other users' processes keep their io file to themselves: their counts stay 0.
        if (got == -EACCES || got == -EPERM) {
            entry.ioRefused = true;
            closeFile(entry.io);
        }
        if (got < 0) io[0] = '\0';
    }

    entry.name.assign(open + 1, close);
    ProcessValues& values = entry.last;
    values.pid = std::strtoll(pid, nullptr, 10);
    values.cpu = (field[14] + field[15]) * per100nsTick_;
    values.start = field[22] * per100nsTick_;
    values.faults = field[10] + field[12];
    values.readOps = static_cast<LONGLONG>(KeyedNumber(io, "syscr:"));
    values.writeOps = static_cast<LONGLONG>(KeyedNumber(io, "syscw:"));
    values.readBytes = static_cast<LONGLONG>(KeyedNumber(io, "rchar:"));
    values.writeBytes = static_cast<LONGLONG>(KeyedNumber(io, "wchar:"));
    values.workingSet = field[24] * pageSize_;
    values.priority = field[18];
    return true;
}

// Reads one file of a process through its kept descriptor; without one, opens it and keeps it
// while the limit allows, else reads it the old way.
long ProcessTable::readFile(KeptFile& file, const char* pid, const char* name, char* buffer,
                            size_t size) {
    if (file.isOpen()) return file.read(buffer, size);
    char path[64];
    std::snprintf(path, sizeof path, "%s/%s", pid, name);
    if (kept_ < keepLimit_) {
        const int error = file.open(dirfd(dir_), path);
        if (!error) {
            ++kept_;
            return file.read(buffer, size);
        }
        if (error != -EMFILE && error != -ENFILE) return error;
        // The descriptors ran out before the limit: keep no more.
        keepLimit_ = kept_;
    }
    return ReadSmallFile(dirfd(dir_), path, buffer, size);
}

void ProcessTable::closeFile(KeptFile& file) {
    if (!file.isOpen()) return;
    file.close();
    --kept_;
}

// The process of entry has ended: its time and faults join the ended, and its files are
// closed. Its file operations and bytes do not: the kernel adds them to the io of the process
// that reaps it, so they are counted still.
void ProcessTable::retire(Entry& entry) {
    ended_.cpu += entry.last.cpu;
    ended_.faults += entry.last.faults;
    closeFile(entry.stat);
    closeFile(entry.io);
    entry.ioRefused = false;
    entry.startTicks = -1;
    entry.last = {};
}

} // namespace platform::registry
