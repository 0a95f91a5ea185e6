#include "reports/process_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

std::vector<ProcessRow> RowsWithActivity(std::vector<int> activities) {
    std::vector<ProcessRow> rows(activities.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = ProcessRow{};
        rows[i].activity = activities[i];
        rows[i].procIndex = static_cast<int32_t>(i);
    }
    return rows;
}

std::vector<int> Activities(const std::vector<ProcessRow>& rows) {
    std::vector<int> a;
    for (const ProcessRow& r : rows)
        a.push_back(r.activity);
    return a;
}

TEST(PromoteBusyRows, Cases) {
    struct Case {
        std::vector<int> before;
        int visible;
        std::vector<int> after;
    } cases[] = {
        {{5, 0, 2, 1, 7}, 3, {5, 7, 2, 0, 1}}, // 1 takes 0's place, then 7 takes 1's
        {{3, 1, 1, 2}, 3, {3, 2, 1, 1}},       // ties: the lowest index goes
        {{3, 2, 4, 2}, 3, {3, 2, 4, 2}},       // equal to the minimum: not promoted
        {{0, 0, 0}, 1, {0, 0, 0}},             // activity 0 is never promoted
        {{1, 9, 9}, 0, {1, 9, 9}},             // no visible line
        {{1, 9, 9}, 3, {1, 9, 9}},             // everything visible
        {{1, 9, 9}, 5, {1, 9, 9}},
    };
    for (const Case& c : cases) {
        std::vector<ProcessRow> rows = RowsWithActivity(c.before);
        PromoteBusyRows(rows.data(), static_cast<int32_t>(rows.size()), c.visible);
        EXPECT_EQ(Activities(rows), c.after) << "visible " << c.visible;
    }
}

ProcessSample Process(const char* name, double pid, double start) {
    ProcessSample p = {};
    std::memset(p.processName, ' ', 15);
    std::memcpy(p.processName, name, std::strlen(name));
    p.processId = pid;
    p.elapsedTime = start;
    return p;
}

TEST(BuildProcessRows, RatesAgainstTheSameProcess) {
    ProcessSample prev[] = {Process("worker", 10, 100), Process("other", 11, 100)};
    prev[0].processorTime = 1'000'000;
    prev[0].fileReadOps = 4;
    prev[0].fileWriteBytes = 1000;
    prev[0].displayPos = 7;
    ProcessSample cur[] = {Process("worker", 10, 100), Process("other", 11, 200),
                           Process("fresh", 12, 300)};
    cur[0].processorTime = 1'500'000; // 500,000 us in 2 s: 25 %
    cur[0].fileReadOps = 10;
    cur[0].fileWriteOps = 2;
    cur[0].fileWriteBytes = 5000;
    cur[0].pageFaults = 8;
    cur[0].workingSet = 987'654;
    cur[0].priorityBase = 20;
    cur[1].pageFaults = 40; // same pid and name, another start time: a new process
    cur[2].processorTime = 200'000;

    ProcessRow rows[3];
    BuildProcessRows(rows, cur, 3, prev, 2, 2.0);
    EXPECT_STREQ(rows[0].rowName, "worker         ");
    EXPECT_DOUBLE_EQ(rows[0].cpuPercent, 25.0);
    EXPECT_DOUBLE_EQ(rows[0].ioPerSec, 4.0);
    EXPECT_DOUBLE_EQ(rows[0].kbPerSec, 2.0);
    EXPECT_DOUBLE_EQ(rows[0].faultsPerSec, 4.0);
    EXPECT_NEAR(rows[0].workingSetKB, 987.654, 1e-9);
    EXPECT_EQ(rows[0].priority, 20);
    EXPECT_EQ(rows[0].lastPos, 7);
    EXPECT_EQ(rows[0].activity, 29);

    EXPECT_EQ(rows[1].lastPos, 0);
    EXPECT_DOUBLE_EQ(rows[1].faultsPerSec, 20.0); // whole count over the interval
    EXPECT_EQ(rows[2].procIndex, 2);
    EXPECT_DOUBLE_EQ(rows[2].cpuPercent, 10.0);

    // Two samples with one time stamp: no rates rather than a division by 0.
    BuildProcessRows(rows, cur, 3, prev, 2, 0.0);
    EXPECT_DOUBLE_EQ(rows[0].cpuPercent, 0.0);
    EXPECT_EQ(rows[0].activity, 0);
}

// A process that execs keeps its id and start time and changes its name: it is the same
// process, and its rates are what it did in the interval.
TEST(BuildProcessRows, ExecKeepsTheProcess) {
    ProcessSample prev[] = {Process("sh", 40, 500)};
    prev[0].fileReadOps = 1'000'000;
    prev[0].displayPos = 3;
    ProcessSample cur[] = {Process("make", 40, 500)};
    cur[0].fileReadOps = 1'000'010;
    ProcessRow row;
    BuildProcessRows(&row, cur, 1, prev, 1, 2.0);
    EXPECT_STREQ(row.rowName, "make           ");
    EXPECT_DOUBLE_EQ(row.ioPerSec, 5.0);
    EXPECT_EQ(row.lastPos, 3);
}

// Each counter on its own: one that went backwards shows no rate, the others theirs.
TEST(BuildProcessRows, ACounterThatWentBackwardsShowsZero) {
    ProcessSample prev[] = {Process("worker", 10, 100)};
    prev[0].processorTime = 9'000'000;
    prev[0].fileReadOps = 50;
    prev[0].fileWriteOps = 4;
    prev[0].fileReadBytes = 8000;
    prev[0].fileWriteBytes = 1000;
    prev[0].pageFaults = 70;
    ProcessSample cur[] = {prev[0]};
    cur[0].processorTime = 1'000'000; // backwards
    cur[0].fileReadOps = 10;          // backwards
    cur[0].fileWriteOps = 8;          // 2 a second
    cur[0].fileReadBytes = 2000;      // backwards
    cur[0].fileWriteBytes = 5000;     // 2 KB a second
    cur[0].pageFaults = 90;           // 10 a second
    ProcessRow row;
    BuildProcessRows(&row, cur, 1, prev, 1, 2.0);
    EXPECT_DOUBLE_EQ(row.cpuPercent, 0.0);
    EXPECT_DOUBLE_EQ(row.ioPerSec, 2.0);
    EXPECT_DOUBLE_EQ(row.kbPerSec, 2.0);
    EXPECT_DOUBLE_EQ(row.faultsPerSec, 10.0);
    EXPECT_EQ(row.activity, 2);
}

// The lookup finds what a search of the previous records from the first finds: of the
// records with the same id and start time (as == compares them), the first with the same
// name, else the first.
TEST(BuildProcessRows, PairsAsTheSearchFromTheFirstRecord) {
    struct Key {
        const char* name;
        double pid, start;
    };
    using Keys = std::vector<Key>;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        Keys prev, cur;
    } cases[] = {
        {"same order", {{"a", 1, 10}, {"b", 2, 20}}, {{"a", 1, 10}, {"b", 2, 20}}},
        {"reordered, one ended, one new",
         {{"a", 1, 10}, {"b", 2, 20}, {"c", 3, 30}},
         {{"c", 3, 30}, {"d", 4, 40}, {"a", 1, 10}}},
        {"exec: another name", {{"sh", 7, 10}}, {{"make", 7, 10}}},
        {"pid reused with another start", {{"a", 7, 10}}, {{"a", 7, 11}}},
        {"start shared by another pid", {{"a", 7, 10}}, {{"a", 8, 10}}},
        {"the first of two equal records",
         {{"a", 5, 50}, {"b", 6, 60}, {"a", 5, 50}},
         {{"a", 5, 50}, {"a", 5, 50}}},
        {"Idle and _Total: one id and start, told apart by name",
         {{"Idle", 0, 0}, {"init", 1, 5}, {"_Total", 0, 0}},
         {{"Idle", 0, 0}, {"init", 1, 5}, {"_Total", 0, 0}, {"other", 0, 0}}},
        {"-0 equals 0", {{"a", 0, -0.0}, {"b", -0.0, 0}}, {{"b", 0, 0}, {"a", -0.0, -0.0}}},
        {"a NaN equals nothing",
         {{"a", nan, 1}, {"a", 2, nan}, {"a", 2, 3}},
         {{"a", nan, 1}, {"a", 2, nan}, {"a", 2, 3}}},
        {"nothing before", {}, {{"a", 1, 1}}},
        {"nothing now", {{"a", 1, 1}}, {}},
    };
    auto samples = [](const Keys& keys) {
        std::vector<ProcessSample> made;
        for (const Key& k : keys)
            made.push_back(Process(k.name, k.pid, k.start));
        return made;
    };
    auto check = [](const char* name, std::vector<ProcessSample> prev,
                    const std::vector<ProcessSample>& cur) {
        for (size_t i = 0; i < prev.size(); ++i)
            prev[i].displayPos = int32_t(i + 1); // 0 stays for "none found"
        std::vector<ProcessRow> rows(cur.size());
        BuildProcessRows(rows.data(), cur.data(), int32_t(cur.size()), prev.data(),
                         int32_t(prev.size()), 2.0);
        for (size_t k = 0; k < cur.size(); ++k) {
            int32_t first = 0, named = 0;
            for (size_t i = 0; i < prev.size() && !named; ++i) {
                if (prev[i].processId != cur[k].processId ||
                    prev[i].elapsedTime != cur[k].elapsedTime)
                    continue;
                if (!first) first = prev[i].displayPos;
                if (std::memcmp(prev[i].processName, cur[k].processName, 16) == 0)
                    named = prev[i].displayPos;
            }
            EXPECT_EQ(rows[k].lastPos, named ? named : first) << name << ", process " << k;
        }
    };
    for (const Case& c : cases)
        check(c.name, samples(c.prev), samples(c.cur));

    // Many records of few ids and start times: long runs of one slot, many equal keys.
    std::mt19937 random(12);
    std::vector<ProcessSample> prev(3000), cur(3000);
    const char* names[] = {"p", "q", "r"};
    for (ProcessSample& p : prev)
        p = Process(names[random() % 3], double(random() % 400), double(random() % 4));
    for (ProcessSample& p : cur)
        p = Process(names[random() % 3], double(random() % 500), double(random() % 4));
    check("random", prev, cur);
}

TEST(OrderProcessRows, SortsByLastPosThenPromotes) {
    std::vector<ProcessRow> rows = RowsWithActivity({0, 0, 0, 50});
    const int32_t lastPos[] = {3, 1, 2, 0};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].lastPos = lastPos[i];
    rows[0].activity = 50; // lastPos 3: sorted last, then brought into view
    OrderProcessRows(rows.data(), 4, 2);
    std::vector<int> order;
    for (const ProcessRow& r : rows)
        order.push_back(r.procIndex);
    EXPECT_EQ(order, (std::vector<int>{3, 0, 2, 1}));
}

} // namespace
