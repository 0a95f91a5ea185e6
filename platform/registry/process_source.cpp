#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/registry/process_records.h"
#include "platform/registry/process_table.h"

namespace platform::registry {
namespace {

class ProcRecords : public ProcessRecords {
  public:
    const std::vector<ProcessRead>& sample(LONGLONG clock, LONGLONG processors) override {
        return table_.sample(clock, processors);
    }
    const IoCounts& everyProcessIo() const override { return table_.everyProcessIo(); }
    void written() override { table_.release(); }

  private:
    ProcessTable table_;
};

// The source that CheckProcessSource loaded, waiting for the process object.
std::unique_ptr<ProcessRecords>& Checked() {
    static std::unique_ptr<ProcessRecords> checked;
    return checked;
}

// The source named, null when none or an unknown name is; why says what went wrong.
std::unique_ptr<ProcessRecords> MakeNamed(const char* name, std::string& why, EndsRoom room) {
    if (std::strcmp(name, "proc") == 0) return MakeProcRecords();
    if (std::strcmp(name, "bpf") == 0) return MakeBpfRecords(why, room);
    why = "unknown; it names proc or bpf";
    return nullptr;
}

} // namespace

std::unique_ptr<ProcessRecords> MakeProcRecords() {
    return std::make_unique<ProcRecords>();
}

#ifndef QUORVAN_HAVE_BPF
std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why, EndsRoom, TaskListing) {
    why = "this build has no BPF source (configured without QUORVAN_BPF)";
    return nullptr;
}
#endif

bool CheckProcessSource() {
    const char* name = std::getenv("QUORVAN_SOURCE");
    std::string why;
    if (!name || !*name) {
        // The BPF programs load in a forked child, which is only safe while this process has
        // one thread (another thread may hold the allocator's lock at the fork): choose now,
        // before the display starts any, unless a recording is replayed instead.
        const char* replay = std::getenv("QUORVAN_PERFDATA");
        if (!replay || !*replay) Checked() = MakeBpfRecords(why);
        return true;
    }
    Checked() = MakeNamed(name, why, EndsRoom::Samples);
    if (Checked()) return true;
    std::fprintf(stderr, "process source %s: %s\n", name, why.c_str());
    return false;
}

std::unique_ptr<ProcessRecords> MakeProcessRecords(EndsRoom room) {
    if (Checked()) return std::move(Checked());
    std::string why;
    const char* name = std::getenv("QUORVAN_SOURCE");
    if (name && *name) {
        std::unique_ptr<ProcessRecords> named = MakeNamed(name, why, room);
        if (named) return named;
        std::fprintf(stderr, "process source %s: %s\n", name, why.c_str());
        std::exit(1);
    }
    if (std::unique_ptr<ProcessRecords> bpf = MakeBpfRecords(why, room)) return bpf;
    return MakeProcRecords();
}

} // namespace platform::registry
