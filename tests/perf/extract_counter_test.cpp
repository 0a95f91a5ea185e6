/*
 * Builds performance data blocks with BlockWriter and checks what ExtractCounter leaves in the
 * global SampleStore: one memory record, an array of disk records and an array of process records.
 * Most tests describe counters, write objects and their values, and hand the finished block to
 * Extract, which walks it and calls ExtractCounter for the counters found. DecodeCounter is tested
 * apart, on a definition patched by hand. Process records are identified by the address of their
 * instance in the block, so the fixture keeps the block while the checks run. Tests that walk
 * several blocks empty the store in between.
 */
#include <cstring>
#include <string>
#include <vector>

#include "perf/data_block_walk.h"
#include "perf/extract_counter.h"
#include "perf_test_support.h"

namespace {

class ExtractCounterTest : public PerfTest {
  protected:
    // Walks block with the extraction, as a snapshot does.
    void Extract(const std::vector<BYTE>& block) {
        // The walk runs over the member and not the argument, because instanceKey points into the
        // walked bytes and Instance computes addresses in the same buffer.
        block_ = block;
        WalkDataBlock(block_.data(), static_cast<DWORD>(block_.size()), ExtractCounter);
    }
    // Takes an offset from the start of the block, as addInstance returns it. It is meaningful
    // only for the block now held in block_.
    const PERF_INSTANCE_DEFINITION* Instance(size_t offset) const {
        return reinterpret_cast<const PERF_INSTANCE_DEFINITION*>(block_.data() + offset);
    }
    std::vector<BYTE> block_;
};

// One Memory counter of the given type and raw 8 bytes, decoded with the object's frequency.
double Decode(DWORD type, uint64_t raw, LONGLONG perfFreq = 0) {
    // PERF_SIZE_LARGE is added whatever the case's type is, so that the writer reserves 8 bytes
    // and the high half of raw is there even for a 32-bit counter.
    const CounterSpec counter{TestTitle(ceAvailableBytes), type | PERF_SIZE_LARGE};
    BlockWriter writer(BlockTimes{});
    // The object is written without instances, so it has a single counter block of its own. The
    // returned offset is where its header starts.
    const size_t at = writer.beginObject(TestTitle(ceMemory), {&counter, 1}, false, 0, perfFreq);
    writer.addValues(std::vector<LONGLONG>{static_cast<LONGLONG>(raw)});
    writer.endObject();
    std::vector<BYTE> block = writer.finish();
    auto* object = reinterpret_cast<PERF_OBJECT_TYPE*>(block.data() + at);
    // The counter definitions start HeaderLength bytes into the object; with one counter, this is
    // the one to patch.
    auto* definition =
        reinterpret_cast<PERF_COUNTER_DEFINITION*>(block.data() + at + object->HeaderLength);
    definition->CounterType = type; // the size bit as the case has it; the slot holds 8 bytes
    // An object without instances has its counter block right behind the definitions, at
    // DefinitionLength.
    return DecodeCounter(
        object, definition,
        reinterpret_cast<PERF_COUNTER_BLOCK*>(block.data() + at + object->DefinitionLength));
}

TEST(DecodeCounterTest, SizesAndTimers) {
    // A 32-bit count is read unsigned and a large one signed, so the same bits give 4294967295 and
    // -1. Timers come out in microseconds: 12345670 units of 100 ns are divided by 10, and 500
    // ticks at 1000 per second give 500000. With both timer bits both steps apply: 5000 ticks at
    // 1000 per second are 5000000, and a tenth of that is 500000. The last case has a high half
    // that a 32-bit counter must ignore, leaving 9.
    struct Case {
        DWORD type;
        uint64_t raw;
        LONGLONG perfFreq;
        double value;
    } cases[] = {
        {PERF_COUNTER_RAWCOUNT, 0xFFFFFFFFFFFFFFFF, 0, 4294967295.0},
        {PERF_COUNTER_LARGE_RAWCOUNT, 0xFFFFFFFFFFFFFFFF, 0, -1.0},
        {PERF_COUNTER_LARGE_RAWCOUNT, 0x0000000500000007, 0, 5 * 4294967296.0 + 7},
        {PERF_100NSEC_TIMER, 12345670, 0, 1234567.0},
        {PERF_SIZE_LARGE | PERF_COUNTER_RATE | PERF_OBJECT_TIMER, 500, 1000, 500000.0},
        // Only the low 32 bits of the frequency count.
        {PERF_SIZE_LARGE | PERF_COUNTER_RATE | PERF_OBJECT_TIMER, 500, 0x700000000 + 1000,
         500000.0},
        {PERF_SIZE_LARGE | PERF_COUNTER_RATE | PERF_TIMER_100NS | PERF_OBJECT_TIMER, 5000, 1000,
         500000.0},
        // Without the rate bit the timer bits are not looked at.
        {PERF_ELAPSED_TIME, 500, 1000, 500.0},
        {PERF_SIZE_LARGE | PERF_TIMER_100NS, 500, 0, 500.0},
        {PERF_COUNTER_COUNTER, 0x0000000100000009, 0, 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " " << c.raw);
        // The expected values are whole numbers that a double holds exactly, so no tolerance is
        // needed.
        EXPECT_EQ(Decode(c.type, c.raw, c.perfFreq), c.value);
    }
}

TEST_F(ExtractCounterTest, RoutesByObjectAndCounterIndex) {
    // Memory also carries ceDiskTime, with the value 5. The disk record checked below must still
    // show its own 10.
    const auto memory = Counters(
        {ceAvailableBytes, ceCacheBytes, ceMemoryPageFaults, ceTransitionFaults, ceDiskTime});
    const auto disk = Counters({ceDiskTime, ceDiskTransfers, ceDiskBytes});
    // Values differ from counter to counter across the three watched objects, so one stored in the
    // wrong field or record shows up as a wrong number.
    const auto process =
        Counters({ceIdProcess, ceProcessorTime, ceElapsedTime, ceProcessPageFaults, ceFileReadOps,
                  ceFileWriteOps, ceFileReadBytes, ceFileWriteBytes, ceWorkingSet, cePriorityBase});
    BlockWriter writer(BlockTimes{});
    writer.beginObject(TestTitle(ceMemory), memory, false);
    writer.addValues(std::vector<LONGLONG>{1, 2, 3, 4, 5});
    writer.endObject();
    writer.beginObject(TestTitle(ceLogicalDisk), disk, true);
    writer.addInstance(u"C:", std::vector<LONGLONG>{10, 11, 12});
    writer.endObject();
    writer.beginObject(TestTitle(ceProcess), process, true);
    writer.addInstance(u"System", std::vector<LONGLONG>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
    writer.endObject();
    writer.beginObject(999, memory, false); // not watched: dropped
    // These are Memory's own counter indices under another object. A 9 in the memory record would
    // mean that counters were routed without regard to their object.
    writer.addValues(std::vector<LONGLONG>{9, 9, 9, 9, 9});
    writer.endObject();
    Extract(writer.finish());

    // The pointer stays null when no memory counter was extracted, so it is asserted before being
    // followed.
    ASSERT_NE(SampleStore.curMemory, nullptr);
    const MemorySample& m = *SampleStore.curMemory;
    EXPECT_EQ(m.availableBytes, 1);
    EXPECT_EQ(m.cacheBytes, 2);
    EXPECT_EQ(m.pageFaults, 3);
    EXPECT_EQ(m.transitionFaults, 4);

    ASSERT_EQ(SampleStore.curDiskCount, 1);
    const DiskSample& d = SampleStore.curDisks[0];
    EXPECT_STREQ(d.diskName, "C: ");
    EXPECT_EQ(d.diskTime, 10);
    EXPECT_EQ(d.transfers, 11);
    EXPECT_EQ(d.transferBytes, 12);

    ASSERT_EQ(SampleStore.curProcessCount, 1);
    const ProcessSample& p = SampleStore.curProcesses[0];
    EXPECT_STREQ(p.processName, "System         ");
    EXPECT_EQ(p.processId, 20);
    EXPECT_EQ(p.processorTime, 21);
    EXPECT_EQ(p.elapsedTime, 22);
    EXPECT_EQ(p.pageFaults, 23); // the same index as the Memory one, which stays 3
    EXPECT_EQ(p.fileReadOps, 24);
    EXPECT_EQ(p.fileWriteOps, 25);
    EXPECT_EQ(p.fileReadBytes, 26);
    EXPECT_EQ(p.fileWriteBytes, 27);
    EXPECT_EQ(p.workingSet, 28);
    EXPECT_EQ(p.priorityBase, 29);
    // None of the counters above feeds displayPos; it still has the zero the record was made with.
    EXPECT_EQ(p.displayPos, 0);
}

TEST_F(ExtractCounterTest, FirstCounterOfAnInstanceMakesItsRecord) {
    // The first counter is not watched; the record is made all the same, zeroed.
    const std::vector<CounterSpec> process = {{999, PERF_COUNTER_RAWCOUNT},
                                              {TestTitle(ceWorkingSet), PERF_COUNTER_RAWCOUNT}};
    BlockWriter writer(BlockTimes{});
    writer.beginObject(TestTitle(ceProcess), process, true);
    // The offsets are kept to tell the two instances apart later, since their names are equal.
    const size_t first = writer.addInstance(u"idle", std::vector<LONGLONG>{5, 0});
    const size_t second = writer.addInstance(u"idle", std::vector<LONGLONG>{5, 4096});
    writer.endObject();
    Extract(writer.finish());
    // Two processes of one name are two records.
    ASSERT_EQ(SampleStore.curProcessCount, 2);
    // The key is the address of the instance definition in the block, not the name, which is why
    // two processes called "idle" do not share a record.
    EXPECT_EQ(SampleStore.curProcesses[0].instanceKey, Instance(first));
    EXPECT_EQ(SampleStore.curProcesses[1].instanceKey, Instance(second));
    EXPECT_EQ(SampleStore.curProcesses[0].workingSet, 0);
    EXPECT_EQ(SampleStore.curProcesses[1].workingSet, 4096);
    // The 5 belonged to the unwatched counter 999 and must not end up in a field.
    EXPECT_EQ(SampleStore.curProcesses[0].processId, 0);
}

TEST_F(ExtractCounterTest, InstanceNamesAreFilledAndCut) {
    // A process name shows 15 characters and a disk name 3, filled with blanks when shorter. The
    // name with the emoji and the tab has 7 characters, so 8 blanks follow, although it takes 8
    // UTF-16 units and more bytes still. In the long name the surrogate pair is the 15th
    // character: it is kept whole, and the letter after it is cut.
    struct Case {
        std::u16string name;
        const char* process;
        const char* disk;
    } cases[] = {
        {u"System", "System         ", "Sys"},
        {u"a_name_of_20_chars__", "a_name_of_20_ch", "a_n"},
        {u"_Total", "_Total         ", "_To"},
        {u"C:", "C:             ", "C: "},
        {u"", "               ", "   "},
        // UTF-8, cut and filled by characters, a surrogate pair being one; a lone surrogate
        // is U+FFFD.
        {u"caf\u00e9\U0001F600\tx", "caf\u00e9\U0001F600\tx        ", "caf"},
        {u"\u00e9t\u00e9", "\u00e9t\u00e9            ", "\u00e9t\u00e9"},
        {u"\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c"
         u"\U0001F600\u017c",
         "\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c\u017c"
         "\U0001F600",
         "\u017c\u017c\u017c"},
        {std::u16string{u'a', char16_t{0xD800}, u'b'}, "a\uFFFDb            ", "a\uFFFDb"},
    };
    const auto process = Counters({ceIdProcess});
    const auto disk = Counters({ceDiskTime});
    BlockWriter writer(BlockTimes{});
    writer.beginObject(TestTitle(ceProcess), process, true);
    // Only the names matter here, so the instances are added without values.
    for (const Case& c : cases)
        writer.addInstance(c.name, {});
    writer.endObject();
    writer.beginObject(TestTitle(ceLogicalDisk), disk, true);
    for (const Case& c : cases)
        writer.addInstance(c.name, {});
    writer.endObject();
    Extract(writer.finish());
    // The loop below indexes curProcesses by case, so a wrong count has to stop the test here.
    ASSERT_EQ(SampleStore.curProcessCount, static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_STREQ(SampleStore.curProcesses[i].processName, cases[i].process);
        // Process records are compared by position, but for disks any record with the expected
        // name will do; the order of disks is checked in the next test.
        bool found = false;
        for (int32_t k = 0; k < SampleStore.curDiskCount; ++k)
            found |= std::strcmp(SampleStore.curDisks[k].diskName, cases[i].disk) == 0;
        EXPECT_TRUE(found) << cases[i].disk;
    }
}

// Each disk instance has a record of its own, in block order, though the name shown keeps
// only 3 characters.
TEST_F(ExtractCounterTest, EveryDiskInstanceHasItsOwnRecord) {
    struct Disk {
        std::u16string name;
        const char* shown;
    };
    const std::vector<Disk> cases[] = {
        {{u"/boot", "/bo"}, {u"/boot/efi", "/bo"}},
        {{u"/var", "/va"}, {u"/", "/  "}, {u"/var/log", "/va"}, {u"/var/lib", "/va"}},
        {{u"/", "/  "}, {u"/", "/  "}}, // even one name twice
        {{u"_Total", "_To"}},
    };
    const auto counters = Counters({ceDiskTransfers, ceDiskBytes});
    for (const std::vector<Disk>& disks : cases) {
        // The array made for the first disk object limits how many records fit, so the case with
        // four disks cannot reuse the store of the case with two.
        FreeSampleStore();
        BlockWriter writer(BlockTimes{});
        writer.beginObject(TestTitle(ceLogicalDisk), counters, true);
        // Shown names can be equal within a case, so the values carry the position: disk 2 has 2
        // transfers and 20 bytes, which ties record 2 to the third instance.
        for (size_t i = 0; i < disks.size(); ++i)
            writer.addInstance(disks[i].name, std::vector<LONGLONG>{LONGLONG(i), LONGLONG(10 * i)});
        writer.endObject();
        Extract(writer.finish());
        ASSERT_EQ(SampleStore.curDiskCount, int32_t(disks.size())) << disks[0].shown;
        for (size_t i = 0; i < disks.size(); ++i) {
            const DiskSample& d = SampleStore.curDisks[i];
            EXPECT_STREQ(d.diskName, disks[i].shown);
            EXPECT_EQ(d.transfers, double(i)) << disks[i].shown;
            EXPECT_EQ(d.transferBytes, 10.0 * i) << disks[i].shown;
        }
    }
}

TEST_F(ExtractCounterTest, MemoryWithInstancesKeepsTheLastInstanceValue) {
    const auto memory = Counters({ceCacheBytes});
    BlockWriter writer(BlockTimes{});
    // Memory has one record however many instances the object has. They write the same field in
    // block order, first 1 and then 2, and the later one stays.
    writer.beginObject(TestTitle(ceMemory), memory, true);
    writer.addInstance(u"a", std::vector<LONGLONG>{1});
    writer.addInstance(u"b", std::vector<LONGLONG>{2});
    writer.endObject();
    Extract(writer.finish());
    ASSERT_NE(SampleStore.curMemory, nullptr);
    EXPECT_EQ(SampleStore.curMemory->cacheBytes, 2);
}

// Processes and disks are records per instance: an object of theirs without instances has
// nowhere to put its values, and they are dropped as if the object were missing.
TEST_F(ExtractCounterTest, ProcessOrDiskObjectWithoutInstancesIsDropped) {
    const auto process = Counters({ceIdProcess});
    const auto disk = Counters({ceDiskTime});
    BlockWriter writer(BlockTimes{});
    writer.beginObject(TestTitle(ceProcess), process, false);
    writer.addValues(std::vector<LONGLONG>{42});
    writer.endObject();
    writer.beginObject(TestTitle(ceLogicalDisk), disk, false);
    writer.addValues(std::vector<LONGLONG>{42});
    writer.endObject();
    Extract(writer.finish());
    // The array itself is not made, so the pointer is null and not merely the count zero.
    EXPECT_EQ(SampleStore.curProcesses, nullptr);
    EXPECT_EQ(SampleStore.curProcessCount, 0);
    EXPECT_EQ(SampleStore.curDisks, nullptr);
    EXPECT_EQ(SampleStore.curDiskCount, 0);
}

// The guards of the record arrays: more records than the object's instance count said. A
// block walked whole trips them only with two objects of one index; then the array made for
// the first object is the limit, not the second object's larger count.
TEST_F(ExtractCounterTest, RecordsBeyondTheInstanceCountAreBugs) {
    // Each message tells which array overflowed: "bug 1" is the process array and "bug 2" the disk
    // array.
    struct Case {
        int object;
        int counter;
        const char* message;
    } cases[] = {{ceProcess, ceIdProcess, "bug 1"}, {ceLogicalDisk, ceDiskTime, "bug 2"}};
    for (const Case& c : cases) {
        FreeSampleStore();
        const auto counters = Counters({c.counter});
        BlockWriter writer(BlockTimes{});
        writer.beginObject(TestTitle(c.object), counters, true);
        // This object has one instance, so the array is made for one record. The instance "two" of
        // the next object would already be the second record and ends the walk.
        writer.addInstance(u"one", {});
        writer.endObject();
        writer.beginObject(TestTitle(c.object), counters, true);
        writer.addInstance(u"two", {});
        writer.addInstance(u"three", {});
        writer.endObject();
        EXPECT_EQ(FatalOf([&] { Extract(writer.finish()); }), c.message);
    }
}

// Calls out of block order find their records too.
TEST_F(ExtractCounterTest, RecordsAreFoundInAnyOrder) {
    const auto process = Counters({ceIdProcess, ceWorkingSet});
    BlockWriter writer(BlockTimes{});
    const size_t objectAt = writer.beginObject(TestTitle(ceProcess), process, true);
    const size_t a = writer.addInstance(u"a", std::vector<LONGLONG>{1, 10});
    const size_t b = writer.addInstance(u"b", std::vector<LONGLONG>{2, 20});
    const size_t c = writer.addInstance(u"c", std::vector<LONGLONG>{3, 30});
    writer.endObject();
    // The block is stored without calling Extract, because the test makes the ExtractCounter calls
    // itself; Instance still needs the bytes in block_.
    block_ = writer.finish();
    const auto* object = reinterpret_cast<const PERF_OBJECT_TYPE*>(block_.data() + objectAt);
    // Indexing this pointer relies on the writer placing the definitions one after the other, each
    // of the structure's size.
    const auto* definitions = reinterpret_cast<const PERF_COUNTER_DEFINITION*>(
        block_.data() + objectAt + object->HeaderLength);
    // Does by hand what the walk does for one counter of one instance. The instance's counter
    // block starts ByteLength bytes after its definition, behind the name.
    auto call = [&](size_t instance, int counter) {
        const PERF_INSTANCE_DEFINITION* definition = Instance(instance);
        ExtractCounter(object, definition, &definitions[counter],
                       reinterpret_cast<const PERF_COUNTER_BLOCK*>(
                           reinterpret_cast<const BYTE*>(definition) + definition->ByteLength));
    };
    // Records are made in the order of first calls: c, then a, then b. They therefore stand at
    // positions 0, 1 and 2, whatever their order in the block.
    call(c, 0);
    call(a, 0);
    // The newest record is now a's, so c's has to be found again among the earlier ones; a new
    // record here would make the count 4 or more.
    call(c, 1);
    call(b, 0);
    call(a, 1);
    call(b, 1);
    ASSERT_EQ(SampleStore.curProcessCount, 3);
    EXPECT_STREQ(SampleStore.curProcesses[0].processName, "c              ");
    EXPECT_EQ(SampleStore.curProcesses[0].workingSet, 30);
    EXPECT_EQ(SampleStore.curProcesses[1].workingSet, 10);
    EXPECT_EQ(SampleStore.curProcesses[2].workingSet, 20);
}

} // namespace
