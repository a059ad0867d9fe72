#pragma once

// What a value parser of the command line or a CSV cell gives. Every parser takes arbitrary
// bytes (invalid UTF-8 included) and answers with a code or a reason; none throws on bad input.

#include <string>
#include <string_view>

#include "tariff/Catalogues.h"

namespace portena {

// The selection code, or the reason the text was refused.
struct TParsedCode {
    TSelectionCode Code = 0;
    std::string Problem; // empty when Code is valid; otherwise e.g. unknown prefecture "東京県"
    bool Ok() const { return Problem.empty(); }
};

// "<what> "<text>"<after>", e.g. unknown prefecture "東京県".
TParsedCode Refused(std::string_view what, std::string_view text, std::string_view after = {});

// `text` with full-width digits (０..９) and the full-width full stop (．) as their ASCII forms,
// as a Japanese input method types them; every other byte as it is.
std::string AsciiDigits(std::string_view text);

bool AllDigits(std::string_view text);

// The value of at most six digits.
int SmallNumber(std::string_view digits);

} // namespace portena
