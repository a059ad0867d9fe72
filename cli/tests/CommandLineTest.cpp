/*
 * Drives the quote program in memory, from argument strings to status, output and messages. RunCli
 * hands the arguments to RunQuoteCli with string streams in place of the standard ones; the rows
 * of TCommandRow pass through one parameterised test, which compares the three results byte for
 * byte. Other tests build a TQuoteRequest by hand and expect the output that the table, map or
 * JSON function gives for it, or look at ParseArguments alone. The last two give the program an
 * output stream that fails, to see the status and the message.
 */
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Arguments.h"
#include "cli/Program.h"
#include "cli/Usage.h"
#include "cli/modes/SingleQuote.h"
#include "messages/Messages.h"
#include "names/Prefectures.h"
#include "tables/RateTable.h"
#include "tables/ZoneMap.h"

namespace portena {
namespace {

// What one run leaves behind. The streams that RunCli writes to end with the call, so their texts
// are copied out here and can be compared afterwards.
struct TRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Every call has streams of its own, so a flag or a text left by one run cannot reach the next.
// `input` takes the place of standard input; left out, the program finds it empty.
TRun RunCli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunQuoteCli(args, in, out, err);
    return TRun{status, out.str(), err.str()};
}

// One command and what it must give. The rows are aggregates, so the order of the fields is the
// order in the braces: arguments, output, errors, status. For status 2, Err leaves out the closing
// hint, which the test adds itself.
struct TCommandRow {
    std::vector<std::string> Args;
    std::string Out;
    std::string Err;
    int Status;
};

// GoogleTest prints a row with this when its test fails; without it the report would show the
// parameter as raw bytes. It must stay in the namespace of TCommandRow, where lookup by argument
// type finds it.
std::ostream& operator<<(std::ostream& os, const TCommandRow& row) {
    for (const std::string& arg : row.Args) {
        os << QuotedValue(arg) << ' ';
    }
    return os;
}

// Holds no state: it only ties the rows to TEST_P. Each INSTANTIATE_TEST_SUITE_P below adds its
// rows under a prefix, which has to be unique for this fixture.
class CommandLine : public testing::TestWithParam<TCommandRow> {};

// After the refusals of its arguments, the program points at its usage.
const std::string HelpHint = "Try 'portena-quote --help'.\n";

TEST_P(CommandLine, PrintsTheQuoteOrNamesTheFault) {
    const TCommandRow& row = GetParam();
    const TRun run = RunCli(row.Args);
    // EXPECT goes on after a mismatch, so a failing row shows its output, messages and status
    // together.
    EXPECT_EQ(run.Out, row.Out);
    // Only status 2 ends with the hint, and it comes once, after all the messages: for 東京県 大阪 0
    // that is the ORIGIN line, the WEIGHT line, then the hint. The rows with status 0 give no Err,
    // so for them the stream must stay empty.
    EXPECT_EQ(run.Err, row.Status == 2 ? row.Err + HelpHint : row.Err);
    EXPECT_EQ(run.Status, row.Status);
}

// This help and the three after it begin with a space and end with the line break, so a row can
// append one straight to its message and let a second message follow, as the row without arguments
// does.
const std::string OriginHelp =
    " (expected a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal code "
    "such as 105-0011, or an address that starts with its prefecture)\n";
// Differs from OriginHelp by 市内, which only a destination can be: --origin=市内 is refused with
// OriginHelp.
const std::string DestinationHelp =
    " (expected 市内, a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal "
    "code such as 105-0011, or an address that starts with its prefecture)\n";
// Expected after a weight that is missing or cannot be read at all. A number outside the range
// gets its own reason in place of this help, as 31 (over 30 kg) and 0 (not above 0 kg) do.
const std::string WeightHelp =
    " (expected a weight class such as 2kg迄, or kilograms up to 30 such as 1.5)\n";
// Used the same way for --cod: a missing value or `--5` brings this help, whereas 600000 and -5
// are told which bound they break.
const std::string GoodsHelp = " (expected yen up to 500000, or a band such as 5万円迄)\n";

// GNU's form: the name and version, then the copyright and the licence.
const std::string VersionLines =
    "portena-quote (portena) 1.82\n"
    "Copyright (C) 2026 The ポルテナ authors\n"
    "License MIT <https://opensource.org/licenses/MIT>: free to use, change and share, with no "
    "warranty.\n";

// Several rows write one quote in two ways. 35000 yen falls in the band up to 5万円, so --cod 35000
// and --cod=5万円迄 both give 1920; 8 and " 8kg迄", blank included, both give 1450. A quote to 市内 has
// no zone text, yet the tab stays before the line break. Full-width digits count as digits, and
// options may stand before or after the places. In the last row --version wins over an unknown
// prefecture and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Quotes, CommandLine,
    testing::Values(
        TCommandRow{{"東京", "大阪", "2kg迄"}, "710\t第2地帯\n", "", 0},
        TCommandRow{{"--express", "13", "東京都", "1.5"}, "920\t第1地帯\n", "", 0},
        TCommandRow{{"--chilled", "大阪", "東京", "8"}, "1450\t第2地帯\n", "", 0},
        TCommandRow{{"大阪府", "東京都", " 8kg迄", "--chilled"}, "1450\t第2地帯\n", "", 0},
        TCommandRow{{"--cod", "35000", "北海道", "市内", "30"}, "1920\t\n", "", 0},
        TCommandRow{{"--cod=5万円迄", "北海道", "市内", "30kg迄"}, "1920\t\n", "", 0},
        TCommandRow{{"北海道", "沖縄", "30", "--express", "--chilled", "--collect"},
                    "3530\t第4地帯\n",
                    "",
                    0},
        TCommandRow{{"--date", "--cod", "500000", "01", "47", "３０"}, "3520\t第4地帯\n", "", 0},
        TCommandRow{{"--", "東京", "大阪", "2"}, "710\t第2地帯\n", "", 0},
        TCommandRow{{"tokyo", "Ōsaka-fu", "2"}, "710\t第2地帯\n", "", 0},
        TCommandRow{{"HOKKAIDO", "shinai", "30"}, "1470\t\n", "", 0},
        TCommandRow{{"--version"}, VersionLines, "", 0},
        TCommandRow{{"東京県", "--version", "--bogus"}, VersionLines, "", 0}));

// Nothing may reach the output in these rows. Two surplus arguments bring two lines, one for each.
// The latin1 row gets through the parsing, unlike `klingon`: RunRateTable builds the whole table
// and is then stopped by the 迄 of the header's first weight class, before it has written a byte.
// Its refusal still has status 2 and the hint, so it fits the same test as the others.
INSTANTIATE_TEST_SUITE_P(
    TableAndMapFaults, CommandLine,
    testing::Values(
        TCommandRow{{"--table"}, "", "portena-quote: --table: missing value" + OriginHelp, 2},
        TCommandRow{
            {"--map", "--express"}, "", "portena-quote: --map: missing value" + OriginHelp, 2},
        TCommandRow{{"--table", "大坂"},
                    "",
                    "portena-quote: --table: unknown prefecture \"大坂\" (did you mean 大阪?)\n",
                    2},
        TCommandRow{{"--table", "東京", "大阪", "2"},
                    "",
                    "portena-quote: unexpected argument \"大阪\": --table takes ORIGIN and options "
                    "only\n"
                    "portena-quote: unexpected argument \"2\": --table takes ORIGIN and options "
                    "only\n",
                    2},
        TCommandRow{{"--table=東京", "--date", "--express"},
                    "",
                    "portena-quote: --date: not allowed together with --express\n",
                    2},
        TCommandRow{
            {"--table", "東京", "--cod"}, "", "portena-quote: --cod: missing value" + GoodsHelp, 2},
        TCommandRow{{"--table", "東京", "--map", "大阪"},
                    "",
                    "portena-quote: --map: not allowed together with --table\n",
                    2},
        TCommandRow{{"--map", "東京", "--json"},
                    "",
                    "portena-quote: --json: not allowed together with --map, which prints SVG\n",
                    2},
        TCommandRow{{"東京", "大阪", "2", "--weight=2"},
                    "",
                    "portena-quote: --weight: only for --table or --map\n",
                    2},
        TCommandRow{{"--map", "東京", "--weight", "31"},
                    "",
                    "portena-quote: --weight: weight \"31\" is over 30 kg (grams need a g, as in "
                    "2000g)\n",
                    2},
        TCommandRow{{"--table", "東京", "--weight", "0"},
                    "",
                    "portena-quote: --weight: weight \"0\" is not above 0 kg\n",
                    2},
        TCommandRow{{"--csv", "--table", "東京"},
                    "",
                    "portena-quote: --csv: not allowed together with --table\n",
                    2},
        TCommandRow{{"--table", "東京", "--output-encoding", "latin1"},
                    "",
                    "portena-quote: --output-encoding: \"迄\" (U+8FC4) cannot be written in "
                    "LATIN1 (expected an encoding that holds Japanese, such as utf-8 or cp932)\n",
                    2},
        TCommandRow{{"--table", "東京", "--output-encoding", "klingon"},
                    "",
                    "portena-quote: --output-encoding: unknown encoding \"klingon\" (expected an "
                    "encoding that iconv knows, such as utf-8, cp932 or utf-16)\n",
                    2},
        TCommandRow{{"--table", "東京", "--output-encoding=cp932", "--bom"},
                    "",
                    "portena-quote: --bom: CP932 has no byte-order mark (expected UTF-8 or "
                    "UTF-16 output)\n",
                    2},
        TCommandRow{{"--table", "東京", "--encoding", "cp932"},
                    "",
                    "portena-quote: --encoding: only for --csv, which reads a file; the table "
                    "takes --output-encoding\n",
                    2},
        TCommandRow{{"--table", "東京", "--json", "--bom", "--output-encoding", "utf-8"},
                    "",
                    "portena-quote: --bom: not allowed together with --json, which is UTF-8 "
                    "without a byte-order mark\n"
                    "portena-quote: --output-encoding: not allowed together with --json, which is "
                    "UTF-8 without a byte-order mark\n",
                    2},
        TCommandRow{{"--map", "東京", "--output-encoding", "cp932"},
                    "",
                    "portena-quote: --output-encoding: only for --csv or --table\n",
                    2},
        TCommandRow{{"東京", "大阪", "2", "--bom"},
                    "",
                    "portena-quote: --bom: only for --csv or --table\n",
                    2},
        TCommandRow{{"--version=1", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --version: takes no value, got \"1\"\n",
                    2}));

// The expected table comes from RateTableCsv itself, so this checks how the arguments become a
// request, not the fees. WeightClass keeps its default, as no --weight is given.
TEST(CommandLineTable, PrintsTheRateTableOfTheOriginWithTheOptions) {
    TQuoteRequest request;
    request.OriginCode = 13;
    request.Options.Express = true;
    request.Options.CashOnDelivery = true;
    // The band that 35000 and 5万円迄 must both lead to, 35000 being under its bound of 50000 yen.
    request.GoodsValueBand = 2;
    // The second form changes the order, joins the values with `=` and writes the prefecture in
    // Latin letters; none of this may change a byte of the table.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--table", "東京", "--express", "--cod", "35000"},
          {"--cod=5万円迄", "--express", "--table=tokyo"}}) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Out, RateTableCsv(request));
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 0);
    }
    // The same request again, this time with the origin as a code and --json in front of the mode,
    // so that only the writer differs.
    const TRun json = RunCli({"--json", "--table", "13", "--express", "--cod", "35000"});
    EXPECT_EQ(json.Out, RateTableJson(request));
    EXPECT_EQ(json.Status, 0);
}

TEST(CommandLineTable, OneWeightGivesOneFeeColumn) {
    TQuoteRequest request;
    request.OriginCode = 13;
    request.WeightClass = 2; // 4kg迄, as 3.5 kg falls in it
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--table", "東京", "--weight", "4kg迄"},
          {"--weight=3.5", "--table=tokyo"}}) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Out, RateTableCsv(request));
        // Pinned by hand as well: a change in RateTableCsv would alter both sides of the
        // comparison above and go unseen there. The header has to end after the one fee column.
        EXPECT_TRUE(run.Out.starts_with("code,iso,destination,zone,4kg迄\n1,JP-01,北海道,4,1180\n"))
            << run.Out;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 0);
    }
    // 4 is exactly the bound of 4kg迄 and still belongs to it, as 3.5 does; a strict comparison
    // would move it to the next class.
    const TRun json = RunCli({"--json", "--table", "13", "--weight", "4"});
    EXPECT_EQ(json.Out, RateTableJson(request));
    EXPECT_EQ(json.Status, 0);
}

// What Japanese Excel and shop systems open: a UTF-8 byte-order mark, Shift_JIS as Windows writes
// it, or UTF-16; the same rows in each.
TEST(CommandLineTable, WritesTheEncodingAskedFor) {
    // Only the two ends of the output are given, so a row spells no more bytes than it takes to
    // show the encoding. End also shows that the conversion reached the last row.
    struct TEncodingRow {
        std::vector<std::string> Options;
        std::string Start; // the first bytes: the mark, the header and the first row
        std::string End;   // the last row
    };
    // The literals are cut into pieces since an escape takes in the digits after it: \xBF directly
    // before `code` would swallow the c, and \0 before 5 would become \05. The UTF-16 texts hold
    // zero bytes, at which a plain literal would end, so their lengths are given: 2 for the mark
    // and 5 × 2 for `code,` make 12; the 7 characters of `,5,510` and its line break make 14.
    // UTF-16 has its mark without --bom, while UTF-8 gets one only when asked.
    const TEncodingRow rows[] = {
        {{}, "code,iso,destination,zone,2kg迄\n1,JP-01,北海道,4,1020\n", ",,市内,5,510\n"},
        {{"--bom"},
         "\xEF\xBB\xBF"
         "code,iso,destination,zone,2kg迄\n1,JP-01,北海道,4,1020\n",
         ",,市内,5,510\n"},
        {{"--output-encoding", "utf-8", "--bom"},
         "\xEF\xBB\xBF"
         "code,",
         ",,市内,5,510\n"},
        {{"--output-encoding=cp932"},
         "code,iso,destination,zone,2kg\x96\x98\n1,JP-01,\x96\x6B\x8A\x43\x93\xB9,4,1020\n",
         "47,JP-47,\x89\xAB\x93\xEA\x8C\xA7,4,1020\n,,\x8E\x73\x93\xE0,5,510\n"},
        {{"--output-encoding", "CP932"}, "code,", ",,\x8E\x73\x93\xE0,5,510\n"},
        {{"--output-encoding", "utf-16"},
         // the mark and "code," in UTF-16LE
         std::string("\xFF\xFE"
                     "c\0"
                     "o\0"
                     "d\0"
                     "e\0"
                     ",\0",
                     12),
         // ",5,510\n" in UTF-16LE
         std::string(",\0"
                     "5\0"
                     ",\0"
                     "5\0"
                     "1\0"
                     "0\0"
                     "\n\0",
                     14)},
    };
    for (const TEncodingRow& row : rows) {
        // One weight class keeps each line to a single fee, short enough to spell out above.
        std::vector<std::string> args{"--table", "東京", "--weight", "2kg迄"};
        args.insert(args.end(), row.Options.begin(), row.Options.end());
        const TRun run = RunCli(args);
        // The bytes need not be readable as UTF-8, so a failure shows a short piece of them
        // through QuotedValue rather than the whole table.
        EXPECT_TRUE(run.Out.starts_with(row.Start)) << QuotedValue(run.Out.substr(0, 60));
        EXPECT_TRUE(run.Out.ends_with(row.End)) << QuotedValue(run.Out.substr(run.Out.size() - 40));
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 0);
    }
}

// As with the table, the expected text comes from the library function, here ZoneMapSvg, so the
// test is about the request that the arguments lead to. The first run has no weight class, the
// second has one.
TEST(CommandLineMap, PrintsTheZoneMapOfTheOrigin) {
    TQuoteRequest request;
    request.OriginCode = 27;
    const TRun zones = RunCli({"--map", "大阪府"});
    EXPECT_EQ(zones.Out, ZoneMapSvg(request));
    EXPECT_EQ(zones.Status, 0);
    // The origin stays 27 from above; only the class and the option are added. 3.5 kg falls in
    // class 2, as for the table, and `osaka` must give the same origin as 大阪府.
    request.WeightClass = 2;
    request.Options.Chilled = true;
    const TRun totals = RunCli({"--map=osaka", "--weight", "3.5", "--chilled"});
    EXPECT_EQ(totals.Out, ZoneMapSvg(request));
    EXPECT_EQ(totals.Err, "");
    EXPECT_EQ(totals.Status, 0);
}

// Faults in a single quote. Reading goes on after a fault, so each bad argument gets its own line,
// in the order ORIGIN, DESTINATION, WEIGHT: no arguments at all bring three. `--cod --json` lacks
// its value, since a separate argument that begins with `--` is not taken for one, while `--cod
// -5` has a value, which then fails as not above 0. Case counts in short options: -H is unknown
// although -h prints the usage.
INSTANTIATE_TEST_SUITE_P(
    Faults, CommandLine,
    testing::Values(
        TCommandRow{{"東京県", "大阪", "2kg迄"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"東京県\" (did you mean 東京?)\n",
                    2},
        TCommandRow{
            {"東京", "大坂", "2"},
            "",
            "portena-quote: DESTINATION: unknown prefecture \"大坂\" (did you mean 大阪?)\n",
            2},
        TCommandRow{{"東京", "大阪", "31"},
                    "",
                    "portena-quote: WEIGHT: weight \"31\" is over 30 kg (grams need a g, as in "
                    "2000g)\n",
                    2},
        TCommandRow{{"東京", "大阪", "重い"},
                    "",
                    "portena-quote: WEIGHT: unknown weight \"重い\"" + WeightHelp,
                    2},
        // A minus and a digit make a value, with or without "--" before it; a minus and a letter
        // make an option.
        TCommandRow{{"--", "東京", "大阪", "-1"},
                    "",
                    "portena-quote: WEIGHT: weight \"-1\" is not above 0 kg\n",
                    2},
        TCommandRow{{"東京", "大阪", "-1"},
                    "",
                    "portena-quote: WEIGHT: weight \"-1\" is not above 0 kg\n",
                    2},
        TCommandRow{{"東京", "大阪", "-0.5kg"},
                    "",
                    "portena-quote: WEIGHT: weight \"-0.5kg\" is not above 0 kg\n",
                    2},
        TCommandRow{{"-13", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-13\"" + OriginHelp,
                    2},
        TCommandRow{{"--cod", "-5", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --cod: goods value \"-5\" is not above 0 yen\n",
                    2},
        TCommandRow{{"-", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-\"" + OriginHelp,
                    2},
        TCommandRow{{"東京", "-x", "大阪", "2"}, "", "portena-quote: unknown option \"-x\"\n", 2},
        TCommandRow{{"-H", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-H\"\n", 2},
        TCommandRow{{"東京", "大阪"}, "", "portena-quote: WEIGHT: missing" + WeightHelp, 2},
        TCommandRow{{},
                    "",
                    "portena-quote: ORIGIN: missing" + OriginHelp +
                        "portena-quote: DESTINATION: missing" + DestinationHelp +
                        "portena-quote: WEIGHT: missing" + WeightHelp,
                    2},
        TCommandRow{{"東京", "大阪", "2", "3"},
                    "",
                    "portena-quote: unexpected argument \"3\" (expected ORIGIN DESTINATION WEIGHT "
                    "after the options)\n",
                    2},
        TCommandRow{
            {"--fast", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"--fast\"\n", 2},
        TCommandRow{{"-e", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-e\"\n", 2},
        TCommandRow{{"東京", "大阪", "2", "--cod"},
                    "",
                    "portena-quote: --cod: missing value" + GoodsHelp,
                    2},
        TCommandRow{{"--cod", "--json", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --cod: missing value" + GoodsHelp,
                    2},
        TCommandRow{{"--cod", "600000", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --cod: goods value \"600000\" is over 500000 yen\n",
                    2},
        TCommandRow{{"--json=yes", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --json: takes no value, got \"yes\"\n",
                    2},
        TCommandRow{{"--date", "--express", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --date: not allowed together with --express\n",
                    2},
        TCommandRow{{"--chilled", "--date", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --date: not allowed together with --chilled\n",
                    2},
        TCommandRow{{"--collect", "--cod", "1", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --collect: not allowed together with --cod\n",
                    2},
        TCommandRow{{"--csv", "--express"},
                    "",
                    "portena-quote: --csv: not allowed together with --express\n",
                    2},
        TCommandRow{{"--csv", "shipments.csv", "東京"},
                    "",
                    "portena-quote: --csv: unexpected argument \"東京\": --csv reads one FILE at "
                    "most\n",
                    2},
        TCommandRow{{"東京県", "大阪", "0"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"東京県\" (did you mean 東京?)\n"
                    "portena-quote: WEIGHT: weight \"0\" is not above 0 kg\n",
                    2}));

// What is an option and what a value: "--" or a letter after "-" makes an option, and an
// option's value is the next argument unless that begins with "--".
INSTANTIATE_TEST_SUITE_P(
    OptionOrValue, CommandLine,
    testing::Values(
        TCommandRow{{"--csv", "--encoding", "--bom"},
                    "",
                    "portena-quote: --encoding: missing value (expected an encoding that iconv "
                    "knows, such as utf-8, cp932 or utf-16)\n",
                    2},
        TCommandRow{{"--csv", "--encoding", "x--y"},
                    "",
                    "portena-quote: --encoding: unknown encoding \"x--y\" (expected an encoding "
                    "that iconv knows, such as utf-8, cp932 or utf-16)\n",
                    2},
        TCommandRow{{"--cod=--5", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --cod: unknown goods value \"--5\"" + GoodsHelp,
                    2},
        TCommandRow{{"-A", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-A\"\n", 2},
        TCommandRow{{"-Z", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-Z\"\n", 2},
        TCommandRow{{"-a", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-a\"\n", 2},
        TCommandRow{{"-z", "東京", "大阪", "2"}, "", "portena-quote: unknown option \"-z\"\n", 2},
        // The characters on either side of the letters begin values.
        TCommandRow{{"-@", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-@\"" + OriginHelp,
                    2},
        TCommandRow{{"-[", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-[\"" + OriginHelp,
                    2},
        TCommandRow{{"-`", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-`\"" + OriginHelp,
                    2},
        TCommandRow{{"-{", "大阪", "2"},
                    "",
                    "portena-quote: ORIGIN: unknown prefecture \"-{\"" + OriginHelp,
                    2}));

// main()'s argv: the program's name goes, and an empty argv (argc 0, which execve allows on
// some systems) gives no arguments rather than a read before its start.
TEST(CommandLineArgv, TheArgumentsAfterTheProgramsName) {
    // With argc 0 the array holds just the closing null pointer, so there is no name to skip and
    // nothing to copy.
    const char* const none[] = {nullptr};
    EXPECT_TRUE(ArgumentsAfterProgramName(0, none).empty());
    const char* const nameOnly[] = {"portena-quote", nullptr};
    EXPECT_TRUE(ArgumentsAfterProgramName(1, nameOnly).empty());
    // argc counts the name but not the closing null pointer, so 3 leaves two arguments, in their
    // order.
    const char* const three[] = {"portena-quote", "東京", "--json", nullptr};
    EXPECT_EQ(ArgumentsAfterProgramName(3, three), (std::vector<std::string>{"東京", "--json"}));
}

// --origin and --places belong to the batch: refused elsewhere, and --origin's value is
// refused as the single quote's ORIGIN is.
INSTANTIATE_TEST_SUITE_P(
    CsvOriginAndPlaces, CommandLine,
    testing::Values(
        TCommandRow{{"--csv", "--origin", "東京県"},
                    "",
                    "portena-quote: --origin: unknown prefecture \"東京県\" (did you mean 東京?)\n",
                    2},
        TCommandRow{
            {"--csv", "--origin"}, "", "portena-quote: --origin: missing value" + OriginHelp, 2},
        TCommandRow{{"--csv", "--origin=市内"},
                    "",
                    "portena-quote: --origin: unknown prefecture \"市内\"" + OriginHelp,
                    2},
        TCommandRow{{"--origin", "東京", "東京", "大阪", "2"},
                    "",
                    "portena-quote: --origin: only for --csv\n",
                    2},
        TCommandRow{{"--table", "東京", "--places", "--origin=大阪"},
                    "",
                    "portena-quote: --places: only for --csv\n"
                    "portena-quote: --origin: only for --csv\n",
                    2},
        TCommandRow{{"--csv", "--places=1"},
                    "",
                    "portena-quote: --places: takes no value, got \"1\"\n",
                    2}));

TEST(CommandLineCsv, OriginAndPlacesGoToTheBatch) {
    // The test stops at ParseArguments, so in.csv need not exist. The file name stands after
    // --places, which takes no value, and so has to be read as the FILE of --csv.
    const std::vector<std::string> args{"--csv", "--origin", "大阪府", "--places", "in.csv"};
    const TParsedArguments parsed = ParseArguments(args);
    EXPECT_TRUE(parsed.Errors.empty());
    EXPECT_EQ(parsed.Arguments.Mode, TRunMode::Csv);
    // Compared with ParseOrigin instead of a number: 大阪府 here and 大阪 there have to give the same
    // code.
    EXPECT_EQ(parsed.Arguments.CsvOrigin, ParseOrigin("大阪").Code);
    EXPECT_TRUE(parsed.Arguments.ShowPlaces);
    EXPECT_EQ(parsed.Arguments.CsvFile, "in.csv");
    // Without the options CsvOrigin has to be empty rather than hold some default prefecture,
    // which could not be told from one that was asked for.
    const TParsedArguments plain = ParseArguments(std::vector<std::string>{"--csv"});
    EXPECT_FALSE(plain.Arguments.CsvOrigin);
    EXPECT_FALSE(plain.Arguments.ShowPlaces);
}

// The JSON names the prefectures that the request was priced for, whatever they were written as.
TEST(CommandLineJson, NamesThePlacesTaken) {
    // Places is the start of the JSON line, up to the comma after the destination; the fields
    // behind it are left to the next test.
    struct TRow {
        std::vector<std::string> Args;
        std::string Places;
    };
    // The rows cover the endings 都, 府, 道 and 県. 北海道 already has its ending and must not get a
    // second one, and 市内 gets none. Destination 04 is written in the origins' numbering and has to
    // come out as 宮城県, not as its neighbour, which would show a slip in the step of one that
    // DestinationName takes back.
    for (const TRow& row : std::vector<TRow>{
             {{"13", "kyoto", "2"}, R"({"origin":"東京都","destination":"京都府",)"},
             {{"北海道", "shinai", "2"}, R"({"origin":"北海道","destination":"市内",)"},
             {{"Ōsaka-fu", "04", "2"}, R"({"origin":"大阪府","destination":"宮城県",)"},
             {{"沖縄", "鹿児島", "2"}, R"({"origin":"沖縄県","destination":"鹿児島県",)"},
         }) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), row.Args.begin(), row.Args.end());
        const TRun run = RunCli(args);
        // Cuts the output to the expected length, so a mismatch shows the two starts side by side
        // instead of the whole line.
        EXPECT_EQ(run.Out.substr(0, row.Places.size()), row.Places) << row.Args[0];
        EXPECT_EQ(run.Status, 0);
    }
}

// The total can be checked by hand: 2300 + 20 + 570 = 2890, with the charges that were not asked
// for at 0. PriceText repeats it as a string. The whole line is compared, so the order of the keys
// is fixed too.
TEST(CommandLineJson, PrintsEveryFieldOfTheQuote) {
    const TRun run = RunCli({"--json", "北海道", "沖縄", "30kg迄", "--express", "--collect"});
    EXPECT_EQ(run.Out, "{\"origin\":\"北海道\",\"destination\":\"沖縄県\",\"Zone\":4,"
                       "\"BaseCharge\":2300,\"CollectCharge\":20,\"CodCharge\":0,"
                       "\"ExpressCharge\":570,\"ChilledCharge\":0,\"DateCharge\":0,\"Total\":2890,"
                       "\"PriceText\":\"2890\",\"ZoneText\":\"第4地帯\",\"MissingText\":\"\","
                       "\"WarningText\":\"\"}\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Status, 0);
}

// Calls QuoteJson directly with a result filled by hand, which lets the texts hold characters that
// JSON must escape. The amounts keep their default of 0.
TEST(CommandLineJson, EscapesTexts) {
    TQuoteResult result;
    result.MissingText = "｢重さ｣";
    result.WarningText = "｢重さ｣\nが選択されていません";
    result.ZoneText = "\"\\\t\x01";
    // QuoteJson takes the places from the request and not from the result, so the request needs
    // its two codes although nothing is priced here.
    TQuoteRequest request;
    request.OriginCode = 1;
    request.DestinationCode = DestinationLocal;
    EXPECT_EQ(QuoteJson(request, result),
              "{\"origin\":\"北海道\",\"destination\":\"市内\",\"Zone\":0,\"BaseCharge\":0,"
              "\"CollectCharge\":0,\"CodCharge\":0,"
              "\"ExpressCharge\":0,\"ChilledCharge\":0,\"DateCharge\":0,\"Total\":0,"
              "\"PriceText\":\"\",\"ZoneText\":\"\\\"\\\\\\t\\u0001\",\"MissingText\":\"｢重さ｣\","
              "\"WarningText\":\"｢重さ｣\\nが選択されていません\"}\n");
}

TEST(CommandLineHelp, PrintsUsageWithExamplesWhateverElseIsGiven) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"東京県", "--help", "--bogus"}}) {
        const TRun run = RunCli(args);
        EXPECT_EQ(run.Out, UsageText());
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Status, 0);
    }
    // The comparison above would also hold for an empty text, so two fixed parts show that the
    // usage has its main sections.
    EXPECT_NE(std::string_view(UsageText()).find("Usage: portena-quote"), std::string_view::npos);
    EXPECT_NE(std::string_view(UsageText()).find("Examples:"), std::string_view::npos);
}

// The usage wrapped at 80 columns, a kanji taking two: the arguments under their names, the
// lines that their help ends itself under the first, each section after an empty line.
TEST(CommandLineHelp, WrapsEachEntryUnderItsName) {
    const std::string usage = UsageText();
    // Each part starts with a line break, which pins the indent of its first line; the help itself
    // begins after 16 columns. The first WEIGHT line comes to exactly 80 columns with its three 迄
    // counted as two each. Counted in UTF-8 bytes, three each, it would be 83 and would have to
    // break earlier.
    for (const std::string_view part : {
             "\n  ORIGIN        a prefecture: 東京, 東京都, 大阪府, 神奈川県, 北海道, ...\n"
             "                or its JIS X 0401 code 1-47 (13 東京, 04 宮城, 37 香川)\n",
             "\n  WEIGHT        a weight class (2kg迄, \" 2kg迄\", 30kg迄), kilograms (1.5, "
             "1.5kg,\n"
             "                30, 2KG, 2キロ) or grams (1500g, 1500グラム), which pick the\n"
             "                first class whose bound they do not exceed\n",
             "\n\nExit status: 0 when everything was priced, 2 when an argument or a row was\n"
             "refused, 1 when the input could not be read or decoded or the output could not\n"
             "be written.\n",
         }) {
        EXPECT_NE(std::string_view(usage).find(part), std::string_view::npos) << part;
    }
}

TEST(CommandLineOutput, AFailedWriteIsNotSuccess) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // Set before the run, so that the first write already fails. The quote itself is a good one,
    // priced at 710 in the rows above, so the status 1 comes from the stream.
    out.setstate(std::ios::badbit);
    const std::vector<std::string> args{"東京", "大阪", "2"};
    // RunQuoteCli is called directly because RunCli makes its own streams, which do not fail. No
    // hint follows the message, as the arguments were not at fault.
    EXPECT_EQ(RunQuoteCli(args, in, out, err), 1);
    EXPECT_EQ(err.str(), "portena-quote: cannot write the output\n");
}

// Memory that runs out on the way is a failure that says so, not a quote.
TEST(CommandLineOutput, RunningOutOfMemoryIsAFailure) {
    // A buffer without a put area sends each write to overflow, for one character, or to xsputn,
    // for a run of them. Both throw, so the failure is met whichever of the two the program's
    // output goes through.
    struct TNoMemory final : std::streambuf {
        int_type overflow(int_type) override { throw std::bad_alloc(); }
        std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
    } full;
    std::istringstream in;
    std::ostream out(&full);
    // An inserter catches what the buffer throws and sets badbit; with badbit in this mask it also
    // throws the same exception on. Without this line the bad_alloc would be lost in the stream
    // and look like a failed write.
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    const std::vector<std::string> args{"東京", "大阪", "2"};
    // RunQuoteCli has to catch the exception itself and turn it into a status. The message differs
    // from that of a failed write, so the two causes can be told apart although both give 1.
    EXPECT_EQ(RunQuoteCli(args, in, out, err), 1);
    EXPECT_EQ(err.str(), "portena-quote: out of memory\n");
}

} // namespace
} // namespace portena
