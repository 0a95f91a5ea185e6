/*
 * Answers registry calls from prepared data by putting its own source in place of the current one.
 * Install gives that source away to ReplaceSource but keeps a plain pointer, through which Queries
 * copies the log; Remove clears the pointer as it takes the source out. All three hold the
 * registry lock.
 */
#include "platform/registry/fixture.h"

#include <algorithm>

#include "platform/registry/source.h"

namespace platform::registry::fixture {
namespace {

class FixtureSource : public PerfSource {
  public:
    FixtureSource(NameTable names, PerfData data)
        : names_(std::move(names)), data_(std::move(data)) {}

    LONG openNameTable() override { return names_.openStatus; }
    const std::string* nameTableValue(std::string_view name) override {
        const std::optional<std::string>& value = name == "Help" ? names_.help : names_.counters;
        return value ? &*value : nullptr;
    }
    LONG readNameTableValue(std::string_view name) override {
        return name == "Help" ? names_.helpReadStatus : names_.countersReadStatus;
    }

    void noteQuery(std::string_view valueName, DWORD offered) override {
        queries_.push_back({std::string(valueName), offered});
    }
    LONG collect(std::span<const DWORD>, std::vector<BYTE>& block) override {
        if (data_.status) return data_.status;
        if (data_.blocks.empty()) return ERROR_FILE_NOT_FOUND;
        // With three blocks, next_ at 0, 1, 2, 3 picks blocks 0, 1, 2, 2. The empty check above
        // keeps size() - 1 from wrapping.
        block = data_.blocks[std::min(next_, data_.blocks.size() - 1)];
        return ERROR_SUCCESS;
    }
    size_t neededSize(const std::vector<BYTE>& block) override {
        // A 1200-byte block with moreDataBelow at 5000 needs 5000.
        return std::max<size_t>(block.size(), data_.moreDataBelow);
    }
    // Collecting alone does not advance, so a query repeated before delivery gets the same block.
    void delivered() override { ++next_; }

    const std::vector<Query>& queries() const { return queries_; }

  private:
    NameTable names_;
    PerfData data_;
    size_t next_ = 0;
    std::vector<Query> queries_;
};

FixtureSource* installed = nullptr;

} // namespace

void Install(NameTable names, PerfData data) {
    std::lock_guard lock(RegistryLock());
    auto source = std::make_unique<FixtureSource>(std::move(names), std::move(data));
    installed = source.get();
    ReplaceSource(std::move(source));
}

std::vector<Query> Queries() {
    std::lock_guard lock(RegistryLock());
    return installed ? installed->queries() : std::vector<Query>{};
}

void Remove() {
    std::lock_guard lock(RegistryLock());
    installed = nullptr;
    ReplaceSource(nullptr);
}

} // namespace platform::registry::fixture
