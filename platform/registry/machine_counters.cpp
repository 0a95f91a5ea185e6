#include "platform/registry/machine_counters.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace platform::registry {
namespace {

// Whether a "key value" text holds the line of key to its end.
bool HoldsWholeLine(const char* text, const char* key) {
    const size_t length = std::strlen(key);
    for (const char* line = text; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) return false;
        if (std::strncmp(line, key, length) == 0 && line[length] == ' ') return true;
        line = end + 1;
    }
    return false;
}

} // namespace

void ParseProcessorTimes(const char* text, LONGLONG per100nsTick, MachineCounters& counters) {
    counters.busy = counters.idle = 0;
    counters.processors = 1;
    if (std::strncmp(text, "cpu ", 4) != 0) return;
    const char* p = text + 4;
    uint64_t field[7] = {}; // user nice system idle iowait irq softirq
    for (uint64_t& value : field)
        value = ScanNumber(p);
    counters.busy =
        static_cast<LONGLONG>(field[0] + field[1] + field[2] + field[5] + field[6]) * per100nsTick;
    counters.idle = static_cast<LONGLONG>(field[3] + field[4]) * per100nsTick;
    // One line for each online processor follows: "cpu0 ...", "cpu1 ...".
    LONGLONG lines = 0;
    for (const char* line = std::strchr(p, '\n'); line && std::strncmp(line + 1, "cpu", 3) == 0;
         line = std::strchr(line + 1, '\n'))
        ++lines;
    if (lines > 0) counters.processors = lines;
}

MachineCounterFiles::MachineCounterFiles()
    : statText_(4096, '\0'), per100nsTick_(10000000 / sysconf(_SC_CLK_TCK)) {
    stat_.open(AT_FDCWD, "/proc/stat");
    vmstat_.open(AT_FDCWD, "/proc/vmstat");
}

MachineCounters MachineCounterFiles::read(LONGLONG clock) {
    MachineCounters counters;
    counters.clock = clock;
    // /proc/stat is made whole at each read, and a read that fills the buffer may have been
    // cut: read it again into a larger one (a machine with many processors has a long text).
    long got;
    while ((got = stat_.read(statText_.data(), statText_.size())) ==
           static_cast<long>(statText_.size()) - 1)
        statText_.resize(statText_.size() * 2);
    if (got < 0) statText_[0] = '\0';
    ParseProcessorTimes(statText_.c_str(), per100nsTick_, counters);
    // vmstat is made a page at a time, and every read counts all its figures afresh: one read
    // holds the faults where the kernel lists them early, as it does; else the whole text.
    char head[4096];
    const char* text = head;
    if (vmstat_.read(head, sizeof head) < 0) head[0] = '\0';
    if (!HoldsWholeLine(head, "pgmajfault")) {
        if (!vmstat_.readAll(vmstatText_)) vmstatText_.clear();
        text = vmstatText_.c_str();
    }
    counters.faults = static_cast<LONGLONG>(KeyedNumber(text, "pgfault"));
    counters.majorFaults = static_cast<LONGLONG>(KeyedNumber(text, "pgmajfault"));
    return counters;
}

} // namespace platform::registry
