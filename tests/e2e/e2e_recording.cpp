/*
 * Builds input with known figures for the end-to-end tests: a recording of two samples and a
 * parameter file. WriteRecording fills the first sample, copies it and raises chosen counters in
 * the copy, so a counter left alone shows no activity over the two seconds. Both samples become
 * blocks through testdata::Block and are stored earlier first.
 */
#include "tests/e2e/e2e_recording.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry/name_table.h"
#include "platform/registry/replay_file.h"
#include "tests/app/sample_blocks.h"

namespace e2e {

using testdata::Sample;

// Works in milliseconds since midnight and adds back one day at most, so earlierMs must lie
// between 0 and a full day. 00:00:01.000 less 2000 gives -1000, then 86,399,000, which is
// 23:59:59.000.
SYSTEMTIME Earlier(SYSTEMTIME t, int earlierMs) {
    int ms = ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds - earlierMs;
    if (ms < 0) ms += 24 * 3600 * 1000;
    t.wMilliseconds = static_cast<WORD>(ms % 1000);
    t.wSecond = static_cast<WORD>(ms / 1000 % 60);
    t.wMinute = static_cast<WORD>(ms / 60000 % 60);
    t.wHour = static_cast<WORD>(ms / 3600000);
    return t;
}

void WriteRecording(const std::string& path, const SYSTEMTIME& current,
                    const std::vector<std::u16string>& named) {
    constexpr LONGLONG second = 10'000'000; // 100 ns units
    Sample before;
    before.time = Earlier(current, 2000);
    before.available = 2'000'000'000;
    before.cache = 500'000'000;
    before.faults = 1'000'000;
    before.transitionFaults = 900'000;
    // Nothing computes _Total, so it has to be kept by hand as the sum of the rows above: 10 + 2 =
    // 12 s busy, 5000 + 300 = 5300 transfers.
    before.disks = {{u"/", 10 * second, 5000, 80'000'000},
                    {u"/boot", 2 * second, 300, 4'000'000},
                    {u"_Total", 12 * second, 5300, 84'000'000}};
    before.processes = {
        {u"Idle", 0, 400 * second, 0, 0, 0, 0, 0, 0, 0, 0},
        {u"init", 1, 30 * second, 100, 9000, 100, 50, 100'000, 40'000, 12'000'000, 20},
        {u"sleeper", 200, 1 * second, 5000, 300, 10, 5, 1000, 500, 3'000'000, 20},
        {u"compiler-front-end", 300, 60 * second, 7000, 80'000, 900, 400, 9'000'000, 2'000'000,
         250'000'000, 25},
        {u"_Total", 0, 491 * second, 0, 89'300, 1010, 455, 9'101'000, 2'040'500, 265'000'000, 0},
    };

    Sample after = before;
    after.time = current;
    after.available = 1'987'654'321;
    after.cache = 501'234'567;
    after.faults = 1'004'000; // 2000/s
    after.transitionFaults = 903'000;
    after.disks[0] = {u"/", 13 * second, 5400, 88'000'000}; // 150 % busy: shown as 100.0
    after.disks[1] = {u"/boot", 3 * second, 310, 4'040'960};
    after.disks[2] = {u"_Total", 16 * second, 5710, 92'040'960};
    // These indexes are those of the first sample. The insert further down moves
    // compiler-front-end and _Total up by one, so it must stay after these lines.
    after.processes[0].cpu100ns += second;      // Idle 50 %
    after.processes[1].cpu100ns += second / 10; // init 5 %
    after.processes[1].faults += 20;
    after.processes[3].cpu100ns += 3 * second / 2; // 75 %
    after.processes[3].readOps += 400;
    after.processes[3].writeBytes += 1'000'000;
    after.processes[3].faults += 5000;
    // The three increases above: 1 + 0.1 + 1.5 = 2.6 s, or 130 % of the two-second interval.
    after.processes[4].cpu100ns += second + second / 10 + 3 * second / 2;
    // A process that started between the samples: its whole counts over the interval.
    after.processes.insert(after.processes.begin() + 3, {u"newcomer", 400, 2 * second / 5, 9000,
                                                         100, 4, 2, 8192, 0, 1'500'000, 20});
    // Idle the whole time, each in both samples.
    LONGLONG pid = 500;
    for (const std::u16string& name : named) {
        // Inserting before the last element keeps _Total last and the names in their given order.
        // Both samples get the same pid and counters, so the process shows as idle.
        for (Sample* sample : {&before, &after})
            sample->processes.insert(sample->processes.end() - 1,
                                     {name, pid, 5 * second, 0, 0, 0, 0, 0, 0, 1'000'000, 20});
        ++pid;
    }

    platform::registry::Recording recording;
    recording.counters = platform::registry::BuiltInCounters();
    recording.help = platform::registry::BuiltInHelp();
    recording.blocks = {testdata::Block(before), testdata::Block(after)};
    std::string error;
    // A failed ASSERT_TRUE returns from this function only; the caller carries on unless it checks
    // for the failure.
    ASSERT_TRUE(platform::registry::WriteRecording(path, recording, error)) << error;
}

void WriteStillParams(const std::string& path) {
    std::ofstream file(path);
    // Terminal cells are 16 pixels square; the proportional header face is 14 high.
    file << "-13 700 Arial\n-11 700 Courier_New\n16 14 16 16\n999\n";
}

} // namespace e2e
