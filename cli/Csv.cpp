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

TCsvReader::TCsvReader(std::istream& in) : in_(&in), buffer_(ChunkBytes), data_(buffer_.data()) {}

TCsvReader::TCsvReader(std::string_view bytes, bool atStreamStart)
    : data_(bytes.data()), end_(bytes.size()), started_(!atStreamStart), eof_(true) {}

bool TCsvReader::Refill() {
    if (in_ == nullptr) {
        return false; // memory holds all there is
    }
    pos_ = 0;
    end_ = 0;
    if (eof_) {
        return false;
    }
    in_->read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    end_ = static_cast<std::size_t>(in_->gcount());
    if (in_->bad()) {
        failed_ = true;
    }
    if (!*in_) {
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
        if (in_ != nullptr) {
            Refill();
        }
        if (end_ - pos_ >= 3 && std::memcmp(data_ + pos_, "\xEF\xBB\xBF", 3) == 0) {
            byteOrderMark_ = true;
            pos_ += 3;
        }
    }
    if (pos_ == end_ && !Refill()) {
        return false;
    }
    if (in_ == nullptr && ReadInPlace(record)) {
        return true;
    }
    ReadCopied(record);
    record.text_ = record.bytes_;
    return true;
}

bool TCsvReader::ReadInPlace(TCsvRecord& record) {
    // A record without quotes is its own text: its fields are found where they lie.
    const char* const first = data_ + pos_;
    const char* const last = data_ + end_;
    for (const char* p = first; p != last; ++p) {
        if (!IsSpecial(*p)) {
            continue;
        }
        const auto at = static_cast<std::size_t>(p - first);
        switch (*p) {
        case ',':
            record.ends_.push_back(at);
            continue;
        case '"':
            record.ends_.clear();
            return false;
        default: // '\r' or '\n'
            record.ends_.push_back(at);
            record.text_ = std::string_view(first, at);
            pos_ += at + 1;
            if (*p == '\r' && p + 1 != last && p[1] == '\n') {
                ++pos_;
            }
            return true;
        }
    }
    const auto size = static_cast<std::size_t>(last - first);
    record.ends_.push_back(size);
    record.text_ = std::string_view(first, size);
    pos_ = end_;
    return true;
}

void TCsvReader::ReadCopied(TCsvRecord& record) {
    std::string& bytes = record.bytes_;
    bool quoted = false;    // inside a quoted field
    bool fieldStart = true; // nothing of the current field read yet
    for (;;) {
        if (pos_ == end_ && !Refill()) {
            record.unterminated_ = quoted;
            record.ends_.push_back(bytes.size());
            return;
        }
        const char* const data = data_;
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
            if (data_[pos_] == '"') {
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
            return;
        case '\r':
            record.ends_.push_back(bytes.size());
            if (pos_ == end_) {
                Refill();
            }
            if (pos_ < end_ && data_[pos_] == '\n') {
                ++pos_;
            }
            return;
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

TCsvWriter::TCsvWriter(std::ostream& out) : out_(&out), buffer_(own_) {
    buffer_.reserve(ChunkBytes + 1024);
}

TCsvWriter::TCsvWriter(std::string& target) : buffer_(target) {}

TCsvWriter::~TCsvWriter() {
    Flush();
}

void TCsvWriter::Written() {
    if (out_ != nullptr && buffer_.size() >= ChunkBytes) {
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
    bool plain = true;
    for (const char c : field) {
        plain = plain && !IsSpecial(c);
    }
    if (plain) {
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
    Written();
}

void TCsvWriter::Flush() {
    if (out_ != nullptr && !buffer_.empty()) {
        out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
}

} // namespace portena
