/*
 * Checks MemSort on raw records described by KEYS entries of offset, length and sort type: 1 and 2
 * for strings, 3 and 4 for integers, 5 and 6 for floats, the even ones descending. The sort is not
 * stable, so besides sorted keys the tests fix where equal records end, by tagging each record
 * with its starting position and reading the tags back afterwards. The remaining cases cover
 * inputs that need no sorting, ties passed on to a second key, and the fatal exits.
 */
#include "kit/memsort.h"

#include "tests/kit/memory_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A record with a 32-bit key and the position it started at.
struct Tagged {
    int32_t key;
    int32_t from;
};

std::vector<Tagged> TaggedRecords(const std::vector<int32_t>& keys) {
    std::vector<Tagged> records;
    // The size before the push is the new record's index, which becomes its tag.
    for (int32_t k : keys)
        records.push_back({k, int32_t(records.size())});
    return records;
}

std::vector<int32_t> FormerPositions(const std::vector<Tagged>& records) {
    std::vector<int32_t> from;
    for (const Tagged& r : records)
        from.push_back(r.from);
    return from;
}

// Equal keys end in the order the gaps leave them, not in their earlier order.
struct OrderCase {
    const char* name;
    std::vector<int32_t> keys;
    int32_t sortType;
    // Entry i is the former position of the record that ends at i. For keys 1, 1, 1, 1, 0 gap 4
    // exchanges records 0 and 4, then gap 1 finds nothing to move: 4, 1, 2, 3, 0.
    std::vector<int32_t> expectedFrom;
};

class MemSortOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(MemSortOrder, EndsInTheOrderOfTheGaps) {
    const OrderCase& c = GetParam();
    std::vector<Tagged> records = TaggedRecords(c.keys);
    KEYS key{offsetof(Tagged, key), 4, c.sortType};
    EXPECT_EQ(1, MemSort(records.data(), sizeof(Tagged), int32_t(records.size()), &key, 1));
    EXPECT_EQ(c.expectedFrom, FormerPositions(records));
}

// The last case tells a first gap of 13 from one of 4: with 13 the lone 0 changes places with
// record 0 alone, while with 4 it would pass through positions 9, 5 and 1 and shift the equal
// records there.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemSortOrder,
    testing::Values(OrderCase{"FourEqualThenSmaller", {1, 1, 1, 1, 0}, 3, {4, 1, 2, 3, 0}},
                    OrderCase{"SixWithTies", {0, 0, 3, 1, 0, 2}, 3, {0, 1, 4, 3, 5, 2}},
                    OrderCase{"DescendingFourEqualThenLarger", {0, 0, 0, 0, 1}, 4, {4, 1, 2, 3, 0}},
                    OrderCase{"DescendingLargestFirst", {2, 7, -5, 7, 0}, 4, {1, 3, 0, 4, 2}},
                    OrderCase{"NoGapAboveOne", {3, 1}, 3, {1, 0}},
                    OrderCase{"GapThirteenFromFourteenRecords",
                              {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
                              3,
                              {13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

// A single integer key is sorted on a path of its own; equal keys must still end exactly
// where the comparison of records leaves them (here forced by the same key given twice).
TEST(MemSort, SingleIntegerKeyEndsAsTheGeneralComparison) {
    std::mt19937 random(7);
    // 5 and 14 are the smallest counts in which gaps of 4 and 13 can reach from one record to
    // another.
    for (int32_t count : {2, 5, 14, 41, 500, 3000}) {
        for (int32_t sortType : {3, 4}) {
            std::vector<int32_t> keys(count);
            // Just seven different keys, so from 14 records on ties are certain; without ties both
            // paths would agree trivially.
            for (int32_t& k : keys)
                k = std::uniform_int_distribution<int32_t>(-3, 3)(random) * 100'000'000;
            std::vector<Tagged> single = TaggedRecords(keys), twice = single;
            const KEYS key{offsetof(Tagged, key), 4, sortType};
            // The repeated key never changes a comparison's outcome; it only makes the key count
            // 2.
            const KEYS keyTwice[] = {key, key};
            MemSort(single.data(), sizeof(Tagged), count, &key, 1);
            MemSort(twice.data(), sizeof(Tagged), count, keyTwice, 2);
            EXPECT_EQ(FormerPositions(single), FormerPositions(twice))
                << count << " records, type " << sortType;
        }
    }
}

TEST(MemSort, FewerThanTwoRecordsAreNotLookedAt) {
    Tagged one{5, 0};
    // Sort type 99 would be fatal if a comparison reached it.
    KEYS bad{0, 0, 99};
    EXPECT_EQ(1, MemSort(&one, sizeof one, 1, &bad, 1));
    EXPECT_EQ(1, MemSort(nullptr, sizeof one, 0, nullptr, 3));
    EXPECT_EQ(5, one.key);
}

TEST(MemSort, NoKeysLeaveEveryRecordInPlace) {
    std::vector<Tagged> records = TaggedRecords({9, 3, 7, 1, 8, 2, 6, 4, 5, 0});
    // Without keys all records compare equal, and equal records are not moved at any gap.
    EXPECT_EQ(1, MemSort(records.data(), sizeof(Tagged), 10, nullptr, 0));
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), FormerPositions(records));
}

// Two records of 8-byte strings: does the sort exchange them?
struct StringCase {
    const char* name;
    // Lower and higher mean the place in memory before the sort, not the sort order.
    unsigned char lower[8];
    unsigned char higher[8];
    int32_t length;
    int32_t sortType;
    bool exchanged;
};

class MemSortStrings : public testing::TestWithParam<StringCase> {};

TEST_P(MemSortStrings, CompareUnsignedBytesUpToLengthOrNul) {
    const StringCase& c = GetParam();
    unsigned char records[2][8];
    std::memcpy(records[0], c.lower, 8);
    std::memcpy(records[1], c.higher, 8);
    KEYS key{0, c.length, c.sortType};
    MemSort(records, 8, 2, &key, 1);
    // All 8 bytes are compared, so an exchange shows even where the strings are equal as keys and
    // differ only after the NUL or the length.
    EXPECT_EQ(0, std::memcmp(records[0], c.exchanged ? c.higher : c.lower, 8));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemSortStrings,
    testing::Values(
        StringCase{"Ordered", "abc", "abd", 8, 1, false},
        StringCase{"OutOfOrder", "abd", "abc", 8, 1, true},
        StringCase{
            "EqualUpToNulWhateverFollows", {'a', 'b', 0, 'z'}, {'a', 'b', 0, 'a'}, 8, 1, false},
        StringCase{"EqualWithinLength", "abz", "aba", 2, 1, false},
        StringCase{"ZeroLengthIsEqual", "b", "a", 0, 1, false},
        StringCase{"ShorterSortsFirst", "ab", "a", 8, 1, true},
        StringCase{"HighByteAfterZ", {233}, {122}, 8, 1, true},
        StringCase{"HighByteFirstDescending", {122}, {233}, 8, 2, true},
        StringCase{"DescendingOrdered", "b", "a", 8, 2, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Records of 11 bytes with the key at offset 3, so most keys lie unaligned; every record
// carries its whole starting position in its other bytes, so a torn move shows.
template <typename T> void CheckSortsUnaligned(int32_t sortType, bool descending) {
    constexpr int size = 11, offset = 3, count = 500;
    std::mt19937 random(sortType);
    std::vector<T> values;
    std::vector<unsigned char> records(size * count);
    for (int i = 0; i < count; ++i) {
        T value = static_cast<T>(std::uniform_int_distribution<int>(-50, 50)(random));
        // Quarters are exact in binary, so the floats can be compared for equality below.
        if constexpr (std::is_floating_point_v<T>) value *= T(0.25);
        values.push_back(value);
        unsigned char* r = &records[i * size];
        // The low byte of the index fills the record and the high byte goes into r[0], as 500
        // records need more than one byte: record 300 has r[0] = 1 and 44 elsewhere, outside the
        // key.
        std::memset(r, i & 0xff, size);
        r[0] = static_cast<unsigned char>(i >> 8);
        std::memcpy(r + offset, &value, sizeof value);
    }
    KEYS key{offset, 4, sortType};
    MemSort(records.data(), size, count, &key, 1);

    if (descending)
        std::sort(values.begin(), values.end(), std::greater<T>());
    else
        std::sort(values.begin(), values.end());
    std::vector<bool> seen(count);
    for (int i = 0; i < count; ++i) {
        const unsigned char* r = &records[i * size];
        T value;
        std::memcpy(&value, r + offset, sizeof value);
        ASSERT_EQ(values[i], value) << "position " << i;
        // Must mirror the filling above: 1 << 8 | 44 is 300 again.
        int from = r[0] << 8 | r[1];
        ASSERT_LT(from, count);
        EXPECT_FALSE(seen[from]) << "record " << from << " twice";
        seen[from] = true;
        // Byte 0 holds the high part and bytes 3 to 6 the key; the rest must all come from the
        // same record.
        for (int b = 1; b < size; ++b) {
            if (b >= offset && b < offset + 4) continue;
            ASSERT_EQ(from & 0xff, r[b]);
        }
    }
}

TEST(MemSort, IntegerAscending) {
    CheckSortsUnaligned<int32_t>(3, false);
}
TEST(MemSort, IntegerDescending) {
    CheckSortsUnaligned<int32_t>(4, true);
}
TEST(MemSort, FloatAscending) {
    CheckSortsUnaligned<float>(5, false);
}
TEST(MemSort, FloatDescending) {
    CheckSortsUnaligned<float>(6, true);
}

struct Named {
    int32_t group;
    char name[8];
};

TEST(MemSort, SecondKeyOrdersOnlyWhereFirstIsEqual) {
    std::vector<Named> records = {{2, "b"}, {1, "z"}, {2, "a"}, {1, "c"}, {0, "y"}};
    // Group decides first; the names only order the two records of group 1 and the two of group 2.
    KEYS keys[] = {{offsetof(Named, group), 4, 3}, {offsetof(Named, name), 8, 1}};
    MemSort(records.data(), sizeof(Named), 5, keys, 2);
    std::vector<std::string> order;
    for (const Named& r : records)
        order.push_back(std::to_string(r.group) + r.name);
    EXPECT_EQ((std::vector<std::string>{"0y", "1c", "1z", "2a", "2b"}), order);
}

TEST(MemSort, BadSortTypeBehindADecidingKeyPassesUnnoticed) {
    std::vector<Tagged> records = TaggedRecords({3, 1, 2});
    // The first keys all differ, so no comparison gets as far as the second key's type 0.
    KEYS keys[] = {{offsetof(Tagged, key), 4, 3}, {0, 0, 0}};
    EXPECT_EQ(1, MemSort(records.data(), sizeof(Tagged), 3, keys, 2));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0}), FormerPositions(records));
}

TEST(MemSortDeathTest, BadSortTypeIsFatalWhenReached) {
    // Equal first keys force the comparison on to the second key, whose type 7 does not exist.
    std::vector<Tagged> records = TaggedRecords({1, 1});
    KEYS keys[] = {{offsetof(Tagged, key), 4, 3}, {0, 0, 7}};
    EXPECT_EXIT(MemSort(records.data(), sizeof(Tagged), 2, keys, 2), testing::ExitedWithCode(1),
                "Quorvan: MemSort\\(\\) bad KEYS sort type");
}

TEST(MemSortDeathTest, FailedWorkingAllocationIsFatal) {
    // The array is far smaller than the record size passed below, so the test relies on the
    // allocation failing before any record is touched.
    Tagged records[2] = {{1, 0}, {0, 1}};
    KEYS key{0, 4, 3};
    // A spare record of a gigabyte cannot be had under the limit.
    EXPECT_EXIT((LimitMemory(), MemSort(records, 1 << 30, 2, &key, 1)), testing::ExitedWithCode(1),
                "Quorvan: MemSort\\(\\) new fail");
}

} // namespace
