// The parameter file's text: eleven tokens (two fonts, four metrics, the interval) separated
// by white space, read without touching DisplayParams.
#pragma once

#include <cstddef>

#include "platform/platform.h"

// The most a parameter file may hold: its four lines take well under 100 bytes, so anything
// longer is not one (and a file that never ends is never read to its end).
constexpr size_t paramFileMax = 4096;

struct FILEFONT {
    LONG height;
    LONG weight;
    char face[LF_FACESIZE]; // as written: blanks are '_'
};

struct FILEPARAMS {
    FILEFONT header;
    FILEFONT body;
    int cxHeader, cyHeader, cxBody, cyBody;
    float interval;
};

// Where a text failed to read: the line (from 1) of the token, or of the end, the field it
// was to give, and what was wrong with it.
struct PARAMFAULT {
    int line;
    const char* field;
    const char* problem;
};

// Reads the length bytes of text (any bytes; it need not end in a NUL) into values, token
// by token; only their order counts, not the lines. 1 when all eleven are read; 0 with
// *fault set at the first that is not.
int ParseParams(const char* text, size_t length, FILEPARAMS* values, PARAMFAULT* fault);
