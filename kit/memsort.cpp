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

} // namespace

int MemSort(void* records, int32_t recordSize, int32_t count, const KEYS* keys, int32_t keyCount) {
    if (count < 2) return 1;
    auto* base = static_cast<unsigned char*>(records);
    auto* index = new (std::nothrow) int32_t[count];
    auto* inverse = new (std::nothrow) int32_t[count];
    auto* spare = new (std::nothrow) unsigned char[recordSize];
    if (!index || !inverse || !spare) KitFatal("MemSort() new fail");

    auto record = [&](int32_t position) { return base + int64_t(position) * recordSize; };

    // Shell sort of the indices with the gaps 1, 4, 13, 40, ...; the first is the largest
    // below count. The records stay where they are.
    for (int32_t i = 0; i < count; ++i)
        index[i] = i;
    int32_t gap = 1;
    while (int64_t(gap) * 3 + 1 < count)
        gap = gap * 3 + 1;
    for (; gap > 0; gap = (gap - 1) / 3) {
        for (int32_t i = 0; i + gap < count; ++i) {
            for (int32_t j = i; j >= 0; j -= gap) {
                if (!OutOfOrder(record(index[j]), record(index[j + gap]), keys, keyCount)) break;
                int32_t held = index[j];
                index[j] = index[j + gap];
                index[j + gap] = held;
            }
        }
    }

    // inverse[i] is the sorted position of the record now at position i. Each exchange puts
    // one record in its place for good; passes repeat until one finds nothing to move.
    for (int32_t p = 0; p < count; ++p)
        inverse[index[p]] = p;
    for (bool moved = true; moved;) {
        moved = false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t t = inverse[i];
            if (t == i) continue;
            std::memcpy(spare, record(i), recordSize);
            std::memcpy(record(i), record(t), recordSize);
            std::memcpy(record(t), spare, recordSize);
            inverse[i] = inverse[t];
            inverse[t] = t;
            moved = true;
        }
    }

    delete[] index;
    delete[] inverse;
    delete[] spare;
    return 1;
}
