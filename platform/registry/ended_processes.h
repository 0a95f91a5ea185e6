// The processes that ended, kept for the query of ended processes ("Ended"): a program that
// sums processes by name asks for them, so that a process that started and ended between two
// of its samples counts too. Nothing is kept until the query is first asked, so a program that
// never asks holds nothing; what waits is bounded, and what did not fit is counted as lost.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/block_writer.h"
#include "platform/registry/process_writer.h"

namespace platform::registry {

class EndedProcesses {
  public:
    // The most that wait between two queries: some 3 MB, half a minute of a busy build.
    static constexpr size_t room = 32768;

    // From now on, the ends added are kept for the query.
    void watch() { watched_ = true; }
    // A process seen to end, with what it had counted.
    void add(std::string_view name, const ProcessValues& values);
    // Ends the source saw but could not hand over.
    void lose(uint64_t count) { lost_ += count; }

    // The processes waiting, in the order they ended.
    struct Kept {
        std::string name;
        ProcessValues values;
    };
    const std::vector<Kept>& waiting() const { return waiting_; }
    // Ended processes whose figures were lost since the start: none are waiting for them.
    uint64_t lost() const { return lost_; }

    // Adds the Process object of the waiting processes to the block, then _Lost, and forgets
    // them.
    void write(BlockWriter& writer);

  private:
    bool watched_ = false;
    std::vector<Kept> waiting_;
    std::vector<ProcessRead> reads_; // the waiting ones as the writer takes them
    uint64_t lost_ = 0;
};

} // namespace platform::registry
