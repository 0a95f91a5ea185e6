// The resources report in the main window on the headless display, read back at pixel
// positions. Headless fonts are cells: the header font 6 x 13, the body font 5 x 11.
#include <gtest/gtest.h>

#include "app/menu_ids.h"
#include "app/process_values.h"
#include "perf/sample_store.h"
#include "platform/testing/readback.h"
#include "platform/testing/user_input.h"
#include "reports/display_params.h"
#include "reports/report_layout.h"
#include "reports/sample_time.h"
#include "tests/app/app_window.h"

namespace {

using testdata::At;
using testdata::Sample;

constexpr LONGLONG Us = 10; // 100 ns units per microsecond

// Across midnight, two seconds apart: 23:59:59.500 and 00:00:01.500.
std::vector<Sample> WorkedSamples() {
    Sample prev;
    prev.time = At(23, 59, 59, 500);
    prev.available = 1'000'000;
    prev.faults = 100;
    prev.disks = {{u"/", 0, 10, 0}, {u"/boot", 0, 0, 0}};
    prev.processes = {{u"worker", 10, 0, 5, 0, 0, 0, 0, 0, 0, 20}};
    Sample cur = prev;
    cur.time = At(0, 0, 1, 500);
    cur.available = 987'654; // 988 KB, not 965
    cur.cache = 2'000'000;
    cur.faults = 300;
    cur.disks[0] = {u"/", 3'000'000 * Us, 30, 8000}; // 150 % busy: capped
    cur.disks[1] = {u"/boot", 1'000'000 * Us, 0, 0}; // 50 %
    cur.processes[0].cpu100ns = 500'000 * Us;        // 25 % of 2 s
    cur.processes[0].workingSet = 4'096'000;
    return {prev, cur};
}

// Document rows with the headless metrics.
constexpr int TimeY = 10, MemoryHeadY = 34, MemoryY = 49, DiskHeadY = 73, DiskY = 88;
constexpr int ProcessHeadY = DiskY + 2 * 11 + 13, FirstProcessY = ProcessHeadY + 15;

TEST_F(AppWindowTest, NothingOfTheReportUntilTheSecondSample) {
    Start(WorkedSamples());
    ASSERT_EQ(DisplayParams.cxBody, 5);
    ASSERT_EQ(DisplayParams.cyBody, 11);
    ASSERT_EQ(DisplayParams.cxHeader, 6);
    ASSERT_EQ(DisplayParams.cyHeader, 13);
    EXPECT_EQ(TextAt(10, TimeY), "");
    EXPECT_EQ(ScrollRange(SB_VERT), std::make_pair(0, 0));

    Snap();
    EXPECT_EQ(TextAt(10, TimeY), "00:00:01.500   2.0 secs.  ");
    EXPECT_EQ(ScrollRange(SB_HORZ), std::make_pair(0, 300)); // 60 body characters
}

TEST_F(AppWindowTest, ResourcesFiguresAtTheirColumns) {
    Start(WorkedSamples());
    Snap();
    // Headings end at 10 + column x 5; a heading of n characters starts 6n before that.
    EXPECT_EQ(TextAt(60 - 9 * 6, MemoryHeadY), "avail. KB");
    EXPECT_EQ(TextAt(120 - 8 * 6, MemoryHeadY), "cache KB");
    EXPECT_EQ(TextAt(10, MemoryY), "       988        2000     100.0       0.0");
    EXPECT_EQ(TextAt(10, DiskHeadY), "Disk");
    EXPECT_EQ(TextAt(80 - 5 * 6, DiskHeadY), "%busy");
    EXPECT_EQ(TextAt(10, DiskY), "  /      100.0      10.0       4.0");
    EXPECT_EQ(TextAt(10, DiskY + 11), "  /bo     50.0       0.0       0.0");
    EXPECT_EQ(TextAt(10, ProcessHeadY), "Process");
    EXPECT_EQ(TextAt(120 - 4 * 6, ProcessHeadY), "%CPU");
    EXPECT_EQ(TextAt(310 - 3 * 6, ProcessHeadY), "Pri");
    // Process lines start one body cell left of the margin.
    EXPECT_EQ(TextAt(5, FirstProcessY),
              " worker            25.0     0.0     0.0     0.0     4096   20");
    EXPECT_EQ(ReportLayout.yExtent, FirstProcessY + 11);
    EXPECT_EQ(ScrollRange(SB_VERT), std::make_pair(0, FirstProcessY + 11));
}

TEST_F(AppWindowTest, ResourcesWithoutProcesses) {
    std::vector<Sample> samples = WorkedSamples();
    for (Sample& s : samples)
        s.processes.clear();
    Start(samples);
    Snap();
    EXPECT_EQ(TextAt(10, ProcessHeadY), "Process");
    EXPECT_EQ(ReportLayout.yExtent, FirstProcessY); // just below the heading
}

TEST_F(AppWindowTest, TimeLineInLocalTime) {
    Start(WorkedSamples());
    Snap();
    struct Case {
        LONG bias;
        WORD hour, minute;
        const char* shown;
    } cases[] = {{300, 3, 0, "22:00"},
                 {-60, 23, 0, "00:00"},
                 {-330, 10, 10, "15:40"}, // half an hour moves the minutes too
                 {-345, 18, 20, "00:05"}};
    for (const Case& c : cases) {
        timeZoneInfo.Bias = c.bias;
        SampleStore.curTime.wHour = c.hour;
        SampleStore.curTime.wMinute = c.minute;
        Repaint();
        EXPECT_EQ(TextAt(10, TimeY).substr(0, 5), c.shown) << c.bias;
    }
}

TEST_F(AppWindowTest, ColumnsFollowTheBodyWidthAndTheScrollOffset) {
    Start(WorkedSamples());
    Snap();
    DisplayParams.cxBody = 8; // "%CPU" in column 22 ends at 10 + 22 x 8 = 186
    Repaint();
    EXPECT_EQ(TextAt(186 - 4 * 6, ProcessHeadY), "%CPU");
    EXPECT_EQ(ReportLayout.xExtent, 480);
    ReportLayout.xScroll = 40;
    Repaint();
    EXPECT_EQ(TextAt(146 - 4 * 6, ProcessHeadY), "%CPU");
}

TEST_F(AppWindowTest, ZeroIntervalAndUnpairedDiskShowNoRates) {
    std::vector<Sample> samples = WorkedSamples();
    samples[1].time = samples[0].time;                   // the same time stamp
    samples[1].disks.push_back({u"/srv", 9 * Us, 9, 9}); // no previous disk at its place
    Start(samples);
    Snap();
    EXPECT_EQ(TextAt(10, TimeY), "23:59:59.500   0.0 secs.  ");
    EXPECT_EQ(TextAt(10, MemoryY), "       988        2000       0.0       0.0");
    EXPECT_EQ(TextAt(10, DiskY), "  /        0.0       0.0       0.0");
    EXPECT_EQ(TextAt(10, DiskY + 22), "  /sr      0.0       0.0       0.0");

    // A disk whose previous record at its place is another disk has no rates either.
    samples = WorkedSamples();
    std::swap(samples[1].disks[0], samples[1].disks[1]);
    TearDown();
    Start(samples);
    Snap();
    EXPECT_EQ(TextAt(10, DiskY), "  /bo      0.0       0.0       0.0");
}

// /boot and /boot/efi share their 3 characters on screen, not their figures; a counter that
// went backwards shows no rate.
TEST_F(AppWindowTest, DisksOfOneShortNameShowTheirOwnRates) {
    std::vector<Sample> samples = WorkedSamples();
    samples[0].disks = {{u"/boot", 0, 10, 4000}, {u"/boot/efi", 0, 50, 0}};
    samples[1].disks = {{u"/boot", 1'000'000 * Us, 30, 8000}, {u"/boot/efi", 0, 40, 2000}};
    Start(samples);
    Snap();
    EXPECT_EQ(TextAt(10, DiskY), "  /bo     50.0      10.0       2.0");
    EXPECT_EQ(TextAt(10, DiskY + 11), "  /bo      0.0       0.0       1.0");
}

// Many processes, one line each; the window shows fewer.
std::vector<Sample> ManyProcesses(int count) {
    std::vector<Sample> samples = WorkedSamples();
    for (Sample& s : samples) {
        s.processes.clear();
        for (int i = 0; i < count; ++i) {
            testdata::Process p;
            p.name = u"p" + std::u16string(1, static_cast<char16_t>('A' + i % 26)) +
                     std::u16string(1, static_cast<char16_t>('0' + i / 26));
            p.pid = 100 + i;
            p.start = i;
            p.workingSet = 1000 * i;
            s.processes.push_back(p);
        }
    }
    return samples;
}

// A paint draws only the lines of its update area, yet a scrolled or exposed strip leaves
// the frame a whole repaint gives, with the same extents.
TEST_F(AppWindowTest, StripsPaintTheFrameOfAWholeRepaint) {
    Start(ManyProcesses(120));
    Snap();
    const int extent = ReportLayout.yExtent;
    ASSERT_EQ(extent, FirstProcessY + 120 * 11);
    // The lines' text down the client area, at the two places lines start.
    auto frame = [&] {
        RECT client;
        GetClientRect(hwndMain, &client);
        std::vector<std::string> lines;
        for (int y = 0; y < client.bottom; ++y)
            for (int x : {5, 10})
                lines.push_back(TextAt(x, y));
        return lines;
    };
    auto whole = [&] {
        Repaint();
        return frame();
    };
    for (int code : {SB_LINEDOWN, SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_BOTTOM, SB_PAGEUP}) {
        SendMessageA(hwndMain, WM_VSCROLL, static_cast<WPARAM>(code), 0);
        platform::headless::pumpMessages();
        const std::vector<std::string> painted = frame();
        EXPECT_EQ(ReportLayout.yExtent, extent);
        EXPECT_EQ(painted, whole()) << "scroll code " << code;
    }
    // An expose of two lines' worth, starting mid-line.
    SendMessageA(hwndMain, WM_VSCROLL, SB_TOP, 0);
    platform::headless::pumpMessages();
    const RECT band = {0, FirstProcessY + 3 * 11 + 5, 400, FirstProcessY + 5 * 11 + 5};
    auto bandColors = [&] {
        std::vector<COLORREF> colors;
        // From where the lines start: they cover every pixel right of it.
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = 5; x < band.right; ++x)
                colors.push_back(platform::headless::colorAt(hwndMain, x, y));
        return colors;
    };
    const std::vector<std::string> before = frame();
    const std::vector<COLORREF> beforeColors = bandColors();
    // Blacked out first, so that every pixel of the band must be painted again.
    HDC dc = GetDC(hwndMain);
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(hwndMain, dc);
    InvalidateRect(hwndMain, &band, FALSE);
    platform::headless::pumpMessages();
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(bandColors(), beforeColors);
}

TEST_F(AppWindowTest, BusyProcessBelowTheWindowIsBroughtIntoView) {
    std::vector<Sample> samples = WorkedSamples();
    for (Sample& s : samples) {
        s.processes.clear();
        for (int i = 0; i < 60; ++i) {
            testdata::Process p;
            p.name = u"p" + std::u16string(1, static_cast<char16_t>('A' + i % 26)) +
                     std::u16string(1, static_cast<char16_t>('0' + i / 26));
            p.pid = 100 + i;
            p.start = i;
            s.processes.push_back(p);
        }
    }
    samples[1].processes[59].cpu100ns = 200'000 * Us; // 10 %: "pH2"
    Start(samples);
    Snap();
    // The client area holds fewer than 60 lines: the busy one takes a visible place.
    const POINT busy = platform::headless::find(hwndMain, "pH2");
    ASSERT_GE(busy.y, FirstProcessY);
    RECT client;
    GetClientRect(hwndMain, &client);
    EXPECT_LE(busy.y + 11, client.bottom);
    // Its place is written back for the next sample.
    int shown = -1;
    for (int i = 0; i < SampleStore.curProcessCount; ++i)
        if (SampleStore.curProcesses[i].processId == 159)
            shown = SampleStore.curProcesses[i].displayPos;
    EXPECT_EQ(shown, (busy.y - FirstProcessY) / 11);
}

TEST_F(AppWindowTest, ShorterLineLeavesNothingOfTheLongerOne) {
    std::vector<Sample> samples = WorkedSamples();
    samples[1].processes[0].readOps = 20'000'000; // 10,000,000 a second: a wider field
    Sample calm = samples[1];
    calm.time = At(0, 0, 3, 500);
    samples.push_back(calm);
    Start(samples);
    Snap();
    ASSERT_EQ(TextAt(5, FirstProcessY),
              " worker            25.0  10000000.0     0.0     0.0     4096   20");
    Snap(); // the same report, no erase: the line is repainted in place
    EXPECT_EQ(TextAt(5, FirstProcessY),
              " worker             0.0     0.0     0.0     0.0     4096   20");
}

// A name of more bytes than characters: the rest of the row is cleared from where the line
// ends as drawn, not as many columns on as it has bytes.
TEST_F(AppWindowTest, ShorterLineWithANamePastAsciiLeavesNothingOfTheLongerOne) {
    std::vector<Sample> samples = WorkedSamples();
    samples[0].processes[0].name = samples[1].processes[0].name = u"za\u017c\u00f3\u0142\u0107";
    samples[1].processes[0].readOps = 20'000'000;
    Sample calm = samples[1];
    calm.time = At(0, 0, 3, 500);
    samples.push_back(calm);
    Start(samples);
    Snap();
    Snap();
    EXPECT_EQ(TextAt(5, FirstProcessY),
              " za\u017c\u00f3\u0142\u0107             0.0     0.0     0.0     0.0     4096   20");
}

TEST_F(AppWindowTest, ShorterReportClearsTheBandBelowIt) {
    std::vector<Sample> samples = WorkedSamples();
    samples[1].processes.push_back({u"second", 11, 0, 6, 0, 0, 0, 0, 0, 0, 20});
    samples[1].processes.push_back({u"third", 12, 0, 7, 0, 0, 0, 0, 0, 0, 20});
    Sample shorter = samples[1];
    shorter.time = At(0, 0, 3, 500);
    shorter.processes.resize(1);
    samples.push_back(shorter);
    Start(samples);
    Snap();
    ASSERT_NE(TextAt(5, FirstProcessY + 22), "");
    Snap(); // the same report: no erase, so only the band can clear the old lines
    EXPECT_NE(TextAt(5, FirstProcessY), "");
    EXPECT_EQ(TextAt(5, FirstProcessY + 11), "");
    EXPECT_EQ(TextAt(5, FirstProcessY + 22), "");
    EXPECT_EQ(platform::headless::colorAt(hwndMain, 20, FirstProcessY + 25), RGB(255, 255, 255));
}

// Scrolled down to the end of a long report, the report gets shorter: what the longer one
// drew below its new end is cleared where it shows, not a scroll's height further down.
TEST_F(AppWindowTest, AShorterReportScrolledDownClearsWhatShowsBelowIt) {
    std::vector<Sample> samples = ManyProcesses(120);
    Sample shorter = samples[1];
    shorter.time = At(0, 0, 3, 500);
    shorter.processes.resize(117);
    samples.push_back(shorter);
    Start(samples);
    Snap();
    RECT client;
    GetClientRect(hwndMain, &client);
    const int end = FirstProcessY + 120 * 11;
    const int thumb = end - client.bottom + 22; // the last lines near the bottom
    SendMessageA(hwndMain, WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, thumb), 0);
    platform::headless::pumpMessages();
    const int lastLine = end - 11 - thumb;
    ASSERT_NE(TextAt(5, lastLine), "");
    Snap(); // the same report: no erase, so only the band can clear the old lines
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(TextAt(5, lastLine - 11 * (line - 1)), "") << "line " << line << " from the end";
    EXPECT_NE(TextAt(5, lastLine - 33), "");
}

} // namespace
