#pragma once

// Japanese postal codes: reading them as people write them, and the prefecture each one is in,
// for every residential and office (事業所) code of the national postal-code data. The table is
// decoded on the first lookup, so a program that never meets a postal code pays nothing for it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace portena {

// The prefecture (JIS X 0401 number, 1..47) of a postal code (1050011 for 105-0011) that is in
// the data. Nothing for a code that is not, nor for the few codes that stand for towns in two
// prefectures (498-0000 is both 弥富市, 愛知県, and 木曽岬町, 三重県): ask
// PrefecturesOfPostalCode to tell these apart.
std::optional<int> PrefectureOfPostalCode(std::uint32_t code);

// Every prefecture whose addresses carry the code, in JIS order: one for nearly every code, two
// for a shared code, none for a code that is not in the data.
std::vector<int> PrefecturesOfPostalCode(std::uint32_t code);

// A text that is a postal code and nothing else, as a number (105-0011 as 1050011): seven
// digits, the first three apart from the rest or not, optionally after 〒, with spaces around.
// Digits may be full-width (１０５), the three and the four may be parted by a hyphen or dash
// of either width (- － ‐ ‑ – — − ー ｰ) or by one space (ASCII or U+3000). Nothing for any
// other text, a code of six or eight digits included. Whether the code is in use is
// PrefectureOfPostalCode's question.
std::optional<std::uint32_t> ReadPostalCode(std::string_view text);

// A postal code at the start of a text, and what follows it with its leading spaces removed:
// "〒105-0011 東京都港区芝公園4-2-8" gives 1050011 and "東京都港区芝公園4-2-8". The code is
// written as ReadPostalCode takes it and must not be followed by another digit; nothing when
// the text does not start with one.
struct TLeadingPostalCode {
    std::uint32_t Code = 0;
    std::string_view Rest;
};
std::optional<TLeadingPostalCode> ReadLeadingPostalCode(std::string_view text);

} // namespace portena
