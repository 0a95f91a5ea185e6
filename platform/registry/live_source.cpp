// The live source: the built-in name table, and data blocks read from /proc at each query.
#include <unistd.h>

#include <ctime>

#include "platform/registry/live_objects.h"
#include "platform/registry/name_table.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/source.h"
#include "platform/registry/titles.h"

namespace platform::registry {
namespace {

// 100 ns units from 1601-01-01 to 1970-01-01, the epoch of PerfTime100nSec.
constexpr LONGLONG epoch1601 = 116444736000000000;

BlockTimes Now() {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    tm utc{};
    gmtime_r(&wall.tv_sec, &utc);
    BlockTimes times;
    times.systemTime = {
        static_cast<WORD>(utc.tm_year + 1900), static_cast<WORD>(utc.tm_mon + 1),
        static_cast<WORD>(utc.tm_wday),        static_cast<WORD>(utc.tm_mday),
        static_cast<WORD>(utc.tm_hour),        static_cast<WORD>(utc.tm_min),
        static_cast<WORD>(utc.tm_sec),         static_cast<WORD>(wall.tv_nsec / 1000000)};
    times.perfTime = SinceBoot100ns();
    times.perfFreq = liveTimerFrequency;
    times.perfTime100nSec = epoch1601 + wall.tv_sec * LONGLONG{10000000} + wall.tv_nsec / 100;
    return times;
}

std::u16string HostName() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return Utf16FromUtf8(name);
}

class LiveSource : public PerfSource {
  public:
    const std::string* nameTableValue(std::string_view name) override {
        return name == "Help" ? &BuiltInHelp() : &BuiltInCounters();
    }

    LONG collect(std::span<const DWORD> objects, std::vector<BYTE>& block) override {
        size_t inRoom = 0;
        return collectInto(objects, {}, inRoom, block);
    }

    LONG collectInto(std::span<const DWORD> objects, std::span<BYTE> room, size_t& inRoom,
                     std::vector<BYTE>& block) override {
        const BlockTimes times = Now();
        // The machine's counters at the time stamp, for the objects that take them: Memory's
        // faults, and Process's Idle and _Total.
        MachineCounters machine;
        for (DWORD index : objects)
            if (index == TitleMemory || index == TitleProcess) {
                // The clock the reports measure by: SystemTime, to the millisecond.
                machine = machine_.read(times.perfTime100nSec / 10000 * 10000);
                break;
            }
        BlockWriter writer(times, HostName(), room);
        // Room for the last block and a little more, so that the block grows in one step.
        writer.reserve(lastSize_ + lastSize_ / 8);
        bool memory = false, disks = false, processes = false;
        // In the order asked for, each object once; indices this system does not know are
        // left out, as the platform does.
        for (DWORD index : objects) {
            if (index == TitleMemory && !memory) {
                memory = true;
                memory_.add(writer, machine);
            } else if (index == TitleLogicalDisk && !disks) {
                disks = true;
                disks_.add(writer);
            } else if (index == TitleProcess && !processes) {
                processes = true;
                processes_.add(writer, machine);
            }
        }
        block = writer.finish();
        inRoom = writer.inRoom() ? writer.size() : 0;
        lastSize_ = writer.size();
        return ERROR_SUCCESS;
    }

    LONG collectEnded(std::vector<BYTE>& block) override {
        BlockWriter writer(Now(), HostName());
        processes_.addEnded(writer);
        block = writer.finish();
        return ERROR_SUCCESS;
    }

  private:
    size_t lastSize_ = 0;
    MachineCounterFiles machine_;
    MemoryObject memory_;
    DiskObject disks_;
    ProcessObject processes_;
};

} // namespace

LONGLONG SinceBoot100ns() {
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return boot.tv_sec * LONGLONG{10000000} + boot.tv_nsec / 100;
}

std::unique_ptr<PerfSource> MakeLiveSource() {
    return std::make_unique<LiveSource>();
}

} // namespace platform::registry
