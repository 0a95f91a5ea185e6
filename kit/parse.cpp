#include "kit/parse.h"

#include <cmath>

namespace {

// Only the space character counts as a space, and only ASCII 0 to 9 as digits.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

const unsigned char* SkipSpaces(const unsigned char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// Takes one optional sign; true when it was "-".
bool TakeSign(const unsigned char*& p) {
    if (*p != '-' && *p != '+') return false;
    return *p++ == '-';
}

// Powers of ten in single precision, built by the first ParseFloat.
constexpr int fractionDigitsMax = 20;
constexpr int exponentMax = 36;
bool tablesPending = true;
float fractionTable[fractionDigitsMax];   // [k - 1] = 10^k
float exponentTable[2 * exponentMax + 1]; // [e + 36] = 10^e

void BuildTables() {
    for (int k = 1; k <= fractionDigitsMax; ++k)
        fractionTable[k - 1] = static_cast<float>(std::pow(10.0, k));
    for (int e = -exponentMax; e <= exponentMax; ++e)
        exponentTable[e + exponentMax] = static_cast<float>(std::pow(10.0, e));
    tablesPending = false;
}

// Scales by 10^-n as a division by 10^n: 10^n is exact in single precision up to n = 10, so
// the quotient is the float nearest the text ("0.10" gives 0.1f, where a product with the
// inexact 10^-2 would give the float below it). Past the table's 20 digits the scale is
// applied 20 digits at a time, so a long fraction still gives the number written.
float ScaleFraction(float value, int n) {
    for (; n > fractionDigitsMax; n -= fractionDigitsMax)
        value /= fractionTable[fractionDigitsMax - 1];
    return value / fractionTable[n - 1];
}

} // namespace

int ParseInt(const char* text, int* out) {
    int& result = *out;
    auto p = SkipSpaces(reinterpret_cast<const unsigned char*>(text));
    bool negative = TakeSign(p);
    result = 0;
    bool anyDigit = false;
    for (; IsDigit(*p); ++p) {
        if (result > 3275) return 0;
        result = result * 10 + (*p - '0');
        anyDigit = true;
    }
    p = SkipSpaces(p);
    if (*p != 0) return 0;
    if (!anyDigit) return -1;
    if (negative) result = -result;
    return 1;
}

int ParseFloat(const char* text, float* out) {
    if (tablesPending) BuildTables();
    float& result = *out;
    auto p = SkipSpaces(reinterpret_cast<const unsigned char*>(text));
    bool negative = TakeSign(p);
    result = 0;

    int digits = 0, fractionDigits = 0;
    bool point = false;
    for (;; ++p) {
        if (IsDigit(*p)) {
            result = result * 10.0f + static_cast<float>(*p - '0');
            ++digits;
            if (point) ++fractionDigits;
        } else if (*p == '.') {
            if (point) return 0;
            point = true;
        } else {
            break;
        }
    }

    int exponent = 0;
    bool exponentDigit = false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool exponentNegative = TakeSign(p);
        if (!IsDigit(*p)) return 0;
        exponent = *p++ - '0';
        if (IsDigit(*p)) exponent = exponent * 10 + (*p++ - '0');
        if (exponent > exponentMax) return 0;
        if (exponentNegative) exponent = -exponent;
        exponentDigit = true;
    }

    p = SkipSpaces(p);
    if (*p != 0) return 0;
    if (digits == 0 && !exponentDigit) return -1;
    if (fractionDigits > 0) result = ScaleFraction(result, fractionDigits);
    if (negative) result = -result;
    if (exponent != 0) result *= exponentTable[exponent + exponentMax];
    return 1;
}

int ParseFloatInRange(const char* text, float* out, float low, float high) {
    int status = ParseFloat(text, out);
    if (status != 1) return status;
    if (*out < low) return 2;
    return *out <= high ? 1 : 2;
}
