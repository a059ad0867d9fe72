#include "origin/OriginFile.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portena {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view AccessDeniedText = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
constexpr std::string_view ConvertErrorSuffix = "' は整数ではありません";
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::int64_t LargestMagnitude = 2147483647;
// Temporary names beside the target: its name behind a dot, then the process and a counter.
constexpr std::string_view TemporaryPrefix = ".portena.ini-";
constexpr int TemporaryNameAttempts = 100;

[[noreturn]] void ThrowIoError(int errnoValue) {
    throw EOriginFileError(OriginIoErrorText(errnoValue));
}

// Closes its descriptor when it goes, so that no failure leaves the file open.
class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }

    int Get() const { return Fd; }
    bool IsOpen() const { return Fd >= 0; }

    // Closes now; 0 or the errno of the failure. The descriptor is gone either way.
    int Close() {
        const int fd = Fd;
        Fd = -1;
        if (::close(fd) != 0 && errno != EINTR) {
            return errno;
        }
        return 0;
    }

private:
    int Fd = -1;
};

// A new file beside the one it is to replace; removed again unless it has been renamed.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& folder) {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            Path = folder + "/" + std::string(TemporaryPrefix) + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++);
            // The mode is that of any new file, narrowed by the umask.
            const int fd =
                ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) {
                File = std::make_unique<TFileDescriptor>(fd);
                return;
            }
            if (errno != EEXIST) {
                ThrowIoError(errno);
            }
        }
        ThrowIoError(EEXIST);
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        File.reset();
        if (!Renamed) {
            ::unlink(Path.c_str());
        }
    }

    int Fd() const { return File->Get(); }
    const std::string& GetPath() const { return Path; }
    int Close() { return File->Close(); }
    void MarkRenamed() { Renamed = true; }

private:
    std::string Path;
    std::unique_ptr<TFileDescriptor> File;
    bool Renamed = false;
};

// The file a save replaces: "portena.ini" itself, or the file its symbolic link points to.
struct TSaveTarget {
    std::string Path;
    std::string Folder;
    bool Exists = false;
    struct stat Status {};
};

TSaveTarget FindSaveTarget() {
    TSaveTarget target;
    target.Path = std::string(OriginFileName);
    target.Folder = ".";
    if (::lstat(target.Path.c_str(), &target.Status) != 0) {
        if (errno == ENOENT) {
            return target;
        }
        ThrowIoError(errno);
    }
    if (S_ISLNK(target.Status.st_mode)) {
        // A link that leads nowhere fails here and stays as it is.
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(target.Path.c_str(), nullptr), &std::free);
        if (!resolved) {
            ThrowIoError(errno);
        }
        target.Path = resolved.get();
        const std::size_t slash = target.Path.rfind('/');
        target.Folder = slash == 0 ? "/" : target.Path.substr(0, slash);
        if (::stat(target.Path.c_str(), &target.Status) != 0) {
            ThrowIoError(errno);
        }
    }
    if (S_ISDIR(target.Status.st_mode)) {
        ThrowIoError(EISDIR);
    }
    if (!S_ISREG(target.Status.st_mode)) {
        // A device, pipe or socket of that name would be replaced by a plain file.
        ThrowIoError(EINVAL);
    }
    // A file the user may not write is refused, although the folder would allow replacing it.
    if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
        ThrowIoError(errno);
    }
    target.Exists = true;
    return target;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowIoError(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// One step of a UTF-8 reader over the bytes at pos: the length of the well-formed sequence
// there, or of the ill-formed part that ends at the first byte that cannot continue it.
struct TUtf8Step {
    std::size_t Length = 1;
    bool WellFormed = false;
};

TUtf8Step ReadUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80U) {
        return {1, true};
    }
    std::size_t length = 0;
    // The range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
    unsigned low = 0x80U;
    unsigned high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        low = lead == 0xE0U ? 0xA0U : low;
        high = lead == 0xEDU ? 0x9FU : high;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        low = lead == 0xF0U ? 0x90U : low;
        high = lead == 0xF4U ? 0x8FU : high;
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return {i, false};
        }
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        const bool fits = i == 1 ? byte >= low && byte <= high : (byte & 0xC0U) == 0x80U;
        if (!fits) {
            return {i, false};
        }
    }
    return {length, true};
}

// The bytes as they are where they are UTF-8, each ill-formed part as one U+FFFD.
std::string AsValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const TUtf8Step step = ReadUtf8(bytes, pos);
        if (step.WellFormed) {
            text += bytes.substr(pos, step.Length);
        } else {
            text += ReplacementCharacter;
        }
        pos += step.Length;
    }
    return text;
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

// Bytes after any of these are never looked at.
constexpr std::string_view NumberEnds = "\0\r\x1A"sv;

} // namespace

std::string OriginIoErrorText(int errnoValue) {
    if (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS) {
        return std::string(AccessDeniedText);
    }
    return "I/O ｴﾗｰ (" + std::to_string(errnoValue) + ")";
}

std::int32_t ParseOriginFile(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find_first_of("\r\x1A"sv));
    const std::string_view text = line.substr(0, line.find('\0'));
    if (const std::optional<std::int32_t> number = ParseNumber(text)) {
        return *number;
    }
    throw EOriginConvertError("'" + AsValidUtf8(text) + std::string(ConvertErrorSuffix));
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
    const std::string content = std::to_string(code) + '\0';
    const TSaveTarget target = FindSaveTarget();
    TTemporaryFile temporary(target.Folder);
    if (target.Exists) {
        // The new file takes the old one's permissions, as a rewrite in place would keep them.
        if (::fchmod(temporary.Fd(), target.Status.st_mode & 0777) != 0) {
            ThrowIoError(errno);
        }
    }
    WriteAll(temporary.Fd(), content);
    if (::fsync(temporary.Fd()) != 0) {
        ThrowIoError(errno);
    }
    if (const int closeError = temporary.Close(); closeError != 0) {
        ThrowIoError(closeError);
    }
    if (::rename(temporary.GetPath().c_str(), target.Path.c_str()) != 0) {
        ThrowIoError(errno);
    }
    temporary.MarkRenamed();
}

} // namespace portena
