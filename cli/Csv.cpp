// CSV records read from a stream a chunk at a time and written through a buffer of about the
// same size, so that a record of any length and an input of any length pass through in the
// same memory.

#include "cli/Csv.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace portena {

namespace {

constexpr std::size_t ChunkBytes = TCsvReader::DefaultChunkBytes;

// The bytes that end an unquoted run of field text, and those that make a field need quotes.
bool IsSpecial(char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
}

} // namespace

TCsvReader::TCsvReader(std::istream& in, std::size_t chunkBytes)
    : in_(in), buffer_(std::max<std::size_t>(chunkBytes, ByteOrderMark.size())) {}

bool TCsvReader::Refill() {
    pos_ = 0;
    end_ = 0;
    if (eof_) {
        return false;
    }
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) {
        failed_ = true;
    }
    if (!in_) {
        eof_ = true;
    }
    return end_ > 0;
}

bool TCsvReader::Read(TCsvRecord& record) {
    std::string& bytes = record.bytes_;
    bytes.clear();
    record.ends_.clear();
    record.unterminated_ = false;
    if (!started_) {
        started_ = true;
        Refill();
        if (std::string_view(buffer_.data(), end_).starts_with(ByteOrderMark)) {
            byteOrderMark_ = true;
            pos_ = ByteOrderMark.size();
        }
    }
    if (pos_ == end_ && !Refill()) {
        return false;
    }
    bool quoted = false;    // inside a quoted field
    bool fieldStart = true; // nothing of the current field read yet
    for (;;) {
        if (pos_ == end_ && !Refill()) {
            record.unterminated_ = quoted;
            record.ends_.push_back(bytes.size());
            return true;
        }
        const char* const data = buffer_.data();
        const char* const first = data + pos_;
        const char* const last = data + end_;
        if (quoted) {
            // Everything up to the next quote is text, line ends and commas included.
            const auto* quote = static_cast<const char*>(
                std::memchr(first, '"', static_cast<std::size_t>(last - first)));
            if (quote == nullptr) {
                bytes.append(first, last);
                pos_ = end_;
                continue;
            }
            bytes.append(first, quote);
            pos_ = static_cast<std::size_t>(quote - data) + 1;
            if (pos_ == end_ && !Refill()) {
                quoted = false;
                continue;
            }
            if (buffer_[pos_] == '"') {
                bytes.push_back('"'); // a doubled quote stands for one
                ++pos_;
            } else {
                quoted = false;
            }
            continue;
        }
        const char* run = first;
        while (run < last && !IsSpecial(*run)) {
            ++run;
        }
        if (run != first) {
            bytes.append(first, run);
            fieldStart = false;
            pos_ = static_cast<std::size_t>(run - data);
            if (run == last) {
                continue;
            }
        }
        const char c = *run;
        ++pos_;
        switch (c) {
        case ',':
            record.ends_.push_back(bytes.size());
            bytes.push_back(',');
            fieldStart = true;
            break;
        case '\n':
            record.ends_.push_back(bytes.size());
            return true;
        case '\r':
            record.ends_.push_back(bytes.size());
            if (pos_ == end_) {
                Refill();
            }
            if (pos_ < end_ && buffer_[pos_] == '\n') {
                ++pos_;
            }
            return true;
        default: // '"'
            if (fieldStart) {
                quoted = true;
                fieldStart = false;
            } else {
                bytes.push_back('"');
            }
            break;
        }
    }
}

TCsvWriter::TCsvWriter(std::ostream& out) : out_(out) {
    buffer_.reserve(ChunkBytes + 1024);
}

TCsvWriter::~TCsvWriter() {
    Flush();
}

void TCsvWriter::Written() {
    if (buffer_.size() >= ChunkBytes) {
        Flush();
    }
}

void TCsvWriter::Raw(std::string_view bytes) {
    buffer_.append(bytes);
    Written();
}

void TCsvWriter::Field(std::string_view field) {
    if (!firstField_) {
        buffer_.push_back(',');
    }
    firstField_ = false;
    if (std::none_of(field.begin(), field.end(), IsSpecial)) {
        buffer_.append(field);
    } else {
        buffer_.push_back('"');
        for (const char c : field) {
            if (c == '"') {
                buffer_.push_back('"');
            }
            buffer_.push_back(c);
        }
        buffer_.push_back('"');
    }
    Written();
}

void TCsvWriter::Fields(const TCsvRecord& record) {
    for (std::size_t i = 0; i < record.Size(); ++i) {
        Field(record.Field(i));
    }
}

void TCsvWriter::EndRecord() {
    buffer_.push_back('\n');
    firstField_ = true;
    Written();
}

void TCsvWriter::Flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

} // namespace portena
