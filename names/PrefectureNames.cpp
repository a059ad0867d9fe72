// The prefectures' names.

#include "names/PrefectureNames.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/Utf8.h"

namespace portena {

const std::array<std::string_view, 47> PlainRomajiNames{
    "hokkaido",  "aomori",    "iwate",    "akita",     "yamagata", "miyagi",    "fukushima",
    "ibaraki",   "tochigi",   "gunma",    "saitama",   "chiba",    "tokyo",     "kanagawa",
    "yamanashi", "niigata",   "nagano",   "toyama",    "ishikawa", "fukui",     "shizuoka",
    "aichi",     "gifu",      "mie",      "shiga",     "kyoto",    "osaka",     "hyogo",
    "nara",      "wakayama",  "tottori",  "okayama",   "shimane",  "hiroshima", "yamaguchi",
    "kagawa",    "tokushima", "ehime",    "kochi",     "fukuoka",  "saga",      "oita",
    "kumamoto",  "nagasaki",  "miyazaki", "kagoshima", "okinawa"};

namespace {

// The prefectures in the order of their JIS X 0401 codes.
constexpr std::array<std::string_view, 47> JisNames{
    "北海道", "青森", "岩手", "宮城",   "秋田", "山形",   "福島", "茨城", "栃木", "群馬",
    "埼玉",   "千葉", "東京", "神奈川", "新潟", "富山",   "石川", "福井", "山梨", "長野",
    "岐阜",   "静岡", "愛知", "三重",   "滋賀", "京都",   "大阪", "兵庫", "奈良", "和歌山",
    "鳥取",   "島根", "岡山", "広島",   "山口", "徳島",   "香川", "愛媛", "高知", "福岡",
    "佐賀",   "長崎", "熊本", "大分",   "宮崎", "鹿児島", "沖縄"};

// The names (short, and with their suffix) held once; the map's keys view them. A hash map with the
// standard hash, because the batch looks up two names a row: the ordered map's comparisons
// were the largest part of its time.
using TPrefectureNames = std::unordered_map<std::string_view, TSelectionCode>;

const TPrefectureNames& PrefectureNames() {
    static const std::vector<std::string> spellings = [] {
        std::vector<std::string> all;
        for (const std::string_view name : PrefectureItems) {
            all.emplace_back(name);
            all.push_back(std::string(name) + std::string(KanjiSuffixOf(name)));
        }
        return all;
    }();
    static const TPrefectureNames names = [] {
        TPrefectureNames byName;
        for (std::size_t i = 0; i < spellings.size(); ++i) {
            byName.emplace(spellings[i], static_cast<TSelectionCode>(i / 2 + 1));
        }
        return byName;
    }();
    return names;
}

TSelectionCode StandardNameCode(std::string_view name) {
    const TPrefectureNames& names = PrefectureNames();
    const auto found = names.find(name);
    return found == names.end() ? TSelectionCode{0} : found->second;
}

} // namespace

namespace {

// The variants and their standard forms as code points, compared as numbers: a text is read a
// character at a time, and comparing each with 21 strings was most of the time of reading an
// address.
struct TVariantPoints {
    std::array<char32_t, KanjiVariants.size()> Variants{};
    std::array<char32_t, KanjiVariants.size()> Standards{};
};

const TVariantPoints& VariantPoints() {
    static const TVariantPoints points = [] {
        TVariantPoints all;
        for (std::size_t i = 0; i < KanjiVariants.size(); ++i) {
            all.Variants[i] = ReadUtf8(KanjiVariants[i].Variant, 0).CodePoint;
            all.Standards[i] = ReadUtf8(KanjiVariants[i].Standard, 0).CodePoint;
        }
        return all;
    }();
    return points;
}

// The position of `character` among the variants, or their count.
std::size_t VariantIndex(char32_t character) {
    const auto& variants = VariantPoints().Variants;
    return static_cast<std::size_t>(std::ranges::find(variants, character) - variants.begin());
}

} // namespace

char32_t StandardKanji(char32_t character) {
    const std::size_t i = VariantIndex(character);
    return i < KanjiVariants.size() ? VariantPoints().Standards[i] : character;
}

std::string StandardKanji(std::string_view text) {
    std::string standard;
    standard.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = ReadUtf8(text, pos);
        const std::size_t i = step.WellFormed ? VariantIndex(step.CodePoint) : KanjiVariants.size();
        if (i < KanjiVariants.size()) {
            standard += KanjiVariants[i].Standard;
        } else {
            standard += text.substr(pos, step.Length);
        }
        pos += step.Length;
    }
    return standard;
}

TSelectionCode OriginCodeOfKanji(std::string_view name) {
    // No name is longer than four kanji (鹿児島県), and every variant is one kanji too: a longer
    // text, such as an address, is none without being looked up.
    constexpr std::size_t LongestName = 4 * 3;
    if (name.size() > LongestName) {
        return 0;
    }
    if (const TSelectionCode code = StandardNameCode(name); code != 0) {
        return code;
    }
    // Every variant is a character beyond ASCII, so only such a text can hold one.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return StandardNameCode(StandardKanji(name));
        }
    }
    return 0;
}

std::string_view KanjiSuffixOf(std::string_view name) {
    if (name == "東京") {
        return PrefectureSuffixes[0].Kanji;
    }
    if (name == "大阪" || name == "京都") {
        return PrefectureSuffixes[1].Kanji;
    }
    if (name == "北海道") {
        return {};
    }
    return PrefectureSuffixes[2].Kanji;
}

std::string_view RomajiSuffixOf(std::string_view name) {
    const std::string_view kanji = KanjiSuffixOf(name);
    for (const TPrefectureSuffix& suffix : PrefectureSuffixes) {
        if (suffix.Kanji == kanji) {
            return suffix.Romaji;
        }
    }
    return {};
}

TSelectionCode OriginCodeOfJis(int jisCode) {
    // Worked out at compile time from the names; a misspelt name would give code 0, which the
    // tests look for.
    static constexpr std::array<TSelectionCode, 47> Origins = [] {
        std::array<TSelectionCode, 47> origins{};
        for (std::size_t jis = 0; jis < JisNames.size(); ++jis) {
            for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
                if (PrefectureItems[i] == JisNames[jis]) {
                    origins[jis] = static_cast<TSelectionCode>(i + 1);
                }
            }
        }
        return origins;
    }();
    if (jisCode < 1 || jisCode > static_cast<int>(Origins.size())) {
        return 0;
    }
    return Origins[static_cast<std::size_t>(jisCode - 1)];
}

} // namespace portena
