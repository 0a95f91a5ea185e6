// Process: every pid of /proc through the process table, written with Idle and _Total.
#include "platform/registry/live_objects.h"

namespace platform::registry {

void ProcessObject::add(BlockWriter& writer, const MachineCounters& machine) {
    const std::vector<ProcessRead>& processes = table_.sample(machine.clock, machine.processors);
    writer_.write(writer, machine, processes, table_.everyProcessIo());
}

} // namespace platform::registry
