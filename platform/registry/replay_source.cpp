// Serves a recording: its name table, and its data blocks in order, one per successful query;
// after the last the last one stays, so time stands still rather than running backwards.
#include <algorithm>
#include <cstdio>

#include "platform/registry/replay_file.h"
#include "platform/registry/source.h"

namespace platform::registry {
namespace {

class ReplaySource : public PerfSource {
  public:
    explicit ReplaySource(Recording recording) : recording_(std::move(recording)) {}

    const std::string* nameTableValue(std::string_view name) override {
        return name == "Help" ? &recording_.help : &recording_.counters;
    }
    LONG collect(std::span<const DWORD>, std::vector<BYTE>& block) override {
        block = recording_.blocks[std::min(next_, recording_.blocks.size() - 1)];
        return ERROR_SUCCESS;
    }
    void delivered() override { ++next_; }

  private:
    Recording recording_;
    size_t next_ = 0;
};

// A recording that cannot be used: every call fails with ERROR_INVALID_DATA, which the program
// reports as the failing call's status; the fault itself was written to standard error.
class DamagedSource : public PerfSource {
  public:
    LONG openNameTable() override { return ERROR_INVALID_DATA; }
    const std::string* nameTableValue(std::string_view) override { return nullptr; }
    LONG collect(std::span<const DWORD>, std::vector<BYTE>&) override { return ERROR_INVALID_DATA; }
};

} // namespace

std::unique_ptr<PerfSource> MakeReplaySource(const std::string& path) {
    Recording recording;
    std::string error;
    if (!ReadRecording(path, recording, error)) {
        std::fprintf(stderr, "Quorvan: %s\n", error.c_str());
        return std::make_unique<DamagedSource>();
    }
    return std::make_unique<ReplaySource>(std::move(recording));
}

} // namespace platform::registry
