#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace portena {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

struct TNameRow {
    std::string_view Name;
    std::optional<TEncoding::TFamily> Family; // none: refused
    std::string_view IconvName;
    std::string_view Shown;
    std::string_view Mark;
};

// Every byte that a name may hold, at the edges of each range, and the spellings of the
// families that need more than iconv.
TEST(EncodingNamed, SortsTheNameIntoItsFamilyOrRefusesIt) {
    const TNameRow rows[] = {
        {"utf-8", TEncoding::Utf8, "UTF-8", "UTF-8", "\xEF\xBB\xBF"},
        {"Utf_8", TEncoding::Utf8, "UTF-8", "UTF-8", "\xEF\xBB\xBF"},
        {"UTF8", TEncoding::Utf8, "UTF-8", "UTF-8", "\xEF\xBB\xBF"},
        {"utf-16", TEncoding::Utf16, "UTF-16LE", "UTF-16", "\xFF\xFE"},
        {"utf_16le", TEncoding::Utf16Le, "UTF-16LE", "UTF-16LE", "\xFF\xFE"},
        {"UTF16BE", TEncoding::Utf16Be, "UTF-16BE", "UTF-16BE", "\xFE\xFF"},
        {"cp932", TEncoding::Other, "cp932", "CP932", ""},
        {"Shift_JIS", TEncoding::Other, "Shift_JIS", "SHIFT_JIS", ""},
        {"ANSI_X3.4-1968", TEncoding::Other, "ANSI_X3.4-1968", "ANSI_X3.4-1968", ""},
        {"csa_z243.4-1985-1", TEncoding::Other, "csa_z243.4-1985-1", "CSA_Z243.4-1985-1", ""},
        {"CSA_Z243.4-1985-1", TEncoding::Other, "CSA_Z243.4-1985-1", "CSA_Z243.4-1985-1", ""},
        {"ISO-2022-JP", TEncoding::Other, "ISO-2022-JP", "ISO-2022-JP", ""},
        {"ISO_8859-1:1987", TEncoding::Other, "ISO_8859-1:1987", "ISO_8859-1:1987", ""},
        {"", std::nullopt, "", "", ""},
        {"no-such-encoding", std::nullopt, "", "", ""},
        // iconv would skip these bytes and take the name, or change text without a word.
        {"cp 932", std::nullopt, "", "", ""},
        {"cp932\x7F", std::nullopt, "", "", ""},
        {"cp932//IGNORE", std::nullopt, "", "", ""},
        {"cp932//TRANSLIT", std::nullopt, "", "", ""},
        {"cp932\x01", std::nullopt, "", "", ""},
        {"\x1B[2Jcp932", std::nullopt, "", "", ""},
        {"SJIS,,,", std::nullopt, "", "", ""},
        {"cp932@", std::nullopt, "", "", ""},
        {"cp932[", std::nullopt, "", "", ""},
        {"cp932`", std::nullopt, "", "", ""},
        {"cp932{", std::nullopt, "", "", ""},
    };
    for (const TNameRow& row : rows) {
        const std::optional<TEncoding> encoding = EncodingNamed(row.Name);
        ASSERT_EQ(encoding.has_value(), row.Family.has_value()) << row.Name;
        if (encoding) {
            EXPECT_EQ(encoding->Family, *row.Family) << row.Name;
            EXPECT_EQ(encoding->IconvName, row.IconvName) << row.Name;
            EXPECT_EQ(encoding->Name(), row.Shown) << row.Name;
            EXPECT_EQ(encoding->ByteOrderMark(), row.Mark) << row.Name;
        }
    }
}

struct TEncodeRow {
    std::string_view Encoding;
    bool ByteOrderMark;
    std::string_view Text;
    std::string_view Prefix;
    std::string Bytes;
    std::size_t Refused; // npos when the text is held
};

constexpr std::size_t Held = std::string::npos;

// Each text goes after what the output already holds, which a refusal leaves as it was.
TEST(OutputEncoder, AppendsTheTextEncodedOrNamesWhereItCannotHoldIt) {
    const TEncodeRow rows[] = {
        {"utf-8", false, "東京,710\n", "", "東京,710\n", Held},
        {"utf-8", true, "a", "\xEF\xBB\xBF", "a", Held},
        {"utf-16", false, "a", "\xFF\xFE", "a\0"s, Held},
        {"utf-16le", false, "a", "", "a\0"s, Held},
        {"utf-16le", true, "a", "\xFF\xFE", "a\0"s, Held},
        {"utf-16be", true, "a", "\xFE\xFF", "\0a"s, Held},
        {"cp932", true, "a", "", "a", Held},
        {"cp932", false, "東京都千代田区,①\n", "",
         "\x93\x8C\x8B\x9E\x93\x73\x90\xE7\x91\xE3\x93\x63\x8B\xE6,\x87\x40\n", Held},
        // Four bytes for each ASCII one: more than the first room, which grows.
        {"utf-32le", false, "abcdefghijklmnopqrstuvwxyz", "",
         "a\0\0\0b\0\0\0c\0\0\0d\0\0\0e\0\0\0f\0\0\0g\0\0\0h\0\0\0i\0\0\0j\0\0\0k\0\0\0l\0\0\0m\0\0"
         "\0"
         "n\0\0\0o\0\0\0p\0\0\0q\0\0\0r\0\0\0s\0\0\0t\0\0\0u\0\0\0v\0\0\0w\0\0\0x\0\0\0y\0\0\0z\0\0\0"s,
         Held},
        {"cp932", false, "ok,Tōkyō", "", "", 4},
        {"cp932", false, "😀", "", "", 0},
        // A sequence cut short at the end of the text.
        {"cp932", false, "ab\xE6\x9D", "", "", 2},
    };
    for (const TEncodeRow& row : rows) {
        const std::optional<TEncoding> encoding = EncodingNamed(row.Encoding);
        ASSERT_TRUE(encoding) << row.Encoding;
        TOutputEncoder encoder(*encoding, row.ByteOrderMark);
        std::string out = "before";
        EXPECT_EQ(encoder.Encode(row.Text, out), row.Refused) << row.Encoding << " " << row.Text;
        EXPECT_EQ(encoder.Prefix(), row.Prefix) << row.Encoding << " " << row.Text;
        EXPECT_EQ(out, "before" + row.Bytes) << row.Encoding << " " << row.Text;
    }
}

// After a refusal the encoder starts afresh: a stateful encoding does not stay in the shift of
// the text it gave back.
TEST(OutputEncoder, ForgetsTheShiftOfARefusedText) {
    TOutputEncoder encoder(*EncodingNamed("ISO-2022-JP"), false);
    std::string out;
    EXPECT_EQ(encoder.Encode("あ😀", out), 3U);
    EXPECT_EQ(out, "");
    EXPECT_EQ(encoder.Encode("a", out), Held);
    EXPECT_EQ(out, "a");
}

// An encoding that iconv cannot open holds no character at all.
TEST(OutputEncoder, RefusesTheFirstCharacterOfAnEncodingIconvLacks) {
    TEncoding missing;
    missing.Family = TEncoding::Other;
    missing.IconvName = "no-such-encoding";
    TOutputEncoder encoder(missing, false);
    std::string out = "before";
    EXPECT_EQ(encoder.Encode("a", out), 0U);
    EXPECT_EQ(out, "before");
}

struct TDescribeRow {
    std::string_view Text;
    std::size_t Offset;
    std::string_view Described;
};

TEST(DescribeCharacter, QuotesTheCharacterWithFourOrMoreHexDigits) {
    const TDescribeRow rows[] = {
        {"ok,Tōkyō", 4, "\"ō\" (U+014D)"},
        {"a\tb", 1, "\"\t\" (U+0009)"},
        {"😀", 0, "\"😀\" (U+1F600)"},
        {"\U0010FFFF", 0, "\"\U0010FFFF\" (U+10FFFF)"},
        {"ab", 2, ""},
        // A view of a longer text ends where the view does.
        {"ab"sv.substr(0, 1), 1, ""},
    };
    for (const TDescribeRow& row : rows) {
        EXPECT_EQ(DescribeCharacter(row.Text, row.Offset), row.Described) << row.Text;
    }
}

} // namespace
} // namespace portena
