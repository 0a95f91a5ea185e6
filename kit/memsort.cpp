#include "kit/memsort.h"

#include "kit/kit_fatal.h"

#include <cstring>
#include <new>

namespace {

// Strings compare as unsigned bytes, up to length bytes or a NUL reached in both.
int CompareStrings(const unsigned char* a, const unsigned char* b, int32_t length) {
    for (int32_t k = 0; k < length; ++k) {
        if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
        if (a[k] == 0) break;
    }
    return 0;
}

// Four-byte keys are copied out first: their fields need not be aligned.
template <typename T> int CompareValues(const unsigned char* a, const unsigned char* b) {
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Negative when the key puts A first, positive when it puts B first, 0 when equal.
int CompareKey(const unsigned char* a, const unsigned char* b, const KEYS& key) {
    a += key.offset;
    b += key.offset;
    switch (key.sortType) {
    case 1:
        return CompareStrings(a, b, key.length);
    case 2:
        return -CompareStrings(a, b, key.length);
    case 3:
        return CompareValues<int32_t>(a, b);
    case 4:
        return -CompareValues<int32_t>(a, b);
    case 5:
        return CompareValues<float>(a, b);
    case 6:
        return -CompareValues<float>(a, b);
    }
    KitFatal("MemSort() bad KEYS sort type");
}

// A lies at the lower position, B at the higher: the pair is out of order when the first
// key that tells them apart puts B first.
bool OutOfOrder(const unsigned char* a, const unsigned char* b, const KEYS* keys,
                int32_t keyCount) {
    for (int32_t k = 0; k < keyCount; ++k) {
        int order = CompareKey(a, b, keys[k]);
        if (order != 0) return order > 0;
    }
    return false;
}

// The Shell sort over items with the gaps 1, 4, 13, 40, ...; the first is the largest below
// count. outOfOrder(A, B) with A the item at the lower place.
template <typename Item, typename OutOfOrderItems>
void ShellSort(Item* items, int32_t count, OutOfOrderItems outOfOrder) {
    int32_t gap = 1;
    while (int64_t(gap) * 3 + 1 < count)
        gap = gap * 3 + 1;
    for (; gap > 0; gap = (gap - 1) / 3) {
        for (int32_t i = 0; i + gap < count; ++i) {
            for (int32_t j = i; j >= 0; j -= gap) {
                if (!outOfOrder(items[j], items[j + gap])) break;
                Item held = items[j];
                items[j] = items[j + gap];
                items[j + gap] = held;
            }
        }
    }
}

// The order of the records as indices: index[p] is the record that goes to place p.
void SortIndices(int32_t* index, const unsigned char* base, int32_t recordSize, int32_t count,
                 const KEYS* keys, int32_t keyCount) {
    for (int32_t i = 0; i < count; ++i)
        index[i] = i;
    ShellSort(index, count, [&](int32_t a, int32_t b) {
        return OutOfOrder(base + int64_t(a) * recordSize, base + int64_t(b) * recordSize, keys,
                          keyCount);
    });
}

// A single 32-bit integer key, the resources report's case: the sort runs over items that
// hold the key beside the index, so that a comparison reads one array in order instead of
// two records anywhere in memory. The items are exchanged exactly as the indices would be,
// so the order, equal keys included, is the same.
void SortIndicesByInteger(uint64_t* items, const unsigned char* base, int32_t recordSize,
                          int32_t count, const KEYS& key) {
    for (int32_t i = 0; i < count; ++i) {
        int32_t value;
        std::memcpy(&value, base + int64_t(i) * recordSize + key.offset, sizeof value);
        // Biased, so that the unsigned high half orders as the signed key.
        const uint64_t high = uint32_t(value) ^ 0x80000000u;
        items[i] = high << 32 | uint32_t(i);
    }
    if (key.sortType == 3)
        ShellSort(items, count, [](uint64_t a, uint64_t b) { return (a >> 32) > (b >> 32); });
    else
        ShellSort(items, count, [](uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); });
}

} // namespace

int MemSort(void* records, int32_t recordSize, int32_t count, const KEYS* keys, int32_t keyCount) {
    if (count < 2) return 1;
    auto* base = static_cast<unsigned char*>(records);
    const bool byInteger = keyCount == 1 && (keys[0].sortType == 3 || keys[0].sortType == 4);
    // The order is kept in 64-bit items for an integer key, else in 32-bit indices.
    uint64_t* items = byInteger ? new (std::nothrow) uint64_t[count] : nullptr;
    int32_t* index = byInteger ? nullptr : new (std::nothrow) int32_t[count];
    auto* placed = new (std::nothrow) bool[count]();
    auto* spare = new (std::nothrow) unsigned char[recordSize];
    if ((!items && !index) || !placed || !spare) KitFatal("MemSort() new fail");

    auto record = [&](int32_t position) { return base + int64_t(position) * recordSize; };

    if (byInteger)
        SortIndicesByInteger(items, base, recordSize, count, keys[0]);
    else
        SortIndices(index, base, recordSize, count, keys, keyCount);
    // The record that goes to place p, by the place it lies at now.
    auto from = [&](int32_t p) { return byInteger ? int32_t(uint32_t(items[p])) : index[p]; };
    // Each cycle of the order is followed from its start, its first record held in the spare:
    // every record is copied once, straight into its place.
    for (int32_t start = 0; start < count; ++start) {
        if (placed[start] || from(start) == start) continue;
        std::memcpy(spare, record(start), recordSize);
        for (int32_t p = start;;) {
            placed[p] = true;
            const int32_t source = from(p);
            if (source == start) {
                std::memcpy(record(p), spare, recordSize);
                break;
            }
            std::memcpy(record(p), record(source), recordSize);
            p = source;
        }
    }

    delete[] items;
    delete[] index;
    delete[] placed;
    delete[] spare;
    return 1;
}
