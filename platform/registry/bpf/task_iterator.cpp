// The BPF source: the task iterator read once a sample, one record per task, the threads
// summed into their processes here (found by pid in the listing, which comes ordered by pid),
// and the ring buffer of ended processes drained after it, and between samples whenever the
// ended processes are asked for.
#include <linux/types.h>
#include <unistd.h>

#include <bpf/bpf.h>
#include <bpf/libbpf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/registry/bpf/loader.h"
#include "platform/registry/bpf/permission.h"
#include "platform/registry/bpf/task_figures.h"
#include "platform/registry/process_records.h"

namespace platform::registry {
namespace {

IoCounts IoOf(const task_io& io) {
    return {static_cast<LONGLONG>(io.syscr), static_cast<LONGLONG>(io.syscw),
            static_cast<LONGLONG>(io.rchar), static_cast<LONGLONG>(io.wchar)};
}

// A process as the iterator lists it: its threads summed, before the rules that make its
// figures the /proc source's.
struct Listed {
    ProcessRead read;
    LONGLONG cpu = 0, threads = 0, parent = 0, childTime = 0;
    IoCounts io, handed; // its live threads' own counts; what the signal struct holds
};

class BpfRecords : public ProcessRecords {
  public:
    explicit BpfRecords(const LoadedPrograms& programs)
        : programs_(programs), per100nsTick_(10000000 / sysconf(_SC_CLK_TCK)),
          nsPerTick_(1000000000 / sysconf(_SC_CLK_TCK)), pageSize_(sysconf(_SC_PAGESIZE)) {}
    BpfRecords(const BpfRecords&) = delete;
    BpfRecords& operator=(const BpfRecords&) = delete;
    ~BpfRecords() override {
        ring_buffer__free(exits_);
        ClosePrograms(programs_);
    }

    // Opens the ring buffer: an error number, or 0.
    int openExits() {
        exits_ = ring_buffer__new(programs_.exitsMap, TakeExit, this, nullptr);
        return exits_ ? 0 : -errno;
    }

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
            ended.add(NameOf(end), valuesOf(end));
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
        bool ioOwn = false;              // its counts were its one thread's, without the signal's
        IoCounts counted, own;           // as last taken by that rule; its own, summed over rules
        IoCounts pending, pendingBefore; // its children's that ended, not yet seen reaped
        ProcessValues last;              // as given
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

    static std::string_view NameOf(const task_figures& task) {
        return {task.comm, strnlen(task.comm, sizeof task.comm)};
    }

    // One read of the iterator, into a buffer kept from sample to sample.
    size_t readIterator() {
        const int fd = bpf_iter_create(programs_.iteratorLink);
        if (fd < 0) return 0;
        size_t bytes = 0;
        for (;;) {
            if (bytes == tasks_.size() * sizeof(task_figures))
                tasks_.resize(std::max<size_t>(1024, tasks_.size() * 2));
            const ssize_t got = read(fd, reinterpret_cast<char*>(tasks_.data()) + bytes,
                                     tasks_.size() * sizeof(task_figures) - bytes);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            bytes += static_cast<size_t>(got);
        }
        close(fd);
        return bytes / sizeof(task_figures);
    }

    void readTasks() {
        const size_t count = readIterator();
        listed_.clear();
        threads_.clear();
        for (size_t i = 0; i < count; ++i) {
            const task_figures& task = tasks_[i];
            if (!task.leader) {
                threads_.push_back(&task);
                continue;
            }
            Listed process;
            process.read = {NameOf(task), valuesOf(task)};
            process.threads = task.threads;
            process.parent = task.parent;
            process.childTime = static_cast<LONGLONG>(task.child_time);
            process.handed = IoOf(task.handed);
            listed_.push_back(process);
        }
        // Tasks come by pid; a pid that wrapped round can give a process a lower one than
        // one listed before it.
        if (!std::is_sorted(listed_.begin(), listed_.end(), ByPid))
            std::sort(listed_.begin(), listed_.end(), ByPid);
        for (const task_figures* thread : threads_) {
            if (Listed* process = find(thread->tgid)) {
                ProcessValues& values = process->read.values;
                values.cpu += static_cast<LONGLONG>(thread->runtime_ns / 100);
                values.faults += static_cast<LONGLONG>(thread->faults);
                values.io += IoOf(thread->io);
            }
        }
    }

    static bool ByPid(const Listed& a, const Listed& b) {
        return a.read.values.pid < b.read.values.pid;
    }

    Listed* find(LONGLONG pid) {
        Listed key;
        key.read.values.pid = pid;
        const auto at = std::lower_bound(listed_.begin(), listed_.end(), key, ByPid);
        return at != listed_.end() && at->read.values.pid == pid ? &*at : nullptr;
    }

    static int TakeExit(void* self, void* data, size_t size) {
        if (size >= sizeof(task_figures))
            static_cast<BpfRecords*>(self)->ends_.push_back(
                *static_cast<const task_figures*>(data));
        return 0;
    }

    // The processes that ended since the last drain, added to those not yet taken: what each
    // had counted waits for its parent to be seen reaping it. In a sample, one that ended
    // after the iterator listed it is taken off the list, as a process that ends while it is
    // read; between samples the listing is the last sample's, already given.
    void drainExits(bool inSample) {
        const size_t before = ends_.size();
        ring_buffer__consume(exits_);
        bool listedEnded = false;
        for (size_t i = before; i < ends_.size(); ++i) {
            const task_figures& end = ends_[i];
            const ProcessValues values = valuesOf(end);
            // Only a parent known from the samples before can be seen reaping it. One listed
            // for the first time now holds what it reaped so far, and one no longer listed
            // ended too, with what it reaped in its own end.
            if (const auto parent = known_.find(end.parent);
                parent != known_.end() && find(end.parent))
                parent->second.pending += values.io + IoOf(end.handed);
            // Marked by its start time, since its pid keeps the listing ordered for find.
            if (Listed* listed = inSample ? find(values.pid) : nullptr;
                listed && listed->read.values.start == values.start) {
                listed->read.values.start = -1;
                listedEnded = true;
            }
        }
        if (listedEnded)
            std::erase_if(listed_,
                          [](const Listed& process) { return process.read.values.start < 0; });
    }

    // The figures of each listed process by the /proc source's rules: its processor time
    // within what its threads could have run on the clock; its file counts its one thread's
    // own while it has one (the kernel keeps a task's own apart from what its process was
    // handed), else the whole process's less what the children seen to end had counted, once
    // it is seen reaping them.
    void give(LONGLONG processors) {
        read_.clear();
        everyProcessIo_ = {};
        for (Listed& process : listed_) {
            ProcessValues values = process.read.values;
            auto [at, fresh] = known_.try_emplace(values.pid);
            Known& known = at->second;
            if (!fresh && known.start != values.start) {
                known = {};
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
            if (reaping) {
                if (!own) known.own -= known.pending + known.pendingBefore;
                known.pending = known.pendingBefore = {};
            } else {
                // A child that ended a sample ago and was not reaped went to nobody.
                unclaimed_ += known.pendingBefore;
                known.pendingBefore = known.pending;
                known.pending = {};
            }
            values.io = Larger(known.last.io, known.own);

            const LONGLONG threads =
                std::clamp<LONGLONG>(std::max(threadsBefore, process.threads), 1, processors);
            if (elapsed_ >= 0)
                values.cpu = WithinClock(values.cpu, known.last.cpu, elapsed_, threads);
            known.last = values;
            // Ended children it has not reaped yet are in no live process's counts.
            everyProcessIo_ += whole + known.pending + known.pendingBefore;
            read_.push_back({process.read.name, values});
        }
        everyProcessIo_ += unclaimed_;
        std::erase_if(known_, [this](const auto& entry) { return entry.second.seen != sample_; });
    }

    LoadedPrograms programs_;
    ring_buffer* exits_ = nullptr;
    LONGLONG per100nsTick_, nsPerTick_, pageSize_;
    LONGLONG clock_ = -1, elapsed_ = -1;
    uint64_t sample_ = 0;
    std::vector<task_figures> tasks_;          // the iterator's last output
    std::vector<const task_figures*> threads_; // the threads that are not a leader
    std::vector<task_figures> ends_;           // the ended processes drained, not yet taken
    std::vector<Listed> listed_;
    std::vector<ProcessRead> read_;
    std::unordered_map<LONGLONG, Known> known_;
    IoCounts unclaimed_;    // what ended processes had counted that went to no live process
    uint64_t lostTold_ = 0; // of the kernel's count of ends the ring buffer had no room for
    IoCounts everyProcessIo_;
};

} // namespace

std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why, EndsRoom room) {
    why = WhyBpfIsOutOfReach();
    if (!why.empty()) return nullptr;
    // Room for some 13,800 ends between two drains where every end is asked for, 3,400
    // otherwise: the kernel maps the whole ring into this process, twice over so that a
    // record may wrap round, so 2 MB of room is 4 MB of resident memory.
    LoadedPrograms programs;
    if (!LoadPrograms(programs, why, room == EndsRoom::Every ? 1u << 21 : 1u << 19)) return nullptr;
    auto records = std::make_unique<BpfRecords>(programs);
    if (const int error = records->openExits()) {
        why = "the ring buffer of ended processes cannot be read: " +
              std::string(std::strerror(-error));
        return nullptr;
    }
    return records;
}

} // namespace platform::registry
