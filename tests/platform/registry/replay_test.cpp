/*
 * Writes performance data recordings to a temporary file, reads them back and serves them through
 * the registry calls. SetUp makes an empty file for each test; a test can fill it through
 * WriteRecording or with raw bytes, then read it directly or call Replay to put it behind the
 * registry. The environment variable and the registry's source outlive a test, so TearDown clears
 * both. The error texts are checked too, so a new wording in the reader needs the same change
 * here.
 */
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>

#include "platform/platform.h"
#include "platform/registry/block_writer.h"
#include "platform/registry/fixture.h"
#include "platform/registry/name_table.h"
#include "platform/registry/replay_file.h"

using namespace std::string_literals;
using platform::registry::ReadRecording;
using platform::registry::Recording;
using platform::registry::WriteRecording;
namespace fixture = platform::registry::fixture;

namespace {

// The time goes in unchecked, which lets the damaged cases below build blocks with an hour of 60
// or a month of 13.
std::vector<BYTE> BlockStamped(const SYSTEMTIME& time) {
    platform::registry::BlockWriter writer(platform::registry::BlockTimes{time}, u"recorded");
    return writer.finish();
}

std::vector<BYTE> BlockAt(WORD second) {
    return BlockStamped({2026, 12, 2, 22, 1, 2, second, 0});
}

std::string Bytes(const std::vector<BYTE>& block) {
    return std::string(reinterpret_cast<const char*>(block.data()), block.size());
}

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
        // X characters.
        char pattern[] = "/tmp/qv-replay-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
    }
    void TearDown() override {
        // Unset before Remove: the source chosen after a Remove follows this variable, as Replay
        // relies on, and the next test must not get this file.
        unsetenv("QUORVAN_PERFDATA");
        fixture::Remove();
        std::remove(path_.c_str());
    }
    void WriteBytes(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string ReadBytes() {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Replays the file through the registry, as a program started with QUORVAN_PERFDATA does.
    void Replay() {
        setenv("QUORVAN_PERFDATA", path_.c_str(), 1);
        fixture::Remove();
    }

    std::string path_;
    // The built-in counters are used because the reader refuses a name table without the names the
    // program needs. Each test has its own copy, so one may add blocks without touching the
    // others.
    Recording sample_{
        platform::registry::BuiltInCounters(), "3\0memory help\0\0"s, {BlockAt(1), BlockAt(2)}};
};

TEST_F(ReplayTest, RecordingReadsBackAsWritten) {
    // The last moment of a leap day is a time like any other.
    sample_.blocks.push_back(BlockStamped({2024, 2, 4, 29, 23, 59, 59, 999}));
    std::string error;
    ASSERT_TRUE(WriteRecording(path_, sample_, error)) << error;
    Recording read;
    ASSERT_TRUE(ReadRecording(path_, read, error)) << error;
    EXPECT_EQ(read.counters, sample_.counters);
    EXPECT_EQ(read.help, sample_.help);
    EXPECT_EQ(read.blocks, sample_.blocks);
}

TEST_F(ReplayTest, DamagedRecordingIsRefusedWithItsFault) {
    std::string error;
    ASSERT_TRUE(WriteRecording(path_, sample_, error));
    const std::string good = ReadBytes();
    // A record is a four-byte kind, a four-byte length in the machine's byte order, then the
    // bytes. Kind 1 is the "Counters" value, 2 the help and 3 a data block; record(9, "") is eight
    // bytes with no content.
    auto record = [](uint32_t kind, const std::string& bytes) {
        std::string out(reinterpret_cast<const char*>(&kind), 4);
        const uint32_t length = static_cast<uint32_t>(bytes.size());
        return out + std::string(reinterpret_cast<const char*>(&length), 4) + bytes;
    };
    const std::string block = Bytes(BlockAt(1));
    // Two empty but properly closed values. They pass the checks of form, so a case built on them
    // gets as far as the fault in its later records; with a sound block after them, the missing
    // "Memory" is the fault.
    const std::string names = record(1, "\0"s) + record(2, "\0"s);
    const std::string counters = platform::registry::BuiltInCounters();
    // A recording whose blocks are sound, on the given "Counters" value.
    auto withCounters = [&](const std::string& value) {
        return "QVPERF01" + record(1, value) + record(2, "\0"s) + record(3, block);
    };
    // A recording of the built-in name table and one block stamped at the given time.
    auto stamped = [&](const SYSTEMTIME& time) {
        // SYSTEMTIME holds the day of the week third, before the day: {2026, 2, 0, 29, ...} is 29
        // February of a year that is no leap year, and {2026, 1, 7, 1, ...} has a weekday past the
        // last one, 6.
        return "QVPERF01" + record(1, counters) + record(2, "\0"s) +
               record(3, Bytes(BlockStamped(time)));
    };
    // The whole pair is cut, index and name with their nulls, so the rest of the table stays well
    // formed and only the missing name is at fault. If the built-in table no longer held this
    // exact pair, erase would throw.
    const std::string workingSet = "36\0Working Set\0"s;
    std::string withoutWorkingSet = counters;
    withoutWorkingSet.erase(counters.find(workingSet), workingSet.size());
    // The fault is a part of the expected message. Record numbers count from 1 after the
    // eight-byte signature: the good file has two name table values and two blocks, so three stray
    // bytes at its end are a fifth record with an unfinished header. The case with index "0"
    // replaces only the first character of the counters, so it needs "Memory" to come first there
    // with an index of one digit.
    struct Case {
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"", "not a performance data recording"},
        {"QVPERF02" + names + record(3, block), "not a performance data recording"},
        {good.substr(0, good.size() - 1), "is cut short"},
        {good + "\1\0\0"s, "record 5 is cut short"},
        {"QVPERF01" + record(9, ""), "record 1 is of unknown kind 9"},
        {"QVPERF01" + record(3, block) + names, "record 1: a data block before the name table"},
        {"QVPERF01" + names, "holds no data block"},
        {"QVPERF01" + record(1, "4\0Memory"s) + record(2, "\0"s) + record(3, block),
         "record 1: a name table value not closed"},
        {"QVPERF01" + names + record(1, "\0"s) + record(3, block),
         "record 3: a name table value out of place"},
        {"QVPERF01" + names + record(3, std::string(100, 'x')),
         "record 3: not a performance data block"},
        {"QVPERF01" + names + record(3, "PERF"), "record 3: not a performance data block"},
        // Times the sampling cannot go on from, and dates that are none.
        {stamped({2026, 12, 2, 22, 60, 1, 2, 0}), "record 3: the data block's time has hour 60"},
        {stamped({2026, 12, 2, 22, 1, 2, 1000, 0}),
         "record 3: the data block's time has second 1000"},
        {stamped({2026, 12, 2, 22, 1, 60, 0, 0}), "the data block's time has minute 60"},
        {stamped({2026, 12, 2, 22, 1, 2, 3, 1000}), "the data block's time has millisecond 1000"},
        {stamped({2026, 2, 0, 29, 1, 2, 3, 0}), "the data block's time has day 29"},
        {stamped({2026, 13, 0, 1, 1, 2, 3, 0}), "the data block's time has month 13"},
        {stamped({1600, 1, 0, 1, 1, 2, 3, 0}), "the data block's time has year 1600"},
        {stamped({2026, 1, 7, 1, 1, 2, 3, 0}), "the data block's time has day of the week 7"},
        // A name table in which the program would not find its data.
        {"QVPERF01" + names + record(3, block), "the name table has no \"Memory\""},
        {withCounters(withoutWorkingSet), "the name table has no \"Working Set\""},
        {withCounters("0" + counters.substr(1)),
         "the name table gives \"Memory\" the index \"0\", not a number from 1 to 32759"},
        // The later of two pairs of a name counts, as in the program.
        {withCounters(counters.substr(0, counters.size() - 1) + "x\0Process\0\0"s),
         "the name table gives \"Process\" the index \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        WriteBytes(c.bytes);
        Recording read;
        EXPECT_FALSE(ReadRecording(path_, read, error));
        // The message must also name the file, ahead of the fault.
        EXPECT_THAT(error, testing::HasSubstr(path_ + ": "));
        EXPECT_THAT(error, testing::HasSubstr(c.fault));
    }
    Recording read;
    EXPECT_FALSE(ReadRecording(path_ + ".missing", read, error));
    EXPECT_THAT(error, testing::HasSubstr("cannot be opened: No such file or directory"));
}

TEST_F(ReplayTest, OnlyARegularFileIsARecording) {
    const std::string fifo = path_ + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, "/dev/zero"s, "/tmp"s}) {
        SCOPED_TRACE(path);
        std::string error;
        // Opening a fifo for reading can wait for a writer without end, and /dev/zero never runs
        // out, so the read runs on its own thread where the test can time it. The error string is
        // looked at only after get() has returned, when that thread no longer writes it.
        auto read = std::async(std::launch::async, [&] {
            Recording recording;
            return ReadRecording(path, recording, error);
        });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "still reading";
            close(open(fifo.c_str(), O_RDWR)); // lets an open that waits for a writer go on
        }
        EXPECT_FALSE(read.get());
        EXPECT_EQ(error, "performance data recording " + path + ": not a regular file");
    }
    std::remove(fifo.c_str());
}

TEST_F(ReplayTest, RegistryServesTheRecordingInOrder) {
    std::string error;
    ASSERT_TRUE(WriteRecording(path_, sample_, error));
    Replay();
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    char counters[1024];
    DWORD size = sizeof counters;
    ASSERT_EQ(RegQueryValueExA(key, "Counters", nullptr, nullptr,
                               reinterpret_cast<LPBYTE>(counters), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(counters, size), sample_.counters);

    std::vector<WORD> seconds;
    // Three rounds over two blocks, each with a short query first. The short query must not move
    // the recording on, or the first full one would give second 2.
    for (int i = 0; i < 3; ++i) {
        std::vector<BYTE> buffer(4096);
        size = 10;
        EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "2 4 6", nullptr, nullptr, buffer.data(),
                                   &size),
                  ERROR_MORE_DATA);
        size = 4096;
        ASSERT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "2 4 6", nullptr, nullptr, buffer.data(),
                                   &size),
                  ERROR_SUCCESS);
        // Both blocks have the same layout and name, so the size of the first holds for every
        // round.
        EXPECT_EQ(size, sample_.blocks[0].size());
        seconds.push_back(
            reinterpret_cast<const PERF_DATA_BLOCK*>(buffer.data())->SystemTime.wSecond);
    }
    // After the last block the last one stays.
    EXPECT_THAT(seconds, testing::ElementsAre(1, 2, 2));
}

TEST_F(ReplayTest, DamagedRecordingFailsEveryCallAndSaysWhy) {
    // The signature and a kind of 3, but no length: the file ends in the middle of the first
    // record's header.
    WriteBytes("QVPERF01\3\0\0\0"s);
    Replay();
    // Capture starts before the first registry call after Replay, as that call is expected to
    // print the fault.
    testing::internal::CaptureStderr();
    HKEY key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009", 0,
                            KEY_READ, &key),
              ERROR_INVALID_DATA);
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::HasSubstr("performance data recording " + path_ + ": record 1 is cut short"));
    // A later call, on the other root, fails with the same code and does not fall back to another
    // source of data.
    BYTE buffer[256];
    DWORD size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "2 4 6", nullptr, nullptr, buffer, &size),
              ERROR_INVALID_DATA);
}

} // namespace
