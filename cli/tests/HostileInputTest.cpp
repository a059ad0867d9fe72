// portena-quote against input of any size and any bytes: megabyte arguments, a megabyte CSV
// line, ill-formed UTF-8 and control characters in arguments and cells. Each run ends in a
// result or in messages that stay short, one line each, valid UTF-8 without control bytes.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Program.h"
#include "cli/modes/CsvBatch.h"
#include "text/Utf8.h"

namespace portena {
namespace {

constexpr std::size_t Megabyte = std::size_t{1} << 20;
// Far more than any message needs, far less than the input it names.
constexpr std::size_t LongestMessageLine = 1000;

std::string Big(std::string_view unit) {
    std::string text;
    text.reserve(Megabyte + unit.size());
    while (text.size() < Megabyte) {
        text += unit;
    }
    return text;
}

// Why a message line is no fit message, or empty.
std::string LineFault(std::string_view line) {
    if (line.size() > LongestMessageLine) {
        return "longer than " + std::to_string(LongestMessageLine) + " bytes";
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c == 0x7F) {
            return "a control byte at " + std::to_string(i);
        }
    }
    if (!IsValidUtf8(line)) {
        return "not UTF-8";
    }
    return {};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct THostileRow {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input; // standard input
    int Status;
    std::string Out;                    // all of it, or its start when OutIsPrefix
    std::vector<std::string> ErrStarts; // the start of each message line, in order
    bool OutIsPrefix = false;
};

std::ostream& operator<<(std::ostream& os, const THostileRow& row) {
    return os << row.Name;
}

class HostileInput : public testing::TestWithParam<THostileRow> {};

TEST_P(HostileInput, EndsInAResultOrShortMessages) {
    const THostileRow& row = GetParam();
    std::istringstream in(row.Input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunQuoteCli(row.Args, in, out, err), row.Status);
    if (row.OutIsPrefix) {
        EXPECT_EQ(out.str().substr(0, row.Out.size()), row.Out);
    } else {
        EXPECT_EQ(out.str(), row.Out);
    }
    const std::vector<std::string> lines = Lines(err.str());
    ASSERT_EQ(lines.size(), row.ErrStarts.size()) << err.str().substr(0, 2000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(0, row.ErrStarts[i].size()), row.ErrStarts[i]);
        EXPECT_EQ(LineFault(lines[i]), "") << lines[i].substr(0, 2000);
    }
}

const std::string Header = "origin,destination,weight\n";
// The last line after refused arguments.
const std::string Hint = "Try 'portena-quote --help'.";
const std::string PricedHeader = "origin,destination,weight,zone,total,error\n";
const std::string BigNote = Big("a note, \"quoted\"; ");
const std::string BigPlainNote = Big("a note; ");

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileInput,
    testing::Values(
        THostileRow{"MegabyteOrigin", {Big("x"), "大阪", "2"}, "", 2, "",
                    {"portena-quote: ORIGIN: unknown prefecture \"xxxx", Hint}},
        THostileRow{"MegabyteOfPrefectureNames", {Big("東京"), "大阪", "2"}, "", 2, "",
                    {"portena-quote: ORIGIN: ", Hint}},
        THostileRow{"MegabyteWeight", {"東京", "大阪", Big("9")}, "", 2, "",
                    {"portena-quote: WEIGHT: ", Hint}},
        THostileRow{"MegabyteOfZerosBeforeTheWeight", {"東京", "大阪", Big("0") + "2"}, "", 0,
                    "710\t第2地帯\n", {}},
        THostileRow{"MegabyteGoodsValue", {"--cod", Big("5"), "東京", "大阪", "2"}, "", 2, "",
                    {"portena-quote: --cod: ", Hint}},
        THostileRow{"MegabyteOption", {"--" + Big("express"), "東京", "大阪", "2"}, "", 2, "",
                    {"portena-quote: unknown option \"--express", Hint}},
        THostileRow{"MegabyteOptionValue", {"--json=" + Big("1"), "東京", "大阪", "2"}, "", 2, "",
                    {"portena-quote: --json: takes no value, got \"1111", Hint}},
        THostileRow{"MegabyteExtraArgument", {"東京", "大阪", "2", Big("z")}, "", 2, "",
                    {"portena-quote: unexpected argument \"zzzz", Hint}},
        THostileRow{"IllFormedUtf8", {"\xE6\x9D\xB1\xE4", "\xFF\xFE", "\xC0\xB2"}, "", 2, "",
                    {"portena-quote: ORIGIN: ", "portena-quote: DESTINATION: ",
                     "portena-quote: WEIGHT: ", Hint}},
        THostileRow{"ControlCharacters", {"東京\n大阪", "\x1B[2J大阪", "2\r\t\b\x7F"}, "", 2, "",
                    {"portena-quote: ORIGIN: ", "portena-quote: DESTINATION: ",
                     "portena-quote: WEIGHT: ", Hint}},
        THostileRow{"NulInsideAnArgument", {std::string("東京\0大阪", 10), "大阪", "2"}, "", 2, "",
                    {"portena-quote: ORIGIN: ", Hint}},
        THostileRow{"MegabyteCsvLineThatIsPriced", {"--csv"},
                    "note," + Header + BigPlainNote + ",東京,大阪,2\n", 0,
                    "note," + PricedHeader + BigPlainNote + ",東京,大阪,2,2,710,\n", {}},
        THostileRow{"MegabyteCsvCell", {"--csv"}, Header + Big("x") + ",大阪,2\n13,市内,30\n", 2,
                    PricedHeader, {"portena-quote: row 2: origin: unknown prefecture \"xxxx"}, true},
        THostileRow{"MegabyteCsvCellOfKanji", {"--csv"}, Header + Big("東京") + ",大阪,2\n", 2,
                    PricedHeader, {"portena-quote: row 2: origin: unknown prefecture \"東京東京"}, true},
        // A line longer than the bytes looked at for its encoding, cut there inside a
        // character: the cut is no stray byte, and one character before it says UTF-8.
        THostileRow{"LineCutInsideACharacter", {"--csv"},
                    Header + "東" + std::string(65532, 'a') + "東京,大阪,2\n", 2, PricedHeader,
                    {"portena-quote: row 2: origin: unknown prefecture \"東aaaa"}, true},
        THostileRow{"MegabyteHeaderWithoutLineEnd", {"--csv"}, Big("origin"), 2, "",
                    {"portena-quote: CSV header \"originorigin"}},
        // Past the longest record kept, a header is named as too long, not as empty.
        THostileRow{"NineMegabyteHeader", {"--csv"}, std::string(9 * Megabyte, 'x') + "\n13,27,2\n",
                    2, "",
                    {"portena-quote: CSV header: the first line is over 8 MiB long (expected the "
                     "columns origin, destination and weight, or 発送元, お届先 and 重さ; see "
                     "portena-quote --help)"}},
        THostileRow{"MegabyteOfRepeatedColumns", {"--csv"}, Big("origin,") + "destination,weight\n",
                    2, "", {"portena-quote: CSV header \"origin\", \"origin\","}},
        // A megabyte of empty fields is an empty row: no shipment, no error.
        THostileRow{"MegabyteOfFields", {"--csv"}, Header + Big(","), 0, PricedHeader, {}, true},
        THostileRow{"MegabyteOfFieldsAndAName", {"--csv"}, Header + Big(",") + "x\n", 2,
                    PricedHeader, {"portena-quote: row 2: the row has "}, true},
        THostileRow{"ControlCells", {"--csv"}, Header + "\x1B[31m,\"東\r\n\",2\x07\n", 2,
                    PricedHeader, {"portena-quote: row 2: origin: "}, true},
        // Bytes that no encoding of the input explains: one message, not one a row.
        THostileRow{"IllFormedCells", {"--csv"},
                    Header + "\xFF\x1B[31m,\"\xE5\xA4\r\n\",2\x07\n" + Big("\xFF,\xFF,2\n"), 1,
                    PricedHeader, {"portena-quote: cannot read the input: line 2: neither UTF-8"},
                    true}));
// clang-format on

// The megabyte line comes back whole, quoted as it came, with its price.
TEST(HostileCsv, AMegabyteLinePassesThroughWhole) {
    std::string quoted;
    for (const char c : BigNote) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    std::istringstream in("note,origin,destination,weight\n\"" + quoted + "\",東京,大阪,2\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCsvBatch(in, {}, out, err), 0);
    EXPECT_EQ(out.str(), "note,origin,destination,weight,zone,total,error\n\"" + quoted +
                             "\",東京,大阪,2,2,710,\n");
    EXPECT_EQ(err.str(), "");
}

// A cell of 5 MiB of quotes, written as 10 MiB of doubled ones, is short enough to price but
// longer than the bytes kept of a record: it comes back written anew, whole.
TEST(HostileCsv, ACellLongerInItsBytesThanTheBytesKeptComesBackWhole) {
    const std::string cell = '"' + std::string(10 * Megabyte, '"') + '"';
    std::istringstream in("note,origin,destination,weight\n" + cell + ",東京,大阪,2\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCsvBatch(in, {}, out, err), 0);
    EXPECT_TRUE(out.str() == "note,origin,destination,weight,zone,total,error\n" + cell +
                                 ",東京,大阪,2,2,710,\n")
        << out.str().size();
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace portena
