// Where the process object's records come from: /proc (the process table) or the BPF task
// iterator. Both give the same figures for the same processes; QUORVAN_SOURCE=proc|bpf forces
// one, else BPF is used where this process may load it and the kernel has what it needs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/base.h"
#include "platform/registry/ended_processes.h"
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
    // Hands to ended the processes seen to end since the last call, with what each had
    // counted at its end (those of a sample wait only until the next sample), and counts
    // there those the source could not keep. It takes in the ends the source holds now too,
    // so that between two samples none waits where room is short. Nothing where the source
    // cannot see processes end (/proc sees only those it had listed).
    virtual void takeEnded(EndedProcesses&) {}
    // The records of the last sample() are written: a source may free them until the next.
    virtual void written() {}
};

// The room a source keeps for the processes that end between two drains. The BPF source's
// whole buffer counts in the program's resident memory, so a program keeps the room for
// every end only where it asks for each ended process.
enum class EndsRoom {
    Samples, // what the samples' own figures take from them (_Total's file counts)
    Every,   // every end of a busy build between two drains a second apart
};

// How the BPF source lists the tasks: by a walk over the kernel's task list where the kernel
// has the open-coded task iterator (Linux 6.7) and the program runs in the initial pid
// namespace, else by the task iterator, which can also be asked for (the tests hold both to
// the same figures).
enum class TaskListing {
    Walk,
    Iterator,
};

std::unique_ptr<ProcessRecords> MakeProcRecords();
// The BPF source; null, with the reason in why, where it cannot be had here.
std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why, EndsRoom room = EndsRoom::Samples,
                                               TaskListing listing = TaskListing::Walk);
// The source QUORVAN_SOURCE names, else BPF where it can be had, else /proc. A source that is
// named and cannot be had ends the program with status 1, saying why.
std::unique_ptr<ProcessRecords> MakeProcessRecords(EndsRoom room = EndsRoom::Samples);
// Checks QUORVAN_SOURCE at start, before a display takes the terminal: false, having said why,
// when it names no source or one that cannot be had. Unnamed, the BPF source is tried here,
// while the process has one thread. A BPF source loaded here is kept for the first
// MakeProcessRecords.
bool CheckProcessSource();

} // namespace platform::registry
