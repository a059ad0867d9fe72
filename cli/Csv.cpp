// CSV records read from a stream a chunk at a time and written through a buffer of about the
// same size, so that a record of any length and an input of any length pass through in the
// same memory.

#include "cli/Csv.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/Encoding.h"

namespace portena {

namespace {

constexpr std::size_t ChunkBytes = TCsvReader::DefaultChunkBytes;

} // namespace

TCsvReader::TCsvReader(TByteSource& in, std::size_t chunkBytes)
    : in_(in), buffer_(std::max<std::size_t>(chunkBytes, Utf8ByteOrderMark.size())) {}

TCsvReader::TCsvReader(std::istream& in, std::size_t chunkBytes)
    : ownSource_(std::make_unique<TStreamBytes>(in)), in_(*ownSource_),
      buffer_(std::max<std::size_t>(chunkBytes, Utf8ByteOrderMark.size())) {}

bool TCsvReader::Refill() {
    // What is left (a part of a byte-order mark) stays in front of what comes.
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    if (eof_) {
        return false;
    }
    // What the source has now, so that a record that has come in whole is answered at once.
    const std::size_t got = in_.Read(buffer_.data() + end_, buffer_.size() - end_);
    eof_ = got == 0;
    end_ += got;
    return got > 0;
}

bool TCsvReader::Fetch() {
    if (started_) {
        return Refill();
    }
    started_ = true;
    // At least the byte-order mark's bytes, however the source hands them out.
    while (end_ < Utf8ByteOrderMark.size() && !eof_) {
        const std::size_t got = in_.Read(buffer_.data() + end_, buffer_.size() - end_);
        eof_ = got == 0;
        end_ += got;
    }
    if (std::string_view(buffer_.data(), end_).starts_with(Utf8ByteOrderMark)) {
        byteOrderMark_ = true;
        pos_ = Utf8ByteOrderMark.size();
    }
    return end_ > pos_ || !eof_;
}

std::string_view TCsvReader::PeekFirstLine() {
    if (!started_) {
        Fetch();
    }
    // Each read's bytes are looked at once.
    std::size_t scanned = pos_;
    const auto lineEnd = [this, &scanned] {
        const char* const data = buffer_.data();
        const char* end = std::find_if(data + scanned, data + end_,
                                       [](char c) { return c == '\r' || c == '\n'; });
        scanned = static_cast<std::size_t>(end - data);
        return scanned;
    };
    while (lineEnd() == end_ && end_ < buffer_.size() && !eof_) {
        const std::size_t got = in_.Read(buffer_.data() + end_, buffer_.size() - end_);
        eof_ = got == 0;
        end_ += got;
    }
    return std::string_view(buffer_.data() + pos_, scanned - pos_);
}

bool TCsvReader::TakeLineFeed() {
    const bool lineFeed = lineFeedTaken_ && !inRecord_;
    if (lineFeed) {
        lineFeedTaken_ = false;
    }
    return lineFeed;
}

bool TCsvReader::Read(TCsvRecord& record) {
    while (!Take(record)) {
        if (eof_) {
            return false;
        }
        Fetch();
    }
    return true;
}

void TCsvReader::StartRecord(TCsvRecord& record) {
    record.bytes_.clear();
    record.ends_.clear();
    record.unterminated_ = false;
    record.tooLong_ = false;
    record.quotes_ = false;
    record.end_ = TRecordEnd::Complete;
    record.separator_ = separator_;
    record.lineEnd_ = {};
    inRecord_ = true;
    quoted_ = false;
    fieldStart_ = true;
    quoteAtEnd_ = false;
}

bool TCsvReader::EndRecord(TCsvRecord& record, bool byTheInputsEnd) {
    record.ends_.push_back(record.bytes_.size());
    if (record.tooLong_) {
        record.bytes_.clear();
        record.ends_.assign(1, 0);
    }
    record.rawKept_ =
        in_.TakeRaw(byTheInputsEnd ? TByteSource::AllLineEnds : lineEnds_, record.raw_);
    lineEnds_ = 0;
    // A record that the input stopped inside, for another reason than its end, was cut.
    if (byTheInputsEnd) {
        switch (in_.Ending()) {
        case TInputEnd::Finished:
            break;
        case TInputEnd::Failed:
            record.end_ = TRecordEnd::Unreadable;
            break;
        case TInputEnd::Undecodable:
            record.end_ = TRecordEnd::Undecodable;
            break;
        case TInputEnd::Interrupted:
            record.end_ = TRecordEnd::Interrupted;
            break;
        }
    }
    inRecord_ = false;
    return true;
}

// The text of a quoted field up to its closing quote, or all that has come in; false when
// more is needed.
bool TCsvReader::TakeQuoted(TCsvRecord& record) {
    std::string& bytes = record.bytes_;
    if (quoteAtEnd_) {
        if (pos_ == end_) {
            if (!eof_) {
                return false;
            }
            quoteAtEnd_ = false;
            quoted_ = false;
            return true;
        }
        quoteAtEnd_ = false;
        if (buffer_[pos_] == '"') {
            bytes.push_back('"'); // a doubled quote stands for one
            ++pos_;
        } else {
            quoted_ = false;
        }
        return true;
    }
    // Everything up to the next quote is text, line ends and separators included.
    const char* const data = buffer_.data();
    const char* const first = data + pos_;
    const char* const last = data + end_;
    const auto* quote =
        static_cast<const char*>(std::memchr(first, '"', static_cast<std::size_t>(last - first)));
    const auto lineEnds = [](const char* from, const char* to) {
        return static_cast<std::uint64_t>(
            std::count_if(from, to, [](char c) { return c == '\n' || c == '\r'; }));
    };
    if (quote == nullptr) {
        bytes.append(first, static_cast<std::size_t>(last - first));
        lineEnds_ += lineEnds(first, last);
        pos_ = end_;
        return eof_;
    }
    bytes.append(first, static_cast<std::size_t>(quote - first));
    lineEnds_ += lineEnds(first, quote);
    pos_ = static_cast<std::size_t>(quote - data) + 1;
    quoteAtEnd_ = true;
    return true;
}

bool TCsvReader::Take(TCsvRecord& record) {
    if (!inRecord_) {
        if (lineFeedNext_) {
            if (pos_ == end_) {
                return false;
            }
            lineFeedNext_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                lineFeedTaken_ = true;
                std::string raw;
                in_.TakeRaw(1, raw); // its bytes are not the next record's
            }
        }
        // A byte-order mark before a record, as files joined give it, is no text of its first
        // field; a part of one waits for the rest.
        const std::string_view rest(buffer_.data() + pos_, end_ - pos_);
        if (rest.starts_with(Utf8ByteOrderMark)) {
            pos_ += Utf8ByteOrderMark.size();
        } else if (!eof_ && Utf8ByteOrderMark.starts_with(rest)) {
            return false;
        }
        if (pos_ == end_) {
            return false;
        }
        StartRecord(record);
    }
    std::string& bytes = record.bytes_;
    // A record past the longest kept is read on to its end but not held.
    const auto tooLong = [&record, &bytes] {
        if (bytes.size() <= MaxRecordBytes) {
            return;
        }
        if (!record.tooLong_) {
            record.tooLong_ = true;
            std::string().swap(bytes); // gives the memory back
        }
        bytes.clear();
        record.ends_.clear();
    };
    for (;;) {
        tooLong();
        if (pos_ == end_ && !quoteAtEnd_) {
            if (!eof_) {
                return false;
            }
            record.unterminated_ = quoted_;
            return EndRecord(record, true);
        }
        if (quoted_) {
            if (!TakeQuoted(record)) {
                return false;
            }
            continue;
        }
        // Unquoted fields and the separators between them, up to a quote or a line end, go
        // into the record in one piece.
        // The separator is read into a local: the pushes into ends_ could otherwise change it,
        // as far as the compiler knows, and it would be loaded again for every byte.
        const char separator = separator_;
        const char* const data = buffer_.data();
        const char* const first = data + pos_;
        const char* const last = data + end_;
        const char* run = first;
        const std::size_t base = bytes.size();
        for (; run < last; ++run) {
            const char c = *run;
            if (c == separator) {
                record.ends_.push_back(base + static_cast<std::size_t>(run - first));
            } else if (c == '"' || c == '\r' || c == '\n') {
                break;
            }
        }
        if (run != first) {
            fieldStart_ = run[-1] == separator;
            bytes.append(first, static_cast<std::size_t>(run - first));
            pos_ = static_cast<std::size_t>(run - data);
            if (run == last) {
                continue;
            }
        }
        const char c = *run;
        ++pos_;
        if (c == '\n') {
            ++lineEnds_;
            record.lineEnd_ = "\n";
            return EndRecord(record, false);
        }
        if (c == '\r') {
            ++lineEnds_;
            // A LF after it belongs to this line end, but the answer does not wait for it.
            if (pos_ < end_ && buffer_[pos_] == '\n') {
                ++pos_;
                ++lineEnds_;
                record.lineEnd_ = "\r\n";
            } else {
                record.lineEnd_ = "\r";
                lineFeedNext_ = true;
            }
            return EndRecord(record, false);
        }
        if (fieldStart_) { // '"'
            quoted_ = true;
            fieldStart_ = false;
            record.quotes_ = true;
        } else {
            bytes.push_back('"');
            record.quotes_ = true;
        }
    }
}

TCsvWriter::TCsvWriter(std::ostream& out, char separator) : out_(out), separator_(separator) {
    buffer_.reserve(ChunkBytes + 1024);
}

TCsvWriter::~TCsvWriter() {
    Flush();
}

void TCsvWriter::Separate() {
    if (!firstField_) {
        text_.push_back(separator_);
    }
    firstField_ = false;
}

void TCsvWriter::EncodeText() {
    if (text_.empty() || Unencodable()) {
        return;
    }
    const bool ascii = asciiAsIs_ && std::ranges::none_of(text_, [](char c) {
                           return static_cast<unsigned char>(c) >= 0x80;
                       });
    if (encoder_ == nullptr || ascii) {
        buffer_.append(text_);
    } else if (const std::size_t refused = encoder_->Encode(text_, buffer_);
               refused != std::string_view::npos) {
        // The records before the one that holds the character go out; that one stops it.
        unencodableRecord_ = recordsEnded_;
        unencodable_ = DescribeCharacter(text_, refused);
        buffer_.resize(recordStart_);
    }
    text_.clear();
}

void TCsvWriter::Continue(std::string_view text) {
    text_.append(text);
    EncodeText();
    if (!Unencodable()) {
        recordStart_ = buffer_.size();
    }
}

void TCsvWriter::Verbatim(std::string_view bytes) {
    EncodeText();
    if (!Unencodable()) {
        buffer_.append(bytes);
    }
    firstField_ = false;
}

void TCsvWriter::Field(std::string_view field) {
    const char separator = separator_;
    const auto special = [separator](char c) {
        return c == separator || c == '"' || c == '\r' || c == '\n';
    };
    Separate();
    if (std::ranges::none_of(field, special)) {
        text_.append(field);
        return;
    }
    text_.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            text_.push_back('"');
        }
        text_.push_back(c);
    }
    text_.push_back('"');
}

void TCsvWriter::Fields(const TCsvRecord& record, std::size_t count) {
    count = std::min(count, record.Size());
    if (count == record.Size() && record.separator_ == separator_ && count > 0 && !record.quotes_) {
        // A record read without a quote has no field that holds a quote, a line end or the
        // separator: it is written back as it was read, in one piece.
        Separate();
        text_.append(record.bytes_);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Field(record.Field(i));
    }
}

void TCsvWriter::EndRecord(std::string_view lineEnd) {
    text_.append(lineEnd);
    EncodeText();
    firstField_ = true;
    if (Unencodable()) {
        return;
    }
    ++recordsEnded_;
    recordStart_ = buffer_.size();
    if (buffer_.size() >= ChunkBytes) {
        Flush();
    }
}

void TCsvWriter::Write(std::string_view bytes) {
    if (bytes.empty() || failed_) {
        return;
    }
    // One write of whole records, and nothing left in the stream's buffer to be torn off
    // with the next.
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
    failed_ = !out_;
}

void TCsvWriter::Flush() {
    if (recordStart_ == 0 || failed_) {
        return;
    }
    if (!prefix_.empty()) {
        buffer_.insert(0, prefix_);
        recordStart_ += prefix_.size();
        prefix_.clear();
    }
    Write(std::string_view(buffer_).substr(0, recordStart_));
    buffer_.erase(0, recordStart_);
    recordStart_ = 0;
}

} // namespace portena
