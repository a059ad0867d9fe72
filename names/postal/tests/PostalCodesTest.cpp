// Postal codes as people write them, and the codes whose three-digit area another prefecture
// holds.

#include "names/postal/PostalCodes.h"
#include "names/postal/PostalTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace portena {
namespace {

struct TWrittenCodeRow {
    std::string_view Text;
    std::optional<std::uint32_t> Code;
};

void PrintTo(const TWrittenCodeRow& row, std::ostream* out) {
    *out << '"' << row.Text << '"';
}

class PostalCodeForms : public testing::TestWithParam<TWrittenCodeRow> {};

TEST_P(PostalCodeForms, ReadAsTheCodeOrNothing) {
    EXPECT_EQ(ReadPostalCode(GetParam().Text), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(
    Written, PostalCodeForms,
    testing::Values(
        TWrittenCodeRow{"1050011", 1050011}, TWrittenCodeRow{"105-0011", 1050011},
        TWrittenCodeRow{"〒105-0011", 1050011}, TWrittenCodeRow{"〒1050011", 1050011},
        TWrittenCodeRow{"〒 105-0011", 1050011}, TWrittenCodeRow{"〒　105-0011", 1050011},
        TWrittenCodeRow{"0010010", 10010}, TWrittenCodeRow{"001-0010", 10010},
        TWrittenCodeRow{"900-0009", 9000009}, TWrittenCodeRow{"９００－０００９", 9000009},
        // full-width digits, alone and mixed with ASCII
        TWrittenCodeRow{"１０５００１１", 1050011}, TWrittenCodeRow{"１０５－００１１", 1050011},
        TWrittenCodeRow{"〒１０５-0011", 1050011},
        // every hyphen and dash that an input method or a word processor writes
        TWrittenCodeRow{"105－0011", 1050011}, TWrittenCodeRow{"105‐0011", 1050011},
        TWrittenCodeRow{"105‑0011", 1050011}, TWrittenCodeRow{"105–0011", 1050011},
        TWrittenCodeRow{"105—0011", 1050011}, TWrittenCodeRow{"105−0011", 1050011},
        TWrittenCodeRow{"105ー0011", 1050011}, TWrittenCodeRow{"105ｰ0011", 1050011},
        // one space instead, of either width
        TWrittenCodeRow{"105 0011", 1050011}, TWrittenCodeRow{"105　0011", 1050011},
        // spaces around
        TWrittenCodeRow{"  105-0011  ", 1050011}, TWrittenCodeRow{"\t〒105-0011\t", 1050011},
        TWrittenCodeRow{"　１０５－００１１　", 1050011},
        TWrittenCodeRow{"\xC2\xA0"
                        "1050011\xC2\xA0",
                        1050011},
        // a view that ends where its code does: the space or the digit past it is not read
        TWrittenCodeRow{std::string_view("1050011 ", 7), 1050011},
        TWrittenCodeRow{std::string_view("10500119", 7), 1050011},
        // not a code
        TWrittenCodeRow{"", std::nullopt}, TWrittenCodeRow{"   ", std::nullopt},
        // a view that ends before the text does: nothing past it is read
        TWrittenCodeRow{std::string_view("1050011", 6), std::nullopt},
        TWrittenCodeRow{"〒", std::nullopt}, TWrittenCodeRow{"105", std::nullopt},
        TWrittenCodeRow{"105-001", std::nullopt}, TWrittenCodeRow{"105001", std::nullopt},
        TWrittenCodeRow{"10500111", std::nullopt}, TWrittenCodeRow{"105-00111", std::nullopt},
        TWrittenCodeRow{"1050-011", std::nullopt}, TWrittenCodeRow{"10-50011", std::nullopt},
        TWrittenCodeRow{"105--0011", std::nullopt}, TWrittenCodeRow{"105  0011", std::nullopt},
        TWrittenCodeRow{"105_0011", std::nullopt}, TWrittenCodeRow{"105.0011", std::nullopt},
        TWrittenCodeRow{"-1050011", std::nullopt}, TWrittenCodeRow{"1O5-0011", std::nullopt},
        TWrittenCodeRow{"105-0011〒", std::nullopt}, TWrittenCodeRow{"〒〒105-0011", std::nullopt},
        TWrittenCodeRow{"105-0011 東京都", std::nullopt},
        TWrittenCodeRow{"東京都 105-0011", std::nullopt},
        TWrittenCodeRow{"105-0011\n", std::nullopt},
        // bytes that are no UTF-8 where a digit or the hyphen should be
        TWrittenCodeRow{"105\xFF"
                        "0011",
                        std::nullopt},
        TWrittenCodeRow{"\xEF\xBC"
                        "1050011",
                        std::nullopt}));

struct TLeadingCodeRow {
    std::string_view Text;
    std::optional<std::uint32_t> Code;
    std::string_view Rest;
};

void PrintTo(const TLeadingCodeRow& row, std::ostream* out) {
    *out << '"' << row.Text << '"';
}

class LeadingPostalCodes : public testing::TestWithParam<TLeadingCodeRow> {};

TEST_P(LeadingPostalCodes, SplitIntoTheCodeAndTheRest) {
    const auto leading = ReadLeadingPostalCode(GetParam().Text);
    ASSERT_EQ(leading.has_value(), GetParam().Code.has_value());
    if (leading) {
        EXPECT_EQ(leading->Code, *GetParam().Code);
        EXPECT_EQ(leading->Rest, GetParam().Rest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LeadingPostalCodes,
    testing::Values(
        TLeadingCodeRow{"〒105-0011 東京都港区芝公園4-2-8", 1050011, "東京都港区芝公園4-2-8"},
        TLeadingCodeRow{"〒105-0011東京都港区芝公園4-2-8", 1050011, "東京都港区芝公園4-2-8"},
        TLeadingCodeRow{"　１０５－００１１　東京都港区", 1050011, "東京都港区"},
        TLeadingCodeRow{"105 0011 東京都", 1050011, "東京都"},
        TLeadingCodeRow{"1050011", 1050011, ""}, TLeadingCodeRow{"105-0011  ", 1050011, ""},
        // the code must end where its digits do
        TLeadingCodeRow{"105-00112 東京都", std::nullopt, ""},
        TLeadingCodeRow{"105-0011２", std::nullopt, ""},
        TLeadingCodeRow{"東京都港区芝公園4-2-8", std::nullopt, ""},
        TLeadingCodeRow{"〒 東京都", std::nullopt, ""}));

// The prefecture of a code, for codes in a three-digit area that mostly belongs to another.
struct TCodePrefectureRow {
    std::uint32_t Code;
    std::vector<int> Prefectures;
};

void PrintTo(const TCodePrefectureRow& row, std::ostream* out) {
    *out << row.Code;
}

class SharedAreas : public testing::TestWithParam<TCodePrefectureRow> {};

TEST_P(SharedAreas, EachCodeInItsOwnPrefecture) {
    const TCodePrefectureRow& row = GetParam();
    EXPECT_EQ(PrefecturesOfPostalCode(row.Code), row.Prefectures);
    const std::optional<int> single =
        row.Prefectures.size() == 1 ? std::optional<int>(row.Prefectures.front()) : std::nullopt;
    EXPECT_EQ(PrefectureOfPostalCode(row.Code), single);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SharedAreas,
    testing::Values(
        // 811: 福岡県, but 811-5xxx is 壱岐市, 長崎県 (an office's code too)
        TCodePrefectureRow{8114242, {40}}, TCodePrefectureRow{8115100, {42}},
        TCodePrefectureRow{8115192, {42}}, TCodePrefectureRow{8115757, {42}},
        TCodePrefectureRow{8115758, {}},
        // 498: 弥富市, 愛知県, but 498-08xx is 木曽岬町, 三重県
        TCodePrefectureRow{4980069, {23}}, TCodePrefectureRow{4980801, {24}},
        TCodePrefectureRow{4980824, {24}}, TCodePrefectureRow{4980809, {}},
        TCodePrefectureRow{4980825, {}},
        // the codes that stand for a town on each side of a prefecture's border
        TCodePrefectureRow{4980000, {23, 24}}, TCodePrefectureRow{6180000, {26, 27}},
        TCodePrefectureRow{8710000, {40, 44}},
        // the first and last codes, and codes outside the data
        TCodePrefectureRow{10000, {1}}, TCodePrefectureRow{0, {}}, TCodePrefectureRow{9999999, {}},
        TCodePrefectureRow{10000000, {}}, TCodePrefectureRow{0xFFFFFFFF, {}}));

// The table's coding, small enough to read: each run is its gap from the run before (times two,
// plus one when the prefecture's number follows) and its length less one. A run without a
// prefecture keeps the one before it, and a table cut before a prefecture's number reads no byte
// past its end.
TEST(PostalTableCoding, DecodesEachRunWithItsPrefecture) {
    static constexpr std::array<std::uint8_t, 5> Bytes{0x03, 0x00, 0x0D, 0x04, 0x01};
    const std::span<const std::uint8_t> bytes(Bytes);
    const struct {
        const char* Note;
        std::span<const std::uint8_t> Encoded;
        std::vector<std::array<std::uint32_t, 3>> Runs; // first, last, prefecture
    } rows[] = {
        {"two runs in one prefecture", bytes, {{0, 0, 13}, {2, 3, 13}}},
        {"cut before the prefecture", bytes.first(2), {{0, 0, 0}}},
        {"no prefecture named yet", bytes.subspan(3, 2), {{1, 2, 0}}},
        {"empty", bytes.first(0), {}},
    };
    for (const auto& row : rows) {
        std::vector<std::array<std::uint32_t, 3>> runs;
        for (const TPostalRun& run : DecodePostalTable(row.Encoded)) {
            runs.push_back({run.First, run.Last, run.Prefecture});
        }
        EXPECT_EQ(runs, row.Runs) << row.Note;
    }
}

} // namespace
} // namespace portena
