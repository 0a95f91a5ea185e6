// Strict parsers of decimal numbers written as text. A text is a number only when all of it
// is, apart from surrounding spaces. Each writes its result place whatever the status.
#pragma once

// 1 a number, 0 not a number, -1 empty (no digit at all).
// Magnitudes from 32760 up are not numbers, so the result always fits in 16 bits.
int ParseInt(const char* text, int* out);

// 1 a number, 0 not a number, -1 empty. Single precision throughout; an optional exponent
// of one or two digits, at most 36.
int ParseFloat(const char* text, float* out);

// As ParseFloat, and 2 for a number outside low to high (inclusive).
int ParseFloatInRange(const char* text, float* out, float low, float high);
