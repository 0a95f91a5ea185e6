// The kit's growable array of texts.
#pragma once

#include "kit/dynstr.h"

// Every allocated element is a constructed dynstr; those from count on hold the empty text.
// Growth follows Vint's rule and moves the elements, so an element reference holds only
// until the next access that grows the vector.
class Vdynstr {
  public:
    int cap;      // elements allocated
    int count;    // elements in use
    dynstr* data; // the elements

    // n empty strings (capacity 1 when n is 0).
    explicit Vdynstr(int n = 0);
    Vdynstr(const Vdynstr&) = delete;
    Vdynstr& operator=(const Vdynstr&) = delete;
    ~Vdynstr();

    // Element i, after making the vector at least i + 1 long; i is 0 or more.
    dynstr& operator[](int i);
};
