// What the value parsers share.

#include "names/ParsedCode.h"

#include <algorithm>
#include <utility>

#include "messages/Messages.h"
#include "messages/Translation.h"

namespace portena {

namespace {

// Bytes of multi-byte UTF-8 characters fall outside this range, so full-width digits do not count.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

TParsedCode Refused(const char* pattern, std::string_view text, std::string_view suggestion) {
    std::string problem = FormatMessage(Tr(pattern), {QuotedValue(text)});
    // Appended untranslated, so the caller passes it already translated.
    problem += suggestion;
    // Suggested stays 0 here; a caller that knows the code sets it afterwards.
    return TParsedCode{0, std::move(problem), !suggestion.empty()};
}

TParsedCode RefusedBeyondBound(const char* pattern, std::string_view text) {
    return TParsedCode{0, FormatMessage(Tr(pattern), {QuotedValue(text)}), true};
}

TParsedCode RefusedAsMissing() {
    return TParsedCode{0, Tr("missing")};
}

bool AllDigits(std::string_view text) {
    // all_of is true of an empty range, hence the separate test.
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

int ValueOfDigits(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        // Nothing is checked here, so callers test AllDigits and the length first; "13" gives 1,
        // then 1 * 10 + 3.
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace portena
