#pragma once

// The one UTF-8 reader of the program. Everything that takes outside bytes (typed parcel
// numbers, the origin file, command-line values and CSV cells) reads them through it, so that
// every part agrees on what is well-formed: the Unicode Standard's table of well-formed byte
// sequences, which leaves out overlong forms, surrogates and values past U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace portena {

// One step of reading: the code point at the front of the text, or none for bytes that are no
// well-formed sequence. Length is never 0, so a reader always moves on; an ill-formed sequence
// ends at the first byte that cannot continue it, so that byte starts the next step (a
// truncated sequence never swallows the character after it).
struct TUtf8Step {
    char32_t CodePoint = 0;
    std::size_t Length = 1;
    bool WellFormed = false;
};

// The step at `pos`, which must be less than text.size().
TUtf8Step ReadUtf8(std::string_view text, std::size_t pos);

bool IsValidUtf8(std::string_view text);

// The bytes as they are where they are UTF-8, each ill-formed part as one U+FFFD.
std::string ToValidUtf8(std::string_view bytes);

// The code points of `text`; each ill-formed part (as ReadUtf8 steps over it) is U+FFFD.
std::u32string CodePointsOf(std::string_view text);

inline constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

} // namespace portena
