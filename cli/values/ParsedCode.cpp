// What the value parsers share.

#include "cli/values/ParsedCode.h"

#include <algorithm>
#include <utility>

#include "cli/Messages.h"
#include "text/Utf8.h"

namespace portena {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

TParsedCode Refused(std::string_view what, std::string_view text, std::string_view after) {
    std::string problem(what);
    problem += ' ';
    problem += QuotedValue(text);
    problem += after;
    return TParsedCode{0, std::move(problem)};
}

// The full-width digits (U+FF10..U+FF19) and full stop (U+FF0E) start with the byte 0xEF, which
// never continues a sequence, so only from there is a character read.
std::string AsciiDigits(std::string_view text) {
    std::string ascii;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lead = std::min(text.find('\xEF', i), text.size());
        ascii.append(text.substr(i, lead - i));
        if (lead == text.size()) {
            break;
        }
        const TUtf8Step step = ReadUtf8(text, lead);
        if (step.WellFormed && step.CodePoint >= U'０' && step.CodePoint <= U'９') {
            ascii.push_back(static_cast<char>('0' + (step.CodePoint - U'０')));
        } else if (step.WellFormed && step.CodePoint == U'．') {
            ascii.push_back('.');
        } else {
            ascii.append(text.substr(lead, step.Length));
        }
        i = lead + step.Length;
    }
    return ascii;
}

// The empty test is needed because all_of accepts an empty range.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

// Checks neither digits nor overflow, so callers test AllDigits and the length first. "047" gives
// 0, 4, then 47.
int SmallNumber(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace portena
