/*
 * Holds the one performance data source in a function-local static; CurrentSource fills it when
 * empty, ReplaceSource swaps it, and neither takes the lock itself.
 */
#include "platform/registry/source.h"

#include <cstdlib>

namespace platform::registry {
namespace {

std::unique_ptr<PerfSource>& Current() {
    static std::unique_ptr<PerfSource> source;
    return source;
}

} // namespace

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

PerfSource& CurrentSource() {
    std::unique_ptr<PerfSource>& source = Current();
    if (!source) {
        const char* replay = std::getenv("QUORVAN_PERFDATA");
        // A variable set to nothing counts as unset.
        source = replay && *replay ? MakeReplaySource(replay) : MakeLiveSource();
    }
    return *source;
}

void ReplaceSource(std::unique_ptr<PerfSource> source) {
    // A block kept from the old source must not answer a retry.
    ForgetPendingBlock();
    Current() = std::move(source);
}

} // namespace platform::registry
