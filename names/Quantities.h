#pragma once

// The quantities of the command line and of CSV cells: weights, goods values and flags, also as
// spreadsheets hold them (see names/CellText.h). Full-width letters and digits (２ｋｇ,
// ３５，０００) count as their ASCII forms, and spaces around a value are left out.

#include <string_view>

#include "messages/Translation.h"
#include "names/ParsedCode.h"

namespace portena {

// What each kind of value accepts, for the "(expected ...)" part of a message (translated where
// it is shown).
inline constexpr const char* WeightExpected =
    TrLater("a weight class such as 2kg迄, or kilograms up to 30 such as 1.5");
inline constexpr const char* GoodsValueExpected =
    TrLater("yen up to 500000, or a band such as 5万円迄");
inline constexpr const char* FlagExpected =
    TrLater("1 or 0, yes or no, する or しない, あり or なし, 要 or 不要, ○ or ×; empty is no");

// An item of WeightClassList with or without its leading space, or kilograms ("1.5", "1.5kg",
// "30", "2KG", "２ｋｇ", "2㎏", "2㌔", "2キロ", "2kgまで") or grams ("1500g", "1,500g",
// "1500グラム"), which pick the first class whose bound they do not exceed (see WeightText). A
// bare number over 30, and a number with a unit that is none of these, are refused with a hint
// at grams.
TParsedCode ParseWeight(std::string_view text);
// A weight from a column that gives grams as its unit (重量(g)): a bare number is grams, and a
// number with a unit of its own is read as ParseWeight reads it.
TParsedCode ParseWeightInGrams(std::string_view text);
// The goods value in whole yen (35000, 35,000, ¥35,000, 35000円), which picks the first band
// whose bound it does not exceed, or an item of GoodsValueList with or without its leading space.
TParsedCode ParseGoodsValue(std::string_view text);
// Set (Code 1) or not set (Code 0), as FlagValue reads the text: 1, yes, する, あり, ○ ... or 0,
// no, しない, なし, × ... and the empty text; in any case and width, with spaces around.
TParsedCode ParseFlag(std::string_view text);

} // namespace portena
