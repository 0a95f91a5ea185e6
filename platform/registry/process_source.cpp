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
    const std::vector<ProcessRead>& exited() const override { return none_; }
    void written() override { table_.release(); }

  private:
    ProcessTable table_;
    std::vector<ProcessRead> none_;
};

// The source that CheckProcessSource loaded, waiting for the process object.
std::unique_ptr<ProcessRecords>& Checked() {
    static std::unique_ptr<ProcessRecords> checked;
    return checked;
}

// The source named, null when none or an unknown name is; why says what went wrong.
std::unique_ptr<ProcessRecords> MakeNamed(const char* name, std::string& why) {
    if (std::strcmp(name, "proc") == 0) return MakeProcRecords();
    if (std::strcmp(name, "bpf") == 0) return MakeBpfRecords(why);
    why = "unknown; it names proc or bpf";
    return nullptr;
}

} // namespace

std::unique_ptr<ProcessRecords> MakeProcRecords() {
    return std::make_unique<ProcRecords>();
}

#ifndef QUORVAN_HAVE_BPF
std::unique_ptr<ProcessRecords> MakeBpfRecords(std::string& why) {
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
    Checked() = MakeNamed(name, why);
    if (Checked()) return true;
    std::fprintf(stderr, "process source %s: %s\n", name, why.c_str());
    return false;
}

std::unique_ptr<ProcessRecords> MakeProcessRecords() {
    if (Checked()) return std::move(Checked());
    const char* name = std::getenv("QUORVAN_SOURCE");
    if (name && *name) {
        if (!CheckProcessSource()) std::exit(1); // it said why
        return std::move(Checked());
    }
    std::string why;
    if (std::unique_ptr<ProcessRecords> bpf = MakeBpfRecords(why)) return bpf;
    return MakeProcRecords();
}

} // namespace platform::registry
