// The recording reader on any bytes: it refuses them with a message that names the recording,
// or takes them, and then what it took is a recording that replays (a name table, at least
// one data block) and reads back the same when written out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/registry/replay_file.h"

using platform::registry::ParseRecording;
using platform::registry::Recording;
using platform::registry::RecordingBytes;

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    if (!ParseRecording(bytes, "FUZZ", recording, error)) {
        if (error.rfind("performance data recording FUZZ: ", 0) != 0)
            Fault("a message that does not name the recording", error);
        return 0;
    }
    if (recording.blocks.empty()) Fault("taken without a data block", error);
    for (const auto& block : recording.blocks)
        if (block.size() < sizeof(PERF_DATA_BLOCK)) Fault("a block shorter than its header", "");

    Recording again;
    if (!ParseRecording(RecordingBytes(recording), "FUZZ", again, error))
        Fault("written out, it is refused", error);
    if (again.counters != recording.counters || again.help != recording.help ||
        again.blocks != recording.blocks)
        Fault("written out, it reads back otherwise", "");
    return 0;
}
