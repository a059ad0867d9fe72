#pragma once

// Prefectures written in Latin letters or kana: the Hepburn names that maps and addresses use,
// as people type them (any case, with or without macrons, with or without -to, -fu or -ken, in
// Kunrei or wāpuro spelling), and the one spelling that every way of writing a reading comes
// down to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tariff/Catalogues.h"

namespace portena {

// `text` in lowercase ASCII: full-width forms folded as FoldWidth folds them (the ideographic
// space as " "), macrons and circumflexes dropped (precomposed or combining), typographic
// hyphens as "-". std::nullopt when the text holds anything else or no letter, so that Japanese
// text is never taken for romaji.
std::optional<std::string> FoldRomaji(std::string_view text);

// One spelling for every way of writing a reading in Latin letters (`folded` as FoldRomaji
// gives it): Kunrei and Nihon-shiki syllables in Hepburn (si shi, tu tsu, hu fu, zi ji, sya sha,
// tya cha), m before b, m, p as n, nn as n, and long vowels short (ou, oo, oh, uu as o and u).
// Letters only; "-" and " " dropped.
std::string CanonicalReading(std::string_view folded);

// The reading of `text` in romaji (as FoldRomaji takes it) or in kana (hiragana, katakana,
// half-width katakana), as CanonicalReading spells it; std::nullopt for any other text.
std::optional<std::string> ReadingOf(std::string_view text);

// The readings that `text` in romaji or kana may stand for, as CanonicalReading spells them: as
// given, and without a suffix (Tokyo-to, ひょうごけん, Osaka Prefecture). None for any other
// text.
std::vector<std::string> ReadingsOf(std::string_view text);

// The origin code of the one prefecture whose name `text` reads as, in any spelling that
// CanonicalReading takes, in kana, with the suffix that belongs to it (Tokyo-to, Hyōgo-ken,
// ひょうごけん, Sizuoka-ken) or an English word of its name (Tokyo Metropolis, Osaka Prefecture);
// 0 for any other text. A "-" or " " may part the words but not begin or end the text.
TSelectionCode OriginCodeOfReading(std::string_view text);

// 市内 in romaji or kana: "shinai", "local" in any case, しない.
bool IsLocalReading(std::string_view text);

} // namespace portena
