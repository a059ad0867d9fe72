#pragma once

// Prefectures written in Latin letters or kana: the Hepburn names that maps and addresses use,
// as people type them (any case, with or without macrons, with or without -to, -fu or -ken),
// and the one spelling that every way of writing a reading comes down to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/Catalogues.h"

namespace portena {

// `text` in lowercase ASCII: macrons and circumflexes dropped (precomposed or combining),
// full-width letters as ASCII; "-" and " " kept. std::nullopt when the text holds anything else
// or is empty, so that Japanese text is never taken for romaji.
std::optional<std::string> FoldRomaji(std::string_view text);

// The origin code of a prefecture's Hepburn name, with the suffix that belongs to it attached
// directly, after "-" or after " " (Tokyo-to, Osaka-fu, Hyōgo-ken, hyogoken); 0 for any other text.
TSelectionCode OriginCodeOfRomaji(std::string_view text);

// "shinai" or "local", in any case.
bool IsLocalRomaji(std::string_view text);

// One spelling for every way of writing a reading in Latin letters (`folded` as FoldRomaji
// gives it): Kunrei and Nihon-shiki syllables in Hepburn (si shi, tu tsu, hu fu, zi ji, sya sha,
// tya cha), m before b, m, p as n, nn as n, and long vowels short (ou, oo, oh, uu as o and u).
// Letters only; "-" and " " dropped.
std::string CanonicalReading(std::string_view folded);

// The readings that `text` in romaji or kana may stand for, as CanonicalReading spells them: as
// given, and without a suffix (Tokyo-to, ひょうごけん). None for any other text.
std::vector<std::string> ReadingsOf(std::string_view text);

} // namespace portena
