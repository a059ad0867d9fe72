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
    // Problem says what would do (the name that was meant, the bound that was passed), so the
    // kinds of value accepted need not follow it.
    bool NamesTheFix = false;
    // The code of the one name that a refused place is a slip of (大坂 for 大阪), in the same
    // codes as Code; 0 when the refusal offers none. Problem names it too.
    TSelectionCode Suggested = 0;
    bool Ok() const { return Problem.empty(); }
};

// The refusal `pattern` (marked with TrLater, translated here) with `text` in quotes for {0},
// e.g. unknown prefecture "東京県", followed by `suggestion`.
TParsedCode Refused(const char* pattern, std::string_view text, std::string_view suggestion = {});

// A refusal of a value beyond a bound that `pattern` names, e.g. weight "31" is over 30 kg.
TParsedCode RefusedBeyondBound(const char* pattern, std::string_view text);

// The refusal of an empty value.
TParsedCode RefusedAsMissing();

bool AllDigits(std::string_view text);

// The value of at most six ASCII digits ("0042" is 42).
int ValueOfDigits(std::string_view digits);

} // namespace portena
