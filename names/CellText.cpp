// Cells brought to plain forms.

#include "names/CellText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/Ascii.h"
#include "text/Utf8.h"

namespace portena {

namespace {

// Removes `suffix` from the end of `text` if it is there.
bool CutSuffix(std::string& text, std::string_view suffix) {
    if (text.size() > suffix.size() && std::string_view(text).ends_with(suffix)) {
        text.resize(text.size() - suffix.size());
        return true;
    }
    return false;
}

bool CutPrefix(std::string& text, std::string_view prefix) {
    if (text.size() > prefix.size() && std::string_view(text).starts_with(prefix)) {
        text.erase(0, prefix.size());
        return true;
    }
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "2000" grams as kilograms, "2"; "1500" as "1.5", "350.5" as "0.3505". Nothing unless the
// text is digits with at most one full stop.
std::optional<std::string> GramsAsKilograms(std::string_view grams) {
    const std::size_t point = grams.find('.');
    std::string whole(grams.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view()
                                                         : grams.substr(point + 1));
    if (whole.empty() || !std::ranges::all_of(whole, IsDigit) ||
        !std::ranges::all_of(fraction, IsDigit) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    while (whole.size() < 4) {
        whole.insert(whole.begin(), '0');
    }
    std::string kilograms = whole.substr(0, whole.size() - 3);
    std::string rest = whole.substr(whole.size() - 3) + fraction;
    while (!rest.empty() && rest.back() == '0') {
        rest.pop_back();
    }
    if (!rest.empty()) {
        kilograms += '.';
        kilograms += rest;
    }
    return kilograms;
}

} // namespace

std::string_view TrimCell(std::string_view cell) {
    // Most cells have nothing to trim: their ends start no space.
    const auto mayStartSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\xC2' || c == '\xE3';
    };
    const auto mayEndSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\xA0' || c == '\x80';
    };
    if (cell.empty() || (!mayStartSpace(cell.front()) && !mayEndSpace(cell.back()))) {
        return cell;
    }
    static constexpr std::array<std::string_view, 4> Spaces{" ", "\t", "\xC2\xA0", "\xE3\x80\x80"};
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view space : Spaces) {
            if (cell.starts_with(space)) {
                cell.remove_prefix(space.size());
                trimmed = true;
            }
            if (cell.ends_with(space)) {
                cell.remove_suffix(space.size());
                trimmed = true;
            }
        }
    }
    return cell;
}

std::string FoldWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Full-width forms start with 0xEF, the ideographic space with 0xE3; the rest is
        // copied in runs.
        const std::size_t lead = text.find_first_of("\xEF\xE3", i);
        if (lead == std::string_view::npos) {
            folded.append(text.substr(i));
            break;
        }
        folded.append(text.substr(i, lead - i));
        const TUtf8Step step = ReadUtf8(text, lead);
        if (step.WellFormed && step.CodePoint >= 0xFF01 && step.CodePoint <= 0xFF5E) {
            folded.push_back(static_cast<char>(step.CodePoint - 0xFF01 + 0x21));
        } else if (step.WellFormed && step.CodePoint == 0x3000) {
            folded.push_back(' ');
        } else {
            folded.append(text.substr(lead, step.Length));
        }
        i = lead + step.Length;
    }
    return folded;
}

// Plain ASCII digits and full stops, the form that needs nothing done.
bool PlainNumber(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char c) { return IsDigit(c) || c == '.'; });
}

std::string WeightText(std::string_view cell) {
    if (PlainNumber(cell)) {
        return std::string(cell);
    }
    const std::string folded = FoldWidth(TrimCell(cell));
    std::string text = AsciiLower(folded);
    if (text.ends_with("kg迄")) {
        return folded;
    }
    static constexpr std::array<std::string_view, 7> Kilograms{
        "kg", "\xE3\x8E\x8F" /* ㎏ */, "キログラム", "キロ", "ｷﾛｸﾞﾗﾑ", "ｷﾛ", "kilograms"};
    static constexpr std::array<std::string_view, 4> Grams{"g", "グラム", "ｸﾞﾗﾑ", "grams"};
    for (const std::string_view unit : Kilograms) {
        if (CutSuffix(text, unit)) {
            return std::string(TrimCell(text)) + "kg";
        }
    }
    for (const std::string_view unit : Grams) {
        std::string number = text;
        if (CutSuffix(number, unit)) {
            if (const auto kilograms = GramsAsKilograms(TrimCell(number))) {
                return *kilograms + "kg";
            }
        }
    }
    return folded;
}

std::optional<bool> FlagValue(std::string_view cell) {
    if (cell.empty() || cell == "0") {
        return false;
    }
    if (cell == "1") {
        return true;
    }
    const std::string text = AsciiLower(FoldWidth(TrimCell(cell)));
    static constexpr std::array<std::string_view, 7> Yes{"1", "true", "yes", "○",
                                                         "◯", "有",   "はい"};
    static constexpr std::array<std::string_view, 7> No{"",  "0",  "false", "no",
                                                        "×", "無", "いいえ"};
    if (std::ranges::find(Yes, text) != Yes.end()) {
        return true;
    }
    if (std::ranges::find(No, text) != No.end()) {
        return false;
    }
    return std::nullopt;
}

std::string MoneyText(std::string_view cell) {
    if (PlainNumber(cell)) {
        return std::string(cell);
    }
    const std::string folded = FoldWidth(TrimCell(cell));
    std::string text = folded;
    // A yen sign before (¥ U+00A5, ￥ U+FFE5, and the backslash that CP932's 0x5C becomes),
    // 円 after.
    const bool sign = CutPrefix(text, "¥") || CutPrefix(text, "￥") || CutPrefix(text, "\\");
    const bool yen = CutSuffix(text, "円");
    if (sign && yen) {
        return folded;
    }
    // Thousands separators only where they group by three: "3,5000" stays as it is.
    const std::size_t firstComma = text.find(',');
    if (firstComma != std::string::npos) {
        std::string digits;
        std::size_t group = 0; // digits since the last comma
        bool grouped = firstComma >= 1 && firstComma <= 3;
        for (std::size_t i = 0; i < text.size() && grouped; ++i) {
            const char c = text[i];
            if (c == ',') {
                grouped = group == (i == firstComma ? firstComma : 3);
                group = 0;
            } else if (IsDigit(c)) {
                digits.push_back(c);
                ++group;
            } else {
                grouped = false;
            }
        }
        if (!grouped || group != 3) {
            return folded;
        }
        text = digits;
    }
    return text;
}

} // namespace portena
