#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace portena {
namespace {

struct TStepRow {
    const char* Name;
    std::string Bytes;
    char32_t CodePoint;
    std::size_t Length;
    bool WellFormed;
};

class Utf8Step : public testing::TestWithParam<TStepRow> {};

TEST_P(Utf8Step, ReadsOneSequenceOrTheIllFormedPartBeforeTheNextStart) {
    const TStepRow& row = GetParam();
    const TUtf8Step step = ReadUtf8(row.Bytes, 0);
    EXPECT_EQ(step.WellFormed, row.WellFormed);
    EXPECT_EQ(step.Length, row.Length);
    if (row.WellFormed) {
        EXPECT_EQ(step.CodePoint, row.CodePoint);
    }
}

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
                             0, 2, false}),
    [](const testing::TestParamInfo<TStepRow>& row) { return std::string(row.param.Name); });

TEST(Utf8Text, ValidityAndReplacement) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("東京 2kg迄"));
    EXPECT_FALSE(IsValidUtf8("東\xE4"));
    EXPECT_FALSE(IsValidUtf8("\xFF"));
    EXPECT_EQ(ToValidUtf8("東京"), "東京");
    // Each ill-formed part is one replacement character; the byte that ends it stays.
    EXPECT_EQ(ToValidUtf8("\xE6\x9D"
                          "1\xFF\xFE"),
              "\xEF\xBF\xBD"
              "1\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8(ToValidUtf8("\xC0\xB2\xED\xA0\x80\xF4\x90")));
}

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
