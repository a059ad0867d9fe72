// The batch as a stream: the same bytes give the same output however the reads cut them, and
// each record is answered before the batch waits for more input.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Csv.h"
#include "cli/Input.h"
#include "cli/InputDecoder.h"
#include "cli/modes/CsvBatch.h"
#include "cli/tests/ChunkedBytes.h"

namespace portena {
namespace {

struct TRun {
    int Status = 0;
    std::string Out;
    std::string Err;
    bool operator==(const TRun&) const = default;
};

TRun RunBatch(TByteSource& in, const TBatchOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    TRun run;
    run.Status = RunCsvBatch(in, options, out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

std::ostream& operator<<(std::ostream& os, const TRun& run) {
    return os << "status " << run.Status << "\nout: " << run.Out << "\nerr: " << run.Err;
}

TBatchOptions Named(const char* input) {
    TBatchOptions options;
    options.Encoding = EncodingNamed(input);
    return options;
}

std::string Repeated(std::string_view unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

const std::string Header = "origin,destination,weight\n";
const std::string TokyoOsakaCp932 = "\x93\x8C\x8B\x9E,\x91\xE5\x8D\xE3"; // 東京,大阪

struct TSameRow {
    TSameRow(const char* name, std::string input, TBatchOptions options = {}, bool everySize = true)
        : Name(name), Input(std::move(input)), Options(std::move(options)), EverySize(everySize) {}
    const char* Name;
    std::string Input;
    TBatchOptions Options;
    // Every read size from 1 byte up to the whole input; for a long input, the sizes around
    // the reader's and the decoder's blocks.
    bool EverySize;
};

std::ostream& operator<<(std::ostream& os, const TSameRow& row) {
    return os << row.Name;
}

class CsvSameOutput : public testing::TestWithParam<TSameRow> {};

TEST_P(CsvSameOutput, WhateverTheReadSizes) {
    const TSameRow& row = GetParam();
    TChunks whole(row.Input, row.Input.size() + 1);
    const TRun expected = RunBatch(whole, row.Options);
    std::vector<std::size_t> sizes;
    if (row.EverySize) {
        for (std::size_t size = 1; size <= row.Input.size(); ++size) {
            sizes.push_back(size);
        }
    } else {
        sizes = {1, 2, 3, 5, 4093, 65535, 65536, 65537};
    }
    for (const std::size_t size : sizes) {
        TChunks chunks(row.Input, size);
        const TRun run = RunBatch(chunks, row.Options);
        ASSERT_EQ(run, expected) << size << " bytes a read";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CsvSameOutput,
    testing::Values(
        // A Latin-1 byte in a later row of UTF-8: the rows before it are read as UTF-8 and
        // priced, and the byte is named.
        TSameRow{"Utf8ThenLatin1", Header + "東京,大阪,2\n13,27,2\nCr\xE8me,大阪,2\n東京,大阪,3\n"},
        TSameRow{"Cp932ThenABadByte",
                 Header + TokyoOsakaCp932 + ",2\n13,27,2\n\x82\xFF,27,2\n13,27,3\n"},
        TSameRow{"Cp932WithLoneCrs", "origin,destination,weight\r" + TokyoOsakaCp932 +
                                         ",2\r13,27,2\r" + TokyoOsakaCp932 + ",30\r"},
        TSameRow{"CrLfAndQuotes", "\"origin\",destination,weight\r\n\"東京\",\"大\r\n阪\",2\r\n"
                                  "13,\"27\",\"2\"\r\n"},
        // A refused row's message, not ASCII, before the input shows its encoding: the
        // answer does not wait for it, and is the same whenever that shows.
        TSameRow{"NonAsciiMessageBeforeTheEncodingShows",
                 Header + "x,27,2\n13,27,2\n" + TokyoOsakaCp932 + ",2\n"},
        TSameRow{"AsciiMessagesBeforeCp932",
                 Header + "13,27\n13,27,2\n" + TokyoOsakaCp932 + ",2\n"},
        TSameRow{
            "Utf16WithItsMark",
            std::string("\xFF\xFE"
                        "o\0r\0i\0g\0i\0n\0,\0d\0e\0s\0t\0i\0n\0a\0t\0i\0o\0n\0,\0w\0e\0i\0g\0h"
                        "\0t\0\n\0001\0003\0,\0002\0007\0,\0002\0\n\0",
                        64)},
        TSameRow{"AByteOrderMarkAgain", Header + "13,27,2\n\xEF\xBB\xBF" + Header + "13,27,3\n"},
        // The LF of a CR LF in a later read than its CR, before a row that is not written.
        TSameRow{"CrLfThenABadByte", "origin,destination,weight\r\n13,27,2\r\n\xFF\xFF\r\n",
                 Named("cp932")},
        TSameRow{"CutInsideACharacter", Header + TokyoOsakaCp932 + ",2\n\x93"},
        // The header's CR LF split between reads, and a last row without a line end of its
        // own, which takes the header's.
        TSameRow{"LastRowAfterAHeaderEndingInCrLf", "origin,destination,weight\r\n13,27,2"},
        // A first line longer than the reader's block, in CP932: 21,846 kanji are 65,538
        // bytes of UTF-8.
        TSameRow{"LongCp932FirstLine",
                 "origin,destination,weight," + Repeated("\x8A\xBF", 21846) + "\n13,27,2\n",
                 {},
                 false},
        // 49 KB of ASCII read as UTF-16 is one line of 24,500 characters, most of them kanji.
        TSameRow{"AsciiReadAsUtf16", Repeated("origin,destination,weight\n", 1900), Named("utf-16"),
                 false},
        TSameRow{"LongUtf8Rows",
                 Header + Repeated("東京,大阪,2\n", 7000) + "13,27,2\n" + Repeated("\x93\x8C", 3),
                 {},
                 false}));

// The answers are out before the batch reads on: a co-process that writes a row and waits for
// its answer gets it.
class TWatched final : public TByteSource {
public:
    // Hands out `lines` one at a time; before each it checks, with `check`, what was written.
    TWatched(std::vector<std::string> lines, std::function<void(std::size_t)> check)
        : lines_(std::move(lines)), check_(std::move(check)) {}

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override {
        if (pos_ == 0) {
            check_(next_);
            if (next_ == lines_.size()) {
                return 0;
            }
        }
        const std::string& line = lines_[next_];
        const std::size_t n = std::min(size, line.size() - pos_);
        std::copy_n(line.data() + pos_, n, buffer);
        pos_ += n;
        if (pos_ == line.size()) {
            pos_ = 0;
            ++next_;
        }
        return n;
    }

private:
    std::vector<std::string> lines_;
    std::function<void(std::size_t)> check_;
    std::size_t next_ = 0;
    std::size_t pos_ = 0;
};

struct TStreamRow {
    const char* Name;
    std::vector<std::string> Lines; // the header first
    char LineEnd;
};

std::ostream& operator<<(std::ostream& os, const TStreamRow& row) {
    return os << row.Name;
}

class CsvStreaming : public testing::TestWithParam<TStreamRow> {};

TEST_P(CsvStreaming, AnswersEachRecordBeforeReadingOn) {
    const TStreamRow& row = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    TWatched in(row.Lines, [&](std::size_t given) {
        // Before line `given` is handed out, the lines before it are answered.
        const std::string text = out.str();
        const auto answered = static_cast<std::size_t>(std::ranges::count(text, row.LineEnd));
        EXPECT_EQ(answered, given) << "before line " << given << ": " << text;
    });
    RunCsvBatch(in, {}, out, err);
}

INSTANTIATE_TEST_SUITE_P(
    Pipes, CsvStreaming,
    testing::Values(
        TStreamRow{
            "RefusedAsciiRows", {Header, "13,27,2\n", "x,27,2\n", "13,27\n", "13,27,2\n"}, '\n'},
        TStreamRow{
            "LoneCrs", {"origin,destination,weight\r", "13,27,2\r", "x,27,2\r", "13,27,2\r"}, '\r'},
        TStreamRow{"Utf8Rows", {Header, "東京,大阪,2\n", "東京,大阪,x\n", "北海道,沖縄,2\n"}, '\n'},
        TStreamRow{
            "Cp932Rows",
            {Header, "13,27,2\n", TokyoOsakaCp932 + ",2\n", TokyoOsakaCp932 + ",x\n", "13,27,2\n"},
            '\n'},
        TStreamRow{
            "Cp932LoneCrs",
            {"origin,destination,weight\r", TokyoOsakaCp932 + ",2\r", TokyoOsakaCp932 + ",3\r"},
            '\r'}));

// A header that comes in two reads is one header.
// Fetch answers whether more may come: a first read of the byte-order mark alone is not the
// end, a read that gives nothing is.
TEST(CsvStreamReader, FetchIsFalseOnlyAtTheEnd) {
    const struct {
        const char* Note;
        std::string Input;
        std::size_t Piece;
        std::vector<bool> Fetches;
    } rows[] = {
        {"nothing", "", 1, {false}},
        {"one byte", "a", 1, {true, false}},
        {"the mark alone in the first read",
         "\xEF\xBB\xBF"
         "a",
         3,
         {true, true, false}},
    };
    for (const auto& row : rows) {
        TChunks in(row.Input, row.Piece);
        TCsvReader reader(in);
        std::vector<bool> fetches;
        for (std::size_t i = 0; i < row.Fetches.size(); ++i) {
            fetches.push_back(reader.Fetch());
        }
        EXPECT_EQ(fetches, row.Fetches) << row.Note;
    }
}

// A record that the input stopped inside tells why it stopped.
TEST(CsvStreamReader, ARecordCutByTheInputsEndTellsWhy) {
    const struct {
        TInputEnd Ending;
        TRecordEnd End;
    } rows[] = {
        {TInputEnd::Finished, TRecordEnd::Complete},
        {TInputEnd::Failed, TRecordEnd::Unreadable},
        {TInputEnd::Undecodable, TRecordEnd::Undecodable},
        {TInputEnd::Interrupted, TRecordEnd::Interrupted},
    };
    for (const auto& row : rows) {
        TChunks in("a,b", 1, row.Ending);
        TCsvReader reader(in);
        TCsvRecord record;
        ASSERT_TRUE(reader.Read(record));
        EXPECT_EQ(record.Field(1), "b");
        EXPECT_EQ(record.End(), row.End) << static_cast<int>(row.Ending);
    }
}

// A stream whose reading throws (as a stream on a failing disk may) ends the input as failed,
// not as finished.
TEST(CsvStreamReader, AStreamThatThrowsIsAFailedRead) {
    struct TThrowing final : std::streambuf {
        int_type underflow() override { throw std::runtime_error("the disk failed"); }
    } failing;
    std::istream in(&failing);
    TStreamBytes bytes(in);
    char c = 0;
    EXPECT_EQ(bytes.Read(&c, 1), 0U);
    EXPECT_EQ(bytes.Ending(), TInputEnd::Failed);
}

// The first line as the separator is chosen from it: after the byte-order mark, without it.
TEST(CsvStreamReader, PeeksAtTheFirstLineAfterTheMark) {
    TChunks in("\xEF\xBB\xBF"
               "a;b\nc;d\n",
               2);
    TCsvReader reader(in);
    EXPECT_EQ(reader.PeekFirstLine(), "a;b");
}

TEST(CsvStreamHeader, ArrivingInTwoReads) {
    TWatched in({"origin,desti", "nation,weight\n", "13,27,2\n"}, [](std::size_t) {});
    const TRun run = RunBatch(in, {});
    EXPECT_EQ(run, (TRun{0, "origin,destination,weight,zone,total,error\n13,27,2,2,710,\n", ""}));
}

// Ctrl+C while half a character is in the pipe: the rows before it, and no decoding error.
TEST(CsvStreamInterrupt, InsideACharacterIsNoDecodingError) {
    for (const char* encoding : {"cp932", "utf-8"}) {
        const std::string cut = std::string(encoding) == "cp932" ? "\x93" : "\xE6\x9D";
        for (const bool named : {false, true}) {
            TChunks in(Header + "13,27,2\n" + cut, 1, TInputEnd::Interrupted);
            const TRun run = RunBatch(in, named ? Named(encoding) : TBatchOptions{});
            EXPECT_EQ(run.Err, "") << encoding;
            EXPECT_EQ(run.Status, 0) << encoding;
        }
    }
}

// An encoding that keeps a shift state cannot be written a cell at a time: it is refused
// before any row rather than written short.
TEST(CsvStreamOutput, StatefulEncodingsAreRefused) {
    for (const char* name : {"UTF-7-IMAP", "UTF-7", "ISO-2022-JP"}) {
        const std::optional<TEncoding> encoding = EncodingNamed(name);
        if (!encoding) {
            continue; // not in this C library
        }
        TBatchOptions options;
        options.OutputEncoding = encoding;
        TChunks in(Header + "東京,大阪,2\n", 100);
        const TRun run = RunBatch(in, options);
        EXPECT_EQ(run.Status, 1) << name;
        EXPECT_EQ(run.Out, "") << name;
        EXPECT_NE(run.Err.find("keeps a shift state"), std::string::npos) << run.Err;
    }
    // Followed from the input, too.
    TChunks in(Header + "\x1B$BEl5~\x1B(B,27,2\n", 100);
    if (EncodingNamed("ISO-2022-JP")) {
        const TRun run = RunBatch(in, Named("ISO-2022-JP"));
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Out, "");
    }
}

// The decoder counts the lines of the text it has given out for its message, however long
// the lines before the bad bytes are.
TEST(CsvStreamDecoding, LineNumberOfABadByteFarIn) {
    std::string input = Header;
    for (int i = 0; i < 40; ++i) {
        input += TokyoOsakaCp932 + ",2\n";
    }
    input += "13,27,\x82\xFF\n";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        TChunks in(input, piece);
        const TRun run = RunBatch(in, {});
        EXPECT_NE(run.Err.find("cannot read the input: line 42: "), std::string::npos)
            << piece << ": " << run.Err;
        EXPECT_EQ(run.Status, 1);
    }
}

} // namespace
} // namespace portena
