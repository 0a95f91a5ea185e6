// The objects of the live source, each read from /proc and added to the block being built.
#pragma once

#include <unistd.h>

#include "platform/registry/block_writer.h"
#include "platform/registry/process_table.h"

namespace platform::registry {

// Time since boot in 100 ns units: the timer of every live object (frequency 10^7).
constexpr LONGLONG liveTimerFrequency = 10000000;
LONGLONG SinceBoot100ns();

void AddMemoryObject(BlockWriter& writer);
void AddDiskObject(BlockWriter& writer);
class ProcessObject {
  public:
    void add(BlockWriter& writer);

  private:
    LONGLONG per100nsTick_ = liveTimerFrequency / sysconf(_SC_CLK_TCK);
    ProcessTable table_;
};

} // namespace platform::registry
