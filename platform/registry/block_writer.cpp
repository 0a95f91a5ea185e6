/*
 * Lays out a performance data block as one growing run of bytes, in the caller's room while it
 * fits and in own_ after that. Calls go in block order: the constructor writes the header,
 * beginObject the definitions, addInstance or addValues the data, then endObject and finish fill
 * in the lengths and counts known only at that point. Positions are kept as offsets, because
 * growth may move the bytes and leave a pointer from at() stale.
 */
#include "platform/registry/block_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::registry {
namespace {

// Counter blocks hold their length, then one 8-byte slot per counter.
constexpr DWORD valuesStart = 8;
// Counter 0 sits at 8 and counter 1 at 16. Passing the number of counters gives the length of the
// whole counter block: 24 for two.
DWORD CounterOffset(size_t counter) {
    return static_cast<DWORD>(valuesStart + 8 * counter);
}

} // namespace

BlockWriter::BlockWriter(const BlockTimes& times, std::u16string_view systemName,
                         std::span<BYTE> room)
    : room_(room), inRoom_(!room.empty() && reinterpret_cast<uintptr_t>(room.data()) % 8 == 0) {
    PERF_DATA_BLOCK header{};
    std::memcpy(header.Signature, u"PERF", sizeof header.Signature);
    header.LittleEndian = 1;
    header.Version = 1;
    header.Revision = 1;
    header.DefaultObject = -1;
    header.SystemTime = times.systemTime;
    header.PerfTime.QuadPart = times.perfTime;
    header.PerfFreq.QuadPart = times.perfFreq;
    header.PerfTime100nSec.QuadPart = times.perfTime100nSec;
    append(&header, sizeof header);
    if (!systemName.empty()) {
        at<PERF_DATA_BLOCK>(0)->SystemNameOffset = static_cast<DWORD>(size_);
        at<PERF_DATA_BLOCK>(0)->SystemNameLength =
            static_cast<DWORD>((systemName.size() + 1) * sizeof(WCHAR));
        append(systemName.data(), systemName.size() * sizeof(WCHAR));
        append(u"", sizeof(WCHAR));
        padTo8();
    }
    // Set after the name and its padding, so that it leads to the first object. at(0) is taken
    // afresh because the appends may have moved the block.
    at<PERF_DATA_BLOCK>(0)->HeaderLength = static_cast<DWORD>(size_);
}

void BlockWriter::reserve(size_t bytes) {
    // Remembered even while building in the room, so that extend can take the full size at once if
    // the block outgrows it.
    reserved_ = bytes;
    if (!inRoom_) own_.reserve(bytes);
}

// Makes the block the given bytes longer, zero-filled; returns where they start.
size_t BlockWriter::extend(size_t bytes) {
    const size_t offset = size_;
    // With a 4096-byte room and 4000 bytes used, adding 200 copies the 4000 into own_, and the
    // block stays there from then on.
    if (inRoom_ && offset + bytes > room_.size()) {
        // Past the room: the block goes on in the writer's own memory.
        own_.reserve(std::max(reserved_, offset + bytes));
        own_.assign(room_.data(), room_.data() + offset);
        inRoom_ = false;
    }
    // The caller's room may hold old bytes, so the new part is cleared here; resize zeroes what it
    // adds by itself.
    if (inRoom_)
        std::memset(room_.data() + offset, 0, bytes);
    else
        own_.resize(offset + bytes);
    size_ = offset + bytes;
    return offset;
}

size_t BlockWriter::append(const void* data, size_t size) {
    const size_t offset = extend(size);
    std::memcpy(at<BYTE>(offset), data, size);
    return offset;
}

void BlockWriter::padTo8() {
    // A size of 45 grows by 3 to 48; a multiple of 8 grows by nothing.
    extend(((size_ + 7) & ~size_t{7}) - size_);
}

size_t BlockWriter::beginObject(DWORD titleIndex, std::span<const CounterSpec> counters,
                                bool withInstances, LONGLONG perfTime, LONGLONG perfFreq) {
    // Kept as a copy: the later counter blocks need the types, and the caller's span need not live
    // that long.
    counters_.assign(counters.begin(), counters.end());
    withInstances_ = withInstances;
    instances_ = 0;
    PERF_OBJECT_TYPE object{};
    object.HeaderLength = sizeof object;
    // Covers the header and all counter definitions, so the first instance, or the single counter
    // block, starts this far into the object.
    object.DefinitionLength =
        static_cast<DWORD>(sizeof object + counters.size() * sizeof(PERF_COUNTER_DEFINITION));
    object.ObjectNameTitleIndex = titleIndex;
    object.ObjectHelpTitleIndex = titleIndex + 1;
    object.DetailLevel = PERF_DETAIL_NOVICE;
    object.NumCounters = static_cast<DWORD>(counters.size());
    object.NumInstances = withInstances ? 0 : PERF_NO_INSTANCES;
    object.PerfTime.QuadPart = perfTime;
    object.PerfFreq.QuadPart = perfFreq;
    object_ = append(&object, sizeof object);
    for (size_t i = 0; i < counters.size(); ++i) {
        PERF_COUNTER_DEFINITION definition{};
        definition.ByteLength = sizeof definition;
        definition.CounterNameTitleIndex = counters[i].titleIndex;
        definition.CounterHelpTitleIndex = counters[i].titleIndex + 1;
        definition.DetailLevel = PERF_DETAIL_NOVICE;
        definition.CounterType = counters[i].type;
        definition.CounterSize = counters[i].type & PERF_SIZE_LARGE ? 8 : 4;
        definition.CounterOffset = CounterOffset(i);
        append(&definition, sizeof definition);
    }
    return object_;
}

void BlockWriter::writeCounterBlock(std::span<const LONGLONG> values) {
    const size_t start = extend(CounterOffset(counters_.size()));
    at<PERF_COUNTER_BLOCK>(start)->ByteLength = CounterOffset(counters_.size());
    // Counters without a value stay zero, and values beyond the last counter are ignored.
    for (size_t i = 0; i < counters_.size() && i < values.size(); ++i) {
        const uint64_t value = static_cast<uint64_t>(values[i]);
        // A 4-byte counter keeps only the low 32 bits: 0x100000005 is stored as 5.
        const DWORD low = static_cast<DWORD>(value);
        BYTE* slot = at<BYTE>(start + CounterOffset(i));
        if (counters_[i].type & PERF_SIZE_LARGE)
            std::memcpy(slot, &value, sizeof value);
        else
            std::memcpy(slot, &low, sizeof low);
    }
}

size_t BlockWriter::addInstance(std::u16string_view name, std::span<const LONGLONG> values) {
    PERF_INSTANCE_DEFINITION instance{};
    instance.UniqueID = PERF_NO_UNIQUE_ID;
    instance.NameOffset = sizeof instance;
    instance.NameLength = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    const size_t offset = append(&instance, sizeof instance);
    append(name.data(), name.size() * sizeof(WCHAR));
    append(u"", sizeof(WCHAR));
    padTo8();
    // Covers the definition, name and padding but not the counter block, which starts right after
    // it.
    at<PERF_INSTANCE_DEFINITION>(offset)->ByteLength = static_cast<DWORD>(size_ - offset);
    writeCounterBlock(values);
    ++instances_;
    return offset;
}

void BlockWriter::addValues(std::span<const LONGLONG> values) {
    writeCounterBlock(values);
}

void BlockWriter::endObject() {
    PERF_OBJECT_TYPE* object = at<PERF_OBJECT_TYPE>(object_);
    object->TotalByteLength = static_cast<DWORD>(size_ - object_);
    object->NumInstances = withInstances_ ? instances_ : PERF_NO_INSTANCES;
    ++objects_;
}

std::vector<BYTE> BlockWriter::finish() {
    PERF_DATA_BLOCK* header = at<PERF_DATA_BLOCK>(0);
    header->TotalByteLength = static_cast<DWORD>(size_);
    header->NumObjectTypes = objects_;
    // Moves the bytes out, so this must be the last step of building.
    return std::move(own_);
}

} // namespace platform::registry
