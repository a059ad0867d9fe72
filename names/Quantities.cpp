// Weights, goods values and flags.

#include "names/Quantities.h"

#include <optional>
#include <string>

#include "messages/Translation.h"
#include "names/CellText.h"
#include "tariff/Catalogues.h"

namespace portena {

namespace {

constexpr std::string_view UpToMark = "迄"; // the last character of every weight class and band

// The digits without leading zeros ("0" for all zeros).
std::string_view WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
}

// An item of a list whose one-digit items start with a space, given with or without it.
TSelectionCode CatalogueCode(TCatalogue catalogue, std::string_view text) {
    if (const TSelectionCode code = SelectionCodeOf(catalogue, text); code != 0) {
        return code;
    }
    return SelectionCodeOf(catalogue, " " + std::string(text));
}

} // namespace

namespace {

// The weight that `given` writes, its refusals quoting `shown`.
TParsedCode ReadWeight(std::string_view given, std::string_view shown) {
    // Units in any case and width, and grams, come as kilograms ("2000g" as "2kg").
    const std::string ascii = WeightText(given);
    if (ascii.empty()) {
        return RefusedAsMissing();
    }
    std::string_view text = ascii;
    if (text.ends_with(UpToMark)) {
        if (const TSelectionCode code = CatalogueCode(WeightClassList, text); code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused(TrLater("unknown weight {0}"), shown);
    }
    const bool unit = text.size() > 2 && text.ends_with("kg");
    if (unit) {
        text.remove_suffix(2);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction))) {
        // A number over 30 followed by a unit it does not know (1500gr, 1500 gm) is most likely
        // grams too.
        const std::string_view lead =
            std::string_view(ascii).substr(0, ascii.find_first_not_of("0123456789,"));
        const std::optional<std::string> leadDigits = WithoutThousandsSeparators(lead);
        const bool numberWithUnit = lead.size() < ascii.size() && leadDigits &&
                                    AllDigits(*leadDigits) &&
                                    (WithoutLeadingZeros(*leadDigits).size() > 2 ||
                                     ValueOfDigits(WithoutLeadingZeros(*leadDigits)) > 30);
        return Refused(numberWithUnit ? TrLater("unknown weight {0} (grams need a g, as in 2000g)")
                                      : TrLater("unknown weight {0}"),
                       shown);
    }
    const bool hasFraction = fraction.find_first_not_of('0') != std::string_view::npos;
    const std::string_view digits = WithoutLeadingZeros(whole);
    const int kilograms = digits.size() > 3 ? 1000 : ValueOfDigits(digits);
    if (negative || (kilograms == 0 && !hasFraction)) {
        return RefusedBeyondBound(TrLater("weight {0} is not above 0 kg"), shown);
    }
    for (std::size_t i = 0; i < WeightClassBoundKg.size(); ++i) {
        const int bound = WeightClassBoundKg[i];
        if (kilograms < bound || (kilograms == bound && !hasFraction)) {
            return TParsedCode{static_cast<TSelectionCode>(i + 1), {}};
        }
    }
    // A bare number as large as this is most likely grams.
    return RefusedBeyondBound(
        unit ? TrLater("weight {0} is over 30 kg")
             : TrLater("weight {0} is over 30 kg (grams need a g, as in 2000g)"),
        shown);
}

} // namespace

TParsedCode ParseWeight(std::string_view given) {
    return ReadWeight(given, given);
}

TParsedCode ParseWeightInGrams(std::string_view given) {
    const std::string ascii = WeightText(given);
    if (ascii.empty() || ascii.find_first_not_of("0123456789,.") != std::string::npos) {
        return ParseWeight(given);
    }
    return ReadWeight(ascii + "g", given);
}

TParsedCode ParseGoodsValue(std::string_view given) {
    // Thousands separators, yen signs and 円 as a formatted cell shows them.
    const std::string ascii = MoneyText(given);
    const std::string_view text = TrimCell(ascii);
    if (text.empty()) {
        return RefusedAsMissing();
    }
    if (text.ends_with(UpToMark)) {
        if (const TSelectionCode code = CatalogueCode(GoodsValueList, text); code != 0) {
            return TParsedCode{code, {}};
        }
        return Refused(TrLater("unknown goods value {0}"), given);
    }
    const bool negative = text.front() == '-';
    const std::string_view number = negative ? text.substr(1) : text;
    if (!AllDigits(number)) {
        return Refused(TrLater("unknown goods value {0}"), given);
    }
    const std::string_view digits = WithoutLeadingZeros(number);
    const int yen = digits.size() > 6 ? 1000000 : ValueOfDigits(digits);
    if (negative || yen == 0) {
        return RefusedBeyondBound(TrLater("goods value {0} is not above 0 yen"), given);
    }
    for (std::size_t i = 0; i < GoodsValueBoundYen.size(); ++i) {
        if (yen <= GoodsValueBoundYen[i]) {
            return TParsedCode{static_cast<TSelectionCode>(i + 1), {}};
        }
    }
    return RefusedBeyondBound(TrLater("goods value {0} is over 500000 yen"), given);
}

TParsedCode ParseFlag(std::string_view given) {
    if (const std::optional<bool> value = FlagValue(given)) {
        return TParsedCode{static_cast<TSelectionCode>(*value ? 1 : 0), {}};
    }
    return Refused(TrLater("unknown flag {0}"), given);
}

} // namespace portena
