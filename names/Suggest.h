#pragma once

// The name that an unknown prefecture was meant to be, for the refusal's message, where the text
// is that name or a slip of it: the candidates ranked by how close they are; what counts as the
// same reading is Romaji.h's.

#include <string>
#include <string_view>

#include "names/PrefectureNames.h"

namespace portena {

// The destination code (1 for 市内, a prefecture's origin code + 1) of the one name that `text`
// is, or is a slip of; 0 when there is none or several are equally close. The same name is one
// in other kanji (廣島), another spelling of its reading (toukyou, とうきょう) or with a wrong
// suffix (東京県, tokyo-ken). A slip is a kanji of the same reading (大坂), a kanji left out or
// added in a name of three (和歌), and in romaji of five letters or more, a neighbouring key
// (tokyp), i for y (tokio), two letters swapped (Hiroshmia), or a letter left out or added, not
// the first nor after the last (okinaw, Hokaido). Any other change makes another word as often as a
// slip: a city (Kanazawa, 茨木), a foreign place (北京) or the opposite (市外), which get none.
TSelectionCode ClosestDestination(std::string_view text, TNameKind kind);

// " (did you mean 大阪?)" for the closest name, with its romaji when `text` is in Latin letters
// (" (did you mean 東京 (tokyo)?)"); empty when ClosestDestination finds none.
std::string DidYouMean(std::string_view text, TNameKind kind);
// The same for `destination` as ClosestDestination gave it for `text`; empty for 0.
std::string DidYouMean(std::string_view text, TSelectionCode destination);

} // namespace portena
