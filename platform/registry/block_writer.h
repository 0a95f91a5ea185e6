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
    explicit BlockWriter(const BlockTimes& times, std::u16string_view systemName = {});

    // Makes room for a block of this many bytes.
    void reserve(size_t bytes) { bytes_.reserve(bytes); }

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

    // The block, with its total length and object count set.
    std::vector<BYTE> finish();

  private:
    size_t append(const void* data, size_t size);
    void padTo8();
    void writeCounterBlock(std::span<const LONGLONG> values);

    std::vector<BYTE> bytes_;
    std::vector<CounterSpec> counters_;
    size_t object_ = 0;
    bool withInstances_ = false;
    LONG instances_ = 0;
    DWORD objects_ = 0;
};

} // namespace platform::registry
