#pragma once

// The names of the prefectures beyond the kanji of PrefectureList: their suffixes, the older
// and variant kanji they are also written with, their JIS X 0401 codes and their Hepburn names,
// each written here once.

#include <array>
#include <string_view>

#include "tariff/Catalogues.h"

namespace portena {

// What a name may stand for: a prefecture only (ORIGIN), or 市内 as well (DESTINATION).
enum class TNameKind { Origin, Destination };

// The suffix of a prefecture's full name, in kanji and in romaji: 東京都 Tōkyō-to.
struct TPrefectureSuffix {
    std::string_view Kanji;
    std::string_view Romaji;
};
inline constexpr std::array<TPrefectureSuffix, 3> PrefectureSuffixes{{
    {"都", "to"},
    {"府", "fu"},
    {"県", "ken"},
}};

// The suffix that a prefecture's full name adds to its short form in PrefectureList (`name`):
// 都 for 東京, 府 for 大阪 and 京都, nothing for 北海道, else 県.
std::string_view KanjiSuffixOf(std::string_view name);
// The same suffix in romaji: Tōkyō-to, Ōsaka-fu, Aomori-ken, Hokkaidō.
std::string_view RomajiSuffixOf(std::string_view name);

// A kanji that the names are also written with, and the form that PrefectureList writes:
// older forms (廣島, 沖繩, 鹿兒島縣), variants used in names (宮﨑, 嶋, 髙), and the
// compatibility ideographs that some input methods give for 神, 福, 都 and 海.
struct TKanjiVariant {
    std::string_view Variant;
    std::string_view Standard;
};
inline constexpr std::array<TKanjiVariant, 21> KanjiVariants{{
    {"廣", "広"},     {"德", "徳"}, {"靜", "静"},     {"兒", "児"},     {"嶋", "島"},
    {"嶌", "島"},     {"﨑", "崎"}, {"嵜", "崎"},     {"碕", "崎"},     {"縣", "県"},
    {"繩", "縄"},     {"冲", "沖"}, {"杤", "栃"},     {"羣", "群"},     {"髙", "高"},
    {"冨", "富"},     {"靑", "青"}, {"\uFA19", "神"}, {"\uFA1B", "福"}, {"\uFA26", "都"},
    {"\uFA45", "海"},
}};

// `text` with every variant of KanjiVariants as its standard form; other bytes as they are.
std::string StandardKanji(std::string_view text);
// The same for one character: 縣 as 県, 都 as itself.
char32_t StandardKanji(char32_t character);

// The origin code of a prefecture's name in kanji, with or without its suffix (東京, 東京都),
// in standard or variant kanji (廣島縣); 0 for any other text.
TSelectionCode OriginCodeOfKanji(std::string_view name);

// The origin code (position in PrefectureList + 1) of JIS X 0401 code 1..47; 0 for any other.
TSelectionCode OriginCodeOfJis(int jisCode);

// The Hepburn names as they are usually typed, in the order of PrefectureList: lowercase,
// without macrons ("tokyo", "hyogo").
extern const std::array<std::string_view, 47> PlainRomajiNames;

// The Latin words for 市内.
inline constexpr std::array<std::string_view, 2> LocalRomajiNames{"shinai", "local"};

} // namespace portena
