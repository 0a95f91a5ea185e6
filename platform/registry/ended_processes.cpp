/*
 * Queues ended processes between queries, up to a fixed room, and writes the whole queue out when
 * asked.
 */
#include "platform/registry/ended_processes.h"

namespace platform::registry {

void EndedProcesses::add(std::string_view name, const ProcessValues& values) {
    if (!watched_) return;
    if (waiting_.size() >= room) {
        ++lost_;
        return;
    }
    waiting_.push_back({std::string(name), values});
}

void EndedProcesses::write(BlockWriter& writer) {
    reads_.clear();
    for (const Kept& process : waiting_)
        reads_.push_back({process.name, process.values});
    // The lost count is a running total: only the queue is emptied afterwards.
    WriteEndedProcesses(writer, reads_, static_cast<LONGLONG>(lost_));
    waiting_.clear();
}

} // namespace platform::registry
