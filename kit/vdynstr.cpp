/*
 * Grows an array of texts on access: an index past the end either takes up spare capacity or moves
 * the texts into a larger array.
 */
#include "kit/vdynstr.h"

#include "kit/kit_fatal.h"

#include <new>

namespace {

// The failure message reports shown, not elements: the constructor passes the count asked for,
// which may be 0 where one element is allocated.
dynstr* Allocate(int elements, int shown) {
    dynstr* array = new (std::nothrow) dynstr[elements];
    if (!array) KitFatal("Vdynstr NEW fail %d", shown);
    return array;
}

} // namespace

Vdynstr::Vdynstr(int n) : cap(n == 0 ? 1 : n), count(n), data(Allocate(cap, n)) {}

// delete[] destroys the elements from the last to the first.
Vdynstr::~Vdynstr() {
    delete[] data;
    data = nullptr;
    count = 0;
}

dynstr& Vdynstr::operator[](int i) {
    if (i < count) return data[i];
    if (i < cap) {
        for (; count <= i; ++count)
            data[count] = "";
        return data[i];
    }
    // Index 10 gives 3 * 4 + 12 = 24 elements.
    int newCap = i / 3 * 4 + 12;
    dynstr* grown = Allocate(newCap, newCap);
    for (int k = 0; k < count; ++k)
        grown[k] = data[k];
    delete[] data;
    data = grown;
    cap = newCap;
    count = i + 1;
    return data[i];
}
