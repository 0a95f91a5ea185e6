#include "platform/registry/process_table.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

constexpr LONGLONG second = 10000000; // in 100 ns units

IoCounts ParseIo(const char* text) {
    return {static_cast<LONGLONG>(KeyedNumber(text, "syscr:")),
            static_cast<LONGLONG>(KeyedNumber(text, "syscw:")),
            static_cast<LONGLONG>(KeyedNumber(text, "rchar:")),
            static_cast<LONGLONG>(KeyedNumber(text, "wchar:"))};
}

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
      per100nsTick_(10000000 / sysconf(_SC_CLK_TCK)), pageSize_(sysconf(_SC_PAGESIZE)) {
    // loadavg tells the last pid of the reader's own pid namespace: it says whether the
    // listing changed only where the folder shows that namespace, where "self" is this pid.
    char self[24] = {};
    if (!dir_ || readlinkat(dirfd(dir_), "self", self, sizeof self - 1) <= 0 ||
        std::strtoll(self, nullptr, 10) != getpid())
        return;
    loadavg_.open(dirfd(dir_), "loadavg");
}

ProcessTable::~ProcessTable() {
    if (dir_) closedir(dir_);
}

const std::vector<ProcessRead>& ProcessTable::sample(LONGLONG clock, LONGLONG processors) {
    read_.clear();
    if (!dir_) return read_;
    ++sample_;
    elapsed_ = clock_ < 0 ? -1 : clock - clock_;
    clock_ = clock;
    processors_ = processors;
    before_.swap(listed_);
    listed_.clear();
    const bool holds = listingHolds();
    everyRead_ = true;
    if (holds) {
        // The processes listed before, in their order, each read through what it has kept:
        // one that ended since fails its read and is left out.
        for (Entry* entry : before_) {
            char pid[24];
            *std::to_chars(pid, pid + sizeof pid - 1, entry->figures.last.pid).ptr = '\0';
            readListed(pid, *entry, false);
        }
    } else {
        list();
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
    // Now that every child seen to end has been handed to its parent, the counts are given.
    everyProcessIo_ = unclaimed_;
    settleHanded();
    read_.reserve(listed_.size());
    for (Entry* entry : listed_) {
        Figures& figures = entry->figures;
        figures.last.io = Larger(figures.last.io, figures.own);
        everyProcessIo_ += Whole(figures);
        read_.push_back({entry->name, entry->figures.last});
    }
    return read_;
}

// Whether the processes now are those listed in the sample before, but for those that ended:
// no pid was handed out since that listing, and every process it listed was read then (one
// whose read failed is looked for again). A new process or thread always takes a new pid, so
// the last pid handed out moves with every one.
bool ProcessTable::listingHolds() {
    char text[128];
    if (!loadavg_.isOpen() || loadavg_.read(text, sizeof text) <= 0) return false;
    const char* last = std::strrchr(text, ' ');
    if (!last) return false;
    ++last;
    const LONGLONG pid = static_cast<LONGLONG>(ScanNumber(last));
    const bool holds = pid == lastPid_ && everyRead_;
    lastPid_ = pid;
    return holds;
}

// Lists the folder of processes and reads each, in the order listed.
void ProcessTable::list() {
    rewinddir(dir_);
    while (const dirent* listed = readdir(dir_)) {
        if (!IsPid(listed->d_name)) continue;
        const auto [at, fresh] = entries_.try_emplace(std::strtoll(listed->d_name, nullptr, 10));
        readListed(listed->d_name, at->second, fresh);
    }
}

// Reads a process listed; one read whole is listed in this sample (its pid is then in its
// figures), one whose read fails is left out.
void ProcessTable::readListed(const char* pid, Entry& entry, bool fresh) {
    if (!read(pid, entry, fresh)) {
        everyRead_ = false;
        return;
    }
    entry.seen = sample_;
    listed_.push_back(&entry);
}

// Whether a process with one thread has not run since it was last looked at, so that what it
// counts (time, faults, file counts, children reaped, threads, name) is as it was. Its working
// set and priority others can change while it sleeps (memory taken back, a renice): a
// process is read in full at least once a second of the clock for those.
bool ProcessTable::hasNotRun(const char* pid, Entry& entry) {
    Figures& figures = entry.figures;
    // Samples a second or more apart (the usual interval is 2 s) read every process in full
    // all the same: its schedstat would cost a read and tell nothing. It is looked at again,
    // against nothing, once samples come closer.
    if (elapsed_ >= second) {
        figures.runTime = figures.runs = -1;
        return false;
    }
    // Past the limit of kept files, the one file looked at in every sample is kept in place of
    // the two read only when the process runs (or once a second).
    if (!entry.schedstat.isOpen() && kept_ >= keepLimit_ && entry.stat.isOpen()) {
        closeFile(entry.stat);
        closeFile(entry.io);
    }
    char text[128];
    if (readFile(entry.schedstat, pid, "schedstat", text, sizeof text) <= 0) return false;
    const char* p = text;
    const LONGLONG runTime = static_cast<LONGLONG>(ScanNumber(p));
    ScanNumber(p); // the time it waited to run changes as it waits
    const LONGLONG runs = static_cast<LONGLONG>(ScanNumber(p));
    const bool same = runTime == figures.runTime && runs == figures.runs;
    figures.runTime = runTime;
    figures.runs = runs;
    return same && clock_ - figures.readAt < second;
}

bool ProcessTable::read(const char* pid, Entry& entry, bool fresh) {
    Figures& figures = entry.figures;
    if (!fresh && figures.threads == 1 && hasNotRun(pid, entry)) {
        figures.reaping = false;
        figures.last.cpu = WithinClock(figures.cpu, figures.last.cpu, elapsed_, 1);
        return true;
    }
    char stat[1024];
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
    if (!fresh && field[22] != figures.startTicks) {
        retire(entry);
        fresh = true;
    }
    figures.startTicks = field[22];
    figures.parent = field[4];
    const LONGLONG threadsBefore = fresh ? field[20] : figures.threads;
    figures.threads = field[20];
    // The kernel adds a reaped child's time and faults to these, and its io to the parent's.
    const LONGLONG childTime = field[11] + field[13] + field[16] + field[17];
    figures.reaping = !fresh && childTime != figures.childTime;
    figures.childTime = childTime;
    if (!readIo(pid, entry, fresh)) return false;

    entry.name.assign(open + 1, close);
    ProcessValues& values = figures.last;
    values.pid = std::strtoll(pid, nullptr, 10);
    // Times count in clock ticks, cut: a process busy for an interval can show a tick more
    // than the interval had. It is given at most what its threads could have used.
    figures.cpu = (field[14] + field[15]) * per100nsTick_;
    const LONGLONG threads =
        std::clamp<LONGLONG>(std::max(threadsBefore, figures.threads), 1, processors_);
    values.cpu =
        elapsed_ < 0 ? figures.cpu : WithinClock(figures.cpu, values.cpu, elapsed_, threads);
    figures.readAt = clock_;
    if (figures.threads != 1) closeFile(entry.schedstat);
    values.start = field[22] * per100nsTick_;
    values.faults = field[10] + field[12];
    values.workingSet = field[24] * pageSize_;
    values.priority = field[18];
    return true;
}

// Reads the file counts of a process: the main thread's own while it has no other thread (the
// kernel keeps a task's own counts apart from what its process was handed), else the whole
// process's, from which settleHanded() takes off what its children seen to end had counted.
bool ProcessTable::readIo(const char* pid, Entry& entry, bool fresh) {
    Figures& figures = entry.figures;
    if (figures.ioRefused) return true;
    const bool own = figures.threads == 1;
    char ownPath[48];
    std::snprintf(ownPath, sizeof ownPath, "task/%s/io", pid);
    char text[512];
    IoCounts whole;
    bool wholeRead = false;
    // A change of file: the counts up to now come from the one read so far, and the other is
    // read from here on.
    if (!fresh && figures.ioOwn != own) {
        if (readFile(entry.io, pid, figures.ioOwn ? ownPath : "io", text, sizeof text) >= 0) {
            const IoCounts before = ParseIo(text);
            figures.own += before - figures.counted;
            if (!figures.ioOwn) {
                whole = before;
                wholeRead = true;
            }
        }
        closeFile(entry.io);
    }
    const long got = readFile(entry.io, pid, own ? ownPath : "io", text, sizeof text);
    if (got == -ESRCH || got == -ENOENT) return false;
    // Other users' processes keep their io files to themselves: their counts stay as they were.
    if (got == -EACCES || got == -EPERM) {
        figures.ioRefused = true;
        closeFile(entry.io);
        return true;
    }
    if (got < 0) text[0] = '\0';
    const IoCounts counted = ParseIo(text);
    if (fresh)
        figures.own = counted;
    else if (figures.ioOwn == own)
        figures.own += counted - figures.counted;
    const bool changed = !fresh && figures.ioOwn != own;
    figures.ioOwn = own;
    figures.counted = counted;
    // With its own file, the whole io is read too where it took in children since it was last
    // read: what the process was handed stays counted in the total of every process.
    if (own && (figures.reaping || changed || (fresh && figures.childTime != 0))) {
        if (!wholeRead) {
            char path[48];
            std::snprintf(path, sizeof path, "%s/io", pid);
            whole =
                ReadSmallFile(dirfd(dir_), path, text, sizeof text) >= 0 ? ParseIo(text) : counted;
        }
        figures.reaped = whole - counted;
    }
    return true;
}

// After every child seen to end has been handed to its parent: takes what the children had
// counted off each parent seen reaping, and gives what waited a sample longer to nobody.
void ProcessTable::settleHanded() {
    for (auto at = handed_.begin(); at != handed_.end();) {
        const auto parent = entries_.find(at->first);
        if (parent != entries_.end()) {
            Figures& figures = parent->second.figures;
            if (SettleHanded(at->second, figures.reaping, figures.ioOwn, figures.own, unclaimed_)) {
                ++at;
                continue;
            }
        }
        at = handed_.erase(at);
    }
}

IoCounts ProcessTable::Whole(const Figures& figures) {
    return figures.ioOwn ? figures.counted + figures.reaped : figures.counted;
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

// The process of entry has ended: what it had counted, with what it was handed, goes to its
// parent's io when the parent reaps it; its files are closed. Its time and faults need no
// keeping: _Total takes them from the machine's own counters.
void ProcessTable::retire(Entry& entry) {
    const auto parent = entries_.find(entry.figures.parent);
    if (parent != entries_.end() && &parent->second != &entry)
        handed_[entry.figures.parent].now += Whole(entry.figures);
    // What its own children handed it ends with it.
    handed_.erase(entry.figures.last.pid);
    closeFile(entry.stat);
    closeFile(entry.io);
    closeFile(entry.schedstat);
    entry.figures = {};
}

} // namespace platform::registry
