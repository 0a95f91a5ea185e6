// The counter values and counter descriptions reports on the headless display (header font
// 6 x 13, body font 5 x 11).
#include <gtest/gtest.h>

#include "app/menu_ids.h"
#include "perf/counter_table.h"
#include "platform/registry/fixture.h"
#include "platform/registry/name_table.h"
#include "reports/report_layout.h"
#include "tests/app/app_window.h"

namespace {

using testdata::At;
using testdata::Sample;

std::vector<Sample> ValuesSamples() {
    Sample s;
    s.time = At(14, 3, 7, 250);
    s.available = 987'654;
    s.cache = 2'000'000;
    s.faults = 300;
    s.disks = {{u"/", 30'000'000, 30, 8000}};
    s.processes = {{u"worker", 10, 5'000'000, 5, 0, 10, 5, 1000, 2000, 4'096'000, 8}};
    return {s};
}

TEST_F(AppWindowTest, ValuesShowTheCurrentSampleAsStored) {
    Start(ValuesSamples());
    Command(IDM_VALUES);
    Snap();
    EXPECT_EQ(TextAt(10, 10), "14:03:07.250"); // one sample is enough, and no interval
    EXPECT_EQ(TextAt(80 - 12 * 6, 34), "avail. bytes");
    EXPECT_EQ(TextAt(10, 49), "        987654       2000000           300             0");
    EXPECT_EQ(TextAt(10, 73), "Disk");
    EXPECT_EQ(TextAt(10, 88), "  /          3000000            30          8000");
    EXPECT_EQ(TextAt(10, 112), "Process");
    EXPECT_EQ(TextAt(445 - 3 * 6, 112), "Pri");
    EXPECT_EQ(TextAt(360 - 9 * 6, 112), "I/O Count");
    EXPECT_EQ(TextAt(10, 127), "worker                  500000       4096000             0  "
                               "        15        3000    8");
    EXPECT_EQ(ReportLayout.xExtent, 440); // 88 body characters
    EXPECT_EQ(ReportLayout.yExtent, 138);
}

TEST_F(AppWindowTest, ValuesWithNoDisksAndNoProcesses) {
    std::vector<Sample> samples = ValuesSamples();
    samples[0].disks.clear();
    samples[0].processes.clear();
    Start(samples);
    Command(IDM_VALUES);
    Snap();
    EXPECT_EQ(TextAt(10, 73), "Disk");
    EXPECT_EQ(TextAt(10, 101), "Process");
    EXPECT_EQ(ReportLayout.yExtent, 116); // just below the heading
}

TEST_F(AppWindowTest, DescriptionsListTheCatalogueWrappedAtSixty) {
    Start(ValuesSamples());
    Command(IDM_DESCR);
    Snap();
    EXPECT_EQ(TextAt(10, 10), "Counter Descriptions");
    EXPECT_EQ(TextAt(10, 36), "002  Memory");
    // Help lines are indented five header characters and broken at the last blank.
    EXPECT_EQ(TextAt(40, 51), "The machine's physical memory as the kernel accounts for it");
    EXPECT_EQ(TextAt(40, 62), "(/proc/meminfo and /proc/vmstat).");
    EXPECT_EQ(TextAt(10, 84), "004  LogicalDisk"); // after a blank body line
    EXPECT_EQ(ReportLayout.xExtent, 400);          // 80 body characters
    for (int y = 51; y < ReportLayout.yExtent; ++y)
        EXPECT_LE(TextAt(40, y).size(), 60u) << y;
}

TEST_F(AppWindowTest, DescriptionWithoutHelpText) {
    // A name table whose help lacks the pair for Memory (index 3), its first.
    std::string help = platform::registry::BuiltInHelp();
    ASSERT_EQ(help.rfind(std::string("3") + '\0', 0), 0u);
    help.erase(0, help.find('\0', 2) + 1);
    Start(ValuesSamples());
    platform::registry::fixture::NameTable names;
    names.counters = platform::registry::BuiltInCounters();
    names.help = help;
    platform::registry::fixture::Install(names, {});
    FreeCounterHelp();
    LoadCounterTable();
    Command(IDM_DESCR);
    Snap(); // this report takes no snapshot, so the empty data of the fixture is never asked
    EXPECT_EQ(TextAt(40, 51), "no text available");
    EXPECT_EQ(TextAt(10, 73), "004  LogicalDisk");
}

} // namespace
