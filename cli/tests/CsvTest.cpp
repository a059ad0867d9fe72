/*
 * Holds the CSV reader, the CSV writer and the pricing batch built on them to exact expected
 * bytes. Reader tests put a text into a string stream and take records from a TCsvReader; writer
 * tests send fields or a record just read through a TCsvWriter; batch tests run RunCsvBatch, or
 * RunQuoteCli with --csv, and compare the output, mostly with the messages or the exit status too.
 * Tests share constants only, since streams, readers and writers are made anew for each run. Where
 * a writer is used, its block is closed before its stream's text is compared, because output may
 * still be held until then.
 */
#include <chrono>
#include <cstdint>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Csv.h"
#include "cli/Program.h"
#include "cli/modes/CsvBatch.h"
#include "text/Encoding.h"

namespace portena {
namespace {

using TRecords = std::vector<std::vector<std::string>>;

// One input and what the reader must make of it. The expectations hold for every chunk size tried,
// so a row must not depend on where the chunks fall.
struct TReadRow {
    const char* Name;
    std::string Input;
    // The fields' values, not their source text: quotes that enclose a field are gone and doubled
    // ones are single, so "c""d" in the input stands here as c"d.
    TRecords Records;
    bool Unterminated; // the last record
    // Whether the input began with the mark. A mark before a later record is dropped from the text
    // as well but leaves this false, as the row ByteOrderMarkAgain shows.
    bool ByteOrderMark;
};

// GoogleTest prints a parameter with the operator<< it finds in the type's own namespace, so a
// failure shows the case's name instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const TReadRow& row) {
    return os << row.Name;
}

class CsvReading : public testing::TestWithParam<TReadRow> {};

TEST_P(CsvReading, SplitsRecordsAndFields) {
    // GetParam returns a reference to the stored parameter, which outlives the test body, so no
    // copy of the input or of the expected records is needed.
    const TReadRow& row = GetParam();
    // In chunks of a few bytes, quotes, CRs and LFs fall on the chunks' edges.
    for (const std::size_t chunkBytes :
         {std::size_t{3}, std::size_t{4}, std::size_t{5}, TCsvReader::DefaultChunkBytes}) {
        // Reading uses the stream up and the reader keeps its place in it, so each chunk size
        // starts with a fresh pair. Sharing them would give the second size an input already at
        // its end.
        std::istringstream in(row.Input);
        TCsvReader reader(in, chunkBytes);
        TCsvRecord record;
        TRecords records;
        // Stays false when Read gives no record at all, which is what the rows Empty and
        // OnlyByteOrderMark expect.
        bool unterminated = false;
        while (reader.Read(record)) {
            // The reference is good only until the next emplace_back on records, which may move
            // the vectors. It is used within this one pass, so that cannot happen while it is
            // held.
            std::vector<std::string>& fields = records.emplace_back();
            for (std::size_t i = 0; i < record.Size(); ++i) {
                // Copies the value into a string of its own. The same record is filled again by
                // the next Read, so anything kept past this pass must not lean on it.
                fields.emplace_back(record.Field(i));
            }
            // Overwritten for each record, so the last record's answer is the one left. In the row
            // Unterminated the first record, a, is complete and the second, opened by a quote that
            // never closes, sets it to true.
            unterminated = record.Unterminated();
        }
        EXPECT_EQ(records, row.Records) << chunkBytes << " bytes a chunk";
        EXPECT_EQ(unterminated, row.Unterminated) << chunkBytes << " bytes a chunk";
        // Asked after the whole input is read, so a mark met later would show here if it were
        // wrongly counted as the one at the start.
        EXPECT_EQ(reader.HadByteOrderMark(), row.ByteOrderMark) << chunkBytes << " bytes a chunk";
        // Tells how the source ended, not whether the CSV was well formed: even the input that
        // ends inside a quoted field must give Finished, since its bytes were all read without
        // failure.
        EXPECT_EQ(reader.Ending(), TInputEnd::Finished);
    }
}

// A line end closes a record and does not open another: "a,b\nc,d\n" and "a,b\nc,d" both give two
// records, and an empty input gives none. An empty line between two others is a record of one
// empty field. With chunks of three bytes, "a\n" followed by EF BB BF is cut after EF, so the
// reader must wait for the next two bytes before it can tell a mark from the character EF BD AA,
// which has to stay in the text.
INSTANTIATE_TEST_SUITE_P(
    Records, CsvReading,
    testing::Values(
        TReadRow{"Empty", "", {}, false, false},
        TReadRow{"Plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, false, false},
        TReadRow{"NoFinalLineEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, false, false},
        TReadRow{"CrLf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, false, false},
        TReadRow{"LoneCr", "a\rb\r", {{"a"}, {"b"}}, false, false},
        TReadRow{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "a,b\n",
                 {{"a", "b"}},
                 false,
                 true},
        // A byte-order mark before a later record, as files joined give it, and a character
        // that starts as one does, cut by the chunks' edge.
        TReadRow{"ByteOrderMarkAgain",
                 "a\n\xEF\xBB\xBF"
                 "b\n",
                 {{"a"}, {"b"}},
                 false,
                 false},
        TReadRow{
            "LikeAByteOrderMark", "a\n\xEF\xBD\xAA\n", {{"a"}, {"\xEF\xBD\xAA"}}, false, false},
        TReadRow{"OnlyByteOrderMark", "\xEF\xBB\xBF", {}, false, true},
        TReadRow{"EmptyFields", ",,\n", {{"", "", ""}}, false, false},
        TReadRow{"BlankLine", "a\n\nb\n", {{"a"}, {""}, {"b"}}, false, false},
        TReadRow{"Quoted", "\"a,b\",\"c\"\"d\",\"\"\n", {{"a,b", "c\"d", ""}}, false, false},
        TReadRow{"QuotedLineEnds", "\"a\r\nb\nc\",d\n", {{"a\r\nb\nc", "d"}}, false, false},
        TReadRow{"QuoteInsideUnquoted", "5\" box,x\n", {{"5\" box", "x"}}, false, false},
        TReadRow{"TextAfterClosingQuote", "\"ab\"c,d\n", {{"abc", "d"}}, false, false},
        TReadRow{"QuoteAtEnd", "a,\"b\"", {{"a", "b"}}, false, false},
        // In chunks of three, the separator ends the first chunk and the quote starts the next:
        // the field after it is quoted; after a letter, the quote is one.
        TReadRow{"QuoteAfterSeparatorInNextChunk", "ab,\"c,d\"\n", {{"ab", "c,d"}}, false, false},
        TReadRow{"QuoteAfterLetterInNextChunk", "abc\"d\"\n", {{"abc\"d\""}}, false, false},
        TReadRow{"Unterminated", "a\n\"b,c\nd", {{"a"}, {"b,c\nd"}}, true, false},
        TReadRow{"NotUtf8", "\xFF\xFE,\x80\n", {{"\xFF\xFE", "\x80"}}, false, false}));

// The encoding of an input that starts in ASCII is known only at its first other byte; the
// output stays in one encoding with at most one mark whatever comes later.
TEST(CsvBatchEncoding, OneEncodingAndOneMarkWhenTheInputShowsItsLate) {
    // Two rows of plain ASCII, which read the same in UTF-8 and in CP932, so nothing up to here
    // tells the encoding. The header and the first answer are due before the CP932 row settles it.
    const std::string ascii = "origin,destination,weight\n13,27,2\n";
    const std::string cp932 = "\x93\x8C\x8B\x9E,\x91\xE5\x8D\xE3,2\n"; // 東京,大阪,2
    struct TCase {
        const char* Name;
        TBatchOptions Options;
        std::string Out;
    };
    // Asking for the mark also settles the output's encoding: the second case expects UTF-8
    // throughout, with the CP932 row converted, where the first case gives that row back in its
    // own bytes.
    TBatchOptions bom;
    bom.ByteOrderMark = true;
    // The first case cuts the last byte, the LF, off the CP932 row, because the added columns go
    // between the record's own text and its line end: the row's bytes, then ",2,710," and the LF.
    const TCase cases[] = {
        {"the input's",
         {},
         "origin,destination,weight,zone,total,error\n13,27,2,2,710,\n" +
             cp932.substr(0, cp932.size() - 1) + ",2,710,\n"},
        {"--bom", bom,
         "\xEF\xBB\xBF"
         "origin,destination,weight,zone,total,error\n13,27,2,2,710,\n東京,大阪,2,2,710,\n"},
    };
    for (const TCase& c : cases) {
        std::istringstream in(ascii + cp932);
        std::ostringstream out;
        std::ostringstream err;
        // The messages are added to the failure text, since a status other than 0 would be
        // explained there. No row is refused here, so 0 is due in both cases.
        EXPECT_EQ(RunCsvBatch(in, c.Options, out, err), 0) << c.Name << err.str();
        EXPECT_EQ(out.str(), c.Out) << c.Name;
    }
}

// Memory that runs out after a row was answered: that row goes out before the message, as a
// terminal shows both. The progress line, due after a second, is where it runs out here.
TEST(CsvBatchFailure, RowsAnsweredGoOutBeforeTheOutOfMemoryMessage) {
    // A source that gives its whole text in one late read and then reports its end by returning 0.
    class TSlowInput final : public TByteSource {
    protected:
        std::size_t ReadSome(char* buffer, std::size_t size) override {
            if (given_) {
                return 0;
            }
            // Set before the text is handed out, so the next call ends the input. Whatever did not
            // fit into the first buffer would be lost, so the text, 58 bytes, has to stay shorter
            // than the block the reader asks for.
            given_ = true;
            // A little over the second after which a progress line is due, so that the line falls
            // due once the first row is answered. With a shorter wait the position might never be
            // asked for and nothing would throw.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            const std::string_view bytes = "origin,destination,weight\n東京,大阪,2\n東京,大阪,2\n";
            // Copies at most size bytes and returns how many were copied, which is just what
            // ReadSome has to report.
            return bytes.copy(buffer, size);
        }

    private:
        bool given_ = false;
    } in;
    TBatchOptions options;
    // The progress line is asked for as on a terminal, with an input of known size, so that the
    // batch comes to ask for the position. That call is where this test makes memory run out.
    options.Progress.Terminal = true;
    options.Progress.InputBytes = 100;
    // Throws what a failed allocation throws, without using up any memory. The return type must be
    // written out: a lambda whose body only throws would otherwise be taken to return void and
    // would not fit a function that gives a number.
    options.Progress.InputPosition = []() -> std::uint64_t { throw std::bad_alloc(); };
    // Serves as both output and error stream, so the order in which the two are written can be
    // seen. With two streams, a row written after the message would look the same as one written
    // before it.
    std::ostringstream terminal;
    // The status is 1, for a batch that broke off, and not the 2 that the tests with refused rows
    // expect.
    EXPECT_EQ(RunCsvBatch(in, options, terminal, terminal), 1);
    // The first priced row is there and the second is not. The message says row 2 because the
    // header counts as row 1, so the row just answered is the second.
    EXPECT_EQ(terminal.str(), "origin,destination,weight,zone,total,error\n東京,大阪,2,2,710,\n"
                              "portena-quote: row 2: out of memory\n");
}

// A row in CP932 after rows of ASCII gets its answer in CP932, 迄 as 96 98.
TEST(CsvBatchEncoding, AnAnswerAfterTheInputShowsItsEncodingIsInIt) {
    // The first two rows are ASCII and leave the encoding open. The third starts with 東京 in CP932,
    // which settles it before that row's own refusal, with its 迄, has to be written.
    std::istringstream in("origin,destination,weight\n13,27,2\n\x93\x8C\x8B\x9E,27,x\n");
    std::ostringstream out;
    std::ostringstream err;
    // A refused row makes the status 2 although the batch goes on to the end and the row is still
    // written out with its reason.
    EXPECT_EQ(RunCsvBatch(in, {}, out, err), 2);
    // The message holds quotes and a comma, so its cell is quoted and each quote within it
    // doubled: "x" is written as ""x"". The cells for zone and total stay empty.
    EXPECT_EQ(out.str(),
              "origin,destination,weight,zone,total,error\n13,27,2,2,710,\n"
              "\x93\x8C\x8B\x9E,27,x,,,\"weight: unknown weight \"\"x\"\" (expected a "
              "weight class such as 2kg\x96\x98, or kilograms up to 30 such as 1.5)\"\n");
}

// An input in an encoding whose ASCII letters are not plain ASCII bytes (UTF-7 writes + as
// +-) is written from its text, never from its bytes, though they look like ASCII.
TEST(CsvBatchEncoding, AnEncodingOtherThanAsciiForPlainLettersIsConverted) {
    // The note's four bytes a+-b are all ASCII, yet as UTF-7 they mean the three characters a+b.
    // Passing the record's bytes through would leave the minus sign in the UTF-8 output.
    std::istringstream in("origin,destination,weight,note\n13,27,2,a+-b\n");
    TBatchOptions options;
    options.Encoding = EncodingNamed("utf-7");
    // Names the output's encoding apart from the input's. If the output followed the input, the
    // note would rightly stay a+-b and the test would show nothing.
    options.OutputEncoding = EncodingNamed("utf-8");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCsvBatch(in, options, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "origin,destination,weight,note,zone,total,error\n13,27,2,a+b,2,710,\n");
}

// An answer that is not ASCII, due before the input has shown its encoding, goes out at once
// in UTF-8; the rest of the output follows it, the input's CP932 rows converted.
TEST(CsvBatchEncoding, ANonAsciiAnswerBeforeTheInputShowsItsEncoding) {
    // The refusal of x names 東京 in its help, so it cannot be written without choosing an encoding,
    // and the CP932 bytes come only in the row after it. Once UTF-8 has gone out, the later row
    // must be converted to it, or the output would mix two encodings.
    std::istringstream in("origin,destination,weight\nx,27,2\n\x93\x8C\x8B\x9E,27,2\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCsvBatch(in, {}, out, err), 2);
    EXPECT_EQ(out.str(),
              "origin,destination,weight,zone,total,error\nx,27,2,,,\"origin: unknown "
              "prefecture \"\"x\"\" (expected a prefecture such as 東京 or 東京都, a code "
              "such as 13 or JP-13, a postal code such as 105-0011, or an address "
              "that starts with its prefecture)\"\n東京,27,2,2,710,\n");
}

// A record comes back in the very bytes it came in: only the added columns are written by the
// program. CP932 has two codes for some characters (髙 is EE E0 and FB FC, 纊 is ED 40 and
// FA 5C), which a conversion there and back would not keep.
TEST(CsvBatchBytes, AnUntouchedCellComesBackInItsOwnBytes) {
    // The places as CP932 bytes, used in both the input and the expected output, so that a change
    // in a single byte of the record would show.
    const std::string tokyoOsaka = "\x93\x8C\x8B\x9E,\x91\xE5\x8D\xE3"; // 東京,大阪
    struct TCase {
        const char* Name;
        std::string In;
        std::string Out;
    };
    // In the second case the destination's value is 大"阪". The message puts it in quotes with a
    // backslash before each inner quote, and the CSV cell then doubles every quote, so \" in the
    // message becomes \"" in the output. The record's own cells keep their quotes, and the space
    // after a closing quote, exactly as they came. In the last two cases the price, 510, is the
    // same, and only the header's language decides between 市内 and 5.
    const TCase cases[] = {
        {"CP932's other codes, CRLF",
         "origin,destination,weight,note\r\n" + tokyoOsaka + ",2,\xEE\xE0\xED\x40\r\n",
         "origin,destination,weight,note,zone,total,error\r\n" + tokyoOsaka +
             ",2,\xEE\xE0\xED\x40,2,710,\r\n"},
        {"quotes and spaces as they were",
         "\"origin\",\"destination\",weight\n\"東京\" ,\"大\"\"阪\"\"\",\"2\"\n",
         "\"origin\",\"destination\",weight,zone,total,error\n\"東京\" ,\"大\"\"阪\"\"\",\"2\",,,"
         "\"destination: unknown prefecture \"\"大\\\"\"阪\\\"\"\"\" (expected 市内, a prefecture "
         "such as 東京 or 東京都, a code such as 13 or JP-13, a postal code such as 105-0011, "
         "or an address that starts with its prefecture)\"\n"},
        // Under the window's captions the zone is as the window shows it; in English, its number.
        {"市内 under Japanese captions", "発送元,お届先,重さ\n東京,市内,2\n",
         "発送元,お届先,重さ,地帯,料金,エラー\n東京,市内,2,市内,510,\n"},
        {"市内 under English names", "origin,destination,weight\n東京,市内,2\n",
         "origin,destination,weight,zone,total,error\n東京,市内,2,5,510,\n"},
    };
    for (const TCase& c : cases) {
        std::istringstream in(c.In);
        std::ostringstream out;
        std::ostringstream err;
        // The status is not compared, because the cases mix priced and refused rows; the output
        // text tells which one happened.
        RunCsvBatch(in, {}, out, err);
        EXPECT_EQ(out.str(), c.Out) << c.Name << "\n" << err.str();
    }
}

// One sheet with the options it is run under, and both streams as they must come out. The status
// is left out, since the messages already show whether anything was refused.
struct TOptionsRow {
    const char* Name;
    std::string Input;
    // The prefecture's code, such as 13 for 東京, or empty when no --origin is given.
    std::optional<TSelectionCode> Origin;
    // Whether the two prefecture columns are added. They come before zone, total and error, and
    // each is filled as far as its own place is known, so a bad origin still shows the
    // destination's prefecture.
    bool Places;
    std::string Out;
    // Rows are numbered from the first row of the file, title rows and blank ones included. With a
    // title, a blank row and the header above it, the first shipment is row 4.
    std::string Err;
};

// --origin, --places, a sheet's title rows, its sum rows, and several columns of one place.
TEST(CsvBatchSheets, AsShopsWriteThem) {
    // The part of a refusal shared by several rows below. It starts with a space and ends without
    // a line end, so it can stand inside a quoted cell as well as at the end of a message.
    const std::string originHelp =
        " (expected a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal "
        "code such as 105-0011, or an address that starts with its prefecture)";
    // The option fills in for a missing origin column but not for an empty cell of one that is
    // there: with 13 given, ",大阪,2" is still refused. The search for a header covers ten rows, so
    // the names in the eleventh, after a to j, come too late and nothing is written. Under 重量(g) a
    // bare 1500 is 1.5 kg and costs the same 1020 as the cell 2kg, which keeps its own unit.
    const TOptionsRow rows[] = {
        {"--origin without an origin column", "destination,weight\n大阪,2\n", 13, false,
         "destination,weight,zone,total,error\n大阪,2,2,710,\n", ""},
        {"the origin column wins over --origin",
         "origin,destination,weight\n北海道,大阪,2\n,大阪,2\n", 13, false,
         "origin,destination,weight,zone,total,error\n北海道,大阪,2,4,1020,\n,大阪,2,,,\"origin: "
         "missing" +
             originHelp + "\"\n",
         "portena-quote: row 3: origin: missing" + originHelp + "\n"},
        {"--places",
         "origin,destination,weight\n東京,市内,2\n13,大阪,2\nx,大阪,2\n",
         {},
         true,
         "origin,destination,weight,origin_prefecture,destination_prefecture,zone,total,error\n"
         "東京,市内,2,東京都,市内,5,510,\n13,大阪,2,東京都,大阪府,2,710,\n"
         "x,大阪,2,,大阪府,,,\"origin: unknown prefecture \"\"x\"\"" +
             originHelp + "\"\n",
         "portena-quote: row 4: origin: unknown prefecture \"x\"" + originHelp + "\n"},
        {"--places and --origin under Japanese captions", "お届先,重さ\n市内,2\n", 13, true,
         "お届先,重さ,発送元都道府県,お届先都道府県,地帯,料金,エラー\n市内,2,東京都,市内,市内,510,"
         "\n",
         ""},
        // The rows above the header go back as they came; rows are counted from the file's first.
        {"title rows",
         "2024年3月 出荷予定表,,\r\n\r\n\"発送元\",お届先,重さ\r\n東京,大阪,x\r\n",
         {},
         false,
         "2024年3月 出荷予定表,,\r\n\r\n\"発送元\",お届先,重さ,地帯,料金,エラー\r\n東京,大阪,x,,,"
         "\"重さ: unknown weight \"\"x\"\" (expected a weight class such as 2kg迄, or kilograms up "
         "to 30 such as 1.5)\"\r\n",
         "portena-quote: row 4: 重さ: unknown weight \"x\" (expected a weight class such as 2kg迄, "
         "or "
         "kilograms up to 30 such as 1.5)\n"},
        {"no header in the first ten rows",
         "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\norigin,destination,weight\n",
         {},
         false,
         "",
         "portena-quote: CSV header \"a\": one field only (expected the column names separated by "
         "commas, tabs or semicolons)\n"},
        // A sum under the orders gets one note, not a refusal of each cell.
        {"sum rows",
         "origin,destination,weight\n東京,大阪,2\n合計,,\n,小計,\n",
         {},
         false,
         "origin,destination,weight,zone,total,error\n東京,大阪,2,2,710,\n"
         "合計,,,,,\"a row of 合計, not a shipment\"\n,小計,,,,\"a row of 小計, not a shipment\"\n",
         "portena-quote: row 3: a row of 合計, not a shipment\nportena-quote: row 4: a row of "
         "小計, "
         "not a shipment\n"},
        // Two columns of the destination must agree; an empty one says nothing.
        {"two destination columns",
         "origin,destination,お届先,weight\n東京,大阪,大阪府,2\n東京,大阪,京都,2\n"
         "東京,,大阪,2\n",
         {},
         false,
         "origin,destination,お届先,weight,zone,total,error\n東京,大阪,大阪府,2,2,710,\n東京,大阪,"
         "京都,2,,,"
         "\"destination gives 大阪府, but お届先 gives 京都府\"\n東京,,大阪,2,2,710,\n",
         "portena-quote: row 3: destination gives 大阪府, but お届先 gives 京都府\n"},
        {"two destination columns that disagree, --places",
         "origin,destination,お届先,weight\n東京,大阪,京都,2\n",
         {},
         true,
         "origin,destination,お届先,weight,origin_prefecture,destination_prefecture,zone,total,"
         "error\n東京,大阪,京都,2,東京都,,,,\"destination gives 大阪府, but お届先 gives "
         "京都府\"\n",
         "portena-quote: row 2: destination gives 大阪府, but お届先 gives 京都府\n"},
        {"two origin columns",
         "origin,発送元,destination,weight\n東京,東京都,大阪,2\n",
         {},
         false,
         "origin,発送元,destination,weight,zone,total,error\n東京,東京都,大阪,2,2,710,\n",
         ""},
        // Each party's place in two columns of its own.
        {"the sender's and the recipient's addresses beside their prefectures",
         "発送元,ご依頼主住所,お届先,お届け先住所,重さ\n東京,東京都港区芝公園,大阪,"
         "大阪府大阪市北区,2\n",
         {},
         false,
         "発送元,ご依頼主住所,お届先,お届け先住所,重さ,地帯,料金,エラー\n"
         "東京,東京都港区芝公園,大阪,大阪府大阪市北区,2,2,710,\n",
         ""},
        // Where no row names the columns, the one that names the most is refused.
        {"no header, the row that names the most",
         "origin,destination,memo\norigin,note\norigin_prefecture,x\n",
         {},
         false,
         "",
         "portena-quote: CSV header \"origin\", \"destination\", \"memo\": no column weight "
         "(expected the "
         "columns origin, destination and weight, or 発送元, お届先 and 重さ; see portena-quote "
         "--help)\n"},
        // EC-CUBE's order export: the orderer's 郵便番号 beside the recipient's passes through.
        {"the orderer's postal code beside the recipient's",
         "郵便番号,配送先_郵便番号,配送先_都道府県(名称),重量\n100-0001,530-0001,大阪府,2\n", 13,
         false,
         "郵便番号,配送先_郵便番号,配送先_都道府県(名称),重量,地帯,料金,エラー\n"
         "100-0001,530-0001,大阪府,2,2,710,\n",
         ""},
        // A label printer's sheet: the sender's and the recipient's postal codes, the weight
        // in grams as its name says.
        {"the sender's and the recipient's columns, grams",
         "ご依頼主郵便番号,お届け先郵便番号,お届け先住所1行目,重量(g)\n"
         "060-0001,530-0001,北区梅田1-1,1500\n060-0001,530-0001,北区梅田1-1,2kg\n",
         {},
         false,
         "ご依頼主郵便番号,お届け先郵便番号,お届け先住所1行目,重量(g),地帯,料金,エラー\n"
         "060-0001,530-0001,北区梅田1-1,1500,4,1020,\n060-0001,530-0001,北区梅田1-1,2kg,4,"
         "1020,\n",
         ""},
    };
    // Options and streams are built inside the loop, so an origin or a --places from one row
    // cannot carry over to the next.
    for (const TOptionsRow& row : rows) {
        TBatchOptions options;
        options.Origin = row.Origin;
        options.ShowPlaces = row.Places;
        std::istringstream in(row.Input);
        std::ostringstream out;
        std::ostringstream err;
        RunCsvBatch(in, options, out, err);
        EXPECT_EQ(out.str(), row.Out) << row.Name;
        EXPECT_EQ(err.str(), row.Err) << row.Name;
    }
}

// Reads one very long field, compares its value, writes it again, and then reads on to see that
// the reader stands at the right place after it.
TEST(CsvLongField, CrossesChunkBoundariesAndComesBackTheSame) {
    // A 1 MB quoted field with doubled quotes, commas and line ends around every 64 KiB step.
    std::string field(1 << 20, 'x');
    // Each step puts a quote, a comma, a line end and a quote at 65533 to 65536, counted within
    // the field, and so on every 65536 characters. Four characters replace four, so the length
    // stays 1 MiB. The condition keeps the last replacement inside the field, which leaves 15 such
    // places.
    for (std::size_t at = 65533; at + 3 < field.size(); at += 65536) {
        field.replace(at, 4, "\",\n\"");
    }
    // Builds the field's source form: the enclosing quotes, with each inner quote doubled. The
    // writer must produce exactly this text later on, so it serves as input and as expectation.
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += "\"";
    // Prefixes of 0, 2 and 3 bytes shift the same text against the 64 KiB steps. The first doubled
    // quote starts at byte 65534 without a prefix, at 65536 after "a," and at 65537 after "ab,",
    // so it ends at an edge, starts at one or lies just past it.
    for (const std::string& prefix : {std::string(), std::string("a,"), std::string("ab,")}) {
        const std::string csv = prefix + quoted + ",z\r\nnext\n";
        std::istringstream in(csv);
        TCsvReader reader(in);
        TCsvRecord record;
        ASSERT_TRUE(reader.Read(record));
        // The long field and z make two fields, and either prefix adds one before them. Counting
        // from the end, as the next checks do, finds both whatever the prefix.
        ASSERT_EQ(record.Size(), prefix.empty() ? 2u : 3u);
        EXPECT_EQ(record.Field(record.Size() - 2), field);
        EXPECT_EQ(record.Field(record.Size() - 1), "z");

        std::ostringstream out;
        {
            // The writer lives in a block of its own and Flush is not called, so whatever it still
            // holds has to reach the stream by the time it is destroyed, before the text is
            // compared.
            TCsvWriter writer(out);
            writer.Fields(record);
            writer.EndRecord();
        }
        // The record ended in CR LF and comes out with LF: Fields writes the fields only, and
        // EndRecord adds the writer's own line end.
        EXPECT_EQ(out.str(), prefix + quoted + ",z\n");
        // Refills the record that was just written, so the writer must be done with it by now.
        ASSERT_TRUE(reader.Read(record));
        EXPECT_EQ(record.Field(0), "next");
        EXPECT_FALSE(reader.Read(record));
    }
}

// A record past the longest kept holds one empty field, however much of it was read last, and
// is written back as that.
TEST(CsvLongField, ARecordTooLongIsOneEmptyField) {
    // One MiB past the limit, so the reader still has a good deal to skip after it has given the
    // record up. The second field, y, lies in the skipped part.
    std::string csv(MaxRecordBytes + (1 << 20), 'x');
    csv += ",y\nnext\n";
    std::istringstream in(csv);
    TCsvReader reader(in);
    TCsvRecord record;
    ASSERT_TRUE(reader.Read(record));
    EXPECT_TRUE(record.TooLong());
    // One field, though the source has two: neither the part read before the limit nor what
    // follows it is kept. Callers have to ask TooLong, since by its fields alone the record looks
    // like a blank line.
    ASSERT_EQ(record.Size(), 1U);
    EXPECT_EQ(record.Field(0), "");
    EXPECT_TRUE(record.Blank());
    std::ostringstream out;
    {
        TCsvWriter writer(out);
        writer.Fields(record);
        writer.EndRecord();
    }
    EXPECT_EQ(out.str(), "\n");
    // The rest of the long record is skipped up to its line end and no further, so the next row is
    // read as usual.
    ASSERT_TRUE(reader.Read(record));
    EXPECT_EQ(record.Field(0), "next");
}

// The prefix (a byte-order mark) goes out with the first record, never alone: a writer with no
// record writes nothing.
TEST(CsvWriterPrefix, GoesOutWithTheFirstRecordOnly) {
    std::ostringstream none;
    {
        TCsvWriter writer(none);
        writer.Prefix("\xEF\xBB\xBF");
        // An explicit Flush must not push the prefix out either. Otherwise a run that fails before
        // its first record would leave a file holding nothing but the mark.
        writer.Flush();
    }
    EXPECT_EQ(none.str(), "");
    std::ostringstream one;
    {
        TCsvWriter writer(one);
        // Set before the first field, as it has to stand ahead of the first record's bytes.
        writer.Prefix("\xEF\xBB\xBF");
        writer.Field("a");
        writer.EndRecord();
        writer.Flush();
    }
    // The literal is split because a is a hexadecimal digit: written in one piece, the escape \xBF
    // would take it in as well.
    EXPECT_EQ(one.str(), "\xEF\xBB\xBF"
                         "a\n");
}

// A record read with one separator and written with another gets the writer's.
TEST(CsvWriterSeparator, IsTheWritersNotTheRecords) {
    std::istringstream in("a;b\n");
    TCsvReader reader(in);
    // Set before the first Read, since the separator decides how a record is cut. With the comma,
    // "a;b" would be a single field.
    reader.SetSeparator(';');
    TCsvRecord record;
    ASSERT_TRUE(reader.Read(record));
    std::ostringstream out;
    {
        TCsvWriter writer(out);
        // The record's fields keep their source text, but the separators between them are the
        // writer's, here the comma it uses when none is set.
        writer.Fields(record);
        writer.EndRecord();
    }
    EXPECT_EQ(out.str(), "a,b\n");
}

// Sends a note longer than several 64 KiB blocks through the whole batch, before and after a
// refused row, to see that both the long text and the short rows around it come out whole and in
// order.
TEST(CsvLongField, PassesThroughABatchBetweenPricedRows) {
    std::string note = "\"";
    // Each line is 27 bytes, so the note comes to 540,002 bytes with its enclosing quotes. It is
    // already in source form, with inner quotes doubled, and so can be used in the expected output
    // as it is.
    for (int i = 0; i < 20000; ++i) {
        note += "line \"\"x\"\", of a long note\n";
    }
    note += "\"";
    const std::string input = "note,origin,destination,weight\n" + note +
                              ",東京,大阪,2\n,x,大阪,2\n" + note + ",13,市内,30\n";
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCsvBatch(in, {}, out, err), 2);
    EXPECT_EQ(out.str(),
              "note,origin,destination,weight,zone,total,error\n" + note +
                  ",東京,大阪,2,2,710,\n,x,大阪,2,,,\"origin: unknown prefecture \"\"x\"\" "
                  "(expected a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a "
                  "postal code such as 105-0011, or an address that starts with its "
                  "prefecture)\"\n" +
                  note + ",13,市内,30,5,1470,\n");
    // Rows are records, not lines: the 20,000 line ends inside the first note do not count, so the
    // refused row after it is row 3.
    EXPECT_EQ(err.str(), "portena-quote: row 3: origin: unknown prefecture \"x\" (expected a "
                         "prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a "
                         "postal code such as 105-0011, or an address that starts with its "
                         "prefecture)\n");
}

// Field values and the one line the writer must make of them, line end included.
struct TWriteRow {
    std::vector<std::string> Fields;
    std::string Line;
};

class CsvWriting : public testing::TestWithParam<TWriteRow> {};

// Gives the writer bare values with no source text behind them, so here it alone decides which
// fields need quotes.
TEST_P(CsvWriting, QuotesOnlyWhatNeedsQuotes) {
    std::ostringstream out;
    {
        TCsvWriter writer(out);
        for (const std::string& field : GetParam().Fields) {
            writer.Field(field);
        }
        writer.EndRecord();
    }
    EXPECT_EQ(out.str(), GetParam().Line);
}

// A separator, a quote, a CR or an LF calls for quotes, and an inner quote is doubled: say "hi"
// becomes "say ""hi""". Spaces at the ends and letters other than ASCII do not. The lengths 15, 16
// and 17 sit around a 16-byte step. A record of one empty field is just a line end, which the
// reader gives back as one empty field.
INSTANTIATE_TEST_SUITE_P(Fields, CsvWriting,
                         testing::Values(TWriteRow{{"東京", "2kg迄", ""}, "東京,2kg迄,\n"},
                                         TWriteRow{{"a,b"}, "\"a,b\"\n"},
                                         TWriteRow{{"say \"hi\""}, "\"say \"\"hi\"\"\"\n"},
                                         TWriteRow{{"a\r\nb", "c\nd"}, "\"a\r\nb\",\"c\nd\"\n"},
                                         TWriteRow{{" 2kg迄 "}, " 2kg迄 \n"},
                                         // Plain fields of several lengths between quoted ones.
                                         TWriteRow{{"x", "123456789012345", "1234567890123456",
                                                    "a,b", "12345678901234567"},
                                                   "x,123456789012345,1234567890123456,\"a,b\","
                                                   "12345678901234567\n"},
                                         TWriteRow{{""}, "\n"}));

// A whole input with the output, messages and status of a run over it. An empty Out with a message
// means that the header was refused, and then no row is written.
struct TBatchRow {
    const char* Name;
    std::string Input;
    std::string Out;
    std::string Err;
    // 0 when nothing was refused, 2 when a row or the header was.
    int Status;
};

std::ostream& operator<<(std::ostream& os, const TBatchRow& row) {
    return os << row.Name;
}

class CsvBatch : public testing::TestWithParam<TBatchRow> {};

// Goes through RunQuoteCli with its arguments, unlike the tests above, so the reading of --csv and
// the way from there to the batch are covered as well.
TEST_P(CsvBatch, PricesEveryRowInOrder) {
    const TBatchRow& row = GetParam();
    std::istringstream in(row.Input);
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"--csv"};
    EXPECT_EQ(RunQuoteCli(args, in, out, err), row.Status);
    EXPECT_EQ(out.str(), row.Out);
    EXPECT_EQ(err.str(), row.Err);
}

const std::string Header = "origin,destination,weight\n";
const std::string PricedHeader = "origin,destination,weight,zone,total,error\n";
// Without a line end, since a test adds either the line end, for the input, or the names of the
// added columns, for the output.
const std::string AllColumns = "origin,destination,weight,express,chilled,date,collect,cod";
const std::string OriginHelp =
    " (expected a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal code "
    "such as 105-0011, or an address that starts with its prefecture)";
const std::string WeightHelp = " (expected a weight class such as 2kg迄, or kilograms up to 30 "
                               "such as 1.5)";
// Ends with a line end, unlike the other help texts, because it closes the message. The refusals
// of cells appear in the output too, where a line end would become part of the cell.
const std::string HeaderHelp = " (expected the columns origin, destination and weight, or 発送元, "
                               "お届先 and 重さ; see portena-quote --help)\n";
// No line end here: a row with several bad cells gets one message, and the next problem follows
// this text after a semicolon, as in BadFlagAndGoodsValue.
const std::string FlagHelp =
    " (expected 1 or 0, yes or no, する or しない, あり or なし, 要 or 不要, ○ or ×; empty is no)";

// A short row is filled up so that the added columns stay under their names: 東京,大阪 gets an empty
// weight, zone and total before its message. A blank line becomes six empty cells and is neither
// priced nor refused, but it counts, so the long row after it is row 4. A goods value matters only
// when its flag allows it: under 代金引換, 35000 with ○ costs 1160 and with × 710. The UTF-16 input
// gives its length, 14, because a string made from the bare literal would stop at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Shipments, CsvBatch,
    testing::Values(
        TBatchRow{"One", Header + "東京,大阪,2\n", PricedHeader + "東京,大阪,2,2,710,\n", "", 0},
        TBatchRow{"HeaderOnly", Header, PricedHeader, "", 0},
        TBatchRow{"NoFinalLineEnd", Header + "13,市内,30", PricedHeader + "13,市内,30,5,1470,\n",
                  "", 0},
        TBatchRow{"ColumnOrderAndExtraColumns",
                  "note,weight,destination,id,origin\n\"a, \"\"b\"\"\",2kg迄,大阪,7,東京\n"
                  "\"two\nlines\",8,東京都,8,大阪府\n",
                  "note,weight,destination,id,origin,zone,total,error\n"
                  "\"a, \"\"b\"\"\",2kg迄,大阪,7,東京,2,710,\n"
                  "\"two\nlines\",8,東京都,8,大阪府,2,1110,\n",
                  "", 0},
        TBatchRow{"SpreadsheetExport",
                  "\xEF\xBB\xBF\"origin\",\"destination\",\"weight\"\r\n\"13\",\"市内\",\"30\"\r\n",
                  "\xEF\xBB\xBF\"origin\",\"destination\",\"weight\",zone,total,error\r\n"
                  "\"13\",\"市内\",\"30\",5,1470,\r\n",
                  "", 0},
        TBatchRow{"OptionsAndEmptyCells",
                  AllColumns + "\n東京,東京,2,1,,,,\n北海道,沖縄,30,1,1,,1,\n"
                               "北海道,沖縄,30kg迄,,,1,,500000\n東京,大阪,2,0,0,0,0,\n"
                               "北海道,市内,30,,,,,35000\n",
                  AllColumns + ",zone,total,error\n東京,東京,2,1,,,,,1,920,\n"
                               "北海道,沖縄,30,1,1,,1,,4,3530,\n"
                               "北海道,沖縄,30kg迄,,,1,,500000,4,3520,\n"
                               "東京,大阪,2,0,0,0,0,,2,710,\n北海道,市内,30,,,,,35000,5,1920,\n",
                  "", 0},
        TBatchRow{
            "BadRowsInTheMiddle",
            Header + "東京,大阪,2\n東京県,大阪,2\n東京,大阪,0\n東京,大阪,重い\n東京,大阪,2\n",
            PricedHeader +
                "東京,大阪,2,2,710,\n東京県,大阪,2,,,\"origin: unknown "
                "prefecture \"\"東京県\"\" (did you mean 東京?)\"\n東京,大阪,0,,,\"weight: weight "
                "\"\"0\"\" is not above 0 kg\"\n東京,大阪,重い,,,\"weight: unknown weight "
                "\"\"重い\"\"" +
                WeightHelp + "\"\n東京,大阪,2,2,710,\n",
            "portena-quote: row 3: origin: unknown prefecture \"東京県\" (did you mean 東京?)\n"
            "portena-quote: row 4: weight: weight \"0\" is not above 0 kg\n"
            "portena-quote: row 5: weight: unknown weight \"重い\"" +
                WeightHelp + "\n",
            2},
        TBatchRow{"RefusedCombinations",
                  AllColumns + "\n東京,大阪,2,1,,1,,\n東京,大阪,2,,1,1,,\n東京,大阪,2,,,,1,1000\n",
                  AllColumns + ",zone,total,error\n"
                               "東京,大阪,2,1,,1,,,,,date: not allowed together with express\n"
                               "東京,大阪,2,,1,1,,,,,date: not allowed together with chilled\n"
                               "東京,大阪,2,,,,1,1000,,,collect: not allowed together with cod\n",
                  "portena-quote: row 2: date: not allowed together with express\n"
                  "portena-quote: row 3: date: not allowed together with chilled\n"
                  "portena-quote: row 4: collect: not allowed together with cod\n",
                  2},
        TBatchRow{"BadFlagAndGoodsValue",
                  "origin,destination,weight,express,cod\n東京,大阪,2,maybe,600000\n",
                  "origin,destination,weight,express,cod,zone,total,error\n東京,大阪,2,maybe,"
                  "600000,,,\"express: unknown flag \"\"maybe\"\"" +
                      FlagHelp + "; cod: goods value \"\"600000\"\" is over 500000 yen\"\n",
                  "portena-quote: row 2: express: unknown flag \"maybe\"" + FlagHelp +
                      "; cod: goods value \"600000\" is over 500000 yen\n",
                  2},
        TBatchRow{
            // zone, total and error stay under their names whatever the count; a field past
            // the header's comes after them, and a blank line is no shipment.
            "WrongFieldCounts", Header + "東京,大阪\n\n東京,大阪,2,x\n東京,大阪,2\n",
            PricedHeader +
                "東京,大阪,,,,the row has 2 fields where the header has 3\n,,,,,\n"
                "東京,大阪,2,,,\"the row has 4 fields where the header has 3; the one past "
                "them stands after the added columns; a cell that holds a comma, such as "
                "1,5 or ￥35,000, needs quotes\",x\n"
                "東京,大阪,2,2,710,\n",
            "portena-quote: row 2: the row has 2 fields where the header has 3\n"
            "portena-quote: row 4: the row has 4 fields where the header has 3; the one past them "
            "stands after the added columns; a cell that holds a comma, such as 1,5 or ￥35,000, "
            "needs quotes\n",
            2},
        TBatchRow{"UnterminatedQuote", Header + "東京,大阪,\"2\n",
                  PricedHeader + "東京,大阪,\"2\n\",,,a quoted field has no closing quote "
                                 "before the end of the input\n",
                  "portena-quote: row 2: a quoted field has no closing quote before the end of "
                  "the input\n",
                  2},
        TBatchRow{
            "QuotedSeparatorStaysQuoted", Header + "東京,大阪,\"1,5\"\n\"東,京\",大阪,2\n",
            PricedHeader + "東京,大阪,\"1,5\",,,\"weight: unknown weight \"\"1,5\"\"" + WeightHelp +
                "\"\n\"東,京\",大阪,2,,,\"origin: unknown prefecture \"\"東,京\"\"" + OriginHelp +
                "\"\n",
            "portena-quote: row 2: weight: unknown weight \"1,5\"" + WeightHelp +
                "\nportena-quote: row 3: origin: unknown prefecture \"東,京\"" + OriginHelp + "\n",
            2},
        TBatchRow{"TabsAndSemicolonsAsTheHeaderShows",
                  "origin\tdestination\tweight\tnote\n東京\t大阪\t2\ta, b; c\n",
                  "origin\tdestination\tweight\tnote\tzone\ttotal\terror\n東京\t大阪\t2\ta, b; "
                  "c\t2\t710\t\n",
                  "", 0},
        TBatchRow{"Semicolons", "Origin ; Destination ; Weight\n東京;大阪;\"2;\"\n",
                  "Origin ; Destination ; Weight;zone;total;error\n東京;大阪;\"2;\";;;\"Weight: "
                  "unknown weight \"\"2;\"\"" +
                      WeightHelp + "\"\n",
                  "portena-quote: row 2: Weight: unknown weight \"2;\"" + WeightHelp + "\n", 2},
        TBatchRow{
            "JapaneseCaptionsGetJapaneseColumns",
            "発送元,お届先,重さ,代金引換,品代\n東京,大阪,2,○,35000\n東京,大阪,2,×,35000\n,,,,\n",
            "発送元,お届先,重さ,代金引換,品代,地帯,料金,エラー\n東京,大阪,2,○,35000,2,1160,\n"
            "東京,大阪,2,×,35000,2,710,\n,,,,,,,\n",
            "", 0},
        TBatchRow{
            "Utf16WithoutItsMark", std::string("o\0r\0i\0g\0i\0n\0,\0", 14), "",
            "portena-quote: CSV header: NUL bytes in \"o\\x00r\\x00i\\x00g\\x00i\\x00n\\x00\" "
            "(expected a text file; UTF-16 without a byte-order mark is read with "
            "--encoding utf-16le)\n",
            2},
        TBatchRow{
            "OneFieldHeader", "origin destination weight\n東京 大阪 2\n", "",
            "portena-quote: CSV header \"origin destination weight\": one field only (expected the "
            "column names separated by commas, tabs or semicolons)\n",
            2},
        TBatchRow{"QuotesAndLineEndsEverywhere",
                  "\"origin\",note,destination,weight\r\n\"東京\",\"a\r\n\"\"b\"\"\r\",大阪,2\r"
                  "13,\"\",市内,\"30\"\r\n東京,5\" box,大阪,2\n東京,\"\"\"\",大阪,2",
                  // Each record comes back as it came, quotes and line ends included; the last,
                  // which has none, gets the header's.
                  "\"origin\",note,destination,weight,zone,total,error\r\n"
                  "\"東京\",\"a\r\n\"\"b\"\"\r\",大阪,2,2,710,\r13,\"\",市内,\"30\",5,1470,\r\n"
                  "東京,5\" box,大阪,2,2,710,\n東京,\"\"\"\",大阪,2,2,710,\r\n",
                  "", 0},
        TBatchRow{"NoInput", "", "", "portena-quote: CSV: no header row" + HeaderHelp, 2},
        // A refused header is told once, with the header as it was found.
        TBatchRow{"HeaderWithoutWeight", "origin,destination,kg\n東京,大阪,2\n", "",
                  "portena-quote: CSV header \"origin\", \"destination\", \"kg\": no column "
                  "weight" +
                      HeaderHelp,
                  2},
        TBatchRow{"HeaderWithoutAnyColumn", "a,b,c\n1,2,3\n", "",
                  "portena-quote: CSV header \"a\", \"b\", \"c\": no column origin, destination, "
                  "weight" +
                      HeaderHelp,
                  2},
        TBatchRow{"HeaderNamingAColumnTwice", "origin,destination,weight,origin,Origin\n", "",
                  "portena-quote: CSV header \"origin\", \"destination\", \"weight\", \"origin\", "
                  "\"Origin\": \"origin\" named twice\n",
                  2},
        TBatchRow{"HeaderMissingAndTwice", "origin,weight,weight\n", "",
                  "portena-quote: CSV header \"origin\", \"weight\", \"weight\": no column "
                  "destination; \"weight\" named twice" +
                      HeaderHelp,
                  2},
        // The separator that names the most columns, though another is there too.
        TBatchRow{"SeparatorNamingMostColumns",
                  "origin,destination,weight,memo;express\n東京,大阪,2,a;1\n",
                  "origin,destination,weight,memo;express,zone,total,error\n東京,大阪,2,a;1,2,710,"
                  "\n",
                  "", 0},
        // A row whose first field only is the header's is no header again.
        TBatchRow{"FirstFieldOfTheHeader", Header + "origin,大阪,2\n",
                  PricedHeader + "origin,大阪,2,,,\"origin: unknown prefecture \"\"origin\"\"" +
                      OriginHelp + "\"\n",
                  "portena-quote: row 2: origin: unknown prefecture \"origin\"" + OriginHelp + "\n",
                  2},
        // A file priced before gets its answers where they stand, in place of the old ones.
        TBatchRow{"PricedBefore", PricedHeader + "東京,大阪,2,9,9,x\n",
                  PricedHeader + "東京,大阪,2,2,710,\n", "", 0},
        // Two files joined: the second one's header is a row of its own, refused in a few words.
        TBatchRow{"HeaderRepeated", Header + "東京,大阪,2\n" + Header + "13,市内,30\n",
                  PricedHeader + "東京,大阪,2,2,710,\norigin,destination,weight,,,the header row "
                                 "again\n13,市内,30,5,1470,\n",
                  "portena-quote: row 3: the header row again\n", 2}));

} // namespace
} // namespace portena
