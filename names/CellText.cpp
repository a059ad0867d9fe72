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

// The number before a unit, without the spaces between them and without its thousands
// separators where they group by three.
std::string NumberBeforeUnit(std::string_view number) {
    const std::string_view trimmed = TrimCell(number);
    return WithoutThousandsSeparators(trimmed).value_or(std::string(trimmed));
}

} // namespace

std::optional<std::string> WithoutThousandsSeparators(std::string_view number) {
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::size_t firstComma = whole.find(',');
    if (firstComma == std::string_view::npos) {
        return std::string(number);
    }
    if (firstComma < 1 || firstComma > 3) {
        return std::nullopt;
    }
    std::string digits;
    std::size_t group = 0; // digits since the last comma
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            if (group != (i == firstComma ? firstComma : 3)) {
                return std::nullopt;
            }
            group = 0;
        } else if (IsDigit(c)) {
            digits.push_back(c);
            ++group;
        } else {
            return std::nullopt;
        }
    }
    if (group != 3) {
        return std::nullopt;
    }
    if (point != std::string_view::npos) {
        digits += number.substr(point);
    }
    return digits;
}

std::string_view TrimCell(std::string_view cell) {
    static constexpr std::array<std::string_view, 4> Spaces{" ", "\t", "\xC2\xA0", "\xE3\x80\x80"};
    // Most cells have nothing to trim: neither end is a space. An ideographic space starts with
    // the byte of many kana and of 〒, so it is told by its three bytes.
    const auto spaceAtStart = [&cell] {
        const char c = cell.front();
        return c == ' ' || c == '\t' || (c == '\xC2' && cell.starts_with(Spaces[2])) ||
               (c == '\xE3' && cell.starts_with(Spaces[3]));
    };
    const auto spaceAtEnd = [&cell] {
        const char c = cell.back();
        return c == ' ' || c == '\t' || (c == '\xA0' && cell.ends_with(Spaces[2])) ||
               (c == '\x80' && cell.ends_with(Spaces[3]));
    };
    if (cell.empty() || (!spaceAtStart() && !spaceAtEnd())) {
        return cell;
    }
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
    // A bound written after the weight says what the weight is: 2kgまで, 2kg以内, 2kg以下.
    static constexpr std::array<std::string_view, 3> Bounds{"まで", "以内", "以下"};
    for (const std::string_view bound : Bounds) {
        if (CutSuffix(text, bound)) {
            text = std::string(TrimCell(text));
            break;
        }
    }
    // ㎏ (U+338F), ㌔ (U+3314) and ㌕ (U+3315) are the squared forms of kg, キロ and
    // キログラム that input methods give; ㌘ (U+3318) is グラム.
    static constexpr std::array<std::string_view, 9> Kilograms{"kg",
                                                               "\xE3\x8E\x8F" /* ㎏ */,
                                                               "\xE3\x8C\x94" /* ㌔ */,
                                                               "\xE3\x8C\x95" /* ㌕ */,
                                                               "キログラム",
                                                               "キロ",
                                                               "ｷﾛｸﾞﾗﾑ",
                                                               "ｷﾛ",
                                                               "kilograms"};
    static constexpr std::array<std::string_view, 5> Grams{"g", "グラム", "ｸﾞﾗﾑ",
                                                           "\xE3\x8C\x98" /* ㌘ */, "grams"};
    for (const std::string_view unit : Kilograms) {
        if (CutSuffix(text, unit)) {
            return NumberBeforeUnit(text) + "kg";
        }
    }
    for (const std::string_view unit : Grams) {
        std::string number = text;
        if (CutSuffix(number, unit)) {
            if (const auto kilograms = GramsAsKilograms(NumberBeforeUnit(number))) {
                return *kilograms + "kg";
            }
        }
    }
    if (const auto number = WithoutThousandsSeparators(text); number && PlainNumber(*number)) {
        return *number;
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
    // The words and marks of a yes and a no: ○ (U+25CB), ◯ (U+25EF) and 〇 (U+3007, what an
    // input method gives for まる) as a circle; ✓ (U+2713), ✔ (U+2714) and レ, the tick that
    // Japanese forms write, as a tick; × (U+00D7) and ✕ (U+2715) as a cross.
    static constexpr std::array<std::string_view, 17> Yes{"1",    "true", "yes",  "y",  "○",   "◯",
                                                          "〇",   "✓",    "✔",    "レ", "ﾚ",   "有",
                                                          "有り", "あり", "する", "要", "はい"};
    static constexpr std::array<std::string_view, 13> No{
        "", "0", "false", "no", "n", "×", "✕", "無", "無し", "なし", "しない", "不要", "いいえ"};
    if (std::ranges::find(Yes, text) != Yes.end()) {
        return true;
    }
    if (std::ranges::find(No, text) != No.end()) {
        return false;
    }
    return std::nullopt;
}

bool SaysNoGoodsValue(std::string_view cell) {
    const std::string text = FoldWidth(TrimCell(cell));
    // A dash as typed in either width (－ folds to -), or as the Japanese input method gives
    // it (ー).
    static constexpr std::array<std::string_view, 5> None{"", "-", "ー", "なし", "無し"};
    if (std::ranges::find(None, text) != None.end()) {
        return true;
    }
    const std::string money = MoneyText(text);
    return !money.empty() && std::ranges::all_of(money, [](char c) { return c == '0'; });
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
    if (text.find(',') != std::string::npos) {
        const std::optional<std::string> digits = WithoutThousandsSeparators(text);
        if (!digits || !std::ranges::all_of(*digits, IsDigit)) {
            return folded;
        }
        text = *digits;
    }
    return text;
}

} // namespace portena
