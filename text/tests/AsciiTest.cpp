#include "text/Ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace portena {
namespace {

// The letters at both ends of each case and the bytes beside them, which stay as they are; so
// do bytes of UTF-8.
TEST(Ascii, FoldsTheCaseOfAsciiLettersOnly) {
    constexpr std::string_view Text = "@AMZ[`amz{09é";
    EXPECT_EQ(AsciiLower(Text), "@amz[`amz{09é");
    EXPECT_EQ(AsciiUpper(Text), "@AMZ[`AMZ{09é");
}

TEST(Ascii, HexDigitsAreCapitalsUnlessAskedOtherwise) {
    EXPECT_EQ(HexDigit(0x0), '0');
    EXPECT_EQ(HexDigit(0x9), '9');
    EXPECT_EQ(HexDigit(0xA), 'A');
    EXPECT_EQ(HexDigit(0x3F), 'F');
    EXPECT_EQ(HexDigit(0xA, false), 'a');
}

} // namespace
} // namespace portena
