// The objects of the live source, each read from /proc and added to the block being built.
// Each keeps the files it reads open from one query to the next.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/block_writer.h"
#include "platform/registry/machine_counters.h"
#include "platform/registry/proc_files.h"
#include "platform/registry/process_records.h"
#include "platform/registry/process_writer.h"

namespace platform::registry {

// Time since boot in 100 ns units: the timer of every live object (frequency 10^7).
constexpr LONGLONG liveTimerFrequency = 10000000;
LONGLONG SinceBoot100ns();

class MemoryObject {
  public:
    MemoryObject();
    void add(BlockWriter& writer, const MachineCounters& machine);

  private:
    KeptFile meminfo_;
};

// The mount point of each device (major, minor) that a file system is mounted from.
using MountPoints = std::map<std::pair<unsigned, unsigned>, std::string>;
MountPoints ParseMountPoints(const std::string& mountinfo);

struct Disk {
    std::string name; // the mount point, or the device name where nothing is mounted
    uint64_t reads = 0, writes = 0, sectors = 0, busyMs = 0;
};
// The disks of a /proc/diskstats text to list, ordered by name so that they keep their order
// from one sample to the next.
std::vector<Disk> ListDisks(const std::string& diskstats, const MountPoints& points);

class DiskObject {
  public:
    DiskObject();
    void add(BlockWriter& writer);

  private:
    KeptFile diskstats_, mountinfo_;
    std::string text_;
    MountPoints points_; // read again only when the kernel reports a change of the mounts
    bool pointsRead_ = false;
};

class ProcessObject {
  public:
    void add(BlockWriter& writer, const MachineCounters& machine);
    // The Process object of the processes that ended since the last call. Asked before the
    // first sample, the source keeps room for every end.
    void addEnded(BlockWriter& writer);

  private:
    ProcessRecords& records(EndsRoom room);

    std::unique_ptr<ProcessRecords> records_; // from /proc or from BPF, chosen at first use
    ProcessWriter writer_;
    EndedProcesses ended_;
};

} // namespace platform::registry
