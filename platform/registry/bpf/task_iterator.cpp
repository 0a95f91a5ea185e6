// The BPF source: once a sample, every task's record from the walk, or from the task
// iterator where the walk cannot be had; the threads summed into their processes here (found
// by pid in the listing, which comes ordered by pid but for a pid that wrapped round), and the
// ring buffer of ended processes drained after it, and between samples whenever the ended
// processes are asked for.
#include <linux/types.h>
#include <unistd.h>

#include <bpf/bpf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/registry/bpf/end_ring.h"
#include "platform/registry/bpf/loader.h"
#include "platform/registry/bpf/permission.h"
#include "platform/registry/bpf/task_figures.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/process_records.h"

namespace platform::registry {
namespace {

IoCounts IoOf(const task_io& io) {
    return {static_cast<LONGLONG>(io.syscr), static_cast<LONGLONG>(io.syscw),
            static_cast<LONGLONG>(io.rchar), static_cast<LONGLONG>(io.wchar)};
}

// What the reader keeps of a listed process beside its record in read_: what give() needs
// to make its figures the /proc source's, and the name the record's name points to.
struct Listed {
    LONGLONG threads = 0, parent = 0, childTime = 0;
    IoCounts handed; // what the signal struct holds
    char comm[sizeof task_figures::comm];
};

class BpfRecords : public ProcessRecords {
  public:
    BpfRecords(const LoadedPrograms& programs, TaskListing listing)
        : programs_(programs), per100nsTick_(10000000 / sysconf(_SC_CLK_TCK)),
          nsPerTick_(1000000000 / sysconf(_SC_CLK_TCK)), pageSize_(sysconf(_SC_PAGESIZE)),
          tasks_(TasksNow()), page_(std::make_unique<listing_page>()) {
        walking_ = listing == TaskListing::Walk && programs_.walkProgram >= 0 && makePages(tasks_);
    }
    BpfRecords(const BpfRecords&) = delete;
    BpfRecords& operator=(const BpfRecords&) = delete;
    ~BpfRecords() override {
        if (pagesFd_ >= 0) close(pagesFd_);
        ClosePrograms(programs_);
    }

    // Maps the ring buffer of `bytes`: an error number, or 0.
    int openExits(size_t bytes) { return exits_.open(programs_.exitsMap, bytes); }

    const std::vector<ProcessRead>& sample(LONGLONG clock, LONGLONG processors) override {
        elapsed_ = clock_ < 0 ? -1 : clock - clock_;
        clock_ = clock;
        ++sample_;
        readTasks();
        // Ends that no one took since the sample before are let go: a program that never
        // asks for them holds none.
        ends_.clear();
        drainExits(true);
        give(processors);
        return read_;
    }
    const IoCounts& everyProcessIo() const override { return everyProcessIo_; }

    void takeEnded(EndedProcesses& ended) override {
        drainExits(false);
        for (const task_figures& end : ends_)
            ended.add(NameOf(end.comm), valuesOf(end));
        ends_.clear();
        __u64 lost = 0;
        const __u32 key = 0;
        if (bpf_map_lookup_elem(programs_.lostMap, &key, &lost) == 0 && lost > lostTold_) {
            ended.lose(lost - lostTold_);
            lostTold_ = lost;
        }
    }

  private:
    // What the reader knows of one process from the samples before: the same as the /proc
    // source keeps, so that both give the same figures by the same rules.
    struct Known {
        LONGLONG start = -1;
        uint64_t seen = 0;
        LONGLONG threads = 0, childTime = 0;
        bool ioOwn = false;    // its counts were its one thread's, without the signal's
        IoCounts counted, own; // as last taken by that rule; its own, summed over rules
        LONGLONG lastCpu = 0;  // as given
        IoCounts lastIo;
    };

    ProcessValues valuesOf(const task_figures& task) const {
        ProcessValues values;
        values.pid = task.tgid;
        values.cpu = static_cast<LONGLONG>(task.runtime_ns / 100);
        // In whole clock ticks, as /proc/PID/stat gives it, so that both sources pair a
        // process by the same start time.
        values.start = static_cast<LONGLONG>(task.start_ns / nsPerTick_) * per100nsTick_;
        values.faults = static_cast<LONGLONG>(task.faults);
        values.io = IoOf(task.io);
        values.workingSet = static_cast<LONGLONG>(task.rss_pages) * pageSize_;
        values.priority = task.prio;
        return values;
    }

    // The tasks of the system now, as the load average counts them; 0 if unknown.
    static size_t TasksNow() {
        char text[128];
        if (ReadSmallFile(-1, "/proc/loadavg", text, sizeof text) <= 0) return 0;
        const char* slash = std::strchr(text, '/');
        if (!slash) return 0;
        ++slash;
        return static_cast<size_t>(ScanNumber(slash));
    }

    static std::string_view NameOf(const char (&comm)[sizeof task_figures::comm]) {
        return {comm, strnlen(comm, sizeof comm)};
    }

    // Every task's record: each leader's is listed as it comes, and each other thread's
    // counts added to its process's.
    void readTasks() {
        // Room for every task the last read gave and some more, so that the lists do not
        // grow by doubling: a vector that doubles holds twice what it needs.
        const size_t room = tasks_ + tasks_ / 8 + 64;
        startListing(room);
        if (!walk()) {
            startListing(room); // a walk whose pages could not all be copied out took some
            readIterator();
        }
        if (!ordered_) sortListing();
        for (const task_figures& thread : early_)
            if (ProcessRead* process = find(thread.tgid)) AddThread(process->values, thread);
    }

    void startListing(size_t room) {
        tasks_ = 0;
        read_.clear();
        listed_.clear();
        early_.clear();
        read_.reserve(room);
        listed_.reserve(room);
        ordered_ = true;
    }

    // The walk: true when it listed every task, and they are taken. Pages that fell short are
    // made again with room for all, and the walk run again; one that cannot be run, or
    // cannot list what the iterator would, is not tried again.
    bool walk() {
        for (int turn = 0; walking_ && turn < 2; ++turn) {
            LIBBPF_OPTS(bpf_test_run_opts, run);
            const bool ran = bpf_prog_test_run_opts(programs_.walkProgram, &run) == 0;
            const int listed = static_cast<int>(run.retval);
            if (!ran || listed == WALK_ELSEWHERE) {
                walking_ = false;
            } else if (listed >= 0) {
                walking_ = takePages(static_cast<size_t>(listed));
                return walking_;
            } else {
                walking_ = makePages(static_cast<size_t>(-static_cast<long>(listed)));
            }
        }
        return false;
    }

    // Copies out the pages that hold `tasks` records, one at a time, and takes each record.
    bool takePages(size_t tasks) {
        for (__u32 number = 0; number * size_t{LISTING_PAGE} < tasks; ++number) {
            if (bpf_map_lookup_elem(pagesFd_, &number, page_.get()) != 0) return false;
            const size_t first = number * size_t{LISTING_PAGE};
            const size_t count = std::min<size_t>(LISTING_PAGE, tasks - first);
            for (size_t i = 0; i < count; ++i)
                take(page_->task[i]);
        }
        tasks_ = tasks;
        return true;
    }

    // Makes the walk's pages afresh, with room for `tasks` and some more, and puts them in
    // their slot: false when they cannot be made.
    bool makePages(size_t tasks) {
        const size_t records = tasks + tasks / 4 + 64;
        const auto pages = static_cast<__u32>((records + LISTING_PAGE - 1) / LISTING_PAGE);
        LIBBPF_OPTS(bpf_map_create_opts, options, .map_flags = BPF_F_INNER_MAP);
        const int fd = bpf_map_create(BPF_MAP_TYPE_ARRAY, "listing_pages", sizeof(__u32),
                                      sizeof(listing_page), pages, &options);
        if (fd < 0) return false;
        const __u32 slot = 0;
        if (bpf_map_update_elem(programs_.listingMap, &slot, &fd, BPF_ANY) != 0) {
            close(fd);
            return false;
        }
        if (pagesFd_ >= 0) close(pagesFd_);
        pagesFd_ = fd;
        return true;
    }

    // One read of the iterator, a piece at a time through the room of a page.
    void readIterator() {
        const int fd = bpf_iter_create(programs_.iteratorLink);
        if (fd < 0) return;
        char* const bytes = reinterpret_cast<char*>(page_->task);
        const size_t size = sizeof page_->task;
        size_t held = 0; // the bytes of a record the last read cut short
        for (;;) {
            const ssize_t got = read(fd, bytes + held, size - held);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            held += static_cast<size_t>(got);
            const size_t whole = held / sizeof(task_figures);
            for (size_t i = 0; i < whole; ++i)
                take(page_->task[i]);
            tasks_ += whole;
            held -= whole * sizeof(task_figures);
            std::memmove(bytes, bytes + whole * sizeof(task_figures), held);
        }
        close(fd);
    }

    void take(const task_figures& task) {
        if (!task.leader) {
            if (ProcessRead* process = leaderOf(task.tgid))
                AddThread(process->values, task);
            else
                early_.push_back(task);
            return;
        }
        if (!read_.empty() && read_.back().values.pid > task.tgid) ordered_ = false;
        read_.push_back({{}, valuesOf(task)});
        Listed& process = listed_.emplace_back();
        process.threads = task.threads;
        process.parent = task.parent;
        process.childTime = static_cast<LONGLONG>(task.child_time);
        process.handed = IoOf(task.handed);
        std::memcpy(process.comm, task.comm, sizeof process.comm);
    }

    static void AddThread(ProcessValues& values, const task_figures& thread) {
        values.cpu += static_cast<LONGLONG>(thread.runtime_ns / 100);
        values.faults += static_cast<LONGLONG>(thread.faults);
        values.io += IoOf(thread.io);
    }

    // The leader of a thread listed now. The walk gives each leader just before its threads;
    // the iterator gives tasks by pid, so the leader came before, mostly just before. A pid
    // that wrapped round can give a process a lower one than one listed before it (and the
    // walk gives processes in the order they began), and the iterator's threads of it wait
    // for the listing to be sorted.
    ProcessRead* leaderOf(LONGLONG pid) {
        if (!read_.empty() && read_.back().values.pid == pid) return &read_.back();
        return ordered_ ? find(pid) : nullptr;
    }

    // Sorts the listing by pid, the record and what is kept beside it in step.
    void sortListing() {
        std::vector<uint32_t> order(read_.size()); // the entry that goes to each place
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
            return read_[a].values.pid < read_[b].values.pid;
        });
        // Moved in place a cycle at a time: a second copy of the listing, at 5,000 processes,
        // would add a megabyte to the peak at each sample of a machine whose pids wrapped.
        for (uint32_t start = 0; start < order.size(); ++start) {
            if (order[start] == start) continue;
            const ProcessRead read = read_[start];
            const Listed listed = listed_[start];
            uint32_t to = start;
            while (order[to] != start) {
                const uint32_t from = order[to];
                read_[to] = read_[from];
                listed_[to] = listed_[from];
                order[to] = to;
                to = from;
            }
            read_[to] = read;
            listed_[to] = listed;
            order[to] = to;
        }
    }

    ProcessRead* find(LONGLONG pid) {
        const auto at = std::lower_bound(
            read_.begin(), read_.end(), pid,
            [](const ProcessRead& process, LONGLONG key) { return process.values.pid < key; });
        return at != read_.end() && at->values.pid == pid ? &*at : nullptr;
    }

    static void TakeExit(void* self, const void* data, size_t size) {
        if (size >= sizeof(task_figures)) {
            task_figures& end = static_cast<BpfRecords*>(self)->ends_.emplace_back();
            std::memcpy(&end, data, sizeof end);
        }
    }

    // The processes that ended since the last drain, added to those not yet taken: what each
    // had counted waits for its parent to be seen reaping it. In a sample, one that ended
    // after the iterator listed it is taken off the list, as a process that ends while it is
    // read; between samples the listing is the last sample's, already given.
    void drainExits(bool inSample) {
        const size_t before = ends_.size();
        exits_.consume(TakeExit, this);
        bool listedEnded = false;
        for (size_t i = before; i < ends_.size(); ++i) {
            const task_figures& end = ends_[i];
            const ProcessValues values = valuesOf(end);
            // Only a parent known from the samples before can be seen reaping it. One listed
            // for the first time now holds what it reaped so far, and one no longer listed
            // ended too, with what it reaped in its own end.
            if (known_.count(end.parent) && find(end.parent))
                pending_[end.parent].now += values.io + IoOf(end.handed);
            // Marked by its start time, since its pid keeps the listing ordered for find.
            if (ProcessRead* listed = inSample ? find(values.pid) : nullptr;
                listed && listed->values.start == values.start) {
                listed->values.start = -1;
                listedEnded = true;
            }
        }
        if (listedEnded) dropMarked();
    }

    void dropMarked() {
        size_t kept = 0;
        for (size_t i = 0; i < read_.size(); ++i) {
            if (read_[i].values.start < 0) continue;
            read_[kept] = read_[i];
            listed_[kept++] = listed_[i];
        }
        read_.resize(kept);
        listed_.resize(kept);
    }

    // The figures of each listed process by the /proc source's rules: its processor time
    // within what its threads could have run on the clock; its file counts its one thread's
    // own while it has one (the kernel keeps a task's own apart from what its process was
    // handed), else the whole process's less what the children seen to end had counted, once
    // it is seen reaping them.
    void give(LONGLONG processors) {
        everyProcessIo_ = {};
        for (size_t i = 0; i < read_.size(); ++i) {
            const Listed& process = listed_[i];
            ProcessValues& values = read_[i].values;
            read_[i].name = NameOf(process.comm);
            auto [at, fresh] = known_.try_emplace(values.pid);
            Known& known = at->second;
            if (!fresh && known.start != values.start) {
                known = {};
                pending_.erase(values.pid);
                fresh = true;
            }
            known.start = values.start;
            known.seen = sample_;
            const LONGLONG threadsBefore = fresh ? process.threads : known.threads;
            known.threads = process.threads;
            const bool reaping = !fresh && process.childTime != known.childTime;
            known.childTime = process.childTime;

            const IoCounts whole = values.io + process.handed;
            const bool own = process.threads == 1;
            const IoCounts counted = own ? values.io : whole;
            if (fresh)
                known.own = counted;
            else if (known.ioOwn == own)
                known.own += counted - known.counted;
            else // the counts up to now by the rule taken so far, from here on by the other
                known.own += (known.ioOwn ? values.io : whole) - known.counted;
            known.ioOwn = own;
            known.counted = counted;
            // What its ended children counted, while it is not seen reaping them.
            IoCounts waiting;
            if (const auto children = pending_.find(values.pid); children != pending_.end()) {
                if (SettleHanded(children->second, reaping, own, known.own, unclaimed_))
                    waiting = children->second.before;
                else
                    pending_.erase(children);
            }
            values.io = Larger(known.lastIo, known.own);

            const LONGLONG threads =
                std::clamp<LONGLONG>(std::max(threadsBefore, process.threads), 1, processors);
            if (elapsed_ >= 0)
                values.cpu = WithinClock(values.cpu, known.lastCpu, elapsed_, threads);
            known.lastCpu = values.cpu;
            known.lastIo = values.io;
            // Ended children it has not reaped yet are in no live process's counts.
            everyProcessIo_ += whole + waiting;
        }
        everyProcessIo_ += unclaimed_;
        std::erase_if(known_, [this](const auto& entry) { return entry.second.seen != sample_; });
        std::erase_if(pending_, [this](const auto& entry) { return !known_.count(entry.first); });
    }

    LoadedPrograms programs_;
    EndRing exits_;
    LONGLONG per100nsTick_, nsPerTick_, pageSize_;
    LONGLONG clock_ = -1, elapsed_ = -1;
    uint64_t sample_ = 0;
    size_t tasks_; // the tasks the last read gave
    // A page of the walk's, copied out; the iterator is read through it too.
    std::unique_ptr<listing_page> page_;
    int pagesFd_ = -1;                // the walk's pages
    bool walking_ = false;            // the walk lists what the iterator would
    std::vector<task_figures> early_; // threads listed before their leader, in this read
    bool ordered_ = true;             // the listing has come by pid so far
    std::vector<task_figures> ends_;  // the ended processes drained, not yet taken
    // The listing, by pid: each process's record, as read and then as given; beside it, what
    // else is kept of it.
    std::vector<ProcessRead> read_;
    std::vector<Listed> listed_;
    std::unordered_map<LONGLONG, Known> known_;
    // What the children that ended had counted, by their parent's pid.
    std::unordered_map<LONGLONG, HandedCounts> pending_;
    IoCounts unclaimed_;    // what ended processes had counted that went to no live process
    uint64_t lostTold_ = 0; // of the kernel's count of ends the ring buffer had no room for
    IoCounts everyProcessIo_;
};

} // namespace

std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why, EndsRoom room,
                                               TaskListing listing) {
    why = WhyBpfIsOutOfReach();
    if (!why.empty()) return nullptr;
    // Room for some 13,800 ends between two drains where every end is asked for, 3,400
    // otherwise: the whole ring is mapped into this process, so its room is resident memory.
    const unsigned ringBytes = room == EndsRoom::Every ? 1u << 21 : 1u << 19;
    LoadedPrograms programs;
    if (!LoadPrograms(programs, why, ringBytes)) return nullptr;
    auto records = std::make_unique<BpfRecords>(programs, listing);
    if (const int error = records->openExits(ringBytes)) {
        why = "the ring buffer of ended processes cannot be read: " +
              std::string(std::strerror(-error));
        return nullptr;
    }
    return records;
}

} // namespace platform::registry
