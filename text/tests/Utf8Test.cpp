/*
 * Pins down how UTF-8 bytes are split into characters and ill-formed parts, and how the validity
 * check, the repaired text and the code-point text treat those parts. One table feeds single
 * sequences to ReadUtf8 at offset 0; a second cuts views out of longer buffers for IsValidUtf8 and
 * ToValidUtf8. The length expected of an ill-formed step is what a caller skips before reading on,
 * so it settles how many replacement characters a text gets. The tests share no state and may run
 * in any order.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace portena {
namespace {

// One sequence and the step expected from it. Bytes is built from a C string, so a row with a NUL
// inside would be cut short there; such a row needs an explicit length.
struct TStepRow {
    const char* Name;
    std::string Bytes;
    char32_t CodePoint;
    // Bytes the step covers. For ill-formed input this is the part to skip: E6 9D is a proper
    // start of a three-byte character, so both bytes go as one part (2), while C0 can start
    // nothing and goes alone (1), leaving B2 for the next step.
    std::size_t Length;
    bool WellFormed;
};

class Utf8Step : public testing::TestWithParam<TStepRow> {};

TEST_P(Utf8Step, ReadsOneSequenceOrTheIllFormedPartBeforeTheNextStart) {
    const TStepRow& row = GetParam();
    const TUtf8Step step = ReadUtf8(row.Bytes, 0);
    EXPECT_EQ(step.WellFormed, row.WellFormed);
    EXPECT_EQ(step.Length, row.Length);
    // The code point is compared for well-formed rows only; the 0 in the ill-formed rows is a
    // filler and sets no rule for what ReadUtf8 leaves there.
    if (row.WellFormed) {
        EXPECT_EQ(step.CodePoint, row.CodePoint);
    }
}

// GoogleTest takes Name as part of the test's name, so each row needs its own, made of letters and
// digits without spaces. Where a digit follows a hex escape the literal is split in two, since
// "\x9D1" would be read as one overlong escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8Step,
    testing::Values(TStepRow{"Ascii", "A", U'A', 1, true},
                    TStepRow{"TwoBytes", "\xC3\xA9", U'\u00E9', 2, true},
                    TStepRow{"FullWidthDigit", "\xEF\xBC\x91", U'\uFF11', 3, true},
                    TStepRow{"FourBytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
                    TStepRow{"Highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, true},
                    TStepRow{"LoneContinuation", "\x80", 0, 1, false},
                    TStepRow{"OverlongTwo", "\xC0\xB2", 0, 1, false},
                    TStepRow{"OverlongThree", "\xE0\x80\xB2", 0, 1, false},
                    TStepRow{"Surrogate", "\xED\xA0\x80", 0, 1, false},
                    TStepRow{"PastMaximum", "\xF4\x90\x80\x80", 0, 1, false},
                    TStepRow{"LeadF5", "\xF5\x80\x80\x80", 0, 1, false},
                    TStepRow{"TruncatedAtEnd", "\xE6\x9D", 0, 2, false},
                    TStepRow{"TruncatedBeforeDigit",
                             "\xE6\x9D"
                             "1",
                             0, 2, false},
                    // The edges of each range: the first and last value of each length, the
                    // second byte's bounds after E0, ED, F0 and F4, the continuation bytes'.
                    TStepRow{"LastOneByte", "\x7F", U'\x7F', 1, true},
                    TStepRow{"FirstTwoBytes", "\xC2\x80", U'\u0080', 2, true},
                    TStepRow{"OverlongBelowTwo", "\xC1\xBF", 0, 1, false},
                    TStepRow{"LastTwoBytes", "\xDF\xBF", U'\u07FF', 2, true},
                    TStepRow{"FirstThreeBytes", "\xE0\xA0\x80", U'\u0800', 3, true},
                    TStepRow{"OverlongBelowThree", "\xE0\x9F\xBF", 0, 1, false},
                    TStepRow{"FullWidthSpace", "\xE3\x80\x80", U'\u3000', 3, true},
                    TStepRow{"LastBeforeSurrogates", "\xED\x9F\xBF", U'\uD7FF', 3, true},
                    TStepRow{"LastSurrogate", "\xED\xBF\xBF", 0, 1, false},
                    TStepRow{"FirstAfterSurrogates", "\xEE\x80\x80", U'\uE000', 3, true},
                    TStepRow{"LastThreeBytes", "\xEF\xBF\xBF", U'\uFFFF', 3, true},
                    TStepRow{"FirstFourBytes", "\xF0\x90\x80\x80", U'\U00010000', 4, true},
                    TStepRow{"OverlongBelowFour", "\xF0\x8F\xBF\xBF", 0, 1, false},
                    TStepRow{"LeadF4LowestSecond", "\xF4\x80\x80\x80", U'\U00100000', 4, true},
                    TStepRow{"LeadC2BeforeAscii", "\xC2\x7F", 0, 1, false},
                    TStepRow{"LeadC2BeforeLead", "\xC2\xC0", 0, 1, false},
                    TStepRow{"ThirdByteBelowRange", "\xE3\x80\x7F", 0, 2, false},
                    TStepRow{"ThirdByteAboveRange", "\xE3\x80\xC0", 0, 2, false},
                    TStepRow{"FourthByteMissing", "\xF0\x90\x80", 0, 3, false},
                    TStepRow{"FourthByteAboveRange", "\xF0\x90\x80\xC0", 0, 3, false}),
    [](const testing::TestParamInfo<TStepRow>& row) { return std::string(row.param.Name); });

TEST(Utf8Text, ValidityAndReplacement) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("東京 2kg迄"));
    // E4 opens a three-byte character and the text ends right after it, so a good beginning does
    // not make up for a cut end.
    EXPECT_FALSE(IsValidUtf8("東\xE4"));
    EXPECT_FALSE(IsValidUtf8("\xFF"));
    EXPECT_EQ(ToValidUtf8("東京"), "東京");
    // Each ill-formed part is one replacement character; the byte that ends it stays.
    EXPECT_EQ(ToValidUtf8("\xE6\x9D"
                          "1\xFF\xFE"),
              "\xEF\xBF\xBD"
              "1\xEF\xBF\xBD\xEF\xBF\xBD");
    // An overlong form, a surrogate and the start of a value past U+10FFFF in a row. Only the
    // validity of the result is checked here, not how many replacement characters it holds.
    EXPECT_TRUE(IsValidUtf8(ToValidUtf8("\xC0\xB2\xED\xA0\x80\xF4\x90")));
}

// A view ends where its size says, not at a NUL: what lies after it in the same buffer is never
// read. Each buffer goes on after the view with bytes that would change the answer.
struct TViewRow {
    const char* Name;
    std::string_view Buffer;
    // Counted in bytes, not characters, so that a view can end inside a character.
    std::size_t ViewSize;
    bool Valid;
    // The text expected from ToValidUtf8 for the view alone; for a valid view it equals the view.
    std::string_view Replaced;
};

// GoogleTest finds this by the row's namespace and shows the name when a row fails; without it the
// row would be printed as raw object bytes.
void PrintTo(const TViewRow& row, std::ostream* os) {
    *os << row.Name;
}

class Utf8View : public testing::TestWithParam<TViewRow> {};

TEST_P(Utf8View, ReadsNothingPastTheView) {
    const TViewRow& row = GetParam();
    // The view still points into Buffer, so the bytes after it stay in place to be misread.
    // Copying it to a std::string would put a NUL there and the test would lose its point. With
    // size 2 of E6 9D B1, a reader that looked one byte too far would find a whole character
    // instead of one ill-formed part.
    const std::string_view view = row.Buffer.substr(0, row.ViewSize);
    EXPECT_EQ(IsValidUtf8(view), row.Valid);
    EXPECT_EQ(ToValidUtf8(view), row.Replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8View,
    testing::Values(
        // An ill-formed byte after the view would make it invalid.
        TViewRow{"WholeCharactersBeforeABadByte", "\xE6\x9D\xB1\xFF", 3, true, "\xE6\x9D\xB1"},
        TViewRow{"EmptyBeforeABadByte", "\xFF", 0, true, ""},
        // The rest of a character after the view would complete it.
        TViewRow{"CutAfterTheFirstOfThree", "\xE6\x9D\xB1", 1, false, "\xEF\xBF\xBD"},
        TViewRow{"CutAfterTheSecondOfThree", "\xE6\x9D\xB1", 2, false, "\xEF\xBF\xBD"},
        TViewRow{"CutAfterTheThirdOfFour", "A\xF0\x9F\x98\x80", 4, false, "A\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<TViewRow>& row) { return std::string(row.param.Name); });

// The same splitting seen as UTF-32: E6 9D becomes one U+FFFD, the 1 that ended it is kept, and FF
// becomes another U+FFFD. The four-byte character must come out as a single element, not as a
// surrogate pair.
TEST(Utf8Text, CodePointsReplaceEachIllFormedPart) {
    EXPECT_EQ(CodePointsOf(""), U"");
    EXPECT_EQ(CodePointsOf("東京a"), U"東京a");
    EXPECT_EQ(CodePointsOf("\xE6\x9D"
                           "1\xFF"),
              U"\uFFFD"
              U"1\uFFFD");
    EXPECT_EQ(CodePointsOf("\xF0\x9F\x98\x80"), U"\U0001F600");
}

} // namespace
} // namespace portena
