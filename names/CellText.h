#pragma once

// Cells as spreadsheets hold them, brought to the plain forms that the value parsers take:
// spaces around them, full-width letters and digits, units of weight, yes-and-no words and
// money as a formatted cell shows it. Each takes arbitrary bytes and leaves what it does not
// know as it is, for the parser to refuse in the user's own words.

#include <optional>
#include <string>
#include <string_view>

namespace portena {

// Without ASCII spaces and tabs, no-break spaces and ideographic spaces (U+3000) at either end.
std::string_view TrimCell(std::string_view cell);

// Full-width ASCII (U+FF01..U+FF5E, ０ to ｚ) as ASCII and the ideographic space as a space;
// everything else as it is.
std::string FoldWidth(std::string_view text);

// A weight with its unit in any case and width (2KG, ２ｋｇ, 2㎏, 2㌔, 2キロ, 2ｷﾛ) as kilograms
// ("2kg"), and grams (2000g, 1,500g, １，５００ｇ, 2000グラム) turned into kilograms ("2kg"); the
// bound after it is dropped (2kgまで, 2kg以内, 2kg以下), and thousands separators where they
// group by three ("1,500" as "1500"). A weight class (2kg迄) and any other text folded only in
// width.
std::string WeightText(std::string_view cell);

// A cell that says yes or no, in any case and width: 1/0, TRUE/FALSE, yes/no, Y/N, する/しない,
// あり/なし, 有り/無し, 有/無, 要/不要, はい/いいえ, and the marks ○, ◯, 〇, ✓, ✔ and レ for yes, ×
// and ✕ for no; empty is no. Nothing for any other text.
std::optional<bool> FlagValue(std::string_view cell);

// Money as a formatted cell shows it (35,000, ３５，０００, ¥35000, ￥35,000, 35000円) as plain
// digits ("35000"); other text, a band such as 5万円迄 included, folded only in width.
std::string MoneyText(std::string_view cell);

// `number` without its thousands separators ("1,500" as "1500", "1,234.5" as "1234.5"), as it
// is when it has none; nothing when its commas do not group the whole part by three ("3,5000",
// "1,00,000", ",000").
std::optional<std::string> WithoutThousandsSeparators(std::string_view number);

// A goods-value cell that asks for no 代金引換: empty, a zero (0, ０, ¥0, 0円), a dash (-, －, ー),
// なし or 無し.
bool SaysNoGoodsValue(std::string_view cell);

} // namespace portena
