/*
 * Fetches performance data blocks through the registry call and turns their bytes into plain
 * values that tests can compare. A query grows its buffer until the block fits. The reader then
 * walks the block with a running offset, from the header through each object's counter definitions
 * to its instances and values, and checks lengths and 8-byte alignment on the way. The lookup
 * works on the values read this way, so it needs no knowledge of the layout.
 */
#include "tests/platform/registry/block_reading.h"

#include <gtest/gtest.h>

#include "platform/registry/titles.h"

using namespace platform::registry;

// Tries 1000 bytes, then 2000, 4000 and so on while the answer is ERROR_MORE_DATA. Any other error
// is reported as a test failure and gives an empty block. The size is set anew on each round
// because the call overwrites it.
std::vector<BYTE> Query(const char* valueName) {
    std::vector<BYTE> block(1000);
    for (;;) {
        DWORD size = static_cast<DWORD>(block.size());
        const LONG status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, valueName, nullptr, nullptr,
                                             block.data(), &size);
        if (status == ERROR_SUCCESS) {
            block.resize(size);
            return block;
        }
        EXPECT_EQ(status, ERROR_MORE_DATA);
        if (status != ERROR_MORE_DATA) return {};
        block.resize(block.size() * 2);
    }
}

std::vector<ObjectValues> CheckedObjects(const std::vector<BYTE>& block) {
    std::vector<ObjectValues> objects;
    const auto header = Read<PERF_DATA_BLOCK>(block, 0);
    // Eight bytes are the four UTF-16 letters without a terminator.
    EXPECT_EQ(std::memcmp(header.Signature, u"PERF", 8), 0);
    EXPECT_EQ(header.TotalByteLength, block.size());
    EXPECT_EQ(header.HeaderLength % 8, 0u);
    EXPECT_GE(header.HeaderLength, sizeof(PERF_DATA_BLOCK));
    size_t offset = header.HeaderLength;
    for (DWORD n = 0; n < header.NumObjectTypes; ++n) {
        const auto object = Read<PERF_OBJECT_TYPE>(block, offset);
        EXPECT_EQ(offset % 8, 0u);
        EXPECT_LE(offset + object.TotalByteLength, block.size());
        EXPECT_EQ(object.HeaderLength, sizeof object);
        EXPECT_EQ(object.DefinitionLength,
                  sizeof object + object.NumCounters * sizeof(PERF_COUNTER_DEFINITION));
        // Ten million ticks a second, so one tick is 100 nanoseconds.
        EXPECT_EQ(object.PerfFreq.QuadPart, 10000000);
        ObjectValues values{object.ObjectNameTitleIndex, object.NumInstances, {}, {}};
        std::vector<PERF_COUNTER_DEFINITION> counters;
        for (DWORD i = 0; i < object.NumCounters; ++i) {
            counters.push_back(Read<PERF_COUNTER_DEFINITION>(block, offset + sizeof object +
                                                                        i * sizeof counters[0]));
            EXPECT_EQ(counters.back().ByteLength, sizeof counters[0]);
            EXPECT_EQ(counters.back().CounterSize,
                      counters.back().CounterType & PERF_SIZE_LARGE ? 8u : 4u);
            values.counterTypes[counters.back().CounterNameTitleIndex] =
                counters.back().CounterType;
        }
        // Reads the values at one counter block, using the definitions collected above, and
        // returns the offset just past it, where the next instance or object starts.
        auto readBlock = [&](size_t at, std::map<DWORD, LONGLONG>& into) {
            const auto counterBlock = Read<PERF_COUNTER_BLOCK>(block, at);
            EXPECT_EQ(at % 8, 0u);
            for (const PERF_COUNTER_DEFINITION& counter : counters) {
                EXPECT_LE(counter.CounterOffset + counter.CounterSize, counterBlock.ByteLength);
                // Zeroed first because a 4-byte counter fills just half of it; on a little-endian
                // machine the value then reads as unsigned.
                LONGLONG value = 0;
                std::memcpy(&value, block.data() + at + counter.CounterOffset, counter.CounterSize);
                into[counter.CounterNameTitleIndex] = value;
            }
            return at + counterBlock.ByteLength;
        };
        size_t at = offset + object.DefinitionLength;
        // PERF_NO_INSTANCES is -1, so the loop below does not run for such an object; its single
        // set of values is kept under an empty name.
        if (object.NumInstances == PERF_NO_INSTANCES) {
            values.instances.push_back({u"", {}});
            at = readBlock(at, values.instances.back().second);
        }
        for (LONG k = 0; k < object.NumInstances; ++k) {
            const auto instance = Read<PERF_INSTANCE_DEFINITION>(block, at);
            EXPECT_EQ(at % 8, 0u);
            EXPECT_EQ(instance.NameOffset, sizeof instance);
            EXPECT_LE(instance.NameOffset + instance.NameLength, instance.ByteLength);
            // NameLength counts bytes and includes the terminator: "first" takes 12 bytes, and 12
            // / 2 - 1 = 5 characters.
            std::u16string name(instance.NameLength / 2 - 1, u'\0');
            std::memcpy(name.data(), block.data() + at + instance.NameOffset, name.size() * 2);
            EXPECT_EQ(Read<WCHAR>(block, at + instance.NameOffset + name.size() * 2), 0);
            values.instances.push_back({name, {}});
            at = readBlock(at + instance.ByteLength, values.instances.back().second);
        }
        // The walk through the parts must end exactly where the object's own total length says,
        // with no gap or overlap.
        EXPECT_EQ(at, offset + object.TotalByteLength) << "object " << n;
        objects.push_back(std::move(values));
        offset += object.TotalByteLength;
    }
    EXPECT_EQ(offset, block.size());
    return objects;
}

// The pointer leads into the given object and is valid as long as that object is. The instances
// must carry the process id counter, since at() throws where it is absent.
const std::map<DWORD, LONGLONG>* Find(const ObjectValues& processes, LONGLONG pid) {
    for (const auto& [name, values] : processes.instances)
        if (values.at(TitleIdProcess) == pid) return &values;
    return nullptr;
}
