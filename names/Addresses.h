#pragma once

// Places as orders hold them: a postal code (105-0011), an address that starts with its
// prefecture (東京都港区芝公園4-2-8), or both (〒105-0011 東京都港区芝公園4-2-8); and the few city
// names that tell their prefecture without it (横浜市中区…).

#include <array>
#include <optional>
#include <string_view>

#include "names/ParsedCode.h"

namespace portena {

// The origin code of the prefecture that `text` (trimmed, as TrimCell leaves it) names as a
// postal code or an address, or the refusal of such a text; nothing for a text that is neither,
// which is then read as a prefecture's name.
//
// - A postal code alone, in the forms that names/postal/PostalCodes.h reads, gives its
//   prefecture; a code that is not in the data, or that is used in more than one prefecture, is
//   refused.
// - An address is a prefecture's full name (東京都, not 東京) followed by the rest of it, or one of
//   SureCities followed by the rest, optionally after a postal code. Where the code and the
//   address name different prefectures, the text is refused naming both. Where the address names
//   none, the code decides.
// - A text that holds a municipality (市, 区, 町, 村 or 郡 after its first character) but starts
//   with no prefecture nor a sure city is refused; if its start is a slip of a prefecture's
//   name (東京県港区…, 大坂府大阪市…), the refusal offers that name, as for the name alone, and
//   carries it in Suggested (an origin code).
std::optional<TParsedCode> ParseAddress(std::string_view text);

// Whether `text` (trimmed) may start with a postal code: with a digit of either width or with 〒.
// No prefecture's name or reading does, so such a text is read as a code or an address first.
bool MayStartWithPostalCode(std::string_view text);

// A city that tells its prefecture, with the prefecture as PrefectureList writes it.
struct TSureCity {
    std::string_view City;
    std::string_view Prefecture;
};

// The cities whose name alone tells the prefecture: the 20 designated cities (政令指定都市) and
// the other prefectural capitals, each with 市. No other city in Japan has these names: the
// only cities that share a name are 府中市 (東京都, 広島県) and 伊達市 (北海道, 福島県). Wards and
// towns are left out, since many share a name (港区 is in 東京都, 名古屋市 and 大阪市; 福島区
// is a ward of 大阪市), and so is 東京都's seat, 新宿区, for it is a ward.
extern const std::array<TSureCity, 51> SureCities;

} // namespace portena
