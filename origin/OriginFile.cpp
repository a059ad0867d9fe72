#include "origin/OriginFile.h"

#include "origin/FileDescriptor.h"
#include "origin/SafeReplace.h"
#include "text/IoErrorText.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {

namespace {

constexpr std::string_view ConvertErrorSuffix = "' は整数ではありません";
constexpr std::string_view ForeignLinkSuffix =
    "」は共有フォルダにある他のユーザーのリンクなので、たどりません";
constexpr std::int64_t LargestMagnitude = 2147483647;

[[noreturn]] void ThrowIoError(int errnoValue) {
    throw EOriginFileError(IoErrorText(errnoValue));
}

// The error box lays its text out whole, so a file of one long line would hold the start up for
// as long as that takes; the line's beginning is enough to recognise the file.
constexpr std::size_t QuotedLength = 200; // characters
constexpr std::string_view Ellipsis = "…";

// The value as UTF-8, each ill-formed part as U+FFFD (one character), cut after QuotedLength
// characters. Reads no further than the cut, however long the line.
std::string QuotedValue(std::string_view bytes) {
    std::string quoted;
    std::size_t pos = 0;
    for (std::size_t characters = 0; characters < QuotedLength && pos < bytes.size();
         ++characters) {
        const TUtf8Step step = ReadUtf8(bytes, pos);
        quoted += step.WellFormed ? bytes.substr(pos, step.Length) : ReplacementCharacter;
        pos += step.Length;
    }
    return pos < bytes.size() ? quoted + std::string(Ellipsis) : quoted;
}

// The first line of a file, taken as it is read: it keeps no more of the line than a message
// can quote and knows its answer as soon as the bytes read so far decide it, so that a file of
// one endless line is read no further than that. The number is leading spaces, an optional
// sign and at least one digit, nothing else, within 32 bits with the most negative value left
// out; it ends at the first NUL, and the line at the first CR or Ctrl+Z.
class TFirstLineReader {
public:
    // Takes the next bytes of the file; false once nothing after them can change the answer.
    bool Take(std::string_view bytes) {
        for (const char c : bytes) {
            if (c == '\0' || c == '\r' || c == '\x1A') {
                return false;
            }
            if (quoted_.size() < QuotedBytes) {
                quoted_ += c;
            }
            Step(c);
            if (state_ == TState::NotANumber && quoted_.size() == QuotedBytes) {
                return false;
            }
        }
        return true;
    }

    std::int32_t Answer() const {
        if (state_ != TState::Digits) {
            throw EOriginConvertError("'" + QuotedValue(quoted_) + std::string(ConvertErrorSuffix));
        }
        return static_cast<std::int32_t>(negative_ ? -magnitude_ : magnitude_);
    }

private:
    enum class TState { Spaces, Sign, Digits, NotANumber };

    // Enough for QuotedLength characters of four bytes each, and one byte more that tells
    // whether anything follows them.
    static constexpr std::size_t QuotedBytes = QuotedLength * 4 + 1;

    void Step(char c) {
        const bool digit = c >= '0' && c <= '9';
        switch (state_) {
        case TState::Spaces:
            if (c == ' ') {
                return;
            }
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = TState::Sign;
                return;
            }
            break;
        case TState::Sign:
            break;
        case TState::Digits:
            if (!digit) {
                state_ = TState::NotANumber;
                return;
            }
            break;
        case TState::NotANumber:
            return;
        }
        if (!digit) {
            state_ = TState::NotANumber;
            return;
        }
        state_ = TState::Digits;
        magnitude_ = magnitude_ * 10 + (c - '0');
        if (magnitude_ > LargestMagnitude) {
            state_ = TState::NotANumber;
        }
    }

    TState state_ = TState::Spaces;
    bool negative_ = false;
    std::int64_t magnitude_ = 0;
    std::string quoted_;
};

} // namespace

std::int32_t ParseOriginFile(std::string_view bytes) {
    TFirstLineReader reader;
    reader.Take(bytes);
    return reader.Answer();
}

std::optional<std::int32_t> LoadOriginCode() {
    TFirstLineReader reader;
    {
        // Without O_NONBLOCK, opening a pipe of that name would wait for a writer forever.
        const TFileDescriptor file(
            ::open(std::string(OriginFileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!file.IsOpen()) {
            if (errno == ENOENT) {
                return std::nullopt;
            }
            ThrowIoError(errno);
        }
        struct stat status {};
        if (::fstat(file.Get(), &status) != 0) {
            ThrowIoError(errno);
        }
        if (S_ISDIR(status.st_mode)) {
            return std::nullopt;
        }
        if (S_ISFIFO(status.st_mode)) {
            ThrowIoError(EINVAL);
        }
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowIoError(errno);
            }
            if (count == 0 || !reader.Take({buffer, static_cast<std::size_t>(count)})) {
                break;
            }
        }
    }
    return reader.Answer();
}

void SaveOriginCode(std::int16_t code) {
    try {
        // A registration that a rewrite of the file would make is not refused for want of the
        // right to add a file to its folder.
        ReplaceFile(std::string(OriginFileName), std::to_string(code) + '\0',
                    {.InPlaceWhereFolderRefuses = true});
    } catch (const EForeignLink& refusal) {
        // "Access denied" alone would leave the user to guess what stands in the way.
        throw EOriginFileError("「" + ToValidUtf8(refusal.LinkPath()) +
                               std::string(ForeignLinkSuffix));
    } catch (const std::system_error& error) {
        ThrowIoError(error.code().value());
    }
}

} // namespace portena
