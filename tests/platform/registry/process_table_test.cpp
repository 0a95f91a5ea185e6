// The process table on this machine, with real processes that end, exec, take a pid another had,
// and keep their io from this user.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sched.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/registry/process_table.h"
#include "tests/platform/registry/test_processes.h"

using namespace platform::registry;

namespace {

constexpr LONGLONG gigabyte = LONGLONG{1} << 30;

std::string CommandName(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

LONGLONG SinceBoot100ns() {
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec * LONGLONG{10000000} + boot.tv_nsec / 100;
}

// A sample at this moment, as a block's time stamp would take it.
const std::vector<ProcessRead>& Sample(ProcessTable& table) {
    return table.sample(SinceBoot100ns(), sysconf(_SC_NPROCESSORS_ONLN));
}

// Runs body in a child process and gives its exit status (0: every check held).
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + status;
}

// Each case with the files kept open, and with every file read afresh (past the limit).
class ProcessTableTest : public ::testing::TestWithParam<bool> {
  protected:
    size_t keepLimit() const { return GetParam() ? ProcessTable::KeepLimit() : 0; }
};
INSTANTIATE_TEST_SUITE_P(Reading, ProcessTableTest, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "Kept" : "Afresh"; });

// A process ends and a new one takes its pid between two samples: the pid shows the new
// process.
TEST_P(ProcessTableTest, APidTakenByANewProcessShowsTheNewProcess) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to choose a pid";
    ProcessTable table("/proc", keepLimit());
    const pid_t pid = Start([] { Burn(std::chrono::milliseconds(50)); });
    ASSERT_GT(pid, 0);
    const ProcessRead* old = Find(Sample(table), pid);
    ASSERT_NE(old, nullptr);
    const LONGLONG oldCpu = old->values.cpu;
    EXPECT_GT(oldCpu, 0);
    const LONGLONG oldStart = old->values.start;
    End(pid);
    // Start times count in clock ticks: the new process starts in a later one.
    ASSERT_TRUE(Eventually([&] { return SinceBoot100ns() > oldStart + 200000; }));
    const pid_t again = Start([] {}, pid);
    ASSERT_EQ(again, pid) << std::strerror(errno);

    const ProcessRead* now = Find(Sample(table), pid);
    ASSERT_NE(now, nullptr);
    EXPECT_GT(now->values.start, oldStart);
    EXPECT_LT(now->values.cpu, oldCpu);
    End(pid);
}

// A process that execs keeps its pid, start and counts; its new name is shown.
TEST_P(ProcessTableTest, AProcessThatExecsShowsItsNewName) {
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t pid = Start([&] {
        close(go[1]);
        WriteGigabyte();
        std::thread([&] {
            char c;
            if (read(go[0], &c, 1) == 1) execl("/bin/sleep", "sleep", "1000", nullptr);
            _exit(3);
        }).detach();
    });
    close(go[0]);
    ASSERT_GT(pid, 0);
    ProcessTable table("/proc", keepLimit());
    const ProcessRead* before = Find(Sample(table), pid);
    ASSERT_NE(before, nullptr);
    const std::string oldName(before->name);
    const LONGLONG start = before->values.start;
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    ASSERT_TRUE(Eventually([&] { return CommandName(pid) == "sleep"; }));

    const ProcessRead* after = Find(Sample(table), pid);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(oldName, "sleep");
    EXPECT_EQ(after->name, "sleep");
    EXPECT_EQ(after->values.start, start);
    EXPECT_GE(after->values.io.writeBytes, gigabyte);
    End(pid);
}

// In a pid namespace of its own, where no pid is handed out but by the test, the table lists
// the processes only when one started: a process that ends between two samples, and one that
// starts, show all the same, and the others keep their figures.
TEST_P(ProcessTableTest, ProcessesThatEndOrStartShowWhereTheListingIsKept) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, for a pid namespace";
    const size_t limit = keepLimit();
    const int status = InChild([limit] {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) return 2;
        // The first process forked is the namespace's init, with a /proc of its own.
        return InChild([limit] {
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("proc", "/proc", "proc", 0, nullptr) != 0)
                return 3;
            ProcessTable table("/proc", limit);
            const pid_t first = Start([] {});
            const pid_t second = Start([] {});
            if (first <= 0 || second <= 0) return 4;
            const auto listed = [&](pid_t pid) { return Find(Sample(table), pid) != nullptr; };
            if (!listed(first) || !listed(second)) return 5;
            const ProcessValues before = Find(Sample(table), second)->values;
            End(first);
            if (listed(first) || !listed(second)) return 6;
            const pid_t third = Start([] {});
            if (third <= 0 || !listed(third) || !listed(second)) return 7;
            const ProcessRead* again = Find(Sample(table), second);
            if (!again || std::memcmp(&again->values, &before, sizeof before) != 0) return 8;
            End(second);
            End(third);
            return listed(second) || listed(third) ? 9 : 0;
        });
    });
    EXPECT_EQ(status, 0);
}

// With few descriptors, the processes past the limit are read the old way, with the same
// figures; none is left out.
TEST(ProcessTableLimit, PastTheDescriptorLimitProcessesAreReadAfreshWithTheSameFigures) {
    std::vector<pid_t> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(Start([] {}));
    const int status = InChild([&] {
        // Without what this test process holds open, as a program that starts so.
        close_range(3, ~0u, 0);
        const rlimit low{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &low) != 0) return 2;
        ProcessTable limited;
        ProcessTable afresh("/proc", 0);
        for (int round = 0; round < 2; ++round) {
            const std::vector<ProcessRead>& kept = Sample(limited);
            const std::vector<ProcessRead>& read = Sample(afresh);
            for (pid_t pid : idle) {
                const ProcessRead* a = Find(kept, pid);
                const ProcessRead* b = Find(read, pid);
                if (!a || !b) return 3;
                if (a->name != b->name ||
                    std::memcmp(&a->values, &b->values, sizeof a->values) != 0)
                    return 4;
            }
        }
        // Some files are kept, within the limit, and fewer than the processes need.
        return limited.keptFiles() > 0 && limited.keptFiles() < 64 ? 0 : 5;
    });
    for (pid_t pid : idle)
        End(pid);
    EXPECT_EQ(status, 0);
}

// A process with one thread that does not run keeps its figures from one sample to the next,
// but what others change in it while it sleeps shows all the same: its priority set by another
// process, and its working set shrunk by the truncation of a file it has mapped.
TEST_P(ProcessTableTest, ASleepingProcessShowsWhatOthersChangeInIt) {
    char path[] = "/tmp/qv-mapped-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::remove(path);
    constexpr size_t size = 32 << 20;
    ASSERT_EQ(ftruncate(fd, size), 0);
    const pid_t pid = Start([&] {
        auto* pages =
            static_cast<volatile char*>(mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
        if (pages == MAP_FAILED) _exit(2);
        for (size_t at = 0; at < size; at += 4096)
            (void)pages[at];
    });
    ASSERT_GT(pid, 0);
    ProcessTable table("/proc", keepLimit());
    const ProcessRead* first = Find(Sample(table), pid);
    ASSERT_NE(first, nullptr);
    const ProcessValues before = first->values;
    ASSERT_GE(before.workingSet, static_cast<LONGLONG>(size));
    // Samples while it sleeps give it as it was.
    for (int i = 0; i < 3; ++i) {
        const ProcessRead* again = Find(Sample(table), pid);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::memcmp(&again->values, &before, sizeof before), 0);
    }

    ASSERT_EQ(setpriority(PRIO_PROCESS, pid, 7), 0);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    ProcessValues now = before;
    EXPECT_TRUE(Eventually([&] {
        const ProcessRead* read = Find(Sample(table), pid);
        if (read) now = read->values;
        return now.priority == 27 && now.workingSet < before.workingSet - LONGLONG{size} / 2;
    })) << "priority "
        << now.priority << ", working set " << now.workingSet;
    EXPECT_EQ(now.cpu, before.cpu);
    End(pid);
    close(fd);
}

// An io file closed to this user reads as zeros and is not tried again for that process, even
// once it would open.
TEST(ProcessTableIo, AnIoFileThatRefusesIsRememberedForItsProcess) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
    const int status = InChild([] {
        int go[2], done[2];
        if (pipe(go) != 0 || pipe(done) != 0) return 2;
        const pid_t target = fork();
        if (target == 0) {
            close(go[1]);
            close(done[0]);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(0);
            // Now this user's own, and readable by the reader, with a read counted.
            if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0 ||
                prctl(PR_SET_DUMPABLE, 1) != 0)
                _exit(2);
            std::FILE* zero = std::fopen("/dev/zero", "r");
            if (!zero || read(fileno(zero), &c, 1) != 1 || write(done[1], "d", 1) != 1) _exit(2);
            while (read(go[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0)
            return 2;
        ProcessTable table;
        const ProcessRead* refused = Find(Sample(table), target);
        if (!refused || refused->values.io.readOps != 0 || refused->values.workingSet <= 0)
            return 3;
        char c;
        if (write(go[1], "g", 1) != 1 || read(done[0], &c, 1) != 1) return 2;
        const ProcessRead* again = Find(Sample(table), target);
        if (!again || again->values.io.readOps != 0) return 4;
        ProcessTable fresh;
        const ProcessRead* readable = Find(Sample(fresh), target);
        if (!readable || readable->values.io.readOps == 0) return 5;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

} // namespace
