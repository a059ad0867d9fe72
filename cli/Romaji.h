#pragma once

// Prefectures written in Latin letters: the Hepburn names that maps and addresses use, as people
// type them (any case, with or without macrons, with or without -to, -fu or -ken).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tariff/Catalogues.h"

namespace portena {

// The Hepburn names with macrons, in the order of PrefectureList: "Tōkyō" is entry 12.
extern const std::array<std::string_view, 47> HepburnNames;

// The names as they are usually typed: lowercase, without macrons ("tokyo", "hyogo").
extern const std::array<std::string_view, 47> PlainRomajiNames;

// The Latin words for 市内.
inline constexpr std::array<std::string_view, 2> LocalRomajiNames{"shinai", "local"};

// The suffix that a prefecture's full name adds to its short form in PrefectureList (`name`):
// 都 for 東京, 府 for 大阪 and 京都, nothing for 北海道, else 県.
std::string_view KanjiSuffixOf(std::string_view name);
// The same suffix in romaji: Tōkyō-to, Ōsaka-fu, Aomori-ken, Hokkaidō.
std::string_view RomajiSuffixOf(std::string_view name);

// `text` in lowercase ASCII: macrons and circumflexes dropped (precomposed or combining),
// full-width letters as ASCII; "-" and " " kept. std::nullopt when the text holds anything else
// or is empty, so that Japanese text is never taken for romaji.
std::optional<std::string> FoldRomaji(std::string_view text);

// The origin code of a prefecture's Hepburn name, with the suffix that belongs to it attached
// directly, after "-" or after " " (Tokyo-to, Osaka-fu, Hyōgo-ken, hyogoken); 0 for any other text.
TSelectionCode OriginCodeOfRomaji(std::string_view text);

// "shinai" or "local", in any case.
bool IsLocalRomaji(std::string_view text);

} // namespace portena
