// The objects of the live source, each read from /proc and added to the block being built.
#pragma once

#include "platform/registry/block_writer.h"

namespace platform::registry {

// Time since boot in 100 ns units: the timer of every live object (frequency 10^7).
constexpr LONGLONG liveTimerFrequency = 10000000;
LONGLONG SinceBoot100ns();

void AddMemoryObject(BlockWriter& writer);
void AddDiskObject(BlockWriter& writer);
void AddProcessObject(BlockWriter& writer);

} // namespace platform::registry
