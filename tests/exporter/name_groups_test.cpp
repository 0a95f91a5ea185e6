/*
 * Feeds made-up process lists to UpdateNameGroups, one call per sampling step, and checks the
 * totals kept for each name. State builds up in one NameGroups per test, so the order of the calls
 * matters and each expectation depends on the steps before it. The cases cover ended processes,
 * reused pids, a changed name, a figure that falls, and the removal of idle groups.
 */
#include "exporter/name_groups.h"

#include <gtest/gtest.h>

namespace {

// Write operations are ten times cpu, so CPU sums of 3 and 4 must give 70 operations.
ExportedProcess Process(const char* name, int64_t pid, double cpu, double start = 1) {
    ExportedProcess process;
    process.name = name;
    process.pid = pid;
    process.start = start;
    process.counts.cpuSeconds = cpu;
    process.counts.writeOps = cpu * 10;
    process.workingSetBytes = 100;
    process.priority = 20;
    return process;
}

// at() throws for a missing name, so a dropped group cannot pass as a zero count.
double Cpu(const NameGroups& groups, const char* name) {
    return groups.groups.at(name).counts.cpuSeconds;
}

TEST(NameGroups, SumByNameAndKeepWhatEndedProcessesCounted) {
    NameGroups groups;
    UpdateNameGroups(groups, {Process("cc", 10, 3), Process("cc", 11, 4), Process("sh", 12, 1)}, 0);
    EXPECT_EQ(Cpu(groups, "cc"), 7);
    EXPECT_EQ(groups.groups.at("cc").processes, 2);
    EXPECT_EQ(groups.groups.at("cc").workingSetBytes, 200);
    EXPECT_EQ(groups.groups.at("cc").counts.writeOps, 70);

    // 10 ends having counted 5; 11 goes on; a new 13 comes.
    UpdateNameGroups(groups, {Process("cc", 11, 6), Process("cc", 13, 1), Process("sh", 12, 1)}, 1);
    // Pid 10 stays at 3, its last sampled figure; 11 adds its rise from 4 to 6, and 13 counts
    // whole: 7 + 2 + 1 = 10.
    EXPECT_EQ(Cpu(groups, "cc"), 3 + 6 + 1);
    EXPECT_EQ(groups.groups.at("cc").processes, 2);

    // Every cc ends: the group keeps its count, with no process.
    UpdateNameGroups(groups, {Process("sh", 12, 1)}, 1);
    EXPECT_EQ(Cpu(groups, "cc"), 3 + 6 + 1);
    EXPECT_EQ(groups.groups.at("cc").processes, 0);
    EXPECT_EQ(groups.groups.at("cc").workingSetBytes, 0);

    // A reused pid with another start is another process: the first one's count stays.
    UpdateNameGroups(groups, {Process("sh", 12, 0.5, 2)}, 1);
    EXPECT_EQ(Cpu(groups, "sh"), 1 + 0.5);
}

TEST(NameGroups, ExecMovesAProcessToItsNewNameFromWhereItStood) {
    NameGroups groups;
    UpdateNameGroups(groups, {Process("sh", 20, 2)}, 0);
    UpdateNameGroups(groups, {Process("make", 20, 3)}, 1);
    EXPECT_EQ(Cpu(groups, "sh"), 2);
    // Only the rise from 2 to 3 goes to the new name; sh keeps its 2, so nothing is counted twice.
    EXPECT_EQ(Cpu(groups, "make"), 1);
    UpdateNameGroups(groups, {Process("make", 20, 5)}, 1);
    EXPECT_EQ(Cpu(groups, "sh"), 2);
    EXPECT_EQ(Cpu(groups, "make"), 3);
}

TEST(NameGroups, NeverGoBackwards) {
    NameGroups groups;
    UpdateNameGroups(groups, {Process("x", 30, 5)}, 0);
    // A figure read short once.
    UpdateNameGroups(groups, {Process("x", 30, 4)}, 1);
    EXPECT_EQ(Cpu(groups, "x"), 5);
    UpdateNameGroups(groups, {Process("x", 30, 6)}, 1);
    // The rise is measured from the highest figure, 5, not from the short 4, which would give 7.
    EXPECT_EQ(Cpu(groups, "x"), 6);
}

TEST(NameGroups, EndedProcessesToldByTheSourceCountOnceAndAnIdleGroupIsDroppedInTime) {
    NameGroups groups;
    UpdateNameGroups(groups, {Process("cc1plus", 40, 1), Process("cc1plus", 41, 1)}, 0);
    // One that started and ended between two samples; one sampled at 1 that ends at 1.5.
    AddEndedProcess(groups, Process("cc1plus", 42, 2.5));
    // Pid 41 was already counted at 1, so only 0.5 is added, while the unseen 42 counts whole.
    AddEndedProcess(groups, Process("cc1plus", 41, 1.5));
    EXPECT_EQ(Cpu(groups, "cc1plus"), 1 + 2.5 + 1.5);
    UpdateNameGroups(groups, {Process("cc1plus", 40, 2)}, 1);
    EXPECT_EQ(Cpu(groups, "cc1plus"), 2 + 2.5 + 1.5);

    UpdateNameGroups(groups, {}, 1);
    // The empty steps now sum to groupLinger - 1, so the group remains; the next 2 take it past
    // the limit.
    UpdateNameGroups(groups, {}, groupLinger - 2);
    EXPECT_EQ(Cpu(groups, "cc1plus"), 6);
    UpdateNameGroups(groups, {}, 2);
    EXPECT_EQ(groups.groups.count("cc1plus"), 0u);
}

} // namespace
