// Builds a performance data block in the published layout, every structure 8-byte aligned.
// The live source builds its blocks with it; tests build their prepared blocks with it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::registry {

struct CounterSpec {
    DWORD titleIndex; // the help index is the next one
    DWORD type;       // PERF_SIZE_LARGE: an 8-byte value, else 4 bytes
};

struct BlockTimes {
    SYSTEMTIME systemTime{}; // UTC
    LONGLONG perfTime = 0;
    LONGLONG perfFreq = 0;
    LONGLONG perfTime100nSec = 0;
};

class BlockWriter {
  public:
    // room: memory to build the block in while it fits (a caller's buffer, 8-byte aligned), so
    // that the block is not made twice over; past its end, or without it, the writer's own.
    explicit BlockWriter(const BlockTimes& times, std::u16string_view systemName = {},
                         std::span<BYTE> room = {});

    // Makes room in the writer's own memory for a block of this many bytes, where it needs it.
    void reserve(size_t bytes);

    // Starts an object: its header and counter definitions. An object with instances gets them
    // from addInstance; one without gets its single counter block from addValues. Returns the
    // object's offset in the block.
    size_t beginObject(DWORD titleIndex, std::span<const CounterSpec> counters, bool withInstances,
                       LONGLONG perfTime = 0, LONGLONG perfFreq = 0);
    // One instance and its counter block; values in the order of the counters. Returns the
    // offset of the instance definition.
    size_t addInstance(std::u16string_view name, std::span<const LONGLONG> values);
    void addValues(std::span<const LONGLONG> values);
    // Sets the object's instance count and length.
    void endObject();

    // The block, with its total length and object count set; empty where it was built in room
    // whole.
    std::vector<BYTE> finish();
    bool inRoom() const { return inRoom_; }
    size_t size() const { return size_; }

  private:
    template <typename Record> Record* at(size_t offset) {
        return reinterpret_cast<Record*>((inRoom_ ? room_.data() : own_.data()) + offset);
    }
    size_t extend(size_t bytes);
    size_t append(const void* data, size_t size);
    void padTo8();
    void writeCounterBlock(std::span<const LONGLONG> values);

    std::span<BYTE> room_;
    bool inRoom_;
    std::vector<BYTE> own_;
    size_t size_ = 0, reserved_ = 0;
    std::vector<CounterSpec> counters_;
    size_t object_ = 0;
    bool withInstances_ = false;
    LONG instances_ = 0;
    DWORD objects_ = 0;
};

} // namespace platform::registry
