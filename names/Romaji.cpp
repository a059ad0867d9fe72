// Prefectures in Hepburn romaji, and readings in romaji and kana.

#include "names/Romaji.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

#include "names/CellText.h"
#include "names/PrefectureNames.h"
#include "text/Utf8.h"

namespace portena {

namespace {

// The vowel that a Latin letter with a macron or a circumflex stands for, or 0.
char MarkedVowel(char32_t c) {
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

// The ASCII letters of `text`, without "-" and " ".
std::string LettersOf(std::string_view text) {
    std::string letters;
    for (const char c : text) {
        if (c >= 'a' && c <= 'z') {
            letters.push_back(c);
        }
    }
    return letters;
}

// Kana in Hepburn romaji: hiragana from ぁ (U+3041) to ゖ (U+3096); katakana lie 0x60 above.
constexpr std::array<std::string_view, 0x56> KanaRomaji{
    "a",  "a",  "i",   "i",  "u",  "u",   "e",  "e",   "o",  "o",  "ka", "ga", "ki", "gi", "ku",
    "gu", "ke", "ge",  "ko", "go", "sa",  "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo",
    "ta", "da", "chi", "ji", "",   "tsu", "zu", "te",  "de", "to", "do", "na", "ni", "nu", "ne",
    "no", "ha", "ba",  "pa", "hi", "bi",  "pi", "fu",  "bu", "pu", "he", "be", "pe", "ho", "bo",
    "po", "ma", "mi",  "mu", "me", "mo",  "",   "ya",  "",   "yu", "",   "yo", "ra", "ri", "ru",
    "re", "ro", "wa",  "wa", "i",  "e",   "o",  "n",   "vu", "ka", "ke"};
constexpr char32_t FirstKana = U'ぁ';
constexpr char32_t LastKana = U'ゖ';
constexpr char32_t SmallTsu = U'っ';
constexpr char32_t ProlongedSound = U'ー';

// Half-width katakana from ｦ (U+FF66) to ﾝ (U+FF9D), in full width.
constexpr std::u32string_view HalfWidthKatakana =
    U"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    U"ヤユヨ"
    U"ラリルレロワン";
constexpr char32_t FirstHalfWidthKatakana = U'ｦ';

// The kana that a voicing mark (゛) or a half-voicing mark (゜) turns into, or 0. The voiced
// kana follow their plain ones in the code chart (か が, は ば ぱ); う becomes ゔ.
char32_t Voiced(char32_t kana, bool half) {
    constexpr std::u32string_view voiceable = U"かきくけこさしすせそたちつてとはひふへほ";
    constexpr std::u32string_view halfVoiceable = U"はひふへほ";
    if (half) {
        return halfVoiceable.find(kana) != std::u32string_view::npos ? kana + 2 : 0;
    }
    if (kana == U'う') {
        return U'ゔ';
    }
    return voiceable.find(kana) != std::u32string_view::npos ? kana + 1 : 0;
}

// Kana in hiragana: katakana and half-width katakana as hiragana, a voicing mark (half-width,
// combining or spacing) joined with the kana before it; std::nullopt when the text holds
// anything but kana and the prolonged sound mark.
std::optional<std::u32string> Hiragana(const std::u32string& text) {
    std::u32string hiragana;
    for (char32_t c : text) {
        if (c >= FirstHalfWidthKatakana && c < FirstHalfWidthKatakana + HalfWidthKatakana.size()) {
            c = HalfWidthKatakana[c - FirstHalfWidthKatakana];
        }
        if (c >= U'ァ' && c <= U'ヶ') {
            c -= U'ァ' - U'ぁ';
        }
        const bool voicing = c == U'ﾞ' || c == U'\u3099' || c == U'゛';
        const bool halfVoicing = c == U'ﾟ' || c == U'\u309A' || c == U'゜';
        if (voicing || halfVoicing) {
            const char32_t voiced = hiragana.empty() ? 0 : Voiced(hiragana.back(), halfVoicing);
            if (voiced == 0) {
                return std::nullopt;
            }
            hiragana.back() = voiced;
            continue;
        }
        if (c != ProlongedSound && (c < FirstKana || c > LastKana)) {
            return std::nullopt;
        }
        hiragana.push_back(c);
    }
    return hiragana;
}

// Kana in romaji, or std::nullopt when the text holds anything but kana.
std::optional<std::string> KanaToRomaji(const std::u32string& text) {
    const std::optional<std::u32string> hiragana = Hiragana(text);
    if (!hiragana) {
        return std::nullopt;
    }
    std::string romaji;
    bool doubleNext = false;
    for (const char32_t c : *hiragana) {
        if (c == ProlongedSound) {
            continue; // long vowels are not told apart
        }
        if (c == SmallTsu) {
            doubleNext = true;
            continue;
        }
        if (c == U'ゃ' || c == U'ゅ' || c == U'ょ') {
            // きゃ kya, しゃ sha, ちゃ cha, じゃ ja: the small kana replaces the i before it.
            const char vowel = c == U'ゃ' ? 'a' : c == U'ゅ' ? 'u' : 'o';
            if (!romaji.empty() && romaji.back() == 'i') {
                romaji.pop_back();
                const bool palatal =
                    romaji.ends_with("sh") || romaji.ends_with("ch") || romaji.ends_with("j");
                if (!palatal) {
                    romaji.push_back('y');
                }
            } else {
                romaji.push_back('y');
            }
            romaji.push_back(vowel);
            continue;
        }
        const std::string_view syllable = KanaRomaji[static_cast<std::size_t>(c - FirstKana)];
        if (doubleNext && !syllable.empty()) {
            romaji.push_back(syllable.starts_with("ch") ? 't' : syllable.front());
        }
        doubleNext = false;
        romaji += syllable;
    }
    return romaji;
}

bool IsVowel(char c) {
    return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o';
}

// The hyphens that input methods and word processors type for "-" (the full-width －
// being folded to it already): the Unicode hyphens and dashes, the minus sign, and the
// prolonged sound mark (ー ｰ), which a Japanese keyboard gives for its "-" key.
bool IsHyphen(char32_t c) {
    return c == U'-' || (c >= U'\u2010' && c <= U'\u2015') || c == U'−' || c == U'ー' || c == U'ｰ';
}

bool IsSeparator(char c) {
    return c == '-' || c == ' ';
}

// The English words of the prefectures' names: every one is a prefecture (Osaka Prefecture, and
// Hokkaido Prefecture as it is often called), Tokyo is also the Tokyo Metropolis.
constexpr std::string_view EnglishPrefecture = "prefecture";
constexpr std::string_view EnglishMetropolis = "metropolis";

// The readings of the words that may follow a name: -to, -fu, -ken and the English ones.
const std::vector<std::string>& SuffixReadings() {
    static const std::vector<std::string> readings = [] {
        std::vector<std::string> all;
        for (const TPrefectureSuffix& suffix : PrefectureSuffixes) {
            all.push_back(CanonicalReading(suffix.Romaji));
        }
        all.push_back(CanonicalReading(EnglishPrefecture));
        all.push_back(CanonicalReading(EnglishMetropolis));
        return all;
    }();
    return readings;
}

// Every reading that names one prefecture, with the origin code it names.
using TReadings = std::unordered_map<std::string, TSelectionCode>;

const TReadings& PrefectureReadings() {
    static const TReadings readings = [] {
        TReadings all;
        for (std::size_t i = 0; i < PlainRomajiNames.size(); ++i) {
            const auto code = static_cast<TSelectionCode>(i + 1);
            const std::string name(PlainRomajiNames[i]);
            const std::string_view suffix = RomajiSuffixOf(PrefectureItems[i]);
            all.emplace(CanonicalReading(name), code);
            all.emplace(CanonicalReading(name + std::string(suffix)), code);
            all.emplace(CanonicalReading(name + std::string(EnglishPrefecture)), code);
            if (PrefectureItems[i] == "東京") {
                all.emplace(CanonicalReading(name + std::string(EnglishMetropolis)), code);
            }
        }
        return all;
    }();
    return readings;
}

// A digit, a kanji, 〒 or a byte that is no UTF-8 at the start: the text is neither romaji nor
// kana, and a postal code or an address is answered before it is folded and decoded.
bool StartsWithNoReading(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    // A digit, or a lead byte of U+4000..U+9FFF (kanji), is told by its first byte.
    const auto lead = static_cast<unsigned char>(text.front());
    if ((lead >= '0' && lead <= '9') || (lead >= 0xE4 && lead <= 0xE9)) {
        return true;
    }
    const TUtf8Step first = ReadUtf8(text, 0);
    const char32_t c = first.CodePoint;
    return !first.WellFormed || (c >= U'0' && c <= U'9') || (c >= 0x3400 && c <= 0x9FFF) ||
           c == U'〒';
}

} // namespace

std::string CanonicalReading(std::string_view folded) {
    const std::string letters = LettersOf(folded);
    std::string hepburn;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string_view rest = std::string_view(letters).substr(i);
        const char next = rest.size() > 1 ? rest[1] : '\0';
        const char afterNext = rest.size() > 2 ? rest[2] : '\0';
        if (rest.starts_with("sh") || rest.starts_with("ch") || rest.starts_with("ts")) {
            hepburn += rest.substr(0, 2);
            ++i;
        } else if ((rest[0] == 's' || rest[0] == 't' || rest[0] == 'z' || rest[0] == 'j' ||
                    rest[0] == 'd') &&
                   next == 'y' && IsVowel(afterNext)) {
            hepburn += rest[0] == 's' ? "sh" : rest[0] == 't' ? "ch" : "j";
            ++i; // the y
        } else if (rest.starts_with("si")) {
            hepburn += "sh";
        } else if (rest.starts_with("ti")) {
            hepburn += "ch";
        } else if (rest.starts_with("tu")) {
            hepburn += "ts";
        } else if (rest.starts_with("zi") || rest.starts_with("di")) {
            hepburn += "j";
        } else if (rest.starts_with("du")) {
            hepburn += "z";
        } else if (rest.starts_with("hu")) {
            hepburn += "f";
        } else if (rest[0] == 'm' && (next == 'b' || next == 'm' || next == 'p')) {
            hepburn += 'n';
        } else if (rest.starts_with("nn")) {
            hepburn += 'n';
            ++i;
        } else {
            hepburn += rest[0];
        }
    }
    // A long vowel is one vowel written twice, not any run of them.
    std::string reading;
    bool lengthened = false;
    for (std::size_t i = 0; i < hepburn.size(); ++i) {
        const char c = hepburn[i];
        const char before = reading.empty() ? '\0' : reading.back();
        const char next = i + 1 < hepburn.size() ? hepburn[i + 1] : '\0';
        const bool longO = before == 'o' && (c == 'u' || c == 'o' || (c == 'h' && !IsVowel(next)));
        const bool longU = before == 'u' && c == 'u';
        if ((longO || longU) && !lengthened) {
            lengthened = true;
        } else {
            reading.push_back(c);
            lengthened = false;
        }
    }
    return reading;
}

std::optional<std::string> FoldRomaji(std::string_view given) {
    if (StartsWithNoReading(given)) {
        return std::nullopt;
    }
    // Full-width letters, hyphens and spaces as ASCII first, through the cells' own fold.
    const std::string text = FoldWidth(given);
    std::string folded;
    bool letter = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const TUtf8Step step = ReadUtf8(text, pos);
        pos += step.Length;
        if (!step.WellFormed) {
            return std::nullopt;
        }
        const char32_t c = step.CodePoint;
        if (c >= U'A' && c <= U'Z') {
            folded.push_back(static_cast<char>(c - U'A' + U'a'));
            letter = true;
        } else if (c >= U'a' && c <= U'z') {
            folded.push_back(static_cast<char>(c));
            letter = true;
        } else if (IsHyphen(c)) {
            folded.push_back('-');
        } else if (c == U' ') {
            folded.push_back(' ');
        } else if (const char vowel = MarkedVowel(c); vowel != 0) {
            folded.push_back(vowel);
            letter = true;
        } else if (c == U'\u0304' || c == U'\u0302') {
            // A combining macron or circumflex, as decomposed input carries it: the vowel
            // before it is already there.
            if (folded.empty()) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!letter) {
        return std::nullopt;
    }
    return folded;
}

std::optional<std::string> ReadingOf(std::string_view text) {
    if (StartsWithNoReading(text)) {
        return std::nullopt;
    }
    std::optional<std::string> romaji = FoldRomaji(text);
    if (!romaji) {
        romaji = KanaToRomaji(CodePointsOf(text));
    }
    if (!romaji) {
        return std::nullopt;
    }
    return CanonicalReading(*romaji);
}

std::vector<std::string> ReadingsOf(std::string_view text) {
    std::optional<std::string> reading = ReadingOf(text);
    if (!reading) {
        return {};
    }
    std::vector<std::string> readings{*reading};
    for (const std::string& suffix : SuffixReadings()) {
        if (reading->size() > suffix.size() && reading->ends_with(suffix)) {
            readings.push_back(reading->substr(0, reading->size() - suffix.size()));
        }
    }
    return readings;
}

TSelectionCode OriginCodeOfReading(std::string_view text) {
    const std::optional<std::string> folded = FoldRomaji(text);
    if (folded && (IsSeparator(folded->front()) || IsSeparator(folded->back()))) {
        return 0; // "tokyo-" names no full form
    }
    const std::optional<std::string> reading = ReadingOf(text);
    if (!reading) {
        return 0;
    }
    const TReadings& readings = PrefectureReadings();
    const auto found = readings.find(*reading);
    return found == readings.end() ? TSelectionCode{0} : found->second;
}

bool IsLocalReading(std::string_view text) {
    const std::optional<std::string> reading = ReadingOf(text);
    return reading && std::ranges::any_of(LocalRomajiNames, [&](std::string_view name) {
               return *reading == CanonicalReading(name);
           });
}

} // namespace portena
