#pragma once

// RFC 4180 records, read from a stream and written to one, a record at a time: memory holds
// one record however long the input.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace portena {

// What some spreadsheets write before the first record to say that the text is UTF-8.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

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

private:
    friend class TCsvReader;
    std::string bytes_;             // the fields joined by commas
    std::vector<std::size_t> ends_; // where each field ends in bytes_
    bool unterminated_ = false;
};

// Reads records from a stream. Accepts CRLF, LF and lone CR line ends and a UTF-8 byte-order
// mark before the first record. Quotes inside an unquoted field, and text after the closing
// quote of a quoted one, are taken literally.
class TCsvReader {
public:
    // Reads `chunkBytes` at a time (at least the byte-order mark's three); only tests of the
    // chunks' edges choose fewer than the default.
    explicit TCsvReader(std::istream& in, std::size_t chunkBytes = DefaultChunkBytes);
    static constexpr std::size_t DefaultChunkBytes = 64 * 1024;
    // Fills `record` with the next record; false at the end of the input.
    bool Read(TCsvRecord& record);
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // The stream failed for another reason than its end.
    bool Failed() const { return failed_; }

private:
    bool Refill();
    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0; // the next byte of buffer_ to read
    std::size_t end_ = 0; // the end of what buffer_ holds
    bool started_ = false;
    bool eof_ = false;
    bool failed_ = false;
    bool byteOrderMark_ = false;
};

// Writes records with RFC 4180 quoting (a field is quoted when it holds a comma, a quote, CR or
// LF) and "\n" line ends; what it holds is written out when it grows large, by Flush and at its
// end.
class TCsvWriter {
public:
    explicit TCsvWriter(std::ostream& out);
    ~TCsvWriter();
    TCsvWriter(const TCsvWriter&) = delete;
    TCsvWriter& operator=(const TCsvWriter&) = delete;

    void Raw(std::string_view bytes);
    void Field(std::string_view field);
    void Fields(const TCsvRecord& record); // all fields of the record
    void EndRecord();
    void Flush();

private:
    void Written();
    std::ostream& out_;
    std::string buffer_;
    bool firstField_ = true;
};

} // namespace portena
