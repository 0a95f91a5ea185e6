/*
 * Renders one small hand-made sample through WriteExposition and searches the resulting string for
 * exact pieces of output. A fixture builds the sample and its name groups afresh for each test,
 * and its helper turns them into text in the format asked for. The tests cover the Prometheus text
 * format, OpenMetrics, and the output per process instead of per name. Pieces that span several
 * lines also pin the order of those lines.
 */
#include "exporter/exposition.h"

#include <gtest/gtest.h>

#include <string>

#include "perf/counter_table.h"

namespace {

class Exposition : public testing::Test {
  protected:
    // The counter table is loaded first because a test reads CounterTable.helpText; TearDown frees
    // the help again.
    void SetUp() override {
        LoadCounterTable();
        sample.memory = {8e9, 1e9, 12345, 12000};
        sample.disks = {{"/", 1.5, 10, 4096}, {"/home", 0.25, 2, 512}};
        ExportedProcess cc;
        cc.name = "cc";
        cc.pid = 7;
        cc.counts.cpuSeconds = 1.25;
        cc.counts.readOps = 3;
        cc.counts.writeOps = 4;
        cc.workingSetBytes = 4096;
        cc.priority = 20;
        sample.processes = {cc};
        sample.sampleCpuSeconds = 0.002;
        // Runs after sample.processes is filled, since the per-name figures come from groups: the
        // first update takes cc's 1.25 CPU seconds whole.
        UpdateNameGroups(groups, sample.processes, 0);
    }
    void TearDown() override { FreeCounterHelp(); }

    // The 3 is the scrape count that returns as quorvan_exporter_scrapes_total 3.
    std::string Text(ExpositionFormat format, bool perProcess = false) {
        std::string out;
        WriteExposition(out, {sample, groups, perProcess, 3, 0}, format);
        return out;
    }

    ExportedSample sample;
    NameGroups groups;
};

TEST_F(Exposition, TextFormatNamesCountersByTheirSamples) {
    const std::string text = Text(ExpositionFormat::PrometheusText);
    EXPECT_NE(text.find("# TYPE quorvan_process_cpu_seconds_total counter\n"
                        "quorvan_process_cpu_seconds_total{name=\"cc\"} 1.25\n"),
              std::string::npos);
    EXPECT_NE(text.find("quorvan_process_io_operations_total{name=\"cc\",op=\"write\"} 4\n"),
              std::string::npos);
    // The 8e9 of the sample must come out in plain digits, not with an exponent.
    EXPECT_NE(text.find("quorvan_memory_available_bytes 8000000000\n"), std::string::npos);
    EXPECT_NE(text.find("quorvan_disk_busy_seconds_total{disk=\"/home\"} 0.25\n"),
              std::string::npos);
    EXPECT_NE(text.find("quorvan_processes{name=\"cc\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("quorvan_exporter_scrapes_total 3\n"), std::string::npos);
    // The HELP carries the counter's own description, and what the /proc source misses.
    EXPECT_NE(text.find(std::string("# HELP quorvan_process_working_set_bytes ")),
              std::string::npos);
    EXPECT_NE(text.find(CounterTable.helpText[ceWorkingSet]), std::string::npos);
    EXPECT_NE(text.find("started and ended between two samples are missed"), std::string::npos);
    EXPECT_EQ(text.find("# UNIT"), std::string::npos);
    EXPECT_EQ(text.find("# EOF"), std::string::npos);
}

TEST_F(Exposition, OpenMetricsNamesFamiliesWithUnitsAndEnds) {
    const std::string text = Text(ExpositionFormat::OpenMetrics);
    EXPECT_NE(text.find("# TYPE quorvan_process_cpu_seconds counter\n"
                        "# UNIT quorvan_process_cpu_seconds seconds\n"
                        "quorvan_process_cpu_seconds_total{name=\"cc\"} 1.25\n"),
              std::string::npos);
    // The sample line directly follows TYPE, so a family without a unit gets no UNIT line.
    EXPECT_NE(text.find("# TYPE quorvan_disk_transfers counter\n"
                        "quorvan_disk_transfers_total{disk=\"/\"} 10\n"),
              std::string::npos);
    // "# EOF\n" is six characters, and nothing may follow it.
    EXPECT_EQ(text.substr(text.size() - 6), "# EOF\n");
}

TEST_F(Exposition, PerProcessLabelsPidAndNameWithoutACount) {
    const std::string text = Text(ExpositionFormat::PrometheusText, true);
    EXPECT_NE(text.find("quorvan_process_cpu_seconds_total{pid=\"7\",name=\"cc\"} 1.25\n"),
              std::string::npos);
    // The brace limits the search to sample lines.
    EXPECT_EQ(text.find("quorvan_processes{"), std::string::npos);
}

} // namespace
