#include "messages/Translation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <libintl.h>
#include <locale.h>

namespace portena {

namespace {

bool IsUnset(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

// The Japanese catalogue, read from its file as gettext would: a table of (length, offset)
// pairs for the originals and one for the translations. A plural message is found by its
// singular; Japanese has one form, the first.
class TCatalogueFile {
public:
    explicit TCatalogueFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        constexpr std::uint32_t Magic = 0x950412de;
        bool swapped = false;
        if (Word(0, false) != Magic) {
            swapped = true;
            if (Word(0, true) != Magic) {
                return;
            }
        }
        const std::uint32_t count = Word(8, swapped);
        const std::uint32_t originals = Word(12, swapped);
        const std::uint32_t translations = Word(16, swapped);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string_view original = Text(originals + 8 * i, swapped);
            const std::string_view translation = Text(translations + 8 * i, swapped);
            if (!original.empty() && !translation.empty()) {
                byMessage_.emplace(original.substr(0, original.find('\0')),
                                   translation.substr(0, translation.find('\0')).data());
            }
        }
    }
    // The translation, or nullptr.
    const char* Find(const char* message) const {
        const auto found = byMessage_.find(message);
        return found == byMessage_.end() ? nullptr : found->second;
    }

private:
    std::uint32_t Word(std::size_t at, bool swapped) const {
        if (at + 4 > bytes_.size()) {
            return 0;
        }
        std::uint32_t word = 0;
        std::memcpy(&word, bytes_.data() + at, 4);
        return swapped ? __builtin_bswap32(word) : word;
    }
    // A text of the catalogue, which is followed by a NUL there.
    std::string_view Text(std::size_t entry, bool swapped) const {
        const std::uint32_t length = Word(entry, swapped);
        const std::uint32_t offset = Word(entry + 4, swapped);
        if (offset >= bytes_.size() || length >= bytes_.size() - offset) {
            return {};
        }
        return std::string_view(bytes_.data() + offset, length);
    }
    std::string bytes_;
    std::unordered_map<std::string_view, const char*> byMessage_;
};

const TCatalogueFile& JapaneseCatalogue() {
    // Where the other languages' catalogues are bound, or gettext's own folder.
    static const TCatalogueFile catalogue(std::string(::bindtextdomain(MessageDomain, nullptr)) +
                                          "/ja/LC_MESSAGES/" + MessageDomain + ".mo");
    return catalogue;
}

bool japanese = false; // a TJapaneseMessages lives

} // namespace

TJapaneseMessages::TJapaneseMessages() : before_(japanese) {
    japanese = true;
}

TJapaneseMessages::~TJapaneseMessages() {
    japanese = before_;
}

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
    if (japanese) {
        const char* translation = JapaneseCatalogue().Find(message);
        return translation != nullptr ? translation : message;
    }
    return ::dgettext(MessageDomain, message);
}

const char* TrPlural(const char* singular, const char* plural, std::uint64_t count) {
    // gettext takes an unsigned long, 32 bits in WebAssembly. The plural rules of languages look
    // at the last digits and at whether the count is large, which a million and the last six
    // digits keep.
    constexpr std::uint64_t Million = 1000000;
    if (japanese) {
        const char* translation = JapaneseCatalogue().Find(singular);
        return translation != nullptr ? translation : count == 1 ? singular : plural;
    }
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
