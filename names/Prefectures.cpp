// Which prefecture a text names: kanji as PrefectureList writes them, JIS codes, kanji in other
// forms, romaji and kana, and 市内 in turn, then a suggestion.

#include "names/Prefectures.h"

#include "messages/Translation.h"
#include "names/CellText.h"
#include "names/PrefectureNames.h"
#include "names/Romaji.h"
#include "names/Suggest.h"

namespace portena {

namespace {

// Gives the origin code, or for a destination the destination code (市内 in romaji and kana
// included). An unknown name is answered with the one close name of `kind`, if there is one.
TParsedCode Prefecture(std::string_view given, TNameKind kind) {
    const auto found = [kind](TSelectionCode origin) {
        return TParsedCode{
            static_cast<TSelectionCode>(kind == TNameKind::Destination ? origin + 1 : origin), {}};
    };
    // Most cells of a CSV file name a prefecture as PrefectureList writes it, with or without
    // its suffix: one look-up before anything else.
    if (const TSelectionCode code = OriginCodeOfKanji(given); code != 0) {
        return found(code);
    }
    const std::string_view name = TrimCell(given);
    if (name.empty()) {
        return RefusedAsMissing();
    }
    // No prefecture's name starts with a digit. Full-width digits start with the byte 0xEF; a
    // name without it is read as it is, without the copy that FoldWidth makes.
    const std::string fullWidth =
        name.find('\xEF') == std::string_view::npos ? std::string() : FoldWidth(name);
    if (const std::string_view digits = fullWidth.empty() ? name : std::string_view(fullWidth);
        AllDigits(digits) && digits.size() <= 2) {
        if (const TSelectionCode code = OriginCodeOfJis(SmallNumber(digits)); code != 0) {
            return found(code);
        }
        return Refused(TrLater("unknown JIS prefecture code {0}"), given);
    }
    if (const TSelectionCode code = OriginCodeOfKanji(name); code != 0) {
        return found(code);
    }
    if (const TSelectionCode code = OriginCodeOfReading(name); code != 0) {
        return found(code);
    }
    if (kind == TNameKind::Destination && (name == DestinationItems[0] || IsLocalReading(name))) {
        return TParsedCode{DestinationLocal, {}};
    }
    return Refused(TrLater("unknown prefecture {0}"), given, DidYouMean(name, kind));
}

} // namespace

TParsedCode ParseOrigin(std::string_view text) {
    return Prefecture(text, TNameKind::Origin);
}

TParsedCode ParseDestination(std::string_view text) {
    if (text == DestinationItems[0]) {
        return TParsedCode{DestinationLocal, {}};
    }
    return Prefecture(text, TNameKind::Destination);
}

} // namespace portena
