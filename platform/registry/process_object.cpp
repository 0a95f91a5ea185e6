// Process: every process from the record source chosen at start, written with Idle and _Total.
#include "platform/registry/live_objects.h"

namespace platform::registry {

ProcessObject::ProcessObject() : records_(MakeProcessRecords()) {}

void ProcessObject::add(BlockWriter& writer, const MachineCounters& machine) {
    const std::vector<ProcessRead>& processes = records_->sample(machine.clock, machine.processors);
    writer_.write(writer, machine, processes, records_->everyProcessIo());
    records_->written();
}

} // namespace platform::registry
