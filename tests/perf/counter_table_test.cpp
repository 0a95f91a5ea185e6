/*
 * Feeds LoadCounterTable two lists of index and text pairs, one of counter names and one of help
 * texts, and reads the result back from the global CounterTable. Most tests go through Load, which
 * installs both lists in the registry fixture, zeroes the indices and runs the loader. The failure
 * test installs error codes instead and catches the fatal message, and the last test removes the
 * fixture to load the system's own table.
 */
#include <cstring>

#include "perf_test_support.h"
#include "platform/registry/fixture.h"

using namespace std::string_literals;
namespace fixture = platform::registry::fixture;

namespace {

class CounterTableTest : public PerfTest {
  protected:
    // The lists carry zeros between their strings, so they are passed as std::string made with the
    // s suffix; a plain literal would be cut at its first zero. The default help list holds no
    // pairs.
    void Load(std::string counters, std::string help = "\0"s) {
        fixture::Install({counters, help});
        // The table is global, and an index left by an earlier load must not pass for a result of
        // this one: one test loads six lists in turn and expects 0 for names they lack.
        for (DWORD& index : CounterTable.titleIndex)
            index = 0;
        LoadCounterTable();
    }
    const char* Help(int entry) { return CounterTable.helpText[entry]; }
};

TEST_F(CounterTableTest, ResolvesNamesByExactTextAndTheLastPairWins) {
    // Neither "memory" nor "Memory " is the name looked for, so ceMemory keeps 4 instead of taking
    // 6 or 8.
    Load("4\0Memory\0"s
         "230\0Process\0"s
         "28\0Page Faults/sec\0"s
         "40\0Page Faults/sec\0"s
         "6\0memory\0"s
         "8\0Memory \0"s
         "\0"s);
    EXPECT_EQ(CounterTable.titleIndex[ceMemory], 4u);
    EXPECT_EQ(CounterTable.titleIndex[ceProcess], 230u);
    // Two entries share this name text. Both take 40 from the later pair, not 28 from the earlier
    // one.
    EXPECT_EQ(CounterTable.titleIndex[ceMemoryPageFaults], 40u);
    EXPECT_EQ(CounterTable.titleIndex[ceProcessPageFaults], 40u);
    EXPECT_EQ(CounterTable.titleIndex[ceLogicalDisk], 0u);
}

TEST_F(CounterTableTest, HelpTextIsAtTheNameIndexPlusOne) {
    // The name has index 24, so its help is looked up at 25; the help pair numbered 24 must be
    // passed over.
    Load("24\0Available Bytes\0\0"s, "24\0not this one\0"s
                                     "25\0free memory\0"s
                                     "1\0for the unresolved\0"s
                                     "\0"s);
    ASSERT_NE(Help(ceAvailableBytes), nullptr);
    EXPECT_STREQ(Help(ceAvailableBytes), "free memory");
    // Entries left at index 0 take the pair with index 1; every one gets its own copy.
    EXPECT_STREQ(Help(ceMemory), "for the unresolved");
    EXPECT_NE(Help(ceMemory), Help(ceProcess));
}

TEST_F(CounterTableTest, LaterHelpPairReplacesTheEarlierCopy) {
    Load("24\0Available Bytes\0\0"s, "25\0first\0"s
                                     "25\0second\0"s
                                     "\0"s);
    EXPECT_STREQ(Help(ceAvailableBytes), "second");
}

TEST_F(CounterTableTest, MissingNameStaysUnresolvedWithoutHelp) {
    // No help pair has index 1 here, so entries left at 0 find no text, while Memory at 4 finds
    // its own at 5.
    Load("4\0Memory\0\0"s, "5\0memory help\0\0"s);
    EXPECT_EQ(CounterTable.titleIndex[ceCacheBytes], 0u);
    EXPECT_EQ(Help(ceCacheBytes), nullptr);
    EXPECT_STREQ(Help(ceMemory), "memory help");
}

// The walk ends at the closing empty string, at an index without a text, or where the data
// ends, even in the middle of a string; none of these is a failure.
TEST_F(CounterTableTest, WalkEndsAtTheEndOfThePairs) {
    // In the second case the empty string right after Memory closes the list, so the Process pair
    // behind it is not read. The last case lacks the closing empty string, but its final pair is
    // complete and counts.
    struct Case {
        std::string counters;
        DWORD memory, process;
    } cases[] = {
        {"\0"s, 0, 0},
        {"4\0Memory\0\0"s
         "230\0Process\0\0"s,
         4, 0},
        {"4\0Memory\0"s
         "230\0"s,
         4, 0},
        {"4\0Memory\0"s
         "230\0Proc"s,
         4, 0},
        {"4\0Memory\0"s
         "23"s,
         4, 0},
        {"4\0Memory\0"s
         "230\0Process\0"s,
         4, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.counters));
        Load(c.counters);
        EXPECT_EQ(CounterTable.titleIndex[ceMemory], c.memory);
        EXPECT_EQ(CounterTable.titleIndex[ceProcess], c.process);
    }
}

TEST_F(CounterTableTest, IndexIsWhatParseIntLeaves) {
    // Trailing letters and surrounding blanks do not make an index invalid, and 99999 comes out as
    // 9999.
    Load("12x\0Memory\0"s
         " 7 \0Process\0"s
         "99999\0LogicalDisk\0\0"s);
    EXPECT_EQ(CounterTable.titleIndex[ceMemory], 12u);
    EXPECT_EQ(CounterTable.titleIndex[ceProcess], 7u);
    EXPECT_EQ(CounterTable.titleIndex[ceLogicalDisk], 9999u);
}

TEST_F(CounterTableTest, EveryFailureIsFatal) {
    // Messages #1 and #2 concern the names, #3 and #4 the help texts. The number at the end is the
    // Windows error code: a list that is absent gives 2, file not found.
    struct Case {
        fixture::NameTable names;
        const char* message;
    } cases[] = {
        {{"\0"s, "\0"s, ERROR_ACCESS_DENIED}, "RegOpenKeyEx stat: 5"},
        {{std::nullopt, "\0"s}, "RegQueryValueEx #1 stat: 2"},
        {{"\0"s, "\0"s, 0, ERROR_READ_FAULT}, "RegQueryValueEx #2 stat: 30"},
        {{"\0"s, std::nullopt}, "RegQueryValueEx #3 stat: 2"},
        {{"\0"s, "\0"s, 0, 0, ERROR_READ_FAULT}, "RegQueryValueEx #4 stat: 30"},
    };
    for (const Case& c : cases) {
        fixture::Install(c.names);
        EXPECT_EQ(FatalOf(LoadCounterTable), c.message);
    }
}

// The system's own table: every name of the catalogue once, help texts for all of them.
TEST_F(CounterTableTest, BuiltInTableResolvesTheWholeCatalogue) {
    fixture::Remove();
    for (DWORD& index : CounterTable.titleIndex)
        index = 0;
    LoadCounterTable();
    for (int entry = 0; entry < counterEntries; ++entry) {
        SCOPED_TRACE(CounterTable.names[entry]);
        EXPECT_GT(CounterTable.titleIndex[entry], 0u);
        EXPECT_LT(CounterTable.titleIndex[entry], 32760u);
        // An assertion, since strlen below must not get a null pointer.
        ASSERT_NE(Help(entry), nullptr);
        EXPECT_GT(std::strlen(Help(entry)), 20u);
        // Compares each pair of entries once. The exception is written for one order only, so it
        // relies on ceMemoryPageFaults coming before ceProcessPageFaults.
        for (int other = 0; other < entry; ++other) {
            if (other != ceMemoryPageFaults || entry != ceProcessPageFaults) {
                EXPECT_NE(CounterTable.titleIndex[entry], CounterTable.titleIndex[other]);
            }
        }
    }
    EXPECT_EQ(CounterTable.titleIndex[ceMemoryPageFaults],
              CounterTable.titleIndex[ceProcessPageFaults]);
}

} // namespace
