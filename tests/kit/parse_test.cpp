/*
 * Runs the integer and float parsers over tables of texts and checks both the returned status and
 * the number left in the result place. In the tables 1 means a number, 0 not a number, -1 a text
 * with nothing but blanks, signs or a point, and 2 a number outside the limits given to
 * ParseFloatInRange. Each parameterized body first fills the result place with a value that no
 * case expects, so a parser that leaves it unwritten fails on every status.
 */
#include "kit/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct IntCase {
    const char* text;
    int status;
    int value;
};

class ParseIntCases : public testing::TestWithParam<IntCase> {};

TEST_P(ParseIntCases, GivesStatusAndResult) {
    const IntCase& c = GetParam();
    // No case expects -999, so an unwritten result fails even where the status is 0 or -1.
    int out = -999;
    EXPECT_EQ(c.status, ParseInt(c.text, &out));
    EXPECT_EQ(c.value, out);
}

// 32759 is the largest magnitude accepted, with either sign, and leading zeros do not count
// against it. The refused texts below show where reading stops: after 3276 the digit 0 of "32760"
// is not taken, so 3276 stays in the result. Spaces may stand on both sides of the number, but a
// tab may not.
INSTANTIATE_TEST_SUITE_P(Numbers, ParseIntCases,
                         testing::Values(IntCase{"42", 1, 42}, IntCase{"  -17", 1, -17},
                                         IntCase{"42  ", 1, 42}, IntCase{"+7", 1, 7},
                                         IntCase{"0", 1, 0}, IntCase{"32759", 1, 32759},
                                         IntCase{"-32759", 1, -32759},
                                         IntCase{"0032759", 1, 32759}));

// Not a number: the result keeps the digits read so far, without the sign.
INSTANTIATE_TEST_SUITE_P(NotNumbers, ParseIntCases,
                         testing::Values(IntCase{"32760", 0, 3276}, IntCase{"-32760", 0, 3276},
                                         IntCase{"99999999999", 0, 9999}, IntCase{"12x", 0, 12},
                                         IntCase{"\t5", 0, 0}, IntCase{"1 2", 0, 1},
                                         IntCase{"--5", 0, 0}, IntCase{"- 5", 0, 0},
                                         IntCase{"1.0", 0, 1}, IntCase{"\xb5", 0, 0}));

// A lone sign counts as empty, not as a malformed number, and the result is set to 0 rather than
// left alone.
INSTANTIATE_TEST_SUITE_P(Empty, ParseIntCases,
                         testing::Values(IntCase{"", -1, 0}, IntCase{"   ", -1, 0},
                                         IntCase{"-", -1, 0}, IntCase{" + ", -1, 0}));

// The value may be left out of an initializer, as the cases with status 0 do, because the test
// does not compare it for them.
struct FloatCase {
    const char* text;
    int status;
    float value = 0; // checked for status 1 and -1
};

class ParseFloatCases : public testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatCases, GivesStatusAndResult) {
    const FloatCase& c = GetParam();
    // NaN compares unequal to everything, itself included, so an unwritten result also fails the
    // EXPECT_EQ below.
    float out = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(c.status, ParseFloat(c.text, &out));
    // For a text that is no number only the fact of writing is required; which partial value is
    // left there is not fixed.
    if (c.status == 0)
        EXPECT_FALSE(std::isnan(out)) << "the result place is written";
    else
        EXPECT_EQ(c.value, out);
}

// Values built the way the parser builds them: single-precision digits, then the tables'
// powers of ten, each rounded from double precision. A fraction is divided by the exact
// 10^n, so "0.10" and "0.1" are the same float.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseFloatCases,
    testing::Values(FloatCase{"2.5", 1, 2.5f}, FloatCase{".5", 1, 0.5f}, FloatCase{"5.", 1, 5.0f},
                    FloatCase{"-1.25e2", 1, -125.0f}, FloatCase{"1e-3", 1, float(1e-3)},
                    FloatCase{"  +3E+1  ", 1, 30.0f}, FloatCase{"7e0", 1, 7.0f},
                    FloatCase{"2e-0", 1, 2.0f}, FloatCase{"1e36", 1, float(1e36)},
                    FloatCase{"1e-36", 1, float(1e-36)}, FloatCase{"0.1", 1, 0.1f},
                    FloatCase{"0.10", 1, 0.1f}, FloatCase{"2.10", 1, 2.1f},
                    FloatCase{"e5", 1, 0.0f}, FloatCase{"-.e1", 1, -0.0f},
                    FloatCase{"123456789", 1, 123456792.0f},
                    FloatCase{"0.00000000000000000001", 1, float(1e-20)}));

// The exponent needs at least one digit, directly after the e or its sign, and 36 is the largest
// accepted: "1e36" is a number above, "1e37" is not. The digits before the e may be missing, since
// "e5" gives 0.
INSTANTIATE_TEST_SUITE_P(NotNumbers, ParseFloatCases,
                         testing::Values(FloatCase{"1.2.3", 0}, FloatCase{"1e", 0},
                                         FloatCase{"1e+", 0}, FloatCase{"1e37", 0},
                                         FloatCase{"1e99", 0}, FloatCase{"1e123", 0},
                                         FloatCase{"abc", 0}, FloatCase{"2.5x", 0},
                                         FloatCase{"\t1", 0}, FloatCase{"1 2", 0},
                                         FloatCase{"1e 2", 0}, FloatCase{"\xb9", 0}));

// A point without digits is empty, but only while no exponent follows: "-.e1" is a number in the
// table above.
INSTANTIATE_TEST_SUITE_P(Empty, ParseFloatCases,
                         testing::Values(FloatCase{"", -1, 0.0f}, FloatCase{".", -1, 0.0f},
                                         FloatCase{"  -  ", -1, 0.0f}, FloatCase{"+.", -1, 0.0f}));

// Past the fraction table's 20 digits the scale goes on in steps of 10^20, so the text
// still gives the number it writes.
TEST(ParseFloat, FractionsLongerThanTheTableKeepTheirValue) {
    // The first text has 21 fraction digits, one more than the table covers, so it needs a second
    // scaling step. The last one is far below the smallest float and ends as zero.
    struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.000000000000000000001", 1e-21f},
        {"2.0000000000000000000000000", 2.0f},
        {"1.500000000000000000000000e1", 15.0f},
        {"-0.0000000000000000000000000000000000000000000000000000001", -0.0f},
    };
    for (const auto& c : cases) {
        float out = 0;
        EXPECT_EQ(1, ParseFloat(c.text, &out)) << c.text;
        // Scaling in several steps may round more than once, so this allows a few units in the
        // last place instead of asking for the identical float.
        EXPECT_FLOAT_EQ(c.value, out) << c.text;
    }
}

struct RangeCase {
    const char* text;
    int status;
};

class ParseFloatInRangeCases : public testing::TestWithParam<RangeCase> {};

// Both limits belong to the range: "0.1" and "999" give 1, while "0.05" and "1000" give 2. The
// status of a text that does not parse comes through as 0 or -1, and the result is written in all
// these cases.
TEST_P(ParseFloatInRangeCases, BetweenPointOneAnd999) {
    float out = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(GetParam().status, ParseFloatInRange(GetParam().text, &out, 0.1f, 999.0f));
    EXPECT_FALSE(std::isnan(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseFloatInRangeCases,
                         testing::Values(RangeCase{"0.1", 1}, RangeCase{"999", 1},
                                         RangeCase{"2", 1}, RangeCase{"0.05", 2},
                                         RangeCase{"1000", 2}, RangeCase{"-5", 2},
                                         RangeCase{"abc", 0}, RangeCase{"", -1}));

} // namespace
