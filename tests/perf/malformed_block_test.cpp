/*
 * Takes a sound data block, damages it in one way per case, and checks that the walk stops with a
 * fatal message naming that fault. SoundBlock builds the block and remembers where its objects and
 * instances start, so that a case can patch a single field by offset. FatalOf runs the walk and
 * returns the fatal message, or an empty string when the walk ends normally. The last test sends
 * short blocks through TakeSnapshot to check the size the walk is given there.
 */
#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <functional>

#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf/snapshot.h"
#include "perf_test_support.h"
#include "platform/registry/fixture.h"

namespace fixture = platform::registry::fixture;

namespace {

// A sound block: Memory without instances, then Process with two instances.
struct SoundBlock {
    std::vector<BYTE> bytes;
    // Offsets from the start of bytes, not pointers, so they hold when a case resizes the vector.
    // first and second are the two Process instances.
    size_t memory, process, first, second;

    SoundBlock() {
        BlockWriter writer(BlockTimes{});
        const auto memory8 = Counters({ceAvailableBytes});
        memory = writer.beginObject(TestTitle(ceMemory), memory8, false);
        writer.addValues(std::vector<LONGLONG>{1});
        writer.endObject();
        const auto counters = Counters({ceIdProcess, ceWorkingSet});
        process = writer.beginObject(TestTitle(ceProcess), counters, true);
        first = writer.addInstance(u"ab", std::vector<LONGLONG>{1, 2});
        second = writer.addInstance(u"cd", std::vector<LONGLONG>{3, 4});
        writer.endObject();
        bytes = writer.finish();
    }
    // Overwrites four bytes in place and moves nothing else, so a length changed here no longer
    // agrees with the data around it. The four bytes must lie within the block.
    void Put(size_t offset, uint32_t value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
    uint32_t Get(size_t offset) const {
        uint32_t value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // Reads HeaderLength from the block at the time of the call, so a case that patches that field
    // has to ask for this offset first.
    size_t Definitions(size_t object) const {
        return object + Get(object + offsetof(PERF_OBJECT_TYPE, HeaderLength));
    }
    // An instance definition begins with its ByteLength, so the value at the instance's own offset
    // leads to the counter block behind it.
    size_t CounterBlock(size_t instance) const { return instance + Get(instance); }
};

class MalformedBlockTest : public PerfTest {};

TEST_F(MalformedBlockTest, SoundBlockWalksWhole) {
    // The undamaged block must pass, or the cases below could succeed because of a fault they did
    // not cause.
    SoundBlock block;
    EXPECT_EQ(FatalOf([&] {
                  WalkDataBlock(block.bytes.data(), static_cast<DWORD>(block.bytes.size()),
                                ExtractCounter);
              }),
              "");
    EXPECT_EQ(SampleStore.curProcessCount, 2);
}

TEST_F(MalformedBlockTest, EveryFaultEndsWithAMessageNamingIt) {
    using O = PERF_OBJECT_TYPE;
    using I = PERF_INSTANCE_DEFINITION;
    using C = PERF_COUNTER_DEFINITION;
    // fault is a part of the expected message, with the number of the object, instance or counter
    // where one applies. damage gets a fresh sound block.
    struct Case {
        const char* fault;
        std::function<void(SoundBlock&)> damage;
    } cases[] = {
        {"shorter than its header", [](SoundBlock& b) { b.bytes.resize(80); }},
        {"object 1 at offset",
         [](SoundBlock& b) { b.Put(offsetof(PERF_DATA_BLOCK, HeaderLength), 92); }},
        {"object 1 at offset",
         [](SoundBlock& b) {
             // Leaves 8 bytes between the end of the header and the end of the block, too few for
             // an object header.
             b.Put(offsetof(PERF_DATA_BLOCK, HeaderLength),
                   static_cast<uint32_t>(b.bytes.size() - 8));
         }},
        {"object 3 at offset",
         [](SoundBlock& b) { b.Put(offsetof(PERF_DATA_BLOCK, NumObjectTypes), 3); }},
        {"object 1: length 1000000 outside",
         [](SoundBlock& b) { b.Put(b.memory + offsetof(O, TotalByteLength), 1000000); }},
        {"object 1: length 8 outside",
         [](SoundBlock& b) { b.Put(b.memory + offsetof(O, TotalByteLength), 8); }},
        {"object 2: length", [](SoundBlock& b) { b.bytes.resize(b.bytes.size() - 8); }},
        {"object 1: header length 64 and definition length 4000 outside its length",
         [](SoundBlock& b) { b.Put(b.memory + offsetof(O, DefinitionLength), 4000); }},
        {"object 1: header length 200 and definition length",
         [](SoundBlock& b) { b.Put(b.memory + offsetof(O, HeaderLength), 200); }},
        {"object 1: counter definition 2 outside the definitions",
         [](SoundBlock& b) { b.Put(b.memory + offsetof(O, NumCounters), 5); }},
        {"object 1: counter definition 1 outside the definitions",
         [](SoundBlock& b) { b.Put(b.Definitions(b.memory) + offsetof(C, ByteLength), 0); }},
        {"object 1: counter 1 outside its counter block",
         [](SoundBlock& b) { b.Put(b.Definitions(b.memory) + offsetof(C, CounterOffset), 12); }},
        {"object 2: counter 2 outside its counter block",
         [](SoundBlock& b) {
             // Close to the top of 32 bits: adding a counter size of 4 wraps round to 0, so a
             // check that summed in 32 bits would let this offset through.
             b.Put(b.Definitions(b.process) + sizeof(C) + offsetof(C, CounterOffset), 0xFFFFFFFC);
         }},
        {"object 1: counter block of instance 0 outside the object",
         [](SoundBlock& b) {
             // Memory has no instances, so its counter block starts at DefinitionLength, and the
             // first field there is the block's own length. Messages call this block that of
             // instance 0.
             b.Put(b.memory + b.Get(b.memory + offsetof(O, DefinitionLength)), 10000);
         }},
        {"object 2: 1000000 instances cannot fit",
         [](SoundBlock& b) { b.Put(b.process + offsetof(O, NumInstances), 1000000); }},
        {"object 2: -2 instances cannot fit",
         [](SoundBlock& b) {
             // The value -1 is PERF_NO_INSTANCES and therefore legal; -2 is the nearest negative
             // count that has no meaning.
             b.Put(b.process + offsetof(O, NumInstances), static_cast<uint32_t>(-2));
         }},
        {"object 2: instance 3 outside the object",
         [](SoundBlock& b) { b.Put(b.process + offsetof(O, NumInstances), 3); }},
        {"object 2: instance 1 outside the object",
         [](SoundBlock& b) { b.Put(b.first + offsetof(I, ByteLength), 2); }},
        {"object 2: instance 1 outside the object",
         [](SoundBlock& b) { b.Put(b.first + offsetof(I, ByteLength), 1u << 20); }},
        {"object 2: name of instance 1 outside the instance",
         [](SoundBlock& b) { b.Put(b.first + offsetof(I, NameOffset), 25); }},
        {"object 2: name of instance 2 outside the instance",
         [](SoundBlock& b) {
             // The name would begin exactly where the instance ends, the first offset with no room
             // for a character.
             b.Put(b.second + offsetof(I, NameOffset), b.Get(b.second + offsetof(I, ByteLength)));
         }},
        {"object 2: name of instance 1 outside the instance",
         [](SoundBlock& b) {
             // Fills everything from the fixed structure to the end of the instance, so the name
             // has no terminating zero left inside it. The lengths and the counter block stay as
             // they were.
             std::memset(b.bytes.data() + b.first + sizeof(I), 'x', b.Get(b.first) - sizeof(I));
         }},
        {"object 2: counter block of instance 2 outside the object",
         [](SoundBlock& b) { b.Put(b.CounterBlock(b.second), 2); }},
        {"object 2: counter block of instance 2 outside the object",
         [](SoundBlock& b) { b.Put(b.CounterBlock(b.second), 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A walk that fails in the second instance has already stored the first one, and the next
        // case must not start with those records.
        FreeSampleStore();
        SoundBlock block;
        c.damage(block);
        const std::string message = FatalOf([&] {
            WalkDataBlock(block.bytes.data(), static_cast<DWORD>(block.bytes.size()),
                          ExtractCounter);
        });
        EXPECT_THAT(message, testing::StartsWith("bad data block: "));
        // A substring is enough, as several cases give only the start of the message and leave out
        // lengths that depend on the layout.
        EXPECT_THAT(message, testing::HasSubstr(c.fault));
    }
}

// The walk keeps to the bytes the query returned, not to the larger buffer they came in.
TEST_F(MalformedBlockTest, SnapshotChecksAgainstTheReturnedByteCount) {
    SoundBlock block;
    // The Process object still states its full length, which now reaches 8 bytes past the data the
    // query returns.
    block.bytes.resize(block.bytes.size() - 8);
    ASSERT_LT(block.bytes.size(), 1000u);
    fixture::Install({}, {{block.bytes}});
    EXPECT_THAT(FatalOf(TakeSnapshot), testing::HasSubstr("bad data block: object 2: length"));

    // The other end of the range: too few bytes for even the block's header, whose fields must not
    // be read then.
    fixture::Install({}, {{std::vector<BYTE>(40, 0)}});
    EXPECT_EQ(FatalOf(TakeSnapshot), "bad data block: 40 bytes, shorter than its header");
}

} // namespace
