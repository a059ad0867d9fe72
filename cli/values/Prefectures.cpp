// Which prefecture a text names: JIS codes, kanji, romaji and 市内 in turn, then a suggestion.

#include "cli/values/Prefectures.h"

#include "cli/values/PrefectureNames.h"
#include "cli/values/Romaji.h"
#include "cli/values/Suggest.h"

namespace portena {

namespace {

// `text` is `given` with ASCII digits; no prefecture's name starts with a digit. Gives the
// origin code, or for a destination the destination code (市内 in romaji included). An unknown
// name is answered with the one close name of `kind`, if there is one.
TParsedCode Prefecture(std::string_view given, std::string_view text, TNameKind kind) {
    const auto found = [kind](TSelectionCode origin) {
        return TParsedCode{
            static_cast<TSelectionCode>(kind == TNameKind::Destination ? origin + 1 : origin), {}};
    };
    if (given.empty()) {
        return TParsedCode{0, "missing"};
    }
    if (AllDigits(text) && text.size() <= 2) {
        if (const TSelectionCode code = OriginCodeOfJis(SmallNumber(text)); code != 0) {
            return found(code);
        }
        return Refused("unknown JIS prefecture code", given);
    }
    if (const TSelectionCode code = OriginCodeOfKanji(text); code != 0) {
        return found(code);
    }
    if (const TSelectionCode code = OriginCodeOfRomaji(given); code != 0) {
        return found(code);
    }
    if (kind == TNameKind::Destination && IsLocalRomaji(given)) {
        return TParsedCode{DestinationLocal, {}};
    }
    return Refused("unknown prefecture", given, DidYouMean(given, kind));
}

// Full-width digits start with 0xEF; a text without that byte is read as it is, without the copy
// that AsciiDigits makes (a batch reads two names a row).
TParsedCode WithAsciiDigits(std::string_view text, TNameKind kind) {
    if (text.find('\xEF') == std::string_view::npos) {
        return Prefecture(text, text, kind);
    }
    return Prefecture(text, AsciiDigits(text), kind);
}

} // namespace

TParsedCode ParseOrigin(std::string_view text) {
    return WithAsciiDigits(text, TNameKind::Origin);
}

TParsedCode ParseDestination(std::string_view text) {
    if (text == DestinationItems[0]) {
        return TParsedCode{DestinationLocal, {}};
    }
    return WithAsciiDigits(text, TNameKind::Destination);
}

} // namespace portena
