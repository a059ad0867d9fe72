// Postal codes: their written forms and their prefectures.

#include "names/postal/PostalCodes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "names/postal/PostalTable.h"
#include "text/Utf8.h"

namespace portena {

namespace {

// Decoded once, on the first lookup: 34 thousand runs, about 400 KB.
const std::vector<TPostalRun>& PostalRuns() {
    static const std::vector<TPostalRun> runs = DecodePostalTable(PostalTableBytes());
    return runs;
}

// The runs that hold `code`: none, one, or two for a code in two prefectures. Runs are sorted
// by First and, as they never overlap but at such a code, by Last too.
std::span<const TPostalRun> RunsHolding(std::uint32_t code) {
    const std::vector<TPostalRun>& runs = PostalRuns();
    const auto end = std::upper_bound(
        runs.begin(), runs.end(), code,
        [](std::uint32_t value, const TPostalRun& run) { return value < run.First; });
    auto begin = end;
    while (begin != runs.begin() && std::prev(begin)->Last >= code) {
        --begin;
    }
    return {std::to_address(begin), std::to_address(end)};
}

// The code point at `pos` (0 for ill-formed bytes or the end) and its length in bytes.
struct TCodePoint {
    char32_t Value = 0;
    std::size_t Length = 0;
};

TCodePoint CodePointAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return {};
    }
    const TUtf8Step step = ReadUtf8(text, pos);
    return {step.WellFormed ? step.CodePoint : 0, step.Length};
}

// The spaces that may stand around a code: those that a spreadsheet cell's trim removes.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
    for (TCodePoint c = CodePointAt(text, pos); IsSpace(c.Value); c = CodePointAt(text, pos)) {
        pos += c.Length;
    }
    return pos;
}

// 0..9 for an ASCII or a full-width digit; nothing for anything else.
std::optional<std::uint32_t> DigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') {
        return c - U'0';
    }
    if (c >= 0xFF10 && c <= 0xFF19) {
        return c - 0xFF10;
    }
    return std::nullopt;
}

// What may part the three digits from the four: the hyphens and dashes that an input method
// or a word processor puts there, and one space.
bool IsSeparator(char32_t c) {
    static constexpr std::array<char32_t, 11> Separators{
        U'-',   U' ',
        0x3000,  // ideographic space
        0xFF0D,  // － full-width hyphen-minus
        0x2010,  // ‐ hyphen
        0x2011,  // ‑ non-breaking hyphen
        0x2013,  // – en dash
        0x2014,  // — em dash
        0x2212,  // − minus sign
        0x30FC,  // ー katakana prolonged sound mark
        0xFF70}; // ｰ half-width prolonged sound mark
    return std::ranges::find(Separators, c) != Separators.end();
}

// `count` digits at `pos`, appended to `code`; moves `pos` past them.
bool ReadDigits(std::string_view text, std::size_t& pos, int count, std::uint32_t& code) {
    for (int i = 0; i < count; ++i) {
        const TCodePoint c = CodePointAt(text, pos);
        const auto digit = DigitValue(c.Value);
        if (!digit) {
            return false;
        }
        code = code * 10 + *digit;
        pos += c.Length;
    }
    return true;
}

// The code at the start of `text` (after spaces and 〒) and where it ends.
struct TCodeAt {
    std::uint32_t Code = 0;
    std::size_t End = 0;
};

std::optional<TCodeAt> CodeAtStart(std::string_view text) {
    std::size_t pos = SkipSpaces(text, 0);
    if (const TCodePoint mark = CodePointAt(text, pos); mark.Value == 0x3012) { // 〒
        pos = SkipSpaces(text, pos + mark.Length);
    }
    std::uint32_t code = 0;
    if (!ReadDigits(text, pos, 3, code)) {
        return std::nullopt;
    }
    if (const TCodePoint separator = CodePointAt(text, pos); IsSeparator(separator.Value)) {
        pos += separator.Length;
    }
    if (!ReadDigits(text, pos, 4, code) || DigitValue(CodePointAt(text, pos).Value)) {
        return std::nullopt;
    }
    return TCodeAt{code, pos};
}

} // namespace

std::optional<int> PrefectureOfPostalCode(std::uint32_t code) {
    const std::span<const TPostalRun> runs = RunsHolding(code);
    if (runs.size() != 1) {
        return std::nullopt;
    }
    return runs.front().Prefecture;
}

std::vector<int> PrefecturesOfPostalCode(std::uint32_t code) {
    std::vector<int> prefectures;
    for (const TPostalRun& run : RunsHolding(code)) {
        prefectures.push_back(run.Prefecture);
    }
    return prefectures;
}

std::optional<std::uint32_t> ReadPostalCode(std::string_view text) {
    const auto code = CodeAtStart(text);
    if (!code || SkipSpaces(text, code->End) != text.size()) {
        return std::nullopt;
    }
    return code->Code;
}

std::optional<TLeadingPostalCode> ReadLeadingPostalCode(std::string_view text) {
    const auto code = CodeAtStart(text);
    if (!code) {
        return std::nullopt;
    }
    return TLeadingPostalCode{code->Code, text.substr(SkipSpaces(text, code->End))};
}

} // namespace portena
