// Streaming CSV: records are read from large chunks of the input and written through a large
// buffer, so that memory holds one record however long the input.

#include <algorithm>
#include <cstring>

#include "cli/QuoteCli.h"

namespace portena {

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;

// The bytes that end an unquoted run of field text, and those that make a field need quotes.
constexpr std::array<bool, 256> SpecialBytes = [] {
    std::array<bool, 256> special{};
    special[','] = true;
    special['"'] = true;
    special['\r'] = true;
    special['\n'] = true;
    return special;
}();

bool IsSpecial(char c) {
    return SpecialBytes[static_cast<unsigned char>(c)];
}

} // namespace

TCsvReader::TCsvReader(std::istream& in) : in_(in), buffer_(ChunkBytes) {}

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
    record.bytes_.clear();
    record.ends_.clear();
    record.needsQuotes_ = false;
    record.unterminated_ = false;
    if (!started_) {
        started_ = true;
        if (Refill() && end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) {
            byteOrderMark_ = true;
            pos_ = 3;
        }
    }
    if (pos_ == end_ && !Refill()) {
        return false;
    }

    std::string& bytes = record.bytes_;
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
            const auto* quote = static_cast<const char*>(
                std::memchr(first, '"', static_cast<std::size_t>(last - first)));
            if (quote == nullptr) {
                bytes.append(first, last);
                record.needsQuotes_ = record.needsQuotes_ || std::any_of(first, last, IsSpecial);
                pos_ = end_;
                continue;
            }
            bytes.append(first, quote);
            record.needsQuotes_ = record.needsQuotes_ || std::any_of(first, quote, IsSpecial);
            pos_ = static_cast<std::size_t>(quote - data) + 1;
            if (pos_ == end_ && !Refill()) {
                quoted = false;
                continue;
            }
            if (buffer_[pos_] == '"') {
                bytes.push_back('"');
                record.needsQuotes_ = true;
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
                record.needsQuotes_ = true;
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

void TCsvWriter::Raw(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= ChunkBytes) {
        Flush();
    }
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
    if (buffer_.size() >= ChunkBytes) {
        Flush();
    }
}

void TCsvWriter::Fields(const TCsvRecord& record) {
    if (record.NeedsQuotes()) {
        for (std::size_t i = 0; i < record.Size(); ++i) {
            Field(record.Field(i));
        }
        return;
    }
    if (!firstField_) {
        buffer_.push_back(',');
    }
    firstField_ = false;
    Raw(record.Joined());
}

void TCsvWriter::EndRecord() {
    buffer_.push_back('\n');
    firstField_ = true;
    if (buffer_.size() >= ChunkBytes) {
        Flush();
    }
}

void TCsvWriter::Flush() {
    if (!buffer_.empty()) {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

} // namespace portena
