/*
 * Checks the path of a typed tracking number: NormalizeTrackingNumber reduces the text to ASCII
 * digits and hyphens, then IsValidTrackingNumber and TrackingRequestUrl work on that result. A
 * table of typed texts runs all three for each row, covering other widths, look-alike characters
 * and broken UTF-8. A separate test builds numbers with up to 65536 hyphens to check that counting
 * and the request hold at length.
 */
#include "tracking/Tracking.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace portena {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Written out whole rather than put together from the constants of the code under test, so a
// change to the scheme, host, path or parameter name there makes these tests fail.
constexpr std::string_view RequestPrefix =
    "http://trackings.post.japanpost.jp/cgi-bin/parcel-detail?tr_num=";

struct TTypedNumberRow {
    std::string_view Note;
    // A row with a NUL inside needs the sv suffix, because a plain literal would end at the NUL.
    // Bytes given as hex escapes stand in a literal of their own, or the digits after them would
    // be read as part of the escape.
    std::string_view Typed; // UTF-8, possibly ill-formed
    // Expected both as the normalized number and, unchanged, as the end of the request address.
    std::string_view Number;
    // Full-width hyphens and minus signs count, as they become '-'. Long-vowel marks and other
    // dashes are dropped and add nothing.
    int HyphenCount;
    bool Valid;
};

// These rows are instantiated without a name generator, so GoogleTest numbers them; the note
// printed here is what tells a reader which row failed.
void PrintTo(const TTypedNumberRow& row, std::ostream* os) {
    *os << row.Note;
}

class TypedNumber : public testing::TestWithParam<TTypedNumberRow> {};

// The request is checked for invalid numbers too: TrackingRequestUrl does not test validity, so a
// caller has to ask IsValidTrackingNumber first. In the row with 123, E6 97 and 45678901, the two
// stray bytes are skipped as one part and the 4 after them survives, giving 3 + 8 = 11 digits.
TEST_P(TypedNumber, NormalizesChecksAndFormsTheRequest) {
    const TTypedNumberRow& row = GetParam();
    const TTrackingNumber number = NormalizeTrackingNumber(row.Typed);
    EXPECT_EQ(number.Number, row.Number);
    EXPECT_EQ(number.HyphenCount, row.HyphenCount);
    // Validity is the length less the hyphens: 1234-5678-901 has 13 characters and 2 hyphens,
    // which leaves the 11 required.
    EXPECT_EQ(IsValidTrackingNumber(number), row.Valid);
    EXPECT_EQ(TrackingRequestUrl(number), std::string(RequestPrefix) + std::string(row.Number));
}

// clang-format off
const TTypedNumberRow TypedNumberRows[] = {
    {"empty", "", "", 0, false},
    {"eleven ASCII digits", "12345678901", "12345678901", 0, true},
    {"full-width groups with full-width hyphens", "１２３４－５６７８－９０１", "1234-5678-901", 2, true},
    {"widths mixed digit by digit", "1２3４5６7８9０1", "12345678901", 0, true},
    {"half-width and full-width spaces", "1234 5678　901", "12345678901", 0, true},
    {"katakana long-vowel marks", "1234ー5678ー901", "12345678901", 0, true},
    {"half-width long-vowel mark", "1234ｰ5678ｰ901", "12345678901", 0, true},
    {"hyphens around and between", "-1-2-3-4-5-6-7-8-9-0-1-", "-1-2-3-4-5-6-7-8-9-0-1-", 12, true},
    {"hyphens side by side", "--1234--5678901--", "--1234--5678901--", 6, true},
    {"hyphens only", "---", "---", 3, false},
    {"full-width hyphens only", "－－", "--", 2, false},
    {"minus signs count as hyphens", "1234−5678−901", "1234-5678-901", 2, true},
    {"other dash shapes are dropped", "1234‐5678—901―", "12345678901", 0, true},
    {"full-width plus and equals are dropped", "＋1234＝5678901", "12345678901", 0, true},
    {"ten digits", "1234567890", "1234567890", 0, false},
    {"twelve digits", "123456789012", "123456789012", 0, false},
    {"ten digits among hyphens and marks", "-1234-5678 90-", "-1234-567890-", 3, false},
    {"twelve full-width digits with hyphens", "１２３４－５６７８－９０１２", "1234-5678-9012", 2, false},
    {"letters and full stops", "No.1234.5678.901", "12345678901", 0, true},
    {"full-width letters", "ａｂ12345678901ｃ", "12345678901", 0, true},
    {"control characters", "12345\t678\n901\r", "12345678901", 0, true},
    {"embedded NUL", "123\0" "45678901"sv, "12345678901", 0, true},
    {"digits of other scripts", "١٢12345678901²", "12345678901", 0, true},
    {"characters beyond the BMP", "1234😀5678𝟎901", "12345678901", 0, true},
    {"stray bytes", "\xFF" "1234\x80" "5678\xFE" "901", "12345678901", 0, true},
    {"truncated sequence before a digit", "123\xE6\x97" "45678901", "12345678901", 0, true},
    {"truncated full-width digit before a digit", "\xEF\xBC" "12345678901", "12345678901", 0, true},
    {"truncated four-byte sequence before a hyphen", "\xF0\x9F\x98" "-12345678901", "-12345678901", 1, true},
    {"overlong forms of a digit and a hyphen", "\xC0\xB1\xE0\x80\xAD" "12345678901", "12345678901", 0, true},
    {"encoded surrogate", "\xED\xA0\x80" "12345678901", "12345678901", 0, true},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80" "12345678901", "12345678901", 0, true},
    {"truncated at the end", "12345678901\xEF\xBC", "12345678901", 0, true},
    // The typed text may be a view into a longer one: nothing past its end is read.
    {"view ending before a digit", "123456789012"sv.substr(0, 11), "12345678901", 0, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, TypedNumber, testing::ValuesIn(TypedNumberRows));

// Hyphens do not count, however many there are: eleven digits among them stay a valid number, far
// past the lengths a small counter holds, and one digit more or less stays invalid. The request
// carries them all.
TEST(TypedNumberWithManyHyphens, CountsTheDigitsOnly) {
    // With eleven digits, 117 hyphens make a length of 128 and 245 make 256, just past what a
    // signed and an unsigned byte hold; 65536 is past sixteen bits.
    for (const std::size_t hyphens : {54, 60, 117, 245, 256, 1000, 65536}) {
        for (const std::size_t digits : {10, 11, 12}) {
            // The source text has 14 digits, so digits must not go above that: substr would
            // quietly give fewer and the size check below would fail.
            const std::string digitText = std::string("12345678901234").substr(0, digits);
            // Half the hyphens before the digits, half after, full-width ones among them.
            std::string typed;
            // Every third hyphen, from the first on, is full-width: three bytes typed, one '-'
            // kept. The typed text is therefore longer than the number, and a count taken from its
            // bytes would be wrong.
            for (std::size_t i = 0; i < hyphens / 2; ++i) {
                typed += i % 3 == 0 ? "－" : "-";
            }
            typed += digitText;
            // Taking the remainder keeps the total exact for odd counts: 117 gives 58 before the
            // digits and 59 after.
            typed += std::string(hyphens - hyphens / 2, '-');
            const TTrackingNumber number = NormalizeTrackingNumber(typed);
            EXPECT_EQ(number.HyphenCount, static_cast<int>(hyphens)) << hyphens;
            // Nothing is dropped here, so the size is exactly hyphens plus digits.
            EXPECT_EQ(number.Number.size(), hyphens + digits) << hyphens;
            EXPECT_EQ(IsValidTrackingNumber(number), digits == TrackingDigitCount)
                << hyphens << " hyphens, " << digits << " digits";
            // The request is longer than its fixed part here, which must not shrink its room.
            EXPECT_EQ(TrackingRequestUrl(number), std::string(RequestPrefix) + number.Number)
                << hyphens;
        }
    }
}

} // namespace
} // namespace portena
