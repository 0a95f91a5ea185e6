/*
 * Turns the nested, variable-length records of a data block into a flat series of sink calls.
 * WalkDataBlock steps from object to object by their total lengths and gives each checked range to
 * an ObjectWalk, which tests the counter definitions once and then pairs each instance with the
 * counter block behind it. Nothing is copied: the sink gets pointers into the caller's buffer. The
 * checks rely on FatalMessage not returning, since the code after them uses the values at once.
 */
#include "perf/data_block_walk.h"

#include "perf/fatal_message.h"

namespace {

// Whether length bytes at offset lie before limit. Offsets are 64-bit, so sums of 32-bit
// lengths cannot wrap.
bool Within(uint64_t offset, uint64_t length, uint64_t limit) {
    // The first test keeps the subtraction from going below zero. With offset 90 and limit 100, a
    // length of 10 passes and 11 fails.
    return offset <= limit && length <= limit - offset;
}

// Does no check of its own, so the caller must have established the range.
template <typename Record> const Record* At(const BYTE* block, uint64_t offset) {
    return reinterpret_cast<const Record*>(block + offset);
}

// The record at offset, when it is aligned for its type and its fixed part lies before limit;
// else null. No pointer is ever formed past the data.
template <typename Record>
const Record* Placed(const BYTE* block, uint64_t offset, uint64_t limit) {
    // Alignment is judged from the offset alone, which relies on the block itself starting 8-byte
    // aligned.
    if (offset % alignof(Record) != 0 || !Within(offset, sizeof(Record), limit)) return nullptr;
    return At<Record>(block, offset);
}

// The smallest instance: its definition and an empty counter block.
constexpr uint64_t smallestInstance = sizeof(PERF_INSTANCE_DEFINITION) + sizeof(PERF_COUNTER_BLOCK);

struct ObjectWalk {
    const BYTE* block;
    int number; // from 1, for the messages
    uint64_t start, end;
    const PERF_OBJECT_TYPE* object;

    // A counter block at offset, checked to lie within the object. instance counts from 1;
    // 0 for the block of an object without instances.
    const PERF_COUNTER_BLOCK* counterBlock(uint64_t offset, LONG instance) const {
        const PERF_COUNTER_BLOCK* counters = Placed<PERF_COUNTER_BLOCK>(block, offset, end);
        if (!counters || counters->ByteLength < sizeof *counters ||
            !Within(offset, counters->ByteLength, end))
            FatalMessage(
                "bad data block: object %d: counter block of instance %d outside the object",
                number, instance);
        return counters;
    }

    // Hands each counter of one counter block to sink.
    void counters(const PERF_INSTANCE_DEFINITION* instance, const PERF_COUNTER_BLOCK* counters,
                  CounterSink sink) const {
        // The definitions are read unchecked here, once per instance, so definitions() must have
        // passed for the object first.
        uint64_t offset = start + object->HeaderLength;
        for (DWORD i = 0; i < object->NumCounters; ++i) {
            const PERF_COUNTER_DEFINITION* counter = At<PERF_COUNTER_DEFINITION>(block, offset);
            // The width matches what DecodeCounter reads. In a counter block of 12 bytes, a value
            // at offset 8 fits with 4 bytes but not with 8.
            const DWORD valueSize = counter->CounterType & PERF_SIZE_LARGE ? 8 : 4;
            if (!Within(counter->CounterOffset, valueSize, counters->ByteLength))
                FatalMessage("bad data block: object %d: counter %u outside its counter block",
                             number, i + 1);
            sink(object, instance, counter, counters);
            offset += counter->ByteLength;
        }
    }

    // The limit is the end of the definition part, not of the object, so a definition cannot run
    // into the instances. The minimum length keeps the offset advancing, so an inflated
    // NumCounters ends at the limit with a message.
    void definitions() const {
        const uint64_t limit = start + object->DefinitionLength;
        uint64_t offset = start + object->HeaderLength;
        for (DWORD i = 0; i < object->NumCounters; ++i) {
            const PERF_COUNTER_DEFINITION* counter =
                Placed<PERF_COUNTER_DEFINITION>(block, offset, limit);
            if (!counter || counter->ByteLength < sizeof *counter ||
                !Within(offset, counter->ByteLength, limit))
                FatalMessage(
                    "bad data block: object %d: counter definition %u outside the definitions",
                    number, i + 1);
            offset += counter->ByteLength;
        }
    }

    // The instance definition at offset, the k-th of the object, with its name inside it.
    const PERF_INSTANCE_DEFINITION* instance(uint64_t offset, LONG k) const {
        const PERF_INSTANCE_DEFINITION* definition =
            Placed<PERF_INSTANCE_DEFINITION>(block, offset, end);
        if (!definition || definition->ByteLength < sizeof *definition ||
            !Within(offset, definition->ByteLength, end))
            FatalMessage("bad data block: object %d: instance %d outside the object", number, k);
        // The name: whole UTF-16 characters up to a NUL, inside the instance definition.
        bool named = false;
        // InstanceName8 looks for a NUL and not for a length, hence this search. An odd NameOffset
        // skips the loop and counts as unnamed. With ByteLength 32 and NameOffset 24, the units at
        // 24, 26, 28 and 30 are tried.
        if (definition->NameOffset % sizeof(WCHAR) == 0)
            for (uint64_t at = definition->NameOffset;
                 !named && at + sizeof(WCHAR) <= definition->ByteLength; at += sizeof(WCHAR))
                named = *At<WCHAR>(block, offset + at) == 0;
        if (!named)
            FatalMessage("bad data block: object %d: name of instance %d outside the instance",
                         number, k);
        return definition;
    }

    void walk(CounterSink sink) const {
        if (object->HeaderLength > object->DefinitionLength ||
            object->DefinitionLength > end - start)
            FatalMessage("bad data block: object %d: header length %u and definition length %u "
                         "outside its length %u",
                         number, object->HeaderLength, object->DefinitionLength,
                         object->TotalByteLength);
        definitions();
        const uint64_t first = start + object->DefinitionLength;
        const LONG instances = object->NumInstances;
        // PERF_NO_INSTANCES is negative, so it has to be handled before the test that rejects
        // negative counts. Such an object has one counter block right after its definitions.
        if (instances == PERF_NO_INSTANCES) {
            counters(nullptr, counterBlock(first, 0), sink);
            return;
        }
        // Bounds the count before the sink sees it, as ExtractCounter sizes a record array from
        // NumInstances. Zero instances pass and yield no calls.
        if (instances < 0 || static_cast<uint64_t>(instances) > (end - first) / smallestInstance)
            FatalMessage("bad data block: object %d: %d instances cannot fit its length %u", number,
                         instances, object->TotalByteLength);
        uint64_t offset = first;
        for (LONG k = 1; k <= instances; ++k) {
            const PERF_INSTANCE_DEFINITION* current = instance(offset, k);
            // The counter block starts where the instance definition ends, and the next instance
            // where that block ends: from 200, lengths 40 and 64 give 240 and 304.
            const uint64_t blockOffset = offset + current->ByteLength;
            const PERF_COUNTER_BLOCK* values = counterBlock(blockOffset, k);
            counters(current, values, sink);
            offset = blockOffset + values->ByteLength;
        }
    }
};

} // namespace

const PERF_DATA_BLOCK* DataBlockHeader(const BYTE* block, DWORD size) {
    if (size < sizeof(PERF_DATA_BLOCK))
        FatalMessage("bad data block: %u bytes, shorter than its header", size);
    return At<PERF_DATA_BLOCK>(block, 0);
}

void WalkDataBlock(const BYTE* block, DWORD size, CounterSink sink) {
    const PERF_DATA_BLOCK* header = DataBlockHeader(block, size);
    // Not compared with size here: Placed rejects an offset out of range when the first object is
    // looked up.
    uint64_t offset = header->HeaderLength;
    for (DWORD number = 1; number <= header->NumObjectTypes; ++number) {
        const PERF_OBJECT_TYPE* object = Placed<PERF_OBJECT_TYPE>(block, offset, size);
        if (!object)
            FatalMessage(
                "bad data block: object %u at offset %llu outside the %u bytes or not aligned",
                number, static_cast<unsigned long long>(offset), size);
        if (object->TotalByteLength < sizeof *object ||
            !Within(offset, object->TotalByteLength, size))
            FatalMessage("bad data block: object %u: length %u outside the %u bytes", number,
                         object->TotalByteLength, size);
        ObjectWalk{block, static_cast<int>(number), offset, offset + object->TotalByteLength,
                   object}
            .walk(sink);
        offset += object->TotalByteLength;
    }
}
