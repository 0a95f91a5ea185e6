/*
 * Grows an array of integers on access, with the elements it adds set to 0.
 */
#include "kit/vint.h"

#include "kit/kit_fatal.h"

#include <cstring>
#include <new>

int& Vint::operator[](int i) {
    if (i < cap) {
        for (; count <= i; ++count)
            data[count] = 0;
        return data[i];
    }
    int newCap = i / 3 * 4 + 12;
    int* grown = new (std::nothrow) int[newCap];
    if (!grown) KitFatal("Vint NEW fail %d", newCap);
    // A fresh Vint has count 0 and null data, which memcpy must not be given even for 0 bytes.
    if (count > 0) std::memcpy(grown, data, count * sizeof(int));
    std::memset(grown + count, 0, (newCap - count) * sizeof(int));
    delete[] data;
    data = grown;
    cap = newCap;
    count = i + 1;
    return data[i];
}
