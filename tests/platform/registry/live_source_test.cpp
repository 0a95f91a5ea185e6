// The live source on this machine: the block's structure, and this process in it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

#include "platform/platform.h"
#include "platform/registry/fixture.h"
#include "platform/registry/titles.h"
#include "tests/platform/registry/block_reading.h"

using namespace platform::registry;

namespace {

std::u16string OwnCommandName() {
    std::ifstream in("/proc/self/comm");
    std::string name;
    std::getline(in, name);
    return std::u16string(name.begin(), name.end()); // test binaries have ASCII names
}

class LiveSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("QUORVAN_PERFDATA");
        fixture::Remove();
    }
};

TEST_F(LiveSourceTest, BlockIsWellFormedAndListsThisProcess) {
    const std::time_t before = std::time(nullptr);
    const std::vector<BYTE> block = Query("2 4 6");
    const auto header = Read<PERF_DATA_BLOCK>(block, 0);
    const std::time_t after = std::time(nullptr);
    // SystemTime is UTC with milliseconds.
    std::tm utc{};
    gmtime_r(&before, &utc);
    EXPECT_EQ(header.SystemTime.wYear, utc.tm_year + 1900);
    const int stamped =
        header.SystemTime.wHour * 3600 + header.SystemTime.wMinute * 60 + header.SystemTime.wSecond;
    EXPECT_GE((stamped - (utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec) + 86400) % 86400, 0);
    EXPECT_LE((stamped - (utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec) + 86400) % 86400,
              after - before + 1);
    EXPECT_LT(header.SystemTime.wMilliseconds, 1000);

    const std::vector<ObjectValues> objects = CheckedObjects(block);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].title, TitleMemory);
    EXPECT_EQ(objects[0].numInstances, PERF_NO_INSTANCES);
    EXPECT_GT(objects[0].instances[0].second.at(TitleAvailableBytes), 0);
    EXPECT_EQ(objects[1].title, TitleLogicalDisk);
    ASSERT_GE(objects[1].numInstances, 1);
    EXPECT_EQ(objects[1].instances.back().first, u"_Total");
    EXPECT_EQ(objects[2].title, TitleProcess);
    EXPECT_EQ(objects[2].counterTypes.at(TitleProcessorTime),
              static_cast<DWORD>(PERF_100NSEC_TIMER));
    EXPECT_EQ(objects[2].counterTypes.at(TitleElapsedTime), static_cast<DWORD>(PERF_ELAPSED_TIME));
    EXPECT_EQ(objects[2].instances.front().first, u"Idle");
    EXPECT_EQ(objects[2].instances.back().first, u"_Total");

    bool found = false;
    for (const auto& [name, values] : objects[2].instances)
        if (values.at(TitleIdProcess) == getpid()) {
            found = true;
            EXPECT_EQ(name, OwnCommandName());
            EXPECT_GT(values.at(TitleWorkingSet), 0);
            EXPECT_GT(values.at(TitleElapsedTime), 0);
        }
    EXPECT_TRUE(found);
}

TEST_F(LiveSourceTest, CpuTimeAndBytesReadGrowForABusyReader) {
    const auto self = [] {
        const std::vector<ObjectValues> objects = CheckedObjects(Query("6"));
        const auto* values = objects.size() == 1 ? Find(objects[0], getpid()) : nullptr;
        return values ? *values : std::map<DWORD, LONGLONG>{};
    };
    const auto before = self();
    ASSERT_FALSE(before.empty());

    char path[] = "/tmp/qv-live-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string chunk(1 << 20, 'q');
    ASSERT_EQ(write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    close(fd);
    std::string readBack;
    std::ifstream(path, std::ios::binary) >> readBack;
    std::remove(path);
    EXPECT_EQ(readBack.size(), chunk.size());

    // CPU time counts in clock ticks: burn until the block shows it, with a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::map<DWORD, LONGLONG> now;
    volatile uint64_t sink = 0;
    do {
        for (uint64_t i = 0; i < 20000000; ++i)
            sink = sink + i * i;
        now = self();
    } while (now.at(TitleProcessorTime) <= before.at(TitleProcessorTime) &&
             std::chrono::steady_clock::now() < deadline);
    EXPECT_GT(now.at(TitleProcessorTime), before.at(TitleProcessorTime));
    EXPECT_GE(now.at(TitleFileReadBytes) - before.at(TitleFileReadBytes),
              static_cast<LONGLONG>(chunk.size()));
    EXPECT_GT(now.at(TitleFileReadOperations), before.at(TitleFileReadOperations));
    EXPECT_GE(now.at(TitleFileWriteBytes) - before.at(TitleFileWriteBytes),
              static_cast<LONGLONG>(chunk.size()));
    EXPECT_EQ(now.at(TitleElapsedTime), before.at(TitleElapsedTime));
}

// The retry after ERROR_MORE_DATA gets the block collected for the first attempt: a process
// started in between is not in it, and is in the next block.
TEST_F(LiveSourceTest, RetryIsServedFromTheCollectedBlock) {
    BYTE small[16];
    DWORD size = sizeof small;
    ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "6", nullptr, nullptr, small, &size),
              ERROR_MORE_DATA);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    const std::vector<ObjectValues> retried = CheckedObjects(Query("6"));
    const std::vector<ObjectValues> fresh = CheckedObjects(Query("6"));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(retried.size(), 1u);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(Find(retried[0], child), nullptr);
    EXPECT_NE(Find(fresh[0], child), nullptr);
}

// A process whose io file this user may not read is listed all the same, with zero file counts.
TEST_F(LiveSourceTest, UnreadableIoGivesZeros) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        // As nobody, this test process's own io file is closed to the reader.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const std::vector<ObjectValues> objects = CheckedObjects(Query("6"));
        const auto* parent = objects.size() == 1 ? Find(objects[0], getppid()) : nullptr;
        if (!parent) _exit(3);
        const bool zeros =
            parent->at(TitleFileReadBytes) == 0 && parent->at(TitleFileReadOperations) == 0;
        _exit(zeros && parent->at(TitleWorkingSet) > 0 ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LiveSourceTest, ObjectsComeInTheOrderAskedAndUnknownOnesAreLeftOut) {
    const std::vector<ObjectValues> objects = CheckedObjects(Query("4 9999 2 4 0"));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].title, TitleLogicalDisk);
    EXPECT_EQ(objects[1].title, TitleMemory);
    EXPECT_TRUE(CheckedObjects(Query("9999")).empty());
}

// A process that ends takes nothing from _Total, and adds nothing. Its time and faults stay
// counted; its file counts, which the kernel gives to the process that reaps it, are not
// counted twice; and where nobody reaps it (its parent ignores its end) they are not lost.
TEST_F(LiveSourceTest, TotalNeverGoesBackwardsWhenAProcessEnds) {
    const auto totals = [] {
        const std::vector<ObjectValues> objects = CheckedObjects(Query("6"));
        return objects.size() == 1 ? objects[0].instances.back().second
                                   : std::map<DWORD, LONGLONG>{};
    };
    for (const bool reaped : {true, false}) {
        SCOPED_TRACE(reaped ? "reaped" : "not reaped");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The writer: this process's child, or the child of one that ignores its children.
        const pid_t middle = reaped ? 0 : fork();
        ASSERT_GE(middle, 0);
        if (middle == 0 && !reaped) signal(SIGCHLD, SIG_IGN);
        const pid_t child = middle == 0 ? fork() : 1;
        if (child == 0) {
            // A gigabyte to /dev/null, a third of a second of time and many faults: enough to
            // stand out from what the rest of the machine adds.
            const std::string chunk(1 << 20, 'q');
            std::FILE* null = std::fopen("/dev/null", "w");
            for (int i = 0; i < 1024; ++i)
                if (write(fileno(null), chunk.data(), chunk.size()) < 0) _exit(2);
            std::vector<char> touched(256 << 20, 1);
            volatile uint64_t sink = touched[4096];
            for (clock_t start = clock(); clock() - start < CLOCKS_PER_SEC / 3;)
                sink = sink + 1;
            const pid_t self = getpid();
            if (write(ready[1], &self, sizeof self) != sizeof self) _exit(2);
            for (;;)
                pause();
        }
        if (middle == 0 && !reaped)
            for (;;)
                pause();
        pid_t writer = 0;
        ASSERT_EQ(read(ready[0], &writer, sizeof writer), static_cast<ssize_t>(sizeof writer));
        close(ready[0]);
        close(ready[1]);

        const auto before = totals();
        kill(writer, SIGKILL);
        if (reaped) {
            waitpid(writer, nullptr, 0);
        } else {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            const std::string folder = "/proc/" + std::to_string(writer);
            while (access(folder.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline)
                usleep(1000);
        }
        const auto after = totals();
        if (middle > 0) {
            kill(middle, SIGKILL);
            waitpid(middle, nullptr, 0);
        }
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(after.empty());
        EXPECT_GE(before.at(TitleFileWriteBytes), LONGLONG{1} << 30);
        for (DWORD counter : {TitleProcessorTime, TitlePageFaults, TitleFileReadOperations,
                              TitleFileWriteOperations, TitleFileReadBytes, TitleFileWriteBytes})
            EXPECT_GE(after.at(counter), before.at(counter)) << "counter " << counter;
        EXPECT_LT(after.at(TitleFileWriteBytes) - before.at(TitleFileWriteBytes),
                  LONGLONG{1} << 30);
    }
}

} // namespace
