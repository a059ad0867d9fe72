// Prefectures in Hepburn romaji.

#include "cli/Romaji.h"

#include "text/Utf8.h"

namespace portena {

const std::array<std::string_view, 47> HepburnNames{
    "Hokkaidō",  "Aomori",    "Iwate",    "Akita",     "Yamagata", "Miyagi",    "Fukushima",
    "Ibaraki",   "Tochigi",   "Gunma",    "Saitama",   "Chiba",    "Tōkyō",     "Kanagawa",
    "Yamanashi", "Niigata",   "Nagano",   "Toyama",    "Ishikawa", "Fukui",     "Shizuoka",
    "Aichi",     "Gifu",      "Mie",      "Shiga",     "Kyōto",    "Ōsaka",     "Hyōgo",
    "Nara",      "Wakayama",  "Tottori",  "Okayama",   "Shimane",  "Hiroshima", "Yamaguchi",
    "Kagawa",    "Tokushima", "Ehime",    "Kōchi",     "Fukuoka",  "Saga",      "Ōita",
    "Kumamoto",  "Nagasaki",  "Miyazaki", "Kagoshima", "Okinawa"};

// Index i here must be the same prefecture as PrefectureItems[i], because OriginCodeOfRomaji takes
// the suffix from there and returns i + 1. The spelling must be what FoldRomaji produces, since
// the two are compared byte by byte.
const std::array<std::string_view, 47> PlainRomajiNames{
    "hokkaido",  "aomori",    "iwate",    "akita",     "yamagata", "miyagi",    "fukushima",
    "ibaraki",   "tochigi",   "gunma",    "saitama",   "chiba",    "tokyo",     "kanagawa",
    "yamanashi", "niigata",   "nagano",   "toyama",    "ishikawa", "fukui",     "shizuoka",
    "aichi",     "gifu",      "mie",      "shiga",     "kyoto",    "osaka",     "hyogo",
    "nara",      "wakayama",  "tottori",  "okayama",   "shimane",  "hiroshima", "yamaguchi",
    "kagawa",    "tokushima", "ehime",    "kochi",     "fukuoka",  "saga",      "oita",
    "kumamoto",  "nagasaki",  "miyazaki", "kagoshima", "okinawa"};

namespace {

// The vowel that a Latin letter with a macron or a circumflex stands for, or 0.
char MarkedVowel(char32_t c) {
    // Capitals give the lowercase vowel too, because FoldRomaji appends the result without folding
    // its case again.
    switch (c) {
    case U'ā':
    case U'Ā':
    case U'â':
    case U'Â':
        return 'a';
    case U'ī':
    case U'Ī':
    case U'î':
    case U'Î':
        return 'i';
    case U'ū':
    case U'Ū':
    case U'û':
    case U'Û':
        return 'u';
    case U'ē':
    case U'Ē':
    case U'ê':
    case U'Ê':
        return 'e';
    case U'ō':
    case U'Ō':
    case U'ô':
    case U'Ô':
        return 'o';
    default:
        return 0;
    }
}

} // namespace

// The comparison is on the exact short form: a name that already carries its suffix, such as 東京都,
// would fall through to 県. 北海道 gets nothing because its 道 is part of the short form.
std::string_view KanjiSuffixOf(std::string_view name) {
    if (name == "東京") {
        return "都";
    }
    if (name == "大阪" || name == "京都") {
        return "府";
    }
    if (name == "北海道") {
        return {};
    }
    return "県";
}

std::string_view RomajiSuffixOf(std::string_view name) {
    // Deriving this from the kanji suffix keeps the special cases in one place, so the two forms
    // cannot disagree.
    const std::string_view suffix = KanjiSuffixOf(name);
    return suffix == "都" ? "to" : suffix == "府" ? "fu" : suffix.empty() ? "" : "ken";
}

std::optional<std::string> FoldRomaji(std::string_view text) {
    std::string folded;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TUtf8Step step = ReadUtf8(text, pos);
        pos += step.Length;
        if (!step.WellFormed) {
            return std::nullopt;
        }
        char32_t c = step.CodePoint;
        // Full-width letters are mapped first so that the ASCII tests below also lowercase them: Ｔ
        // becomes T, then t. Only letters are mapped; a full-width hyphen or space ends in
        // std::nullopt.
        if (c >= U'Ａ' && c <= U'Ｚ') {
            c = c - U'Ａ' + U'A';
        } else if (c >= U'ａ' && c <= U'ｚ') {
            c = c - U'ａ' + U'a';
        }
        if (c >= U'A' && c <= U'Z') {
            folded.push_back(static_cast<char>(c - U'A' + U'a'));
        } else if ((c >= U'a' && c <= U'z') || c == U'-' || c == U' ') {
            folded.push_back(static_cast<char>(c));
        } else if (const char vowel = MarkedVowel(c); vowel != 0) {
            folded.push_back(vowel);
        } else if (c == U'\u0304' || c == U'\u0302') {
            // A combining macron or circumflex, as decomposed input carries it: the vowel
            // before it is already there.
            if (folded.empty()) {
                // A mark at the very start has no letter to belong to. Elsewhere it adds nothing,
                // so "o" followed by U+0304 folds to "o", just as "ō" does.
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    // This is reached only for empty input, as every character either appends a letter, hyphen or
    // space, follows one as a mark, or has already returned.
    if (folded.empty()) {
        return std::nullopt;
    }
    return folded;
}

TSelectionCode OriginCodeOfRomaji(std::string_view text) {
    const std::optional<std::string> folded = FoldRomaji(text);
    if (!folded) {
        // Codes start at 1, so 0 is free to mean that no prefecture matched.
        return 0;
    }
    const std::string_view word = *folded;
    for (std::size_t i = 0; i < PlainRomajiNames.size(); ++i) {
        const std::string_view name = PlainRomajiNames[i];
        // A matching prefix is only a candidate; what follows it decides. "kyoto-fu" matches entry
        // 25, leaves "-fu", then "fu", which is the suffix of 京都, so the result is 26. "kyototo"
        // leaves "to", which is not, and the search ends with 0.
        if (!word.starts_with(name)) {
            continue;
        }
        std::string_view rest = word.substr(name.size());
        // At most one separator is removed, so "tokyo--to" leaves "-to" and does not match.
        if (!rest.empty() && (rest.front() == '-' || rest.front() == ' ')) {
            rest.remove_prefix(1);
            if (rest.empty()) {
                continue; // "tokyo-" names no full form
            }
        }
        const std::string_view suffix = RomajiSuffixOf(PrefectureItems[i]);
        // The bare name passes through the empty rest. 北海道 has no suffix, so nothing may follow
        // "hokkaido", and "hokkaido-ken" gives 0.
        if (rest.empty() || (!suffix.empty() && rest == suffix)) {
            return static_cast<TSelectionCode>(i + 1);
        }
    }
    return 0;
}

bool IsLocalRomaji(std::string_view text) {
    const std::optional<std::string> folded = FoldRomaji(text);
    if (!folded) {
        return false;
    }
    for (const std::string_view name : LocalRomajiNames) {
        // The whole folded text must equal the word; unlike the prefecture names, these take no
        // suffix or trailing separator.
        if (*folded == name) {
            return true;
        }
    }
    return false;
}

} // namespace portena
