#pragma once

// RFC 4180 records, read from a stream and written to one, a record at a time: memory holds
// one record however long the input. The separator is a comma unless the reader and the writer
// are told another (a tab, a semicolon).

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Input.h"

namespace portena {

class TOutputEncoder;

// The longest record that is kept; the rest of a longer one is read past, not held, so that an
// endless line cannot take all memory.
inline constexpr std::size_t MaxRecordBytes = std::size_t{8} << 20;

// Why a record ended.
enum class TRecordEnd {
    Complete,    // at its line end, or at the end of the input
    Undecodable, // cut where the input could not be decoded
    Interrupted, // cut by Ctrl+C
    Unreadable,  // cut by a failing read
};

// One record: the texts of its fields, unquoted.
class TCsvRecord {
public:
    std::size_t Size() const { return ends_.size(); }
    std::string_view Field(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + 1;
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }
    // The input ended inside a quoted field.
    bool Unterminated() const { return unterminated_; }
    // The record was longer than MaxRecordBytes: it holds one empty field.
    bool TooLong() const { return tooLong_; }
    // Every field is empty (a blank line, or a spreadsheet's ",,,").
    bool Blank() const { return bytes_.size() + 1 == ends_.size(); }
    TRecordEnd End() const { return end_; }
    // The record as it came in, line end included, in the input's own encoding; where the
    // source keeps that (see TByteSource::TakeRaw).
    bool RawKept() const { return rawKept_; }
    std::string_view Raw() const { return raw_; }
    // Its line end: "\n", "\r\n", "\r", or none at the end of the input. A LF that comes after
    // the CR only once the record has been given is told by TCsvReader::TakeLineFeed.
    std::string_view LineEnd() const { return lineEnd_; }

private:
    friend class TCsvReader;
    friend class TCsvWriter;
    std::string bytes_;             // the fields joined by separators
    std::vector<std::size_t> ends_; // where each field ends in bytes_
    bool unterminated_ = false;
    bool tooLong_ = false;
    TRecordEnd end_ = TRecordEnd::Complete;
    std::string raw_;
    bool rawKept_ = false;
    std::string_view lineEnd_;
    bool quotes_ = false; // a quote was read, so a field may hold anything
    char separator_ = ',';
};

// Reads records from a source. Accepts CRLF, LF and lone CR line ends and a UTF-8 byte-order
// mark before a record. Quotes inside an unquoted field, and text after the closing
// quote of a quoted one, are taken literally.
//
// Take gives the records that have come in whole and Fetch reads more, so that a caller can do
// something (write its answers) before a read that may wait; Read does both.
class TCsvReader {
public:
    // Reads `chunkBytes` at a time (at least the byte-order mark's three); only tests of the
    // chunks' edges choose fewer than the default.
    explicit TCsvReader(TByteSource& in, std::size_t chunkBytes = DefaultChunkBytes);
    explicit TCsvReader(std::istream& in, std::size_t chunkBytes = DefaultChunkBytes);
    static constexpr std::size_t DefaultChunkBytes = 64 * 1024;
    // The text of the first line, up to its line end or as much of it as one chunk holds,
    // before the first Take; for choosing the separator.
    std::string_view PeekFirstLine();
    void SetSeparator(char separator) { separator_ = separator; }
    // Fills `record` with the next record out of what has come in; false when that holds no
    // whole record yet (then Fetch) or the input has ended (Ended). A record begun is kept in
    // `record`, so the same one is passed again until it is given.
    bool Take(TCsvRecord& record);
    // Reads what the source has, waiting for one byte at least; false at the end of the input.
    bool Fetch();
    bool Ended() const { return eof_; }
    // Take and Fetch until a record comes; false at the end of the input.
    bool Read(TCsvRecord& record);
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // A LF has come after the CR that ended the last record given, once that record had been
    // given; true once for each.
    bool TakeLineFeed();
    // Why the input ended.
    TInputEnd Ending() const { return in_.Ending(); }

private:
    bool Refill();
    void StartRecord(TCsvRecord& record);
    bool EndRecord(TCsvRecord& record, bool byTheInputsEnd);
    bool TakeQuoted(TCsvRecord& record);
    std::unique_ptr<TByteSource> ownSource_; // a stream's, when made from one
    TByteSource& in_;
    std::vector<char> buffer_;
    char separator_ = ',';
    std::size_t pos_ = 0; // the next byte of buffer_ to read
    std::size_t end_ = 0; // the end of what buffer_ holds
    bool started_ = false;
    bool eof_ = false;
    bool byteOrderMark_ = false;
    // Where the record at hand stands between Takes.
    bool inRecord_ = false;
    bool quoted_ = false;        // inside a quoted field
    bool fieldStart_ = true;     // nothing of the current field read yet
    bool quoteAtEnd_ = false;    // a quote inside a quoted field was the last byte come in
    bool lineFeedNext_ = false;  // a record ended at CR: a LF after it belongs to that line end
    bool lineFeedTaken_ = false; // such a LF was read after its record had been given
    std::uint64_t lineEnds_ = 0; // CRs and LFs read since the last record's raw bytes
};

// Writes records with RFC 4180 quoting (a field is quoted when it holds the separator, a quote,
// CR or LF). Records are written out whole, never a part of one, when what it holds grows
// large, by Flush and at its end; so several runs appending to one file do not tear each
// other's lines. With an encoder, the text of each record is converted as the record ends;
// bytes given as they are (Verbatim) are in the output's encoding already.
class TCsvWriter {
public:
    explicit TCsvWriter(std::ostream& out, char separator = ',');
    ~TCsvWriter();
    TCsvWriter(const TCsvWriter&) = delete;
    TCsvWriter& operator=(const TCsvWriter&) = delete;

    // Bytes written as they are before the first record (a byte-order mark); nothing once a
    // record has been written.
    void Prefix(std::string_view bytes) {
        if (recordsEnded_ == 0) {
            prefix_ = bytes;
        }
    }
    // The encoder of the records from the next on; none for UTF-8. `asciiAsIs`: the encoding
    // writes ASCII as ASCII, so text that is all ASCII needs no converting.
    void SetEncoder(TOutputEncoder* encoder, bool asciiAsIs) {
        encoder_ = encoder;
        asciiAsIs_ = asciiAsIs;
    }
    // Bytes of the record in the output's encoding as they are: fields as they came in, with
    // their separators and quotes.
    void Verbatim(std::string_view bytes);
    void Field(std::string_view field);
    // Text after the last record ended, converted as fields are, and part of that record.
    void Continue(std::string_view text);
    // The first `count` fields of the record (all of them by default).
    void Fields(const TCsvRecord& record, std::size_t count = static_cast<std::size_t>(-1));
    // Ends the record with `lineEnd` ("\n", "\r\n", "\r").
    void EndRecord(std::string_view lineEnd = "\n");
    // Writes out the records ended so far; nothing more once a write has failed.
    void Flush();
    // A write failed: the output is gone or full.
    bool Failed() const { return failed_; }
    // The encoder could not hold a character of a record: the records before it are written,
    // that one and those after it are not. Gives the record's number from 0 and the character.
    bool Unencodable() const { return !unencodable_.empty(); }
    std::uint64_t UnencodableRecord() const { return unencodableRecord_; }
    const std::string& UnencodableCharacter() const { return unencodable_; }

private:
    void Separate();
    void EncodeText();
    void Write(std::string_view bytes);
    std::ostream& out_;
    const char separator_;
    TOutputEncoder* encoder_ = nullptr;
    bool asciiAsIs_ = false;
    std::string buffer_;          // the records ended, in the output's encoding
    std::size_t recordStart_ = 0; // where the record at hand starts in buffer_
    std::string text_;            // the record's text not yet converted
    std::string prefix_;
    std::uint64_t recordsEnded_ = 0;
    bool firstField_ = true;
    bool failed_ = false;
    std::uint64_t unencodableRecord_ = 0;
    std::string unencodable_;
};

} // namespace portena
