// Sort of fixed-size records held in memory, by typed keys at byte offsets.
#pragma once

#include <cstdint>

// One sort key: where the field lies in a record and how it compares.
struct KEYS {
    int32_t offset;   // byte offset of the key field from the start of a record
    int32_t length;   // string keys (types 1, 2): the most bytes compared
    int32_t sortType; // 1/2 string, 3/4 int32, 5/6 float; odd ascending, even descending
};

// Orders count records of recordSize bytes, lying back to back from records, by the keys
// (most significant first). Not stable. Returns 1; failures end through KitFatal.
int MemSort(void* records, int32_t recordSize, int32_t count, const KEYS* keys, int32_t keyCount);
