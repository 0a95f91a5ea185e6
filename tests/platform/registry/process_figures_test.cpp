// The Process object's figures under the load it is most often watched through: many short
// processes, parents that reap writing children, and samples close together.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/fixture.h"
#include "platform/registry/titles.h"
#include "tests/platform/registry/block_reading.h"
#include "tests/platform/registry/test_processes.h"

using namespace platform::registry;

namespace {

constexpr LONGLONG per100ns = 10000000;

// One query of the Process object: its time stamp in 100 ns units (to the millisecond, as the
// reports measure intervals) and its instances.
struct ProcessBlock {
    LONGLONG time = 0;
    ObjectValues processes;

    const std::map<DWORD, LONGLONG>& idle() const { return processes.instances.front().second; }
    const std::map<DWORD, LONGLONG>& total() const { return processes.instances.back().second; }
};

ProcessBlock QueryProcesses() {
    const std::vector<BYTE> block = Query("6");
    const SYSTEMTIME t = Read<PERF_DATA_BLOCK>(block, 0).SystemTime;
    std::vector<ObjectValues> objects = CheckedObjects(block);
    EXPECT_EQ(objects.size(), 1u);
    ProcessBlock result;
    result.time = ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * LONGLONG{1000} + t.wMilliseconds;
    result.time *= 10000;
    if (!objects.empty()) result.processes = std::move(objects[0]);
    return result;
}

// The processors' busy time as /proc/stat counts it (user, nice, system, irq, softirq).
LONGLONG BusyTime() {
    std::ifstream in("/proc/stat");
    std::string cpu;
    LONGLONG field[7] = {};
    in >> cpu;
    for (LONGLONG& value : field)
        in >> value;
    return (field[0] + field[1] + field[2] + field[5] + field[6]) *
           (per100ns / sysconf(_SC_CLK_TCK));
}

// Workers that each start short processes, one after the other, that burn 40 ms and end:
// the load of a build.
class ShortProcesses {
  public:
    ShortProcesses(int workers, int each) {
        for (int w = 0; w < workers; ++w) {
            const pid_t worker = fork();
            if (worker == 0) {
                for (int i = 0; i < each; ++i) {
                    const pid_t child = fork();
                    if (child == 0) {
                        Burn(std::chrono::milliseconds(40));
                        _exit(0);
                    }
                    waitpid(child, nullptr, 0);
                }
                _exit(0);
            }
            workers_.push_back(worker);
        }
    }
    ~ShortProcesses() { wait(); }
    void wait() {
        for (pid_t worker : workers_)
            waitpid(worker, nullptr, 0);
        workers_.clear();
    }

  private:
    std::vector<pid_t> workers_;
};

// ThreadSanitizer runs a thread of its own in each process it starts, forked ones too, so under
// it no process of these tests has the single thread that some cases need.
#if defined(__SANITIZE_THREAD__)
constexpr bool everyProcessHasTwoThreads = true;
#else
constexpr bool everyProcessHasTwoThreads = false;
#endif
constexpr const char* twoThreadsReason =
    "ThreadSanitizer's own thread makes every process of the test multi-threaded";

class ProcessFiguresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("QUORVAN_PERFDATA");
        fixture::Remove();
    }
};

// Processes that start and end between two samples count in _Total: its busy time agrees with
// the machine's own. /proc/stat is read on both sides of each query, so that a stall of this
// process between the two readings cannot widen the difference.
TEST_F(ProcessFiguresTest, TotalCountsTheProcessesThatCameAndWentBetweenTwoSamples) {
    struct Bracketed {
        LONGLONG busyBefore;
        ProcessBlock block;
        LONGLONG busyAfter;
    };
    const auto query = [] {
        const LONGLONG busy = BusyTime();
        ProcessBlock block = QueryProcesses();
        return Bracketed{busy, std::move(block), BusyTime()};
    };
    const Bracketed before = query();
    ShortProcesses load(8, 15);
    load.wait();
    const Bracketed after = query();

    const auto shown = [](const ProcessBlock& b) {
        return b.total().at(TitleProcessorTime) - b.idle().at(TitleProcessorTime);
    };
    const double totalBusy = static_cast<double>(shown(after.block) - shown(before.block));
    const double least = static_cast<double>(after.busyBefore - before.busyAfter);
    const double most = static_cast<double>(after.busyAfter - before.busyBefore);
    // 8 × 15 × 40 ms ran: at least most of it shows in /proc/stat.
    ASSERT_GT(least, 8 * 15 * 40 * 10000 * 0.8);
    EXPECT_GE(totalBusy, 0.85 * least);
    EXPECT_LE(totalBusy, 1.15 * most);
}

// Samples close together while the machine is busy: no frame shows _Total or Idle above what
// every processor can give, nor a single-threaded process above one processor.
TEST_F(ProcessFiguresTest, NoFrameRunsAheadOfTheClock) {
    if (everyProcessHasTwoThreads) GTEST_SKIP() << twoThreadsReason;
    const LONGLONG processors = sysconf(_SC_NPROCESSORS_ONLN);
    const pid_t spinner = fork();
    if (spinner == 0) {
        volatile uint64_t sink = 0;
        for (;;)
            sink = sink + 1;
    }
    ShortProcesses load(static_cast<int>(processors), 10);
    ProcessBlock last = QueryProcesses();
    int spinnerFrames = 0;
    for (int frame = 0; frame < 150; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const ProcessBlock now = QueryProcesses();
        const LONGLONG elapsed = now.time - last.time;
        ASSERT_GE(elapsed, 0);
        SCOPED_TRACE("frame " + std::to_string(frame) + ", " + std::to_string(elapsed / 10000) +
                     " ms");
        EXPECT_LE(now.total().at(TitleProcessorTime) - last.total().at(TitleProcessorTime),
                  elapsed * processors);
        EXPECT_LE(now.idle().at(TitleProcessorTime) - last.idle().at(TitleProcessorTime),
                  elapsed * processors);
        const auto* spinning = Find(now.processes, spinner);
        const auto* spun = Find(last.processes, spinner);
        if (spinning && spun) {
            ++spinnerFrames;
            EXPECT_LE(spinning->at(TitleProcessorTime) - spun->at(TitleProcessorTime), elapsed);
        }
        last = now;
    }
    kill(spinner, SIGKILL);
    waitpid(spinner, nullptr, 0);
    EXPECT_GT(spinnerFrames, 100);
}

// A parent that does no file operations of its own reaps a child that made many: the parent
// shows none of them, and _Total counts them. With one thread the parent's own counts are read
// apart; with more, what the child was seen to count is taken off, so that case needs the child
// seen before it ends.
TEST_F(ProcessFiguresTest, AParentThatReapsAWritingChildShowsNoneOfItsWrites) {
    if (everyProcessHasTwoThreads) GTEST_SKIP() << twoThreadsReason;
    constexpr int writes = 50000;
    struct Case {
        const char* name;
        bool threaded, childSeen;
    };
    for (const Case& c : {Case{"one thread, child seen", false, true},
                          Case{"one thread, child came and went", false, false},
                          Case{"two threads, child seen", true, true}}) {
        SCOPED_TRACE(c.name);
        int go[2], ready[2], written[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(written), 0);
        const pid_t parent = fork();
        ASSERT_GE(parent, 0);
        if (parent == 0) {
            if (c.threaded)
                std::thread([] {
                    for (;;)
                        pause();
                }).detach();
            const auto writer = [&] {
                std::FILE* null = std::fopen("/dev/null", "w");
                for (int i = 0; i < writes; ++i)
                    if (write(fileno(null), "q", 1) != 1) _exit(2);
            };
            char byte;
            pid_t child = 0;
            if (c.childSeen) {
                child = fork();
                if (child == 0) {
                    writer();
                    if (write(written[1], "w", 1) != 1) _exit(2);
                    for (;;)
                        pause();
                }
                // Told by the child that it has written.
                if (read(written[0], &byte, 1) != 1) _exit(2);
            }
            if (write(ready[1], "p", 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
            if (c.childSeen) {
                kill(child, SIGKILL);
            } else {
                child = fork();
                if (child == 0) {
                    writer();
                    _exit(0);
                }
            }
            waitpid(child, nullptr, 0);
            if (write(ready[1], "d", 1) != 1) _exit(2);
            for (;;)
                pause();
        }
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        ASSERT_EQ(byte, 'p');
        const ProcessBlock before = QueryProcesses();
        ASSERT_EQ(write(go[1], "g", 1), 1);
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        ASSERT_EQ(byte, 'd');
        // Samples until a tenth of a second has passed, so that the parent's own few calls on
        // the pipes cannot make 100 a second.
        ProcessBlock after;
        do
            after = QueryProcesses();
        while (after.time - before.time < per100ns / 10);
        kill(parent, SIGKILL);
        waitpid(parent, nullptr, 0);
        close(go[0]);
        close(go[1]);
        for (int fd : {ready[0], ready[1], written[0], written[1]})
            close(fd);

        const auto* was = Find(before.processes, parent);
        const auto* is = Find(after.processes, parent);
        ASSERT_NE(was, nullptr);
        ASSERT_NE(is, nullptr);
        const LONGLONG calls = is->at(TitleFileReadOperations) + is->at(TitleFileWriteOperations) -
                               was->at(TitleFileReadOperations) - was->at(TitleFileWriteOperations);
        const double seconds = static_cast<double>(after.time - before.time) / per100ns;
        EXPECT_LT(calls / seconds, 100.0) << calls << " calls in " << seconds << " s";
        if (!c.childSeen) {
            EXPECT_GE(after.total().at(TitleFileWriteOperations) -
                          before.total().at(TitleFileWriteOperations),
                      writes);
        }
    }
}

} // namespace
