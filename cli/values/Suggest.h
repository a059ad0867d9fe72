#pragma once

// The name that an unknown prefecture was most likely meant to be, for the refusal's message:
// the candidates ranked by how close they are; what counts as the same reading is Romaji.h's.

#include <string>
#include <string_view>

#include "cli/values/PrefectureNames.h"

namespace portena {

// The destination code (1 for 市内, a prefecture's origin code + 1) of the one name close to
// `text`, or 0 when no name is close or several are equally close. A name is close when it has
// the same reading as `text` or is one edit (a code point inserted, removed, replaced, or two
// neighbours swapped) away from it. Readings compare romaji in any common spelling (Hepburn,
// Kunrei, long vowels as ou, oo, oh or a macron), kana, and the kanji that are also written
// with another of the same reading (大坂, 廣島); a suffix (都, 府, 県, -ken) is ignored.
TSelectionCode ClosestDestination(std::string_view text, TNameKind kind);

// " (did you mean 大阪?)" for the closest name, with its romaji when `text` is in Latin letters
// (" (did you mean 東京 (tokyo)?)"); empty when ClosestDestination finds none.
std::string DidYouMean(std::string_view text, TNameKind kind);

} // namespace portena
