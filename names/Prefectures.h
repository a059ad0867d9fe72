#pragma once

// Prefectures as the command line and CSV cells give them: in kanji with or without their
// suffix, by JIS code, in romaji or kana; an unknown name is answered with the name it is a
// slip of, if there is one.

#include <string_view>

#include "messages/Translation.h"
#include "names/ParsedCode.h"

namespace portena {

// What each kind of value accepts, for the "(expected ...)" part of a message (translated where
// it is shown).
inline constexpr const char* OriginExpected =
    TrLater("a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal code such "
            "as 105-0011, or an address that starts with its prefecture");
inline constexpr const char* DestinationExpected =
    TrLater("市内, a prefecture such as 東京 or 東京都, a code such as 13 or JP-13, a postal code "
            "such as 105-0011, or an address that starts with its prefecture");

// Surrounding spaces (as TrimCell takes them) are ignored and full-width letters and digits
// (ＪＰ－１３, １３) count as their ASCII forms. A prefecture as PrefectureList writes it (東京),
// with its suffix (東京都, 大阪府, 京都府, 神奈川県, 北海道), in older or variant kanji (廣島,
// 宮﨑; see KanjiVariants), by its JIS X 0401 code 1..47 with or without a leading zero, by its
// ISO 3166-2 code (JP-13, JP13, JP:JP13 in any case), by its reading in romaji or kana (tokyo,
// Tōkyō, Toukyou, Osaka-fu, Sizuoka, Tokyo Metropolis, とうきょう, ﾄｳｷｮｳ; see names/Romaji.h), or
// by a postal code or an address (105-0011, 〒105-0011 東京都港区芝公園4-2-8, 横浜市中区…; see
// names/Addresses.h). An unknown name's refusal ends with the one name it is a slip of, if any:
// unknown prefecture "大坂" (did you mean 大阪?), and carries its code in Suggested.
TParsedCode ParseOrigin(std::string_view text);
// "市内" (code 1), also "shinai" or "local" in any case or しない, or a prefecture as for
// ParseOrigin (its origin code + 1).
TParsedCode ParseDestination(std::string_view text);

} // namespace portena
