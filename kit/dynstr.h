// The kit's owned, growable 8-bit text.
#pragma once

// Invariant: cap > len, so the NUL at str[len] always fits. Users read str directly.
// A capacity chosen for a needed length n is n / 4 * 4 + 20; it never shrinks.
class dynstr {
  public:
    int cap;   // bytes allocated for str
    int len;   // characters in the text, without the NUL
    char* str; // the text

    explicit dynstr(int hint = 0);
    dynstr(const dynstr& s);
    ~dynstr();

    // Both assignments return a copy of the string after the assignment.
    dynstr operator=(const dynstr& s);
    dynstr operator=(const char* t); // null gives the empty text

    // Writes a field of n characters of t at column c (n 0: the length of t): t cut to n or
    // padded with spaces, spaces between the old end and c. Text beyond the field stays.
    void putAt(int c, const char* t, int n = 0);
};
