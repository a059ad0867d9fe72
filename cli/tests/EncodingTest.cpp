/*
 * Feeds byte strings to TInputDecoder in pieces of chosen sizes and checks the UTF-8 text, the
 * encoding name, the byte-order mark flag and the problem message that come out. Each table row
 * passes through Decode once per piece size, with a new source and decoder every time, so nothing
 * found at one size carries over to the next. Decode drains the decoder before asking what it
 * found. A separate test turns this round: the source gives everything at once and the caller asks
 * for one byte at a time.
 */
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/InputDecoder.h"
#include "cli/tests/ChunkedBytes.h"

namespace portena {
namespace {

// Holds both what a decoder gave and what a row expects. Rows fill it by position, and three
// fields are strings, so reordering them could still compile while comparing the wrong things.
struct TDecodeResult {
    std::string Text;
    std::string Encoding;
    bool ByteOrderMark = false;
    // Empty when the input decodes to its end. Otherwise Text still holds what came before the
    // trouble, such as "ok\n" in NamedUtf8GivenCp932.
    std::string Problem;
};

TDecodeResult Decode(const std::string& bytes, std::size_t piece,
                     const std::optional<std::string>& named) {
    TChunks source(bytes, piece);
    std::optional<TEncoding> encoding;
    // Without a name the optional stays empty, and the decoder has to settle the encoding from the
    // bytes.
    if (named) {
        encoding = EncodingNamed(*named);
    }
    TInputDecoder decoder(source, encoding);
    TDecodeResult result;
    char buffer[5]; // small, so that characters fall on the edges of what is asked for
    // Zero ends the loop both at the end of the input and at a problem, so only Problem() tells
    // the two apart. The buffer has no terminator, hence the append by count.
    for (std::size_t n; (n = decoder.Read(buffer, sizeof buffer)) > 0;) {
        result.Text.append(buffer, n);
    }
    // Asked only after the drain, since the bytes decide the answer: the Cp932 row starts with
    // plain ASCII, and its first telling byte comes after "origin\r\n".
    result.Encoding = decoder.Encoding().Name();
    result.ByteOrderMark = decoder.HadByteOrderMark();
    result.Problem = decoder.Problem();
    return result;
}

struct TDecodeRow {
    const char* Name;
    std::string Bytes;
    std::optional<std::string> Named;
    std::vector<std::size_t> Pieces; // bytes a read gives; each gives the same result
    TDecodeResult Expected;
};

// GoogleTest prints a failing row through this, finding it by argument-dependent lookup, so it
// must stay in the namespace of TDecodeRow. The suite has no name generator, so test names carry
// only an index and the row's Name shows up here alone.
std::ostream& operator<<(std::ostream& os, const TDecodeRow& row) {
    return os << row.Name;
}

class InputDecoding : public testing::TestWithParam<TDecodeRow> {};

TEST_P(InputDecoding, GivesUtf8AndNamesTheEncoding) {
    const TDecodeRow& row = GetParam();
    // EXPECT rather than ASSERT lets the remaining sizes run after a mismatch, and the message
    // tells which size failed.
    for (const std::size_t piece : row.Pieces) {
        const TDecodeResult result = Decode(row.Bytes, piece, row.Named);
        EXPECT_EQ(result.Text, row.Expected.Text) << piece << " bytes a read";
        EXPECT_EQ(result.Encoding, row.Expected.Encoding) << piece << " bytes a read";
        EXPECT_EQ(result.ByteOrderMark, row.Expected.ByteOrderMark) << piece << " bytes a read";
        EXPECT_EQ(result.Problem, row.Expected.Problem) << piece << " bytes a read";
    }
}

// The small sizes cut characters apart, while 1 << 20 exceeds every row's length and so brings it
// in one read. Rows whose outcome depends on how much has arrived before the encoding is settled
// list their own sizes instead.
const std::vector<std::size_t> AnyPieces{1, 2, 3, 7, 1 << 20};
// 東京 in CP932, and ﾄｳｷｮｳ, whose first two bytes happen to be well-formed UTF-8.
const std::string TokyoCp932 = "\x93\x8C\x8B\x9E";
// C4 B3 decodes as U+0133, but B7 cannot start a UTF-8 character. With two bytes a read, the first
// read holds only the well-formed pair, and CP932 must still be the answer.
const std::string TokyoKanaCp932 = "\xC4\xB3\xB7\xAE\xB3";

INSTANTIATE_TEST_SUITE_P(
    Files, InputDecoding,
    testing::Values(
        TDecodeRow{"Empty", "", std::nullopt, AnyPieces, {"", "UTF-8", false, ""}},
        TDecodeRow{"Ascii",
                   "a,b\r\n1,2\r\n",
                   std::nullopt,
                   AnyPieces,
                   {"a,b\r\n1,2\r\n", "UTF-8", false, ""}},
        TDecodeRow{"Utf8",
                   "a\n東京,大阪\n",
                   std::nullopt,
                   AnyPieces,
                   {"a\n東京,大阪\n", "UTF-8", false, ""}},
        TDecodeRow{"Utf8WithMark",
                   "\xEF\xBB\xBF東京\n",
                   std::nullopt,
                   AnyPieces,
                   {"東京\n", "UTF-8", true, ""}},
        TDecodeRow{"OnlyAMark", "\xEF\xBB\xBF", std::nullopt, AnyPieces, {"", "UTF-8", true, ""}},
        TDecodeRow{"NamedUtf8WithMark",
                   "\xEF\xBB\xBF"
                   "a\n",
                   std::string("utf-8"),
                   AnyPieces,
                   {"a\n", "UTF-8", true, ""}},
        // Eight characters beyond ASCII before a stray byte say UTF-8; seven may be CP932's.
        TDecodeRow{
            "EightCharactersThenAStrayByte",
            "東京大阪京都奈良\xFF\n",
            std::nullopt,
            {1 << 20},
            {"東京大阪京都奈良", "UTF-8", false,
             R"(line 1: not UTF-8 "\xFF\x0A" (expected UTF-8 throughout, as the lines before are; --encoding names another, such as cp932))"}},
        TDecodeRow{
            "SevenCharactersThenAStrayByte",
            "東京大阪京都奈\xFF\n",
            std::nullopt,
            {1 << 20},
            // the bytes before the stray one, read as CP932
            {"\xE8\xAD\x9A\xEF\xBD\xB1\xE8\x8E\xA0\xEF\xBD\xAC\xE8\x9E\x9F\xEF\xBD\xA7\xE9\xAB\xA6"
             "\xEF\xBD\xAA\xE8\x8E\xA0\xEF\xBD\xAC\xE9\xA9\x9B\xEF\xBD\xBD\xE8\x9E\x82",
             "CP932", false,
             R"(line 1: neither UTF-8 (line 1) nor CP932 "\x88\xFF\x0A" (expected UTF-8, UTF-16 with a byte-order mark or CP932; --encoding names another))"}},
        TDecodeRow{"Cp932",
                   "origin\r\n" + TokyoCp932 + ",1\r\n",
                   std::nullopt,
                   AnyPieces,
                   {"origin\r\n東京,1\r\n", "CP932", false, ""}},
        TDecodeRow{"Cp932HalfWidthKana",
                   TokyoKanaCp932 + "\n",
                   std::nullopt,
                   AnyPieces,
                   {"ﾄｳｷｮｳ\n", "CP932", false, ""}},
        TDecodeRow{"Utf16LeWithMark",
                   std::string("\xFF\xFE"
                               "a\0\t\0\x71\x67\r\0\n\0",
                               12),
                   std::nullopt,
                   AnyPieces,
                   {"a\t東\r\n", "UTF-16LE", true, ""}},
        TDecodeRow{"Utf16BeWithMark",
                   std::string("\xFE\xFF\0a\x67\x71", 6),
                   std::nullopt,
                   AnyPieces,
                   {"a東", "UTF-16BE", true, ""}},
        TDecodeRow{
            "NamedCp932", "a," + TokyoCp932, "cp932", AnyPieces, {"a,東京", "CP932", false, ""}},
        TDecodeRow{"NamedUtf16WithoutMarkIsLittleEndian",
                   std::string("a\0b\0", 4),
                   "utf-16",
                   AnyPieces,
                   {"ab", "UTF-16LE", false, ""}},
        TDecodeRow{"NamedUtf8GivenCp932",
                   "ok\n" + TokyoCp932,
                   "UTF8",
                   AnyPieces,
                   {"ok\n", "UTF-8", false,
                    "line 2: not UTF-8 \"\\x93\\x8C\\x8B\\x9E\" (expected UTF-8 text, as "
                    "--encoding says, or another --encoding)"}},
        // A pipe that brings UTF-8 first has chosen UTF-8 by the time other bytes come.
        TDecodeRow{"Utf8ThenCp932",
                   "東京\n\n" + TokyoCp932,
                   std::nullopt,
                   {1, 2},
                   {"東京\n\n", "UTF-8", false,
                    "line 3: not UTF-8 \"\\x93\\x8C\\x8B\\x9E\" (expected UTF-8 throughout, as "
                    "the lines before are; --encoding names another, such as cp932)"}},
        // A Japanese header in UTF-8 and a CP932 row after it, in one read: UTF-8 with a
        // stray line, not CP932 that would read the header as other characters.
        TDecodeRow{"Utf8HeaderThenACp932Row",
                   "発送元,お届先,重さ\n" + TokyoCp932 + "\n",
                   std::nullopt,
                   {1 << 20},
                   {"発送元,お届先,重さ\n", "UTF-8", false,
                    "line 2: not UTF-8 \"\\x93\\x8C\\x8B\\x9E\" (expected UTF-8 throughout, as "
                    "the lines before are; --encoding names another, such as cp932)"}},
        TDecodeRow{"NeitherUtf8NorCp932",
                   "a\n" + TokyoCp932 + "\n\x82\xFF",
                   std::nullopt,
                   AnyPieces,
                   {"a\n東京\n", "CP932", false,
                    "line 3: neither UTF-8 (line 2) nor CP932 \"\\x82\\xFF\" (expected UTF-8, "
                    "UTF-16 with a byte-order mark or CP932; --encoding names another)"}},
        TDecodeRow{"Utf16CutShort",
                   std::string("\xFF\xFE"
                               "a\0b",
                               5),
                   std::nullopt,
                   AnyPieces,
                   {"a", "UTF-16LE", true,
                    "line 1: the input ends inside a character of UTF-16LE \"\\x62\" (expected "
                    "whole characters)"}}));

// Reads smaller than a character get it a part at a time, the rest of it at the next reads.
TEST(InputDecodingByteByByte, GivesEachCharacterWhole) {
    TChunks source(TokyoCp932 + "\n", 1 << 20);
    // Naming the encoding keeps detection out of this test.
    TInputDecoder decoder(source, EncodingNamed("cp932"));
    std::string text;
    char c = 0;
    // 東 takes three bytes in UTF-8, so the decoder has to keep the other two for the next calls.
    // It must not return zero for want of room, as that would end the loop early; the seven bytes
    // of text take seven reads and an eighth that gives zero.
    while (decoder.Read(&c, 1) > 0) {
        text += c;
    }
    EXPECT_EQ(text, "東京\n");
}

} // namespace
} // namespace portena
