/*
 * Builds two strings from one constant table: each entry holds a number, a name and a help text,
 * and a single loop writes out either the names or the help texts. A flag picks which, and shifts
 * the number by one for help. As both strings come from the same entries in the same order, an
 * entry added to the table appears in both. Each string is built at the first call that asks for
 * it and handed out by reference from then on.
 */
#include "platform/registry/name_table.h"

#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

// The help text's number is not stored: Pairs derives it as title plus one. A title that directly
// follows another entry's would therefore share its number with that entry's help.
struct Entry {
    Title title;
    // Must not be empty, nor must help: an empty text puts two NULs in a row, which a reader of
    // the list takes for its end.
    const char* name;
    const char* help;
};

// What each object and counter measures on this system, and where the value comes from.
constexpr Entry entries[] = {
    {TitleMemory, "Memory",
     "The machine's physical memory as the kernel accounts for it (/proc/meminfo and "
     "/proc/vmstat)."},
    {TitleLogicalDisk, "LogicalDisk",
     "The block devices that hold mounted file systems, each named by its mount point, and "
     "_Total for all of them; whole disks by device name when no file system is mounted from a "
     "block device (/proc/diskstats)."},
    {TitleProcess, "Process",
     "Every process of the machine, named by its command name (/proc/PID/stat, /proc/PID/io), "
     "with Idle for the time no CPU was busy and _Total for every process, also those that "
     "started and ended between two samples (/proc/stat, /proc/vmstat)."},
    {TitleAvailableBytes, "Available Bytes",
     "Bytes of memory the kernel estimates it can give to new work without swapping: "
     "MemAvailable of /proc/meminfo."},
    {TitlePageFaults, "Page Faults/sec",
     "Page faults since boot, minor and major: pgfault of /proc/vmstat for the machine and "
     "for _Total, the minflt and majflt fields of /proc/PID/stat for a process. Shown per "
     "second between two samples."},
    {TitleTransitionFaults, "Transition Faults/sec",
     "Minor page faults since boot, those served from memory without reading a disk: pgfault "
     "less pgmajfault of /proc/vmstat. Shown per second between two samples."},
    {TitleCacheBytes, "Cache Bytes",
     "Bytes of memory holding file data and block device buffers: Cached plus Buffers of "
     "/proc/meminfo."},
    {TitleDiskTime, "% Disk Time",
     "Time the device had requests in flight, in 100 ns units: the I/O time field of "
     "/proc/diskstats. Shown as a percentage of the time between two samples."},
    {TitleDiskTransfers, "Disk Transfers/sec",
     "Reads and writes the device has completed since boot (/proc/diskstats). Shown per second "
     "between two samples."},
    {TitleDiskBytes, "Disk Bytes/sec",
     "Bytes the device has read and written since boot: sectors of /proc/diskstats times 512. "
     "Shown per second between two samples."},
    {TitleIdProcess, "ID Process",
     "The process identifier (PID); 0 for Idle and _Total. In the block of ended processes "
     "(value name Ended), _Lost's is how many ended processes' figures were lost."},
    {TitleProcessorTime, "% Processor Time",
     "CPU time the process has used in user and kernel mode, in 100 ns units: utime plus "
     "stime of /proc/PID/stat; for Idle the idle and I/O wait time of /proc/stat, for _Total "
     "that and the busy time of /proc/stat (user, nice, system, irq, softirq). Shown as a "
     "percentage of one CPU between two samples, never more than the process's threads or "
     "the machine's CPUs could use."},
    {TitleElapsedTime, "Elapsed Time",
     "When the process started, in 100 ns units since boot (starttime of /proc/PID/stat); "
     "the object's time is the current time since boot, so their difference is the time the "
     "process has been running."},
    {TitleFileReadOperations, "File Read Operations/sec",
     "Read system calls the process has made itself (syscr of /proc/PID/io, less what its "
     "reaped children made; 0 where that file cannot be read). Shown per second between two "
     "samples."},
    {TitleFileWriteOperations, "File Write Operations/sec",
     "Write system calls the process has made itself (syscw of /proc/PID/io, less what its "
     "reaped children made; 0 where that file cannot be read). Shown per second between two "
     "samples."},
    {TitleFileReadBytes, "File Read Bytes/sec",
     "Bytes the process has read through read system calls, from disk or cache (rchar of "
     "/proc/PID/io, less what its reaped children read; 0 where that file cannot be read). "
     "Shown per second between two samples."},
    {TitleFileWriteBytes, "File Write Bytes/sec",
     "Bytes the process has written through write system calls (wchar of /proc/PID/io, less "
     "what its reaped children wrote; 0 where that file cannot be read). Shown per second "
     "between two samples."},
    {TitleWorkingSet, "Working Set",
     "Bytes of memory the process has resident: rss of /proc/PID/stat times the page size."},
    {TitlePriorityBase, "Priority Base",
     "The kernel's scheduling priority of the process (priority of /proc/PID/stat): 20 for a "
     "normal process, lower numbers run first, negative ones are real-time."},
};

// Were a title 10 and its name "Memory", the names would hold "10", NUL, "Memory", NUL, and the
// help "11", NUL, the help text, NUL.
std::string Pairs(bool help) {
    std::string bytes;
    for (const Entry& entry : entries) {
        bytes += std::to_string(entry.title + (help ? 1 : 0));
        // Added as a character, because appending the literal "\0" as a C string would add
        // nothing.
        bytes += '\0';
        bytes += help ? entry.help : entry.name;
        bytes += '\0';
    }
    // Right after the last text's NUL this makes the empty string that ends the list. It counts in
    // size(), which is the length to use: c_str() read as a C string would stop after the first
    // number.
    bytes += '\0';
    return bytes;
}

} // namespace

// The function's static is initialized once even when several threads make the first call
// together; the others wait for it. The reference stays valid until static objects are destroyed
// at exit.
const std::string& BuiltInCounters() {
    static const std::string bytes = Pairs(false);
    return bytes;
}

// Has a static of its own, so asking for the names alone never builds the longer help string.
const std::string& BuiltInHelp() {
    static const std::string bytes = Pairs(true);
    return bytes;
}

} // namespace platform::registry
