/*
 * Checks the snapshot code against blocks built in memory. A test installs blocks, a needed size
 * or an error in the registry fixture, lets TakeSnapshot query it, and then reads the logged
 * queries or SampleStore. The store holds a current and a previous sample, so what a test sees
 * depends on the order of its snapshots. The last test goes round the fixture and hands a block
 * straight to WalkDataBlock, with a sink that records the calls.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "perf/data_block_walk.h"
#include "perf/snapshot.h"
#include "perf_test_support.h"
#include "platform/registry/fixture.h"

namespace fixture = platform::registry::fixture;

namespace {

SYSTEMTIME At(WORD hour, WORD minute, WORD second, WORD milliseconds) {
    // The third field is the day of the week, counted from Sunday as 0, so 2 is Tuesday and 22 the
    // day of the month.
    return {2026, 12, 2, 22, hour, minute, second, milliseconds};
}

// A block of the three objects: Memory, one disk "C:", and the named processes.
std::vector<BYTE> ThreeObjects(const SYSTEMTIME& time,
                               std::initializer_list<std::u16string> processes,
                               bool withProcess = true) {
    BlockWriter writer(BlockTimes{time, 0, 0, 0}, u"host");
    const auto memory = Counters({ceAvailableBytes, ceCacheBytes});
    writer.beginObject(TestTitle(ceMemory), memory, false);
    // Values pair with the counters by position, so 2000 belongs to ceCacheBytes and is read back
    // as cacheBytes.
    writer.addValues(std::vector<LONGLONG>{1000, 2000});
    writer.endObject();
    const auto disk = Counters({ceDiskTransfers});
    writer.beginObject(TestTitle(ceLogicalDisk), disk, true);
    writer.addInstance(u"C:", std::vector<LONGLONG>{7});
    writer.endObject();
    if (withProcess) {
        const auto process = Counters({ceIdProcess});
        writer.beginObject(TestTitle(ceProcess), process, true);
        // Ids run from 1 in the order of the names. An empty list still writes a Process object,
        // only without instances, which is not the same as withProcess being false.
        LONGLONG pid = 1;
        for (const std::u16string& name : processes)
            writer.addInstance(name, std::vector<LONGLONG>{pid++});
        writer.endObject();
    }
    return writer.finish();
}

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    // SYSTEMTIME is eight WORDs with no padding, so comparing bytes compares exactly the fields,
    // the day of the week included.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SnapshotTest : public PerfTest {};

TEST_F(SnapshotTest, ValueNameHoldsTheThreeObjectIndices) {
    fixture::Install({}, {{ThreeObjects(At(1, 2, 3, 4), {})}});
    TakeSnapshot();
    // An index of 0 must keep its place in the value name instead of being dropped.
    CounterTable.titleIndex[ceLogicalDisk] = 0;
    TakeSnapshot();
    const auto queries = fixture::Queries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].valueName, "4 236 230");
    EXPECT_EQ(queries[1].valueName, "4 0 230");
}

// The buffer grows by half from where it starts until the block fits; each snapshot starts at
// the size that held the last block. (The size is kept for the process's life, so the first
// snapshot here starts wherever an earlier test left it.)
TEST_F(SnapshotTest, BufferStartsAtTheLastSizeThatHeldABlockAndGrowsByHalf) {
    // Reads the query log afresh at each call. The test relies on Install starting a new log and
    // on further snapshots adding to it.
    const auto offered = [] {
        std::vector<DWORD> sizes;
        for (const fixture::Query& query : fixture::Queries())
            sizes.push_back(query.offered);
        return sizes;
    };
    const auto growsByHalfTo = [](const std::vector<DWORD>& sizes, DWORD needed) {
        // From a start of 1000 with 3000 needed, the sizes would be 1000, 1500, 2250 and 3375:
        // each one before the last is too small, and the last is enough.
        for (size_t i = 1; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i], sizes[i - 1] + sizes[i - 1] / 2);
            EXPECT_LT(sizes[i - 1], needed);
        }
        EXPECT_GE(sizes.back(), needed);
    };
    fixture::Install({}, {{ThreeObjects(At(1, 2, 3, 4), {u"a"})}, 3000});
    TakeSnapshot();
    const std::vector<DWORD> first = offered();
    growsByHalfTo(first, 3000);

    fixture::Install({}, {{ThreeObjects(At(1, 2, 3, 4), {u"a"})}, 20000});
    TakeSnapshot();
    const std::vector<DWORD> second = offered();
    EXPECT_EQ(second.front(), first.back());
    growsByHalfTo(second, 20000);
    // The buffer has already reached the needed size, so this snapshot takes a single query, at
    // that size.
    TakeSnapshot();
    EXPECT_EQ(offered().size(), second.size() + 1);
    EXPECT_EQ(offered().back(), second.back());
    EXPECT_EQ(SampleStore.curProcessCount, 1);
}

TEST_F(SnapshotTest, QueryFailureIsFatal) {
    fixture::Install({}, {{}, 0, ERROR_ACCESS_DENIED});
    // The 5 at the end is the value of ERROR_ACCESS_DENIED, the status the fixture was told to
    // answer with.
    EXPECT_EQ(FatalOf(TakeSnapshot), "RegQueryValueEx #5 stat: 5");
}

TEST_F(SnapshotTest, StoreRotatesWithEverySnapshot) {
    EXPECT_EQ(SampleStore.curMemory, nullptr);
    EXPECT_EQ(SampleStore.curProcesses, nullptr);
    EXPECT_EQ(SampleStore.curProcessCount, 0);
    // One block for each of the three snapshots, in this order; the last is built without the
    // Process object.
    fixture::Install({}, {{ThreeObjects(At(1, 0, 0, 0), {u"one", u"two"}),
                           ThreeObjects(At(1, 0, 2, 500), {u"three"}),
                           ThreeObjects(At(1, 0, 4, 0), {}, false)}});

    TakeSnapshot();
    EXPECT_TRUE(SameTime(SampleStore.curTime, At(1, 0, 0, 0)));
    // Nothing was sampled before the first snapshot, so the previous time is still all zeros.
    EXPECT_TRUE(SameTime(SampleStore.prevTime, SYSTEMTIME{}));
    EXPECT_EQ(SampleStore.prevMemory, nullptr);
    EXPECT_EQ(SampleStore.prevDisks, nullptr);
    EXPECT_EQ(SampleStore.prevProcesses, nullptr);
    EXPECT_EQ(SampleStore.prevDiskCount + SampleStore.prevProcessCount, 0);
    ASSERT_NE(SampleStore.curMemory, nullptr);
    EXPECT_EQ(SampleStore.curMemory->cacheBytes, 2000);
    EXPECT_EQ(SampleStore.curDiskCount, 1);
    EXPECT_EQ(SampleStore.curProcessCount, 2);

    TakeSnapshot();
    EXPECT_TRUE(SameTime(SampleStore.prevTime, At(1, 0, 0, 0)));
    EXPECT_TRUE(SameTime(SampleStore.curTime, At(1, 0, 2, 500)));
    ASSERT_EQ(SampleStore.prevProcessCount, 2);
    // Names are padded with blanks on the right, so "two" and "three" come back equally long.
    // Index 1 also shows that the records keep the order of the instances.
    EXPECT_STREQ(SampleStore.prevProcesses[1].processName, "two            ");
    EXPECT_EQ(SampleStore.curProcessCount, 1);

    // A block without the Process object leaves its current records empty.
    TakeSnapshot();
    EXPECT_EQ(SampleStore.curProcesses, nullptr);
    EXPECT_EQ(SampleStore.curProcessCount, 0);
    ASSERT_EQ(SampleStore.prevProcessCount, 1);
    EXPECT_STREQ(SampleStore.prevProcesses[0].processName, "three          ");
    // The disk object is still in the third block, so its records are filled as before.
    EXPECT_EQ(SampleStore.curDiskCount, 1);
}

TEST_F(SnapshotTest, BlockWithoutObjectsSetsOnlyTheTime) {
    fixture::Install({}, {{BlockWriter(BlockTimes{At(3, 4, 5, 6), 0, 0, 0}).finish()}});
    TakeSnapshot();
    EXPECT_TRUE(SameTime(SampleStore.curTime, At(3, 4, 5, 6)));
    EXPECT_EQ(SampleStore.curMemory, nullptr);
    EXPECT_EQ(SampleStore.curDisks, nullptr);
    EXPECT_EQ(SampleStore.curProcesses, nullptr);
}

// The walk's calls, as a sink records them.
struct Call {
    DWORD object;
    // Null for an object without instances, such as object 4 in the test below.
    const PERF_INSTANCE_DEFINITION* instance;
    DWORD counter;
    // One counter block serves all counters of an instance, or of an object that has none.
    const PERF_COUNTER_BLOCK* block;
};
// Global so that Record, a plain function, can reach it; a test clears it before its walk. The
// pointers lead into the walked block, so that block must outlive their use.
std::vector<Call> calls;
void Record(const PERF_OBJECT_TYPE* object, const PERF_INSTANCE_DEFINITION* instance,
            const PERF_COUNTER_DEFINITION* counter, const PERF_COUNTER_BLOCK* block) {
    calls.push_back(
        {object->ObjectNameTitleIndex, instance, counter->CounterNameTitleIndex, block});
}

TEST_F(SnapshotTest, WalkCallsEveryCounterOfEveryInstanceInBlockOrder) {
    std::vector<CounterSpec> thirty, twenty;
    for (DWORD i = 0; i < 30; ++i)
        thirty.push_back({500 + i, PERF_COUNTER_RAWCOUNT});
    for (DWORD i = 0; i < 20; ++i)
        twenty.push_back({600 + i, PERF_COUNTER_RAWCOUNT});
    // The name lies between the header and the first object, so a walk that took the header's size
    // alone as the distance would land inside it.
    BlockWriter writer(BlockTimes{}, u"a system name to step over");
    writer.beginObject(4, thirty, false);
    // No values are given, as the test looks at which calls are made and not at what the counters
    // hold.
    writer.addValues({});
    writer.endObject();
    writer.beginObject(9, twenty, true); // no instances at all
    writer.endObject();
    writer.beginObject(230, twenty, true);
    std::vector<size_t> instances;
    // Names of 1 to 25 characters make the instances differ in length, so the walk has to step by
    // each one's own ByteLength.
    for (int i = 0; i < 25; ++i)
        instances.push_back(writer.addInstance(u"p" + std::u16string(i, u'x'), {}));
    writer.endObject();
    const std::vector<BYTE> block = writer.finish();

    calls.clear();
    WalkDataBlock(block.data(), static_cast<DWORD>(block.size()), Record);
    // Object 4 gives 30 calls, object 9 none, and object 230 gives 25 * 20 = 500, so 530 in all.
    ASSERT_EQ(calls.size(), 30u + 25 * 20);
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(calls[i].object, 4u);
        EXPECT_EQ(calls[i].instance, nullptr);
        EXPECT_EQ(calls[i].counter, 500 + i);
        EXPECT_EQ(calls[i].block, calls[0].block);
    }
    for (size_t k = 0; k < 25; ++k)
        for (size_t i = 0; i < 20; ++i) {
            // All counters of one instance come before the next instance: for k = 2 and i = 3 this
            // is call 30 + 40 + 3 = 73.
            const Call& call = calls[30 + 20 * k + i];
            EXPECT_EQ(call.object, 230u);
            EXPECT_EQ(reinterpret_cast<const BYTE*>(call.instance), block.data() + instances[k]);
            EXPECT_EQ(call.counter, 600 + i);
            // An instance's counter block starts right behind its definition, ByteLength bytes on.
            EXPECT_EQ(reinterpret_cast<const BYTE*>(call.block),
                      reinterpret_cast<const BYTE*>(call.instance) + call.instance->ByteLength);
        }
}

} // namespace
