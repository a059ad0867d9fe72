// LoadOriginCode on a "portena.ini" holding arbitrary bytes, in a folder of the fuzzer's own.
// The answer must be what the read rules give for those bytes, worked out here the long way:
// the first line ends at CR or Ctrl+Z, the number at the first NUL; leading spaces, one
// optional sign, then only digits, and a value within 2147483647 either way. A refused first
// line must be named in the message, as UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "origin/OriginFile.h"
#include "text/Utf8.h"

namespace {

using namespace portena;

constexpr std::string_view ConvertSuffix = "' は整数ではありません";

// The text up to its number's end, as the file's rules cut it.
std::string_view NumberText(std::string_view bytes) {
    std::size_t end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\x1A' && bytes[end] != '\0') {
        ++end;
    }
    return bytes.substr(0, end);
}

std::optional<std::int32_t> ExpectedNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    // Significant digits only: more than ten of them can never fit.
    while (i + 1 < text.size() && text[i] == '0') {
        ++i;
    }
    if (text.size() - i > 10) {
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (value > 2147483647U) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int32_t>(value);
    return negative ? -magnitude : magnitude;
}

void WriteFile(std::string_view bytes) {
    const int fd = ::open("portena.ini", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::abort();
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// What loading answered: a number, or the text of the conversion failure.
struct TOutcome {
    std::optional<std::int32_t> Number;
    std::string Message;
};

TOutcome Load() {
    TOutcome outcome;
    try {
        const std::optional<std::int32_t> loaded = LoadOriginCode();
        PORTENA_FUZZ_CHECK(loaded.has_value(), "a file that exists loaded as no file");
        outcome.Number = loaded;
    } catch (const EOriginConvertError& error) {
        outcome.Message = error.what();
    }
    return outcome;
}

std::string workFolder;

void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(workFolder, ignored);
}

} // namespace

// The fuzzer works in a folder of its own, removed at the end of a run; give it an absolute
// -artifact_prefix (fuzz/run does), or a crashing input is written there too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    workFolder = (std::filesystem::temp_directory_path() / "portena-fuzz-XXXXXX").string();
    if (::mkdtemp(workFolder.data()) == nullptr || ::chdir(workFolder.c_str()) != 0) {
        std::abort();
    }
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(bytes);
    const TOutcome loaded = Load();

    const std::string_view text = NumberText(bytes);
    const std::optional<std::int32_t> expected = ExpectedNumber(text);
    PORTENA_FUZZ_CHECK(loaded.Number == expected, std::string(text));

    if (!expected) {
        PORTENA_FUZZ_CHECK(IsValidUtf8(loaded.Message), loaded.Message);
        PORTENA_FUZZ_CHECK(loaded.Message.starts_with('\'') &&
                               loaded.Message.ends_with(ConvertSuffix),
                           loaded.Message);
        if (IsValidUtf8(text)) {
            PORTENA_FUZZ_CHECK(loaded.Message ==
                                   "'" + std::string(text) + std::string(ConvertSuffix),
                               loaded.Message);
        }
    }

    // The same rules apply to the bytes in memory.
    std::optional<std::int32_t> parsed;
    std::string parseMessage;
    try {
        parsed = ParseOriginFile(bytes);
    } catch (const EOriginConvertError& error) {
        parseMessage = error.what();
    }
    PORTENA_FUZZ_CHECK(parsed == expected && parseMessage == loaded.Message, parseMessage);
    return 0;
}
