// Finds a current process's record in the previous sample by its id and start time in
// constant time, as a search of the previous records from the first would.
#pragma once

#include <cstdint>
#include <vector>

#include "perf/sample_store.h"

class ProcessPairing {
  public:
    // Indexes the previous records; built once per pair of samples.
    void Index(const ProcessSample* prev, int32_t prevCount);
    // The previous record of cur's process: of those with cur's processId and elapsedTime (as
    // == compares them), the first in store order that also has cur's name, else the first.
    // Exec changes a process's name, not its id and start time; only records that share both,
    // as Idle and _Total do (pid 0, counting from boot), are told apart by their names.
    const ProcessSample* Find(const ProcessSample& cur) const;

  private:
    const ProcessSample* prev_ = nullptr;
    std::vector<int32_t> slots_; // open addressing: the first record of a key, or -1
    std::vector<int32_t> next_;  // the next record of the same key in store order, or -1
    uint64_t mask_ = 0;
};
