// The /proc and BPF process sources over the same processes at the same moment: the same
// figures, and the BPF source's record of processes that ended.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/live_objects.h"
#include "platform/registry/process_records.h"
#include "tests/platform/registry/test_processes.h"

using namespace platform::registry;
using namespace std::chrono_literals;

namespace {

// Some of everything a process counts: run time, reads and writes, and pages touched.
void Work() {
    Burn(30ms);
    char buffer[4096];
    std::FILE* zero = std::fopen("/dev/zero", "r");
    std::FILE* null = std::fopen("/dev/null", "w");
    for (int i = 0; i < 50; ++i) {
        if (read(fileno(zero), buffer, sizeof buffer) < 0) _exit(2);
        if (write(fileno(null), buffer, sizeof buffer) < 0) _exit(2);
    }
    std::fclose(zero);
    std::fclose(null);
    std::vector<char> pages(4 << 20, 'q');
    if (pages[12345] != 'q') _exit(2);
}

// Spins until the calling thread has used the given CPU time.
void BurnThread(std::chrono::milliseconds time) {
    timespec used{};
    volatile uint64_t sink = 0;
    do {
        for (int i = 0; i < 100000; ++i)
            sink = sink + static_cast<uint64_t>(i);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    } while (std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec) < time);
}

struct Shape {
    const char* name;
    void (*body)();
};

const Shape shapes[] = {
    {"one thread", Work},
    {"threads that live on",
     [] {
         // They work, then wait with the process, paused.
         static std::atomic<int> done{0};
         for (int i = 0; i < 3; ++i)
             std::thread([] {
                 Work();
                 ++done;
                 for (;;)
                     pause();
             }).detach();
         Work();
         while (done < 3)
             std::this_thread::sleep_for(1ms);
     }},
    {"threads that ended",
     [] {
         std::vector<std::thread> threads;
         for (int i = 0; i < 3; ++i)
             threads.emplace_back(Work);
         for (std::thread& thread : threads)
             thread.join();
     }},
    {"children forked and reaped",
     [] {
         for (int i = 0; i < 2; ++i) {
             const pid_t child = fork();
             if (child == 0) {
                 Work();
                 _exit(0);
             }
             waitpid(child, nullptr, 0);
         }
         Work();
     }},
};

class ProcessSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(TaskListing::Walk); }
    void Open(TaskListing listing) {
        std::string why;
        // With room for every end, so that others' ends on the machine at the same time
        // take none of the tests' own.
        bpf_ = MakeBpfRecords(why, EndsRoom::Every, listing);
        if (!bpf_) GTEST_SKIP() << "the BPF source cannot be had here: " << why;
        proc_ = MakeProcRecords();
    }

    std::unique_ptr<ProcessRecords> bpf_, proc_;
};

// The highest pid below `below` that no task holds, or 0.
pid_t FreePidBelow(pid_t below) {
    for (pid_t pid = below - 1; pid > 300; --pid)
        if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
    return 0;
}

const std::vector<ProcessRead>& Sample(ProcessRecords& source) {
    return source.sample(SinceBoot100ns(), sysconf(_SC_NPROCESSORS_ONLN));
}

// The BPF source lists the tasks by the walk or by the iterator; a crowd of paused threads
// takes the walk past the pages it made at first (a quarter more than the tasks there were, on
// a machine of fewer than 3,000), and it makes them again.
struct Road {
    const char* name;
    TaskListing listing;
    int crowd;
};

class ProcessSourcesRoadTest : public ProcessSourcesTest,
                               public ::testing::WithParamInterface<Road> {
  protected:
    void SetUp() override { Open(GetParam().listing); }
};

INSTANTIATE_TEST_SUITE_P(Roads, ProcessSourcesRoadTest,
                         ::testing::Values(Road{"Walk", TaskListing::Walk, 0},
                                           Road{"WalkMadeLarger", TaskListing::Walk, 1000},
                                           Road{"Iterator", TaskListing::Iterator, 0}),
                         [](const ::testing::TestParamInfo<Road>& road) {
                             return road.param.name;
                         });

TEST_P(ProcessSourcesRoadTest, BothSourcesGiveTheSameFiguresForTheSameProcesses) {
    const int crowd = GetParam().crowd;
    const pid_t crowded = crowd ? Start([crowd] {
        for (int i = 0; i < crowd; ++i)
            std::thread([] {
                for (;;)
                    pause();
            }).detach();
    })
                                : 0;
    ASSERT_GE(crowded, 0);
    std::vector<pid_t> pids;
    for (const Shape& shape : shapes) {
        // Each below the pids of those started before it where it can be (root), as a pid
        // that wrapped round gives: the walk then lists them out of order.
        pids.push_back(Start(shape.body, FreePidBelow(pids.empty() ? 2000 : pids.back())));
        if (pids.back() < 0) pids.back() = Start(shape.body);
        ASSERT_GT(pids.back(), 0) << shape.name;
    }
    // The processes are paused: what the sources read one after the other is one moment.
    // The second samples go by the rules of a sample after another: the clock's limit, the
    // counts taken since.
    Sample(*proc_);
    Sample(*bpf_);
    const std::vector<ProcessRead>& fromProc = Sample(*proc_);
    const std::vector<ProcessRead>& fromBpf = Sample(*bpf_);
    // /proc/PID/stat gives user and system time each in whole ticks, cut down.
    const LONGLONG tick = 10000000 / sysconf(_SC_CLK_TCK);
    for (size_t i = 0; i < pids.size(); ++i) {
        SCOPED_TRACE(shapes[i].name);
        const ProcessRead* p = Find(fromProc, pids[i]);
        const ProcessRead* b = Find(fromBpf, pids[i]);
        ASSERT_TRUE(p && b);
        EXPECT_EQ(p->name, b->name);
        EXPECT_GE(b->values.cpu, 300000); // 30 ms at least
        EXPECT_GE(b->values.cpu, p->values.cpu);
        EXPECT_LE(b->values.cpu, p->values.cpu + 2 * tick);
        EXPECT_EQ(p->values.start, b->values.start);
        EXPECT_EQ(p->values.faults, b->values.faults);
        EXPECT_EQ(p->values.io, b->values.io);
        EXPECT_EQ(p->values.workingSet, b->values.workingSet);
        EXPECT_EQ(p->values.priority, b->values.priority);
    }
    // In order, as the source finds ended processes by pid in its listing.
    EXPECT_TRUE(std::is_sorted(fromBpf.begin(), fromBpf.end(), [](const auto& a, const auto& b) {
        return a.values.pid < b.values.pid;
    }));
    for (pid_t pid : pids)
        End(pid);
    if (crowded) End(crowded);
}

// Runs body in a process of its own and reaps it; its pid.
pid_t RunToEnd(void (*body)()) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    return pid;
}

// Writes count gigabytes to /dev/null in 1 MB calls: far more than the rest of the machine
// writes meanwhile, at almost no cost.
void WriteGigabytes(int count) {
    const std::vector<char> chunk(1 << 20, 'q');
    std::FILE* null = std::fopen("/dev/null", "w");
    for (int i = 0; i < count * 1024; ++i)
        if (write(fileno(null), chunk.data(), chunk.size()) < 0) _exit(2);
    std::fclose(null);
}

// The file counts of every process, _Total's, grow alike on both sources while a parent
// reaps a writing child and another has a thread that writes and ends. Other processes count
// too, so the growth is compared. The /proc source does not see the counts of a thread that
// came and went in a process that has one thread whenever it is read; the BPF source does.
TEST_F(ProcessSourcesTest, BothSourcesCountEveryProcessAlike) {
#if defined(__SANITIZE_THREAD__)
    // The sources part a process's counts by its thread count, and ThreadSanitizer's own
    // thread runs in every process of the test.
    GTEST_SKIP() << "ThreadSanitizer's own thread makes every process of the test multi-threaded";
#endif
    constexpr LONGLONG gigabyte = LONGLONG{1} << 30;
    Sample(*proc_);
    Sample(*bpf_);
    const IoCounts procBefore = proc_->everyProcessIo(), bpfBefore = bpf_->everyProcessIo();
    const pid_t parents[] = {
        Start([] { RunToEnd([] { WriteGigabytes(16); }); }),
        Start([] { std::thread([] { WriteGigabytes(16); }).join(); }),
    };
    Sample(*proc_);
    Sample(*bpf_);
    const LONGLONG procGrew = proc_->everyProcessIo().writeBytes - procBefore.writeBytes;
    const LONGLONG bpfGrew = bpf_->everyProcessIo().writeBytes - bpfBefore.writeBytes;
    for (pid_t pid : parents)
        End(pid);
    EXPECT_GE(procGrew, 16 * gigabyte);
    EXPECT_GE(bpfGrew, 32 * gigabyte);
    // What the rest of the machine wrote in the moment between the two sources' reads.
    EXPECT_LT(std::abs(bpfGrew - 16 * gigabyte - procGrew), 4 * gigabyte)
        << procGrew << " " << bpfGrew;
}

TEST_F(ProcessSourcesTest, EndedProcessesAreHandedOverWithTheirLastFigures) {
    // Processes listed, then ended in the interval, the later pids first.
    std::vector<pid_t> listed;
    for (int i = 0; i < 4; ++i) {
        listed.push_back(Start([] {}));
        ASSERT_GT(listed.back(), 0);
    }
    std::vector<LONGLONG> listedStarts;
    const std::vector<ProcessRead>& before = Sample(*bpf_);
    for (pid_t pid : listed) {
        const ProcessRead* seen = Find(before, pid);
        ASSERT_TRUE(seen);
        listedStarts.push_back(seen->values.start);
    }
    const IoCounts everyBefore = bpf_->everyProcessIo();
    for (size_t i = listed.size(); i-- > 0;)
        End(listed[i]);
    // One that lives less than a sample, and one whose leader ends first, leaving its last
    // thread to end the process.
    const pid_t brief = RunToEnd([] {
        Burn(30ms);
        WriteGigabyte();
    });
    const pid_t leaderFirst = RunToEnd([] {
        pthread_t last;
        pthread_create(
            &last, nullptr,
            [](void*) -> void* {
                BurnThread(40ms);
                _exit(0);
            },
            nullptr);
        BurnThread(20ms);
        syscall(SYS_exit, 0); // this thread alone, without unwinding
    });

    const std::vector<ProcessRead>& now = Sample(*bpf_);
    EndedProcesses ended;
    ended.watch();
    bpf_->takeEnded(ended);
    std::vector<ProcessRead> exited;
    for (const EndedProcesses::Kept& end : ended.waiting())
        exited.push_back({end.name, end.values});
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_FALSE(Find(now, listed[i])) << listed[i];
        const ProcessRead* end = Find(exited, listed[i]);
        ASSERT_TRUE(end) << listed[i];
        EXPECT_EQ(end->values.start, listedStarts[i]);
    }
    for (pid_t pid : {brief, leaderFirst})
        EXPECT_FALSE(Find(now, pid)) << pid;
    const ProcessRead* briefEnd = Find(exited, brief);
    const ProcessRead* leaderFirstEnd = Find(exited, leaderFirst);
    ASSERT_TRUE(briefEnd && leaderFirstEnd);
    EXPECT_GE(briefEnd->values.cpu, 300000);
    EXPECT_GE(briefEnd->values.io.writeBytes, LONGLONG{1} << 30);
    EXPECT_GE(leaderFirstEnd->values.cpu, 600000); // both threads' time
    // What the brief one wrote is in every process's counts, in its parent's (this one's)
    // whole io once reaped.
    EXPECT_GE(bpf_->everyProcessIo().writeBytes - everyBefore.writeBytes, LONGLONG{1} << 30);
}

// Ends one process after another, each sharing this one's memory until it ends (as vfork),
// so that thousands cost little; their pids, one may come again where pids are short. A
// machine out of pids for a moment is waited for.
std::vector<LONGLONG> EndMany(int count) {
    static char stack[64 * 1024];
    std::vector<LONGLONG> pids;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (pids.size() < static_cast<size_t>(count)) {
        const pid_t child = clone([](void*) { return 0; }, stack + sizeof stack,
                                  CLONE_VM | CLONE_VFORK | SIGCHLD, nullptr);
        if (child < 0 && errno == EAGAIN && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        if (child < 0 || waitpid(child, nullptr, 0) != child) break;
        pids.push_back(child);
    }
    return pids;
}

// What the source hands over when count processes end between two of its samples, the ends
// before them let go; made: their pids.
EndedProcesses EndBetweenSamples(ProcessRecords& bpf, int count, std::vector<LONGLONG>& made) {
    Sample(bpf);
    EndedProcesses before;
    bpf.takeEnded(before);
    made = EndMany(count);
    Sample(bpf);
    EndedProcesses ended;
    ended.watch();
    bpf.takeEnded(ended);
    return ended;
}

// Thousands of ends between two samples, as a build makes at a 1 s interval: with the room
// for every end (some 13,800), all handed over; with the samples' room (some 3,400), those past
// it counted as lost. The whole machine's ends pass through the same room: none may be lost
// unless all of them together passed it.
TEST_F(ProcessSourcesTest, EndsBetweenTwoSamplesAreHandedOverOrCountedAsLost) {
    constexpr int ends = 6000;
    const struct {
        EndsRoom room;
        size_t fits; // a little under the ring's room
    } cases[] = {{EndsRoom::Every, 13000}, {EndsRoom::Samples, 3000}};
    for (const auto& c : cases) {
        std::string why;
        const std::unique_ptr<ProcessRecords> bpf = MakeBpfRecords(why, c.room);
        ASSERT_TRUE(bpf) << why;
        std::vector<LONGLONG> made;
        const EndedProcesses ended = EndBetweenSamples(*bpf, ends, made);
        ASSERT_EQ(made.size(), static_cast<size_t>(ends));
        const std::set<LONGLONG> pids(made.begin(), made.end());
        size_t handed = 0;
        for (const EndedProcesses::Kept& end : ended.waiting())
            handed += pids.count(end.values.pid);
        const uint64_t lost = ended.lost();
        const size_t all = ended.waiting().size() + lost;
        EXPECT_GE(handed + lost, made.size()) << handed << " handed over, " << lost << " lost";
        if (all < c.fits) {
            EXPECT_EQ(lost, 0u) << all << " ended in all";
        }
        if (made.size() > c.fits) {
            EXPECT_GT(lost, 0u);
        }
    }
}

// Ends pass through the samples' room (some 3,400) more than once, a round of them drained at
// a time: each is handed over whole, one whose record wraps round the ring's end too.
TEST_F(ProcessSourcesTest, EndsAreHandedOverWholeWhileTheRingWrapsRound) {
    std::string why;
    const std::unique_ptr<ProcessRecords> bpf = MakeBpfRecords(why, EndsRoom::Samples);
    ASSERT_TRUE(bpf) << why;
    char name[17] = {};
    prctl(PR_GET_NAME, name, 0, 0, 0); // what the children are named, as clones of this thread
    for (int round = 0; round < 4; ++round) {
        std::vector<LONGLONG> made;
        const EndedProcesses ended = EndBetweenSamples(*bpf, 1000, made);
        ASSERT_EQ(made.size(), 1000u);
        const std::set<LONGLONG> pids(made.begin(), made.end());
        size_t handed = 0;
        for (const EndedProcesses::Kept& end : ended.waiting()) {
            if (!pids.count(end.values.pid)) continue;
            ++handed;
            EXPECT_EQ(end.name, name) << "round " << round;
            EXPECT_GT(end.values.start, 0) << "round " << round;
        }
        EXPECT_GE(handed + ended.lost(), made.size()) << "round " << round;
    }
}

// A process without the capabilities, root or not, is refused the BPF source with the reason.
TEST(ProcessSourceChoice, WithoutTheCapabilitiesTheBpfSourceIsRefusedWithTheReason) {
    std::string why;
    if (!MakeBpfRecords(why) && why.find("no BPF source") != std::string::npos) GTEST_SKIP() << why;
    const pid_t child = fork();
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2] = {};
        if (syscall(SYS_capset, &header, none) != 0) _exit(2);
        std::string refusal;
        if (MakeBpfRecords(refusal)) _exit(3);
        _exit(refusal.find("not permitted") != std::string::npos ? 0 : 4);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
