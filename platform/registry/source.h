// Where the registry's name table and performance data come from: the live system, a
// recording being replayed (QUORVAN_PERFDATA=FILE), or a fixture installed by a test.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/base.h"

namespace platform::registry {

class PerfSource {
  public:
    virtual ~PerfSource() = default;

    // RegOpenKeyExA's result for the name table key.
    virtual LONG openNameTable() { return ERROR_SUCCESS; }
    // The bytes of the name table value "Counters" or "Help"; null when there is none.
    virtual const std::string* nameTableValue(std::string_view name) = 0;
    // The result of reading a name table value into a buffer large enough for it.
    virtual LONG readNameTableValue(std::string_view) { return ERROR_SUCCESS; }

    // Tells of a query for performance data and the buffer size it offers.
    virtual void noteQuery(std::string_view, DWORD) {}
    // Collects one data block with the objects whose title indices are listed.
    virtual LONG collect(std::span<const DWORD> objects, std::vector<BYTE>& block) = 0;
    // The same, but a source may build the block in room (the caller's buffer) where it fits
    // there whole: inRoom is then its size, else 0 with the block in block.
    virtual LONG collectInto(std::span<const DWORD> objects, std::span<BYTE> /*room*/,
                             size_t& inRoom, std::vector<BYTE>& block) {
        inRoom = 0;
        return collect(objects, block);
    }
    // Collects the block of the value name "Ended": the processes that ended since the last
    // such query, where the source sees processes end.
    virtual LONG collectEnded(std::vector<BYTE>&) { return ERROR_FILE_NOT_FOUND; }
    // Buffers smaller than this are answered with ERROR_MORE_DATA; never less than the block.
    virtual size_t neededSize(const std::vector<BYTE>& block) { return block.size(); }
    // The block last collected has been returned whole; the next query collects anew.
    virtual void delivered() {}
};

// Every registry call runs under this lock.
std::mutex& RegistryLock();
// The source in use, chosen at first use; the caller holds the lock.
PerfSource& CurrentSource();
// Puts a source in place (the caller holds the lock); null makes the next use choose again.
void ReplaceSource(std::unique_ptr<PerfSource> source);
// Drops a block kept for a retry (ERROR_MORE_DATA); the caller holds the lock.
void ForgetPendingBlock();

std::unique_ptr<PerfSource> MakeLiveSource();
// The recording at path; a file that cannot be read whole gives a source that says so and
// fails every call.
std::unique_ptr<PerfSource> MakeReplaySource(const std::string& path);

} // namespace platform::registry
