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

using namespace std::string_view_literals;

constexpr std::string_view ConvertErrorSuffix = "' は整数ではありません";
constexpr std::int64_t LargestMagnitude = 2147483647;

[[noreturn]] void ThrowIoError(int errnoValue) {
    throw EOriginFileError(IoErrorText(errnoValue));
}

// Leading spaces, an optional sign and at least one digit, nothing else, within 32 bits with
// the most negative value left out.
std::optional<std::int32_t> ParseNumber(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos == text.size()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > LargestMagnitude) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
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

// Bytes after any of these are never looked at.
constexpr std::string_view NumberEnds = "\0\r\x1A"sv;

} // namespace

std::int32_t ParseOriginFile(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\x1A"sv));
    const std::string_view text = line.substr(0, line.find('\0'));
    if (const std::optional<std::int32_t> number = ParseNumber(text)) {
        return *number;
    }
    throw EOriginConvertError("'" + QuotedValue(text) + std::string(ConvertErrorSuffix));
}

std::optional<std::int32_t> LoadOriginCode() {
    std::string content;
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
        // Reads only as far as the number can reach.
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowIoError(errno);
            }
            if (count == 0) {
                break;
            }
            const std::string_view chunk(buffer, static_cast<std::size_t>(count));
            content += chunk;
            if (chunk.find_first_of(NumberEnds) != std::string_view::npos) {
                break;
            }
        }
    }
    return ParseOriginFile(content);
}

void SaveOriginCode(std::int16_t code) {
    try {
        ReplaceFile(std::string(OriginFileName), std::to_string(code) + '\0');
    } catch (const std::system_error& error) {
        ThrowIoError(error.code().value());
    }
}

} // namespace portena
