// Where the process object's records come from: /proc (the process table) or the BPF task
// iterator. Both give the same figures for the same processes; QUORVAN_SOURCE=proc|bpf forces
// one, else BPF is used where this process may load it and the kernel has what it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/base.h"
#include "platform/registry/process_writer.h"

namespace platform::registry {

class ProcessRecords {
  public:
    virtual ~ProcessRecords() = default;

    // Every process now, one that ended while it was read left out. clock is the block's time
    // stamp (100 ns units): no process is given more processor time than its threads, at most
    // `processors`, could have used since the sample before. Valid until the next call.
    virtual const std::vector<ProcessRead>& sample(LONGLONG clock, LONGLONG processors) = 0;
    // The file counts of every process since boot as far as the source knows them, those of
    // the processes that ended too, as of the last sample().
    virtual const IoCounts& everyProcessIo() const = 0;
    // The processes that ended since the sample before, with what they had counted at their
    // end, as the last sample() took them in; empty where the source cannot see processes end
    // (/proc sees only those it had listed). Valid until the next call of sample().
    virtual const std::vector<ProcessRead>& exited() const = 0;
    // The records of the last sample() are written: a source may free them until the next.
    virtual void written() {}
};

std::unique_ptr<ProcessRecords> MakeProcRecords();
// The BPF source; null, with the reason in why, where it cannot be had here.
std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why);
// The source QUORVAN_SOURCE names, else BPF where it can be had, else /proc. A source that is
// named and cannot be had ends the program with status 1, saying why.
std::unique_ptr<ProcessRecords> MakeProcessRecords();
// Checks QUORVAN_SOURCE at start, before a display takes the terminal: false, having said why,
// when it names no source or one that cannot be had. Unnamed, the BPF source is tried here,
// while the process has one thread. A BPF source loaded here is kept for the first
// MakeProcessRecords.
bool CheckProcessSource();

} // namespace platform::registry
