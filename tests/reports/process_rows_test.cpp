#include "reports/process_rows.h"

#include <gtest/gtest.h>

#include <cstring>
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
