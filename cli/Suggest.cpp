// Suggestions for unknown prefectures: the one name with the same reading, or one edit away.

#include "cli/Suggest.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "cli/Romaji.h"
#include "text/Utf8.h"

namespace portena {

namespace {

using TCodePoints = std::u32string;

TCodePoints CodePointsOf(std::string_view text) {
    TCodePoints points;
    for (std::size_t pos = 0; pos < text.size();) {
        const TUtf8Step step = ReadUtf8(text, pos);
        points.push_back(step.WellFormed ? step.CodePoint : U'\uFFFD');
        pos += step.Length;
    }
    return points;
}

// Kanji that the names are also written with: older forms (廣島, 沖繩) and others of the same
// reading (大坂, 茨木, 宮崎 as 宮﨑).
constexpr std::array<std::pair<char32_t, char32_t>, 16> SameReadingKanji{{
    {U'廣', U'広'},
    {U'德', U'徳'},
    {U'靜', U'静'},
    {U'兒', U'児'},
    {U'嶋', U'島'},
    {U'嶌', U'島'},
    {U'﨑', U'崎'},
    {U'嵜', U'崎'},
    {U'碕', U'崎'},
    {U'坂', U'阪'},
    {U'縣', U'県'},
    {U'冲', U'沖'},
    {U'杤', U'栃'},
    {U'木', U'城'},
    {U'繩', U'縄'},
    {U'羣', U'群'},
}};

bool SameKanjiReading(char32_t given, char32_t name) {
    if (given == name) {
        return true;
    }
    return std::any_of(SameReadingKanji.begin(), SameReadingKanji.end(), [&](const auto& pair) {
        return pair.first == given && pair.second == name;
    });
}

bool SameKanjiReading(const TCodePoints& given, const TCodePoints& name) {
    if (given.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!SameKanjiReading(given[i], name[i])) {
            return false;
        }
    }
    return true;
}

// At most one edit apart: a code point inserted, removed or replaced, or two neighbours swapped.
bool OneEditApart(const TCodePoints& a, const TCodePoints& b) {
    const TCodePoints& longer = a.size() >= b.size() ? a : b;
    const TCodePoints& shorter = a.size() >= b.size() ? b : a;
    if (longer.size() - shorter.size() > 1) {
        return false;
    }
    std::size_t front = 0;
    while (front < shorter.size() && shorter[front] == longer[front]) {
        ++front;
    }
    if (front == longer.size()) {
        return true; // equal
    }
    if (longer.size() != shorter.size()) {
        return std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(front), shorter.end(),
                          longer.begin() + static_cast<std::ptrdiff_t>(front) + 1);
    }
    const auto rest = [&](std::size_t from) {
        return std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(from), shorter.end(),
                          longer.begin() + static_cast<std::ptrdiff_t>(from));
    };
    const bool swapped = front + 1 < shorter.size() && shorter[front] == longer[front + 1] &&
                         shorter[front + 1] == longer[front] && rest(front + 2);
    return rest(front + 1) || swapped;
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
constexpr char32_t SmallTsu = U'っ';
constexpr char32_t ProlongedSound = U'ー';

// Kana in romaji, or std::nullopt when the text holds anything but kana.
std::optional<std::string> KanaToRomaji(const TCodePoints& text) {
    std::string romaji;
    bool doubleNext = false;
    for (char32_t c : text) {
        if (c >= U'ァ' && c <= U'ヶ') {
            c -= U'ァ' - U'ぁ';
        }
        if (c == ProlongedSound) {
            continue; // long vowels are not told apart
        }
        if (c < FirstKana || c > U'ゖ') {
            return std::nullopt;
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

// One spelling for every way of writing a reading in Latin letters: Kunrei and Nihon-shiki
// syllables in Hepburn (si shi, tu tsu, hu fu, zi ji, sya sha, tya cha), m before b, m, p as n,
// nn as n, and long vowels short (ou, oo, oh, uu as o and u). Letters only; "-" and " " dropped.
std::string CanonicalReading(std::string_view folded) {
    std::string letters;
    for (const char c : folded) {
        if (c >= 'a' && c <= 'z') {
            letters.push_back(c);
        }
    }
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

// The readings that `text` may stand for: as given, and without a suffix (Tokyo-to, ひょうごけん).
std::vector<std::string> ReadingsOf(const std::string& romaji) {
    std::vector<std::string> readings{CanonicalReading(romaji)};
    std::string letters;
    for (const char c : romaji) {
        if (c >= 'a' && c <= 'z') {
            letters.push_back(c);
        }
    }
    for (const std::string_view suffix : {"ken", "to", "fu"}) {
        if (letters.size() > suffix.size() && letters.ends_with(suffix)) {
            readings.push_back(CanonicalReading(letters.substr(0, letters.size() - suffix.size())));
        }
    }
    return readings;
}

// How close a name is to the text: the same reading, one edit away, or neither.
enum class TCloseness { SameReading, OneEdit, Far };

struct TGiven {
    TCodePoints Points;                // the text
    TCodePoints Stem;                  // without a final 都, 府 or 県
    std::vector<TCodePoints> Readings; // in romaji, when the text is romaji or kana
};

// A name that a suggestion may offer, in the forms the text is held against.
struct TCandidate {
    TSelectionCode Destination;
    std::array<TCodePoints, 2> Names;    // 東京 and 東京都
    std::array<TCodePoints, 2> Readings; // tokyo and tokyoto, as CanonicalReading spells them
};

TCandidate CandidateOf(TSelectionCode destination, std::string_view name, std::string_view fullName,
                       std::string_view romaji, std::string_view romajiSuffix) {
    return TCandidate{
        destination,
        {CodePointsOf(name), CodePointsOf(fullName)},
        {CodePointsOf(CanonicalReading(romaji)),
         CodePointsOf(CanonicalReading(std::string(romaji) + std::string(romajiSuffix)))}};
}

// 市内 under both its Latin words, then the prefectures in list order; worked out once, since a
// CSV file with a misspelt column asks for a suggestion on every row.
const std::vector<TCandidate>& Candidates() {
    static const std::vector<TCandidate> candidates = [] {
        std::vector<TCandidate> all;
        for (const std::string_view word : LocalRomajiNames) {
            all.push_back(
                CandidateOf(DestinationLocal, DestinationItems[0], DestinationItems[0], word, {}));
        }
        for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
            const std::string_view name = PrefectureItems[i];
            all.push_back(CandidateOf(static_cast<TSelectionCode>(i + 2), name,
                                      std::string(name) + std::string(KanjiSuffixOf(name)),
                                      PlainRomajiNames[i], RomajiSuffixOf(name)));
        }
        return all;
    }();
    return candidates;
}

TCloseness Closeness(const TGiven& given, const TCandidate& candidate) {
    for (const TCodePoints& name : candidate.Names) {
        if (SameKanjiReading(given.Points, name) || SameKanjiReading(given.Stem, name)) {
            return TCloseness::SameReading;
        }
    }
    for (const TCodePoints& reading : given.Readings) {
        for (const TCodePoints& name : candidate.Readings) {
            if (reading == name) {
                return TCloseness::SameReading;
            }
        }
    }
    for (const TCodePoints& name : candidate.Names) {
        if (OneEditApart(given.Points, name)) {
            return TCloseness::OneEdit;
        }
    }
    for (const TCodePoints& reading : given.Readings) {
        for (const TCodePoints& name : candidate.Readings) {
            if (OneEditApart(reading, name)) {
                return TCloseness::OneEdit;
            }
        }
    }
    return TCloseness::Far;
}

} // namespace

TSelectionCode ClosestDestination(std::string_view text, TNameKind kind) {
    TGiven given;
    given.Points = CodePointsOf(text);
    given.Stem = given.Points;
    if (!given.Stem.empty() &&
        (given.Stem.back() == U'都' || given.Stem.back() == U'府' || given.Stem.back() == U'県')) {
        given.Stem.pop_back();
    }
    std::optional<std::string> romaji = FoldRomaji(text);
    if (!romaji) {
        romaji = KanaToRomaji(given.Points);
    }
    if (romaji) {
        for (const std::string& reading : ReadingsOf(*romaji)) {
            given.Readings.push_back(CodePointsOf(reading));
        }
    }

    TSelectionCode best = 0;
    TCloseness bestCloseness = TCloseness::Far;
    bool tied = false;
    const auto consider = [&](TSelectionCode destination, TCloseness closeness) {
        if (closeness == TCloseness::Far) {
            return;
        }
        if (best == 0 || closeness < bestCloseness) {
            best = destination;
            bestCloseness = closeness;
            tied = false;
        } else if (closeness == bestCloseness && destination != best) {
            tied = true;
        }
    };
    for (const TCandidate& candidate : Candidates()) {
        if (kind == TNameKind::Origin && candidate.Destination == DestinationLocal) {
            continue;
        }
        consider(candidate.Destination, Closeness(given, candidate));
    }
    return tied ? TSelectionCode{0} : best;
}

std::string DidYouMean(std::string_view text, TNameKind kind) {
    const TSelectionCode destination = ClosestDestination(text, kind);
    if (destination == 0) {
        return {};
    }
    std::string suggestion = " (did you mean ";
    suggestion += ItemOf(DestinationList, destination);
    if (FoldRomaji(text)) {
        suggestion += " (";
        suggestion += destination == DestinationLocal
                          ? LocalRomajiNames[0]
                          : PlainRomajiNames[static_cast<std::size_t>(destination - 2)];
        suggestion += ")";
    }
    suggestion += "?)";
    return suggestion;
}

} // namespace portena
