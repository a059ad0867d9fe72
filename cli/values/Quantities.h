#pragma once

// The quantities of the command line and of CSV cells: weights, goods values and flags.
// Full-width digits (０..９) and the full-width full stop (．) count as their ASCII forms.

#include <string_view>

#include "cli/values/ParsedCode.h"

namespace portena {

// What each kind of value accepts, for the "(expected ...)" part of a message.
inline constexpr std::string_view WeightExpected =
    "a weight class such as 2kg迄, or kilograms above 0 up to 30 such as 1.5 or 1.5kg";
inline constexpr std::string_view GoodsValueExpected =
    "the goods value in yen from 1 to 500000, or a band such as 5万円迄";
inline constexpr std::string_view FlagExpected = "1, 0 or empty";

// An item of WeightClassList with or without its leading space, or kilograms ("1.5", "1.5kg",
// "30"), which pick the first class whose bound they do not exceed.
TParsedCode ParseWeight(std::string_view text);
// The goods value in whole yen (35000), which picks the first band whose bound it does not
// exceed, or an item of GoodsValueList with or without its leading space.
TParsedCode ParseGoodsValue(std::string_view text);
// "1" is set (Code 1); "0" and the empty text are not set (Code 0).
TParsedCode ParseFlag(std::string_view text);

} // namespace portena
