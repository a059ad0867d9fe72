#pragma once

// The values of portena-quote's command line and of its CSV cells: prefectures, weights, goods
// values and flags, and the messages that refuse them. Every parser takes arbitrary bytes
// (invalid UTF-8 included) and answers with a code or a reason; none throws on bad input.

#include <string>
#include <string_view>
#include <vector>

#include "tariff/Quote.h"

namespace portena {

// Every message of the program starts with its name.
inline constexpr std::string_view MessagePrefix = "portena-quote: ";

// The origin code (position in PrefectureList + 1) of JIS X 0401 code 1..47; 0 for any other.
TSelectionCode OriginCodeOfJis(int jisCode);

// What a value parser gives: the selection code, or the reason the text was refused.
struct TParsedCode {
    TSelectionCode Code = 0;
    std::string Problem; // empty when Code is valid; otherwise e.g. unknown prefecture "東京県"
    bool Ok() const { return Problem.empty(); }
};

// What each kind of value accepts, for the "(expected ...)" part of a message.
inline constexpr std::string_view OriginExpected =
    "a prefecture such as 東京, 東京都 or a JIS code 1-47";
inline constexpr std::string_view DestinationExpected =
    "市内, a prefecture such as 東京, 東京都 or a JIS code 1-47";
inline constexpr std::string_view WeightExpected =
    "a weight class such as 2kg迄, or kilograms above 0 up to 30 such as 1.5 or 1.5kg";
inline constexpr std::string_view GoodsValueExpected =
    "the goods value in yen from 1 to 500000, or a band such as 5万円迄";
inline constexpr std::string_view FlagExpected =
    "1 or 0, TRUE or FALSE, yes or no, ○ or ×, 有 or 無, はい or いいえ; empty is no";

// A complete request still gets no price only if the tariff has a gap; that is reported rather
// than printed as an empty total.
inline constexpr std::string_view NoPriceText = "the tariff gives no charge for this shipment";

// Full-width digits (０..９) and the full-width full stop (．) count as their ASCII forms.
// A prefecture as PrefectureList writes it (東京), with its suffix (東京都, 大阪府, 京都府,
// 神奈川県, 北海道), its JIS X 0401 code 1..47 with or without a leading zero, or its Hepburn
// name (tokyo, Tōkyō, Osaka-fu; see cli/Romaji.h). An unknown name's refusal ends with the
// one close name, if any: unknown prefecture "大坂" (did you mean 大阪?).
TParsedCode ParseOrigin(std::string_view text);
// "市内" (code 1), also "shinai" or "local" in any case, or a prefecture as for ParseOrigin
// (its origin code + 1).
TParsedCode ParseDestination(std::string_view text);
// An item of WeightClassList with or without its leading space, or kilograms ("1.5", "1.5kg",
// "30", "2KG", "２ｋｇ", "2㎏", "2キロ") or grams ("1500g", "1500グラム"), which pick the first
// class whose bound they do not exceed.
TParsedCode ParseWeight(std::string_view text);
// The goods value in whole yen (35000, 35,000, ¥35,000, 35000円), which picks the first band
// whose bound it does not exceed, or an item of GoodsValueList with or without its leading space.
TParsedCode ParseGoodsValue(std::string_view text);
// Set (Code 1): 1, TRUE, yes, ○, 有, はい; not set (Code 0): 0, FALSE, no, ×, 無, いいえ and
// the empty text; in any case and width, with spaces around.
TParsedCode ParseFlag(std::string_view text);

// The refused combinations of options, in the words of `express`, `date`, ... as `names` gives
// them (the command line's "--date" or the CSV columns' "date"); empty when allowed.
struct TOptionNames {
    std::string_view Express, Chilled, Date, Collect, Cod;
};
std::vector<std::string> RefusedCombinations(const TQuoteOptions& options,
                                             const TOptionNames& names);

// `text` in double quotes, fit for a one-line message: quotes, backslashes, control characters
// and bytes that are not UTF-8 are escaped, and a long text is cut short with "...".
std::string QuotedValue(std::string_view text);

// "<field>: <problem> (expected <expected>)"; without "<field>: " when the field is empty.
std::string FieldMessage(std::string_view field, std::string_view problem,
                         std::string_view expected);

} // namespace portena
