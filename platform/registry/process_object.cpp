// Process: every process from the record source chosen at start, written with Idle and _Total;
// and the processes it saw end, for the query of ended processes.
#include "platform/registry/live_objects.h"

namespace platform::registry {

ProcessObject::ProcessObject() : records_(MakeProcessRecords()) {}

void ProcessObject::add(BlockWriter& writer, const MachineCounters& machine) {
    const std::vector<ProcessRead>& processes = records_->sample(machine.clock, machine.processors);
    writer_.write(writer, machine, processes, records_->everyProcessIo());
    records_->takeEnded(ended_);
}

void ProcessObject::addEnded(BlockWriter& writer) {
    ended_.watch();
    records_->takeEnded(ended_);
    ended_.write(writer);
}

} // namespace platform::registry
