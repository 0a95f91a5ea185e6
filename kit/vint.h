// The kit's growable array of integers.
#pragma once

// Elements from count to cap hold 0. To make room for index i the capacity becomes
// i / 3 * 4 + 12. A fresh Vint has no array; growth moves the elements, so an element
// reference holds only until the next access that grows the vector.
class Vint {
  public:
    int cap = 0;         // elements allocated
    int count = 0;       // elements in use
    int* data = nullptr; // the elements

    Vint() = default;
    Vint(const Vint&) = delete;
    Vint& operator=(const Vint&) = delete;
    ~Vint() { delete[] data; }

    // Element i, after making the vector at least i + 1 long; i is 0 or more.
    int& operator[](int i);
};
