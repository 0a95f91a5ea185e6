/*
 * Checks that text, length and capacity stay in step while a dynstr is built, copied, assigned and
 * written into at a column. Many cases end in ExpectText, which holds the rules common to them;
 * the rest fix exact capacities, separate buffers for copies, sources inside the target's own
 * buffer, and the fatal exits.
 */
#include "kit/dynstr.h"

#include "tests/kit/memory_limit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void ExpectText(const dynstr& s, const std::string& text) {
    EXPECT_EQ(text, s.str);
    EXPECT_EQ(int(text.size()), s.len);
    // Strictly greater, since the terminating NUL needs a place after the len characters.
    EXPECT_GT(s.cap, s.len);
}

TEST(Dynstr, WithoutHintIsEmptyWithCapacity20) {
    dynstr s;
    EXPECT_EQ(20, s.cap);
    ExpectText(s, "");
}

TEST(Dynstr, CapacityRuleForHints) {
    // All pairs fit one rule, the hint rounded down to a multiple of 4, plus 20: 19 gives 16 + 20
    // = 36.
    const int cases[][2] = {{0, 20}, {3, 20}, {4, 24}, {7, 24}, {19, 36}, {100, 120}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], dynstr(c[0]).cap) << "hint " << c[0];
}

TEST(Dynstr, AssignTextGrowsOnlyWhenItDoesNotFit) {
    const struct {
        int length;
        // 19 characters and the NUL just fill the initial 20; one more forces growth, sized by the
        // hint rule: 20 + 20.
        int cap;
    } cases[] = {{0, 20}, {19, 20}, {20, 40}, {23, 40}, {100, 120}};
    for (const auto& c : cases) {
        dynstr s;
        std::string text(c.length, 'q');
        s = text.c_str();
        EXPECT_EQ(c.cap, s.cap) << "length " << c.length;
        ExpectText(s, text);
    }
}

TEST(Dynstr, AssignNeverShrinksAndNullEmpties) {
    dynstr s;
    s = std::string(50, 'a').c_str();
    s = "b";
    // From the 50 characters: 48 + 20. Neither a shorter text nor null gives it back.
    EXPECT_EQ(68, s.cap);
    ExpectText(s, "b");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(68, s.cap);
    ExpectText(s, "");
}

TEST(Dynstr, AssignmentReturnsACopyOfTheResult) {
    dynstr s;
    dynstr copy = (s = "hello");
    ExpectText(copy, "hello");
    EXPECT_NE(copy.str, s.str);
}

TEST(Dynstr, CopyHasSameCapacityAndItsOwnText) {
    dynstr s(30);
    s = "text";
    dynstr copy(s);
    EXPECT_EQ(s.cap, copy.cap);
    ExpectText(copy, "text");
    EXPECT_NE(s.str, copy.str);
}

TEST(Dynstr, AssignFromDynstr) {
    dynstr source(100);
    source = std::string(30, 'x').c_str();
    dynstr small;
    small = source;
    EXPECT_EQ(48, small.cap); // the rule's for length 30, not the source's 120
    ExpectText(small, std::string(30, 'x'));

    dynstr roomy(200);
    roomy = source;
    EXPECT_EQ(220, roomy.cap);
    ExpectText(roomy, std::string(30, 'x'));

    dynstr self;
    self = "same";
    char* before = self.str;
    self = self;
    EXPECT_EQ(before, self.str);
    ExpectText(self, "same");
}

TEST(Dynstr, AssignFromItsOwnTail) {
    dynstr s;
    s = "abcdef";
    s = s.str + 2;
    ExpectText(s, "cdef");
}

struct PutAtCase {
    const char* name;
    const char* before;
    int column;
    const char* text;
    // Width of the field: 0 takes the text's own length, otherwise a shorter text is padded with
    // spaces and a longer one cut.
    int count;
    const char* after;
};

class DynstrPutAt : public testing::TestWithParam<PutAtCase> {};

TEST_P(DynstrPutAt, WritesTheField) {
    const PutAtCase& c = GetParam();
    dynstr s;
    s = c.before;
    s.putAt(c.column, c.text, c.count);
    ExpectText(s, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DynstrPutAt,
    testing::Values(PutAtCase{"PastTheEndPadsWithSpaces", "", 5, "ab", 0, "     ab"},
                    PutAtCase{"ShortTextPadsItsField", "1234567", 0, "xyz", 5, "xyz  67"},
                    PutAtCase{"InsideOverwritesWithoutMoving", "abcdef", 2, "XY", 0, "abXYef"},
                    PutAtCase{"LongTextIsCut", "ab", 2, "wxyz", 2, "abwx"},
                    PutAtCase{"OverTheEndExtends", "abcd", 2, "WXYZ", 0, "abWXYZ"},
                    PutAtCase{"NullTextChangesNothing", "abc", 1, nullptr, 3, "abc"},
                    PutAtCase{"EmptyTextWithCountZeroChangesNothing", "abc", 5, "", 0, "abc"},
                    PutAtCase{"EmptyTextWithCountIsSpaces", "abc", 1, "", 4, "a    "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Dynstr, PutAtGrowsByTheRuleForTheFieldEnd) {
    dynstr s;
    s = "keep";
    s.putAt(30, "end", 0);
    // The field ends at 30 + 3 = 33, hence 32 + 20.
    EXPECT_EQ(52, s.cap);
    ExpectText(s, "keep" + std::string(26, ' ') + "end");
}

TEST(Dynstr, PutAtOfItsOwnTextWhileGrowing) {
    dynstr s;
    s = "abcdefghijklmnopqrs";
    // A field end of 38 outgrows the 20 bytes, so the source must be read before the old buffer
    // goes.
    s.putAt(19, s.str, 0);
    ExpectText(s, "abcdefghijklmnopqrsabcdefghijklmnopqrs");
}

TEST(DynstrDeathTest, CopyOfABrokenStringIsFatal) {
    dynstr s;
    s.len = s.cap;
    EXPECT_EXIT(dynstr copy(s), testing::ExitedWithCode(1), "Quorvan: dynstr bug");
    // The exit happened in the child process; here the string is made valid again before its
    // destructor runs.
    s.len = 0;
}

TEST(DynstrDeathTest, FailedAllocationIsFatal) {
    // LimitMemory runs in the death test's child, so the limit does not reach later tests.
    EXPECT_EXIT((LimitMemory(), dynstr(1 << 30)), testing::ExitedWithCode(1),
                "Quorvan: dynstr NEW failure");
}

} // namespace
