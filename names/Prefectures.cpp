// Which prefecture a text names: kanji as PrefectureList writes them, JIS and ISO codes, postal
// codes and addresses, kanji in other forms, romaji and kana, and 市内 in turn, then a suggestion.

#include "names/Prefectures.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "messages/Translation.h"
#include "names/Addresses.h"
#include "names/CellText.h"
#include "names/PrefectureNames.h"
#include "names/Romaji.h"
#include "names/Suggest.h"
#include "names/postal/PostalCodes.h"
#include "text/Ascii.h"

namespace portena {

namespace {

// The digits of an ISO 3166-2 code as shops and our own --table write it: JP-13, and JP13 and
// JP:JP13 as WooCommerce's orders hold it, in any case; nothing for any other text.
std::optional<std::string_view> IsoCodeDigits(std::string_view text) {
    const auto cutCountry = [&text] {
        if (text.size() >= 2 && AsciiUpper(text[0]) == 'J' && AsciiUpper(text[1]) == 'P') {
            text.remove_prefix(2);
            return true;
        }
        return false;
    };
    if (!cutCountry()) {
        return std::nullopt;
    }
    if (text.starts_with(':')) {
        text.remove_prefix(1);
        if (!cutCountry()) {
            return std::nullopt;
        }
    }
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    if (text.size() != 2 || !AllDigits(text)) {
        return std::nullopt;
    }
    return text;
}

// The postal code in use that a sheet holding codes as numbers gave without its leading zeros
// (600001 for 060-0001, 10010 for 001-0010: the codes of 北海道, 青森, 岩手 and 秋田 start with 0), or nothing.
std::optional<std::uint32_t> CodeWithoutItsZeros(std::string_view text) {
    if ((text.size() != 5 && text.size() != 6) || !AllDigits(text)) {
        return std::nullopt;
    }
    const auto code = static_cast<std::uint32_t>(ValueOfDigits(text));
    if (PrefecturesOfPostalCode(code).empty()) {
        return std::nullopt;
    }
    return code;
}

// `parsed`, whose codes are origin codes, in the codes of `kind`.
TParsedCode InCodesOf(TParsedCode parsed, TNameKind kind) {
    if (kind == TNameKind::Destination) {
        if (parsed.Ok()) {
            ++parsed.Code;
        }
        if (parsed.Suggested != 0) {
            ++parsed.Suggested;
        }
    }
    return parsed;
}

// Gives the origin code, or for a destination the destination code (市内 in romaji and kana
// included). An unknown name is answered with the one close name of `kind`, if there is one.
TParsedCode ParsePlace(std::string_view given, TNameKind kind) {
    const auto found = [kind](TSelectionCode origin) {
        return InCodesOf(TParsedCode{origin, {}}, kind);
    };
    // Most cells of a CSV file name a prefecture as PrefectureList writes it, with or without
    // its suffix: one look-up before anything else, but for a code, which starts with a digit.
    const bool digitFirst = !given.empty() && given.front() >= '0' && given.front() <= '9';
    if (const TSelectionCode code = digitFirst ? 0 : OriginCodeOfKanji(given); code != 0) {
        return found(code);
    }
    const std::string_view name = TrimCell(given);
    if (name.empty()) {
        return RefusedAsMissing();
    }
    // No prefecture's name starts with a digit. Full-width digits and letters start with the
    // byte 0xEF; a name without it is read as it is, without the copy that FoldWidth makes.
    const std::string fullWidth =
        name.find('\xEF') == std::string_view::npos ? std::string() : FoldWidth(name);
    const std::string_view ascii = fullWidth.empty() ? name : std::string_view(fullWidth);
    if (AllDigits(ascii) && ascii.size() <= 2) {
        if (const TSelectionCode code = OriginCodeOfJis(ValueOfDigits(ascii)); code != 0) {
            return found(code);
        }
        return Refused(TrLater("unknown JIS prefecture code {0}"), given);
    }
    if (const std::optional<std::string_view> digits = IsoCodeDigits(ascii)) {
        if (const TSelectionCode code = OriginCodeOfJis(ValueOfDigits(*digits)); code != 0) {
            return found(code);
        }
        return Refused(TrLater("unknown ISO prefecture code {0}"), given);
    }
    if (const TSelectionCode code = name.size() == given.size() ? 0 : OriginCodeOfKanji(name);
        code != 0) {
        return found(code);
    }
    // A postal code is read before any reading is tried: no reading starts like one.
    const bool codeFirst = MayStartWithPostalCode(name);
    if (std::optional<TParsedCode> address = codeFirst ? ParseAddress(name) : std::nullopt) {
        return InCodesOf(std::move(*address), kind);
    }
    if (const TSelectionCode code = codeFirst ? 0 : OriginCodeOfReading(name); code != 0) {
        return found(code);
    }
    if (kind == TNameKind::Destination && (name == DestinationItems[0] || IsLocalReading(name))) {
        return TParsedCode{DestinationLocal, {}};
    }
    if (std::optional<TParsedCode> address = codeFirst ? std::nullopt : ParseAddress(name)) {
        return InCodesOf(std::move(*address), kind);
    }
    if (const std::optional<std::uint32_t> code = CodeWithoutItsZeros(ascii)) {
        char written[16];
        std::snprintf(written, sizeof written, "%03u-%04u", *code / 10000, *code % 10000);
        return Refused(TrLater("postal code {0} has lost its leading zeros, which a spreadsheet "
                               "drops from a cell that does not hold text"),
                       given,
                       FormatMessage(Tr(" (did you mean {0}?)"), {std::string_view(written)}));
    }
    const TSelectionCode closest = ClosestDestination(name, kind);
    TParsedCode refused =
        Refused(TrLater("unknown prefecture {0}"), given, DidYouMean(name, closest));
    if (closest != 0) {
        refused.Suggested =
            kind == TNameKind::Destination ? closest : static_cast<TSelectionCode>(closest - 1);
    }
    return refused;
}

} // namespace

TParsedCode ParseOrigin(std::string_view text) {
    return ParsePlace(text, TNameKind::Origin);
}

TParsedCode ParseDestination(std::string_view text) {
    if (text == DestinationItems[0]) {
        return TParsedCode{DestinationLocal, {}};
    }
    return ParsePlace(text, TNameKind::Destination);
}

} // namespace portena
