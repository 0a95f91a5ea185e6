// Loading the BPF source's programs into the kernel.
#pragma once

#include <string>

namespace platform::registry {

// The descriptors that keep the programs in the kernel and reach their output.
struct LoadedPrograms {
    int iteratorLink = -1; // the task iterator: each bpf_iter_create on it lists every task
    int exitLink = -1;     // the exit hook, attached while this is open
    int exitsMap = -1;     // the ring buffer of ended processes
    int lostMap = -1;      // how many ends found the ring buffer full (one 64-bit count)
    int listingMap = -1;   // the slot that holds the walk's pages, which the reader makes
    int walkProgram = -1;  // the walk, run on demand, each run writing the pages afresh; -1
                           // where the kernel has no open-coded task iterator
};

// Loads and attaches both programs, or says why it cannot. libbpf parses the kernel's whole
// BTF to fit the programs to it, some 13 MB at its peak and gone once they are loaded, so a
// child process of its own does that work and hands back only the descriptors: this
// process's peak memory stays its own.
// ringBytes: the ring buffer of ended processes' size, a power of 2 pages.
bool LoadPrograms(LoadedPrograms& loaded, std::string& why, unsigned ringBytes);
void ClosePrograms(LoadedPrograms& loaded);

} // namespace platform::registry
