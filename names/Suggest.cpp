// Suggestions for unknown prefectures: the one name that the text is the same name as, or a slip
// of.

#include "names/Suggest.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "messages/Translation.h"
#include "names/PrefectureNames.h"
#include "names/Romaji.h"
#include "text/Utf8.h"

namespace portena {

namespace {

using TCodePoints = std::u32string;

// Kanji that an input method offers for another of the same reading, so that picking the wrong
// one of its candidates writes 大坂 for 大阪, 神奈河 for 神奈川 or 崎玉 for 埼玉. Not 木 for 城:
// 茨木 is a city of its own, in 大阪府, and a parcel for it is not one for 茨城.
constexpr std::array<std::pair<char32_t, char32_t>, 7> Homophones{{
    {U'坂', U'阪'},
    {U'河', U'川'},
    {U'崎', U'埼'},
    {U'埼', U'崎'},
    {U'丘', U'岡'},
    {U'智', U'知'},
    {U'那', U'奈'},
}};

bool AreHomophones(char32_t given, char32_t name) {
    return std::ranges::any_of(
        Homophones, [&](const auto& pair) { return pair.first == given && pair.second == name; });
}

// The position of the first code point where `a` and `b` differ; the shorter one's size when
// one starts with the other.
std::size_t FirstDifference(const TCodePoints& a, const TCodePoints& b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < common && a[i] == b[i]) {
        ++i;
    }
    return i;
}

bool SameFrom(const TCodePoints& a, std::size_t fromA, const TCodePoints& b, std::size_t fromB) {
    return a.size() - fromA == b.size() - fromB &&
           std::equal(a.begin() + static_cast<std::ptrdiff_t>(fromA), a.end(),
                      b.begin() + static_cast<std::ptrdiff_t>(fromB));
}

// `given` is `name` with one code point left out or added, but not at the front: the first
// letter is the one people look at, and without it a name is often another word (Oyama for
// Toyama).
bool OneLeftOutOrAdded(const TCodePoints& given, const TCodePoints& name) {
    const TCodePoints& longer = given.size() > name.size() ? given : name;
    const TCodePoints& shorter = given.size() > name.size() ? name : given;
    if (longer.size() != shorter.size() + 1) {
        return false;
    }
    const std::size_t at = FirstDifference(shorter, longer);
    return at > 0 && SameFrom(shorter, at, longer, at + 1);
}

// A slip in a name in kanji: a kanji of the same reading picked by mistake (大坂), or one kanji
// left out or added in a name of three or more (和歌, 北海道道). Any other kanji in its place
// makes another word, often the opposite one (市外 for 市内, 北京 for 東京).
bool IsKanjiSlip(const TCodePoints& given, const TCodePoints& name) {
    if (given.size() == name.size()) {
        const std::size_t at = FirstDifference(given, name);
        return at < given.size() && AreHomophones(given[at], name[at]) &&
               SameFrom(given, at + 1, name, at + 1);
    }
    return name.size() >= 3 && OneLeftOutOrAdded(given, name);
}

// Whether the keys of two letters are neighbours on a QWERTY keyboard, as a finger slips.
bool NeighbouringKeys(char32_t a, char32_t b) {
    constexpr std::array<std::u32string_view, 3> rows{U"qwertyuiop", U"asdfghjkl", U"zxcvbnm"};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t at = rows[row].find(a);
        if (at == std::u32string_view::npos) {
            continue;
        }
        const auto holds = [&](std::size_t r, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i <= to; ++i) {
                if (i < rows[r].size() && rows[r][i] == b) {
                    return true;
                }
            }
            return false;
        };
        // Each row lies half a key to the right of the one above it.
        return holds(row, at == 0 ? 0 : at - 1, at + 1) ||
               (row > 0 && holds(row - 1, at, at + 1)) ||
               (row + 1 < rows.size() && holds(row + 1, at == 0 ? 0 : at - 1, at));
    }
    return false;
}

bool IsConsonant(char32_t c) {
    return c >= U'a' && c <= U'z' &&
           std::u32string_view(U"aiueo").find(c) == std::u32string_view::npos;
}

// Romaji names shorter than this get no suggestion: one slip in four letters is a quarter of the
// word, and most four-letter words one slip from Nara, Saga, Oita or Gifu are other places.
constexpr std::size_t ShortestSlippedReading = 5;

// A slip in a reading: a letter typed with the key beside it, or i for y as other languages
// write kyo (Tokio); two neighbouring letters swapped; one letter left out or added, but not the
// first nor after the last. Another letter in a letter's place is as often another word as a slip
// (Kanazawa, Iwata, Chita, Osaki), so it takes the keyboard's word for it.
bool IsReadingSlip(const TCodePoints& given, const TCodePoints& name) {
    if (name.size() < ShortestSlippedReading) {
        return false;
    }
    if (given.size() != name.size()) {
        // A letter after the end makes another word more often than a slip (Shigai, 市外).
        const bool addedAtTheEnd = given.size() > name.size() && given.starts_with(name);
        return !addedAtTheEnd && OneLeftOutOrAdded(given, name);
    }
    const std::size_t at = FirstDifference(given, name);
    if (at == given.size()) {
        return false;
    }
    if (SameFrom(given, at + 1, name, at + 1)) {
        const bool iForY =
            given[at] == U'i' && name[at] == U'y' && at > 0 && IsConsonant(name[at - 1]);
        return iForY || NeighbouringKeys(given[at], name[at]);
    }
    return at + 1 < given.size() && given[at] == name[at + 1] && given[at + 1] == name[at] &&
           SameFrom(given, at + 2, name, at + 2);
}

// How close a name is to the text: the same name (in other kanji, another spelling of its
// reading, or with a wrong suffix), a slip of it, or neither.
enum class TCloseness { SameName, Slip, Far };

struct TGiven {
    TCodePoints Points;                // the text, in standard kanji
    TCodePoints Stem;                  // without a final suffix (都, 府, 県)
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
        if (given.Points == name || given.Stem == name) {
            return TCloseness::SameName;
        }
    }
    for (const TCodePoints& reading : given.Readings) {
        if (std::ranges::find(candidate.Readings, reading) != candidate.Readings.end()) {
            return TCloseness::SameName;
        }
    }
    for (const TCodePoints& name : candidate.Names) {
        if (IsKanjiSlip(given.Points, name) || IsKanjiSlip(given.Stem, name)) {
            return TCloseness::Slip;
        }
    }
    for (const TCodePoints& reading : given.Readings) {
        for (const TCodePoints& name : candidate.Readings) {
            if (IsReadingSlip(reading, name)) {
                return TCloseness::Slip;
            }
        }
    }
    return TCloseness::Far;
}

} // namespace

TSelectionCode ClosestDestination(std::string_view text, TNameKind kind) {
    TGiven given;
    given.Points = CodePointsOf(StandardKanji(text));
    given.Stem = given.Points;
    for (const TPrefectureSuffix& suffix : PrefectureSuffixes) {
        const TCodePoints kanji = CodePointsOf(suffix.Kanji);
        if (given.Stem.ends_with(kanji)) {
            given.Stem.resize(given.Stem.size() - kanji.size());
            break;
        }
    }
    for (const std::string& reading : ReadingsOf(text)) {
        given.Readings.push_back(CodePointsOf(reading));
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
    return DidYouMean(text, ClosestDestination(text, kind));
}

std::string DidYouMean(std::string_view text, TSelectionCode destination) {
    if (destination == 0) {
        return {};
    }
    std::string name(ItemOf(DestinationList, destination));
    if (FoldRomaji(text)) {
        const std::string_view romaji =
            destination == DestinationLocal
                ? LocalRomajiNames[0]
                : PlainRomajiNames[static_cast<std::size_t>(destination - 2)];
        // TRANSLATORS: a prefecture and its romaji, as a suggestion names them: 東京 (tokyo)
        name = FormatMessage(Tr("{0} ({1})"), {name, romaji});
    }
    // TRANSLATORS: follows a refusal such as: unknown prefecture "大坂"
    return FormatMessage(Tr(" (did you mean {0}?)"), {name});
}

} // namespace portena
