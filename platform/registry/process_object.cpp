// Process: every process from the record source chosen at start, written with Idle and _Total;
// and the processes it saw end, for the query of ended processes.
#include "platform/registry/live_objects.h"

namespace platform::registry {

ProcessRecords& ProcessObject::records(EndsRoom room) {
    if (!records_) records_ = MakeProcessRecords(room);
    return *records_;
}

void ProcessObject::add(BlockWriter& writer, const MachineCounters& machine) {
    ProcessRecords& records = this->records(EndsRoom::Samples);
    const std::vector<ProcessRead>& processes = records.sample(machine.clock, machine.processors);
    writer_.write(writer, machine, processes, records.everyProcessIo());
    records.written();
    records.takeEnded(ended_);
}

void ProcessObject::addEnded(BlockWriter& writer) {
    ended_.watch();
    records(EndsRoom::Every).takeEnded(ended_);
    ended_.write(writer);
}

} // namespace platform::registry
