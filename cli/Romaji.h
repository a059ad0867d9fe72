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
