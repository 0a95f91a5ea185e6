// The BPF source: the task iterator read once a sample, one record per task, the threads
// summed into their processes here (found by pid in the listing, which comes ordered by pid),
// and the ring buffer of ended processes drained after it.
#include <linux/types.h>
#include <unistd.h>

#include <bpf/bpf.h>
#include <bpf/libbpf.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/registry/bpf/loader.h"
#include "platform/registry/bpf/permission.h"
#include "platform/registry/bpf/task_figures.h"
#include "platform/registry/process_records.h"

namespace platform::registry {
namespace {

bool ByPid(const ProcessRead& a, const ProcessRead& b) {
    return a.values.pid < b.values.pid;
}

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

    const std::vector<ProcessRead>& sample() override {
        read_.clear();
        readTasks();
        drainExits();
        return read_;
    }
    const ProcessValues& ended() const override { return ended_; }
    const std::vector<ProcessRead>& exited() const override { return exited_; }

  private:
    ProcessValues valuesOf(const task_figures& task) const {
        ProcessValues values;
        values.pid = task.tgid;
        values.cpu = static_cast<LONGLONG>(task.runtime_ns / 100);
        // In whole clock ticks, as /proc/PID/stat gives it, so that both sources pair a
        // process by the same start time.
        values.start = static_cast<LONGLONG>(task.start_ns / nsPerTick_) * per100nsTick_;
        values.faults = static_cast<LONGLONG>(task.faults);
        values.readOps = static_cast<LONGLONG>(task.syscr);
        values.writeOps = static_cast<LONGLONG>(task.syscw);
        values.readBytes = static_cast<LONGLONG>(task.rchar);
        values.writeBytes = static_cast<LONGLONG>(task.wchar);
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
        threads_.clear();
        for (size_t i = 0; i < count; ++i) {
            const task_figures& task = tasks_[i];
            if (task.leader)
                read_.push_back({NameOf(task), valuesOf(task)});
            else
                threads_.push_back(&task);
        }
        // Tasks come by pid; a pid that wrapped round can give a process a lower one than
        // one listed before it.
        if (!std::is_sorted(read_.begin(), read_.end(), ByPid))
            std::sort(read_.begin(), read_.end(), ByPid);
        for (const task_figures* thread : threads_) {
            if (ProcessRead* process = find(thread->tgid)) {
                ProcessValues& values = process->values;
                values.cpu += static_cast<LONGLONG>(thread->runtime_ns / 100);
                values.faults += static_cast<LONGLONG>(thread->faults);
                values.readOps += static_cast<LONGLONG>(thread->syscr);
                values.writeOps += static_cast<LONGLONG>(thread->syscw);
                values.readBytes += static_cast<LONGLONG>(thread->rchar);
                values.writeBytes += static_cast<LONGLONG>(thread->wchar);
            }
        }
    }

    ProcessRead* find(LONGLONG pid) {
        const ProcessRead key{{}, ProcessValues{.pid = pid}};
        const auto at = std::lower_bound(read_.begin(), read_.end(), key, ByPid);
        return at != read_.end() && at->values.pid == pid ? &*at : nullptr;
    }

    static int TakeExit(void* self, void* data, size_t size) {
        if (size >= sizeof(task_figures))
            static_cast<BpfRecords*>(self)->ends_.push_back(
                *static_cast<const task_figures*>(data));
        return 0;
    }

    // The processes that ended since the last drain join the ended; one that ended after
    // the iterator listed it is taken off the list, as a process that ends while it is read.
    void drainExits() {
        ends_.clear();
        exited_.clear();
        ring_buffer__consume(exits_);
        bool listedEnded = false;
        for (const task_figures& end : ends_) {
            const ProcessValues values = valuesOf(end);
            exited_.push_back({NameOf(end), values});
            ended_.cpu += values.cpu;
            ended_.faults += values.faults;
            // Marked by its start time, since its pid keeps the listing ordered for find.
            if (ProcessRead* listed = find(values.pid);
                listed && listed->values.start == values.start) {
                listed->values.start = -1;
                listedEnded = true;
            }
        }
        if (listedEnded)
            std::erase_if(read_,
                          [](const ProcessRead& process) { return process.values.start < 0; });
    }

    LoadedPrograms programs_;
    ring_buffer* exits_ = nullptr;
    LONGLONG per100nsTick_, nsPerTick_, pageSize_;
    std::vector<task_figures> tasks_;          // the iterator's last output
    std::vector<const task_figures*> threads_; // the threads that are not a leader
    std::vector<task_figures> ends_;           // the ended processes last drained
    std::vector<ProcessRead> read_, exited_;
    ProcessValues ended_;
};

} // namespace

std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why) {
    why = WhyBpfIsOutOfReach();
    if (!why.empty()) return nullptr;
    LoadedPrograms programs;
    if (!LoadPrograms(programs, why)) return nullptr;
    auto records = std::make_unique<BpfRecords>(programs);
    if (const int error = records->openExits()) {
        why = "the ring buffer of ended processes cannot be read: " +
              std::string(std::strerror(-error));
        return nullptr;
    }
    return records;
}

} // namespace platform::registry
