// Suggestions for unknown prefectures: the one name with the same reading, or one edit away.

#include "cli/values/Suggest.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "cli/values/PrefectureNames.h"
#include "cli/values/Romaji.h"
#include "text/Utf8.h"

namespace portena {

namespace {

using TCodePoints = std::u32string;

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
    return std::ranges::any_of(SameReadingKanji, [&](const auto& pair) {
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

// How close a name is to the text: the same reading, one edit away, or neither.
enum class TCloseness { SameReading, OneEdit, Far };

struct TGiven {
    TCodePoints Points;                // the text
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
