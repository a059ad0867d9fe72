#include "messages/Translation.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#include <libintl.h>
#include <locale.h>

namespace portena {

namespace {

bool IsUnset(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

} // namespace

std::filesystem::path CatalogueFolderFor(const std::filesystem::path& programFolder) {
    std::error_code ignored;
    const std::filesystem::path beside = programFolder / "locale";
    if (std::filesystem::is_directory(beside, ignored)) {
        return beside;
    }
    return (programFolder / ".." / "share" / "locale").lexically_normal();
}

std::optional<std::filesystem::path> RunningProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) {
        return std::nullopt;
    }
    return program.parent_path();
}

void StartTranslation() {
    // LC_MESSAGES alone: under LC_ALL=ja_JP.UTF-8 the messages are Japanese, while strtod, printf
    // and the character classes keep the C locale's rules.
    ::setlocale(LC_MESSAGES, "");
    // gettext reads LANGUAGE only under a locale other than C, lest it write non-ASCII to an
    // ASCII terminal. Where the environment names no locale at all, LANGUAGE=ja still asks for
    // Japanese, and the program writes UTF-8 anyway; an explicit LC_ALL=C keeps English.
    if (IsUnset("LC_ALL") && IsUnset("LC_MESSAGES") && IsUnset("LANG") && !IsUnset("LANGUAGE")) {
        ::setlocale(LC_MESSAGES, "C.UTF-8");
    }
    // Without a folder of its own gettext looks in the system's folder, which is right for a
    // program installed under /usr.
    if (const std::optional<std::filesystem::path> folder = RunningProgramFolder()) {
        ::bindtextdomain(MessageDomain, CatalogueFolderFor(*folder).c_str());
    }
    // The catalogue is UTF-8, and so is everything the program writes, also where LC_CTYPE is C.
    // The C library's own texts (strerror's) come in the same language, so in UTF-8 as well.
    ::bind_textdomain_codeset(MessageDomain, "UTF-8");
    ::bind_textdomain_codeset("libc", "UTF-8");
}

const char* Tr(const char* message) {
    // gettext answers the empty text with the catalogue's header.
    if (*message == '\0') {
        return message;
    }
    return ::dgettext(MessageDomain, message);
}

const char* TrPlural(const char* singular, const char* plural, std::uint64_t count) {
    // gettext takes an unsigned long, 32 bits in WebAssembly. The plural rules of languages look
    // at the last digits and at whether the count is large, which a million and the last six
    // digits keep.
    constexpr std::uint64_t Million = 1000000;
    const std::uint64_t kept = count < Million ? count : Million + count % Million;
    return ::dngettext(MessageDomain, singular, plural, static_cast<unsigned long>(kept));
}

std::string FormatMessage(std::string_view pattern,
                          std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> slots(values);
    std::string text;
    text.reserve(pattern.size());
    std::size_t k = 0;
    while (k < pattern.size()) {
        if (pattern[k] == '{') {
            std::size_t end = k + 1;
            std::size_t index = 0;
            while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9' &&
                   index <= slots.size()) {
                index = index * 10 + static_cast<std::size_t>(pattern[end] - '0');
                ++end;
            }
            if (end > k + 1 && end < pattern.size() && pattern[end] == '}' &&
                index < slots.size()) {
                text += slots[index];
                k = end + 1;
                continue;
            }
        }
        text.push_back(pattern[k]);
        ++k;
    }
    return text;
}

} // namespace portena
