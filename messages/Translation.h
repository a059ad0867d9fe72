#pragma once

// portena-quote's messages in the user's language, through GNU gettext.
//
// A message is marked where it is written: Tr("...") gives its translation at once, and
// TrPlural("{0} row", "{0} rows", n) that of a message about n things. A message kept in a
// constant and shown later is marked with TrLater("...") and goes through Tr() where it is shown.
// Values go into a message as {0}, {1}, ... through FormatMessage, so that a translation can put
// them in the order its language needs. xgettext finds both marks; see po/catalogue.py.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace portena {

// The gettext domain: the catalogue is <folder>/<language>/LC_MESSAGES/portena-quote.mo.
inline constexpr const char* MessageDomain = "portena-quote";

// Takes the language of messages from the environment (LC_ALL, LC_MESSAGES, LANG, LANGUAGE) and
// binds the catalogue folder of the running program. Only the category of messages follows the
// locale: numbers, character classes and the bytes that go out stay those of the C locale, so
// that a total or a CSV row is the same under every locale.
void StartTranslation();

// The catalogue folder of a program that lies in programFolder: its own "locale" folder when it
// has one (the build folder), else <programFolder>/../share/locale (an installed program).
std::filesystem::path CatalogueFolderFor(const std::filesystem::path& programFolder);

// The folder of the running program, when the system tells it.
std::optional<std::filesystem::path> RunningProgramFolder();

// The translation of message, or message itself where the catalogue has none (and before
// StartTranslation, as in tests run in-process). The text is UTF-8 whatever the locale says.
const char* Tr(const char* message);

// The translation of a message about `count` things: singular or plural in English, the one form
// in Japanese.
const char* TrPlural(const char* singular, const char* plural, std::uint64_t count);

// While one lives, Tr and TrPlural give the Japanese messages whatever LC_MESSAGES says: for the
// texts that go into the cells of a sheet written in Japanese, which a user reads in the
// sheet's language also under C.UTF-8 or no locale at all. The Japanese catalogue is the one
// beside the other languages' (see StartTranslation); where it is not found, messages are as
// they would be without it.
class TJapaneseMessages {
public:
    TJapaneseMessages();
    ~TJapaneseMessages();
    TJapaneseMessages(const TJapaneseMessages&) = delete;
    TJapaneseMessages& operator=(const TJapaneseMessages&) = delete;

private:
    bool before_;
};

// Marks a message for the catalogue without translating it yet.
constexpr const char* TrLater(const char* message) {
    return message;
}

// pattern with each {N} replaced by the N-th value (from 0). Values are put in as they are: a
// brace in a value is not read again. A {N} without a value stays as written.
std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> values);

} // namespace portena
