// Postal codes and addresses: the prefecture that each names, and whether they agree.

#include "names/Addresses.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/Messages.h"
#include "messages/Translation.h"
#include "names/CellText.h"
#include "names/PrefectureNames.h"
#include "names/Suggest.h"
#include "names/postal/PostalCodes.h"
#include "text/Utf8.h"

namespace portena {

const std::array<TSureCity, 51> SureCities{{
    // the designated cities
    {"札幌市", "北海道"},
    {"仙台市", "宮城"},
    {"さいたま市", "埼玉"},
    {"千葉市", "千葉"},
    {"横浜市", "神奈川"},
    {"川崎市", "神奈川"},
    {"相模原市", "神奈川"},
    {"新潟市", "新潟"},
    {"静岡市", "静岡"},
    {"浜松市", "静岡"},
    {"名古屋市", "愛知"},
    {"京都市", "京都"},
    {"大阪市", "大阪"},
    {"堺市", "大阪"},
    {"神戸市", "兵庫"},
    {"岡山市", "岡山"},
    {"広島市", "広島"},
    {"北九州市", "福岡"},
    {"福岡市", "福岡"},
    {"熊本市", "熊本"},
    // the other prefectural capitals
    {"青森市", "青森"},
    {"盛岡市", "岩手"},
    {"秋田市", "秋田"},
    {"山形市", "山形"},
    {"福島市", "福島"},
    {"水戸市", "茨城"},
    {"宇都宮市", "栃木"},
    {"前橋市", "群馬"},
    {"富山市", "富山"},
    {"金沢市", "石川"},
    {"福井市", "福井"},
    {"甲府市", "山梨"},
    {"長野市", "長野"},
    {"岐阜市", "岐阜"},
    {"津市", "三重"},
    {"大津市", "滋賀"},
    {"奈良市", "奈良"},
    {"和歌山市", "和歌山"},
    {"鳥取市", "鳥取"},
    {"松江市", "島根"},
    {"山口市", "山口"},
    {"徳島市", "徳島"},
    {"高松市", "香川"},
    {"松山市", "愛媛"},
    {"高知市", "高知"},
    {"佐賀市", "佐賀"},
    {"長崎市", "長崎"},
    {"大分市", "大分"},
    {"宮崎市", "宮崎"},
    {"鹿児島市", "鹿児島"},
    {"那覇市", "沖縄"},
}};

namespace {

// No prefecture's full name is longer than four characters (神奈川県), nor a sure city's than
// five (さいたま市).
constexpr std::size_t LongestFullName = 4;
constexpr std::size_t LongestSureCity = 5;

bool IsPrefectureSuffix(char32_t c) {
    return c == U'都' || c == U'道' || c == U'府' || c == U'県';
}

// What the name of a municipality, or the district (郡) of a town, ends with.
bool IsMunicipalitySuffix(char32_t c) {
    return c == U'市' || c == U'区' || c == U'町' || c == U'村' || c == U'郡';
}

// The byte length of the first `count` characters of `text` (all of it if it has fewer).
std::size_t LengthOfCharacters(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
        pos += ReadUtf8(text, pos).Length;
    }
    return pos;
}

char32_t FirstCharacter(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const TUtf8Step step = ReadUtf8(text, 0);
    return step.WellFormed ? step.CodePoint : 0;
}

// A municipality's suffix after the first character: 港区, 府中市, 東京県港区…; not 市内 nor 市外.
bool HoldsMunicipality(std::string_view text) {
    std::size_t pos = text.empty() ? 0 : ReadUtf8(text, 0).Length;
    while (pos < text.size()) {
        const TUtf8Step step = ReadUtf8(text, pos);
        if (step.WellFormed && IsMunicipalitySuffix(step.CodePoint)) {
            return true;
        }
        pos += step.Length;
    }
    return false;
}

std::string FullNameOf(TSelectionCode origin) {
    const std::string_view name = ItemOf(PrefectureList, origin);
    return std::string(name) + std::string(KanjiSuffixOf(name));
}

// The first characters of a text, read once: where each ends, and what it is (0 for bytes that
// are no UTF-8).
struct THead {
    std::array<std::size_t, LongestSureCity + 1> Ends{}; // Ends[n]: the bytes of n characters
    std::array<char32_t, LongestSureCity> Characters{};
    std::size_t Count = 0;
};

THead HeadOf(std::string_view text) {
    THead head;
    std::size_t pos = 0;
    while (head.Count < LongestSureCity && pos < text.size()) {
        const TUtf8Step step = ReadUtf8(text, pos);
        head.Characters[head.Count] = step.WellFormed ? step.CodePoint : 0;
        pos += step.Length;
        head.Ends[++head.Count] = pos;
    }
    return head;
}

// The prefecture that an address starts with: its full name followed by more (but not by a
// suffix alone, as in 北海道道, which is a slip of the name alone), or a sure city.
//
// A full name has three or four characters and ends with its suffix (北海道 with 道), and no
// short name of three or four characters ends with one but 北海道, which is its full name too:
// a name of that length that ends with a suffix is the full one.
TSelectionCode PrefectureAtStart(std::string_view address) {
    const THead head = HeadOf(address);
    for (std::size_t characters = LongestFullName; characters >= 3; --characters) {
        if (head.Count <= characters ||
            !IsPrefectureSuffix(StandardKanji(head.Characters[characters - 1]))) {
            continue;
        }
        const std::size_t end = head.Ends[characters];
        if (const TSelectionCode code = OriginCodeOfKanji(address.substr(0, end)); code != 0) {
            // A suffix alone after the name is a slip of the name (北海道道), not an address;
            // a municipality may start with one (山梨県都留市).
            const std::string_view rest = TrimCell(address.substr(end));
            const bool suffixAlone = LengthOfCharacters(rest, 1) == rest.size() &&
                                     IsPrefectureSuffix(FirstCharacter(rest));
            if (!rest.empty() && !suffixAlone) {
                return code;
            }
        }
    }
    const std::string start = StandardKanji(address.substr(0, head.Ends[head.Count]));
    for (const TSureCity& city : SureCities) {
        if (std::string_view(start).starts_with(city.City)) {
            return OriginCodeOfKanji(city.Prefecture);
        }
    }
    return 0;
}

// The start of an address up to the first 都, 道, 府 or 県 among its first characters, where
// a prefecture's name would stand (東京県 of 東京県港区…); empty when there is none or nothing
// follows it.
std::string_view PrefecturePart(std::string_view address) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < LongestFullName && pos < address.size(); ++i) {
        const TUtf8Step step = ReadUtf8(address, pos);
        pos += step.Length;
        if (i > 0 && step.WellFormed && IsPrefectureSuffix(step.CodePoint)) {
            return pos < address.size() ? address.substr(0, pos) : std::string_view();
        }
    }
    return {};
}

// The refusal of an address whose prefecture is a slip of a name, with the name it is a slip
// of; nothing when its start is no slip of one.
std::optional<TParsedCode> RefusedSlip(std::string_view text, std::string_view address) {
    // A name itself is no slip: 京都 of 京都大学… is a word of its own there.
    const std::string_view part = PrefecturePart(address);
    if (part.empty() || OriginCodeOfKanji(part) != 0) {
        return std::nullopt;
    }
    const TSelectionCode destination = ClosestDestination(part, TNameKind::Origin);
    if (destination == 0) {
        return std::nullopt;
    }
    TParsedCode refused{
        0,
        FormatMessage(Tr("unknown prefecture {0} in {1}"), {QuotedValue(part), QuotedValue(text)}) +
            DidYouMean(part, destination),
        true};
    refused.Suggested = static_cast<TSelectionCode>(destination - 1);
    return refused;
}

std::string ListOfPrefectures(const std::vector<TSelectionCode>& origins) {
    std::vector<std::string> names;
    for (const TSelectionCode origin : origins) {
        names.push_back(FullNameOf(origin));
    }
    return ListOfNames(std::vector<std::string_view>(names.begin(), names.end()));
}

// The origin codes of the prefectures that use a postal code; none when it is not in the data.
std::vector<TSelectionCode> PrefecturesOfCode(std::uint32_t code) {
    std::vector<TSelectionCode> origins;
    for (const int jis : PrefecturesOfPostalCode(code)) {
        origins.push_back(OriginCodeOfJis(jis));
    }
    return origins;
}

} // namespace

bool MayStartWithPostalCode(std::string_view text) {
    // Full-width digits are U+FF10..U+FF19: EF BC 90..EF BC 99.
    const bool fullWidthDigit = text.size() >= 3 && text.starts_with("\xEF\xBC") &&
                                static_cast<unsigned char>(text[2]) >= 0x90 &&
                                static_cast<unsigned char>(text[2]) <= 0x99;
    return (!text.empty() && text.front() >= '0' && text.front() <= '9') ||
           text.starts_with("〒") || fullWidthDigit;
}

std::optional<TParsedCode> ParseAddress(std::string_view text) {
    std::optional<std::uint32_t> code;
    std::string_view codeText; // the postal code as written
    std::string_view address = text;
    // A code alone is a code with nothing after it; most addresses are no code at a glance.
    if (const auto leading =
            MayStartWithPostalCode(text) ? ReadLeadingPostalCode(text) : std::nullopt) {
        code = leading->Code;
        address = leading->Rest;
        codeText = TrimCell(text.substr(0, text.size() - address.size()));
    }
    // After a postal code, the prefecture may stand alone (〒105-0011 東京).
    TSelectionCode named = code && !address.empty() ? OriginCodeOfKanji(TrimCell(address)) : 0;
    if (named == 0 && !address.empty()) {
        named = PrefectureAtStart(address);
    }
    const bool municipality = named == 0 && HoldsMunicipality(address);
    if (municipality) {
        if (auto slip = RefusedSlip(text, address)) {
            return slip;
        }
    }
    if (!code) {
        if (named != 0) {
            return TParsedCode{named, {}};
        }
        if (municipality) {
            return Refused(TrLater("the address {0} does not start with a prefecture"), text);
        }
        return std::nullopt;
    }

    // Nearly every code is in one prefecture: the row that agrees with it is priced without a
    // list of them.
    if (const std::optional<int> jis = PrefectureOfPostalCode(*code);
        jis && (named == 0 || named == OriginCodeOfJis(*jis))) {
        return TParsedCode{OriginCodeOfJis(*jis), {}};
    }
    const std::vector<TSelectionCode> prefectures = PrefecturesOfCode(*code);
    if (prefectures.empty()) {
        return Refused(TrLater("unknown postal code {0}"), codeText);
    }
    if (named != 0) {
        if (std::ranges::find(prefectures, named) != prefectures.end()) {
            return TParsedCode{named, {}};
        }
        return TParsedCode{0,
                           FormatMessage(Tr("postal code {0} is in {1}, but the address names {2}"),
                                         {QuotedValue(codeText), ListOfPrefectures(prefectures),
                                          FullNameOf(named)}),
                           true};
    }
    if (prefectures.size() == 1) {
        return TParsedCode{prefectures.front(), {}};
    }
    return TParsedCode{
        0,
        FormatMessage(Tr("postal code {0} is used in more than one prefecture ({1}): name the "
                         "prefecture too"),
                      {QuotedValue(codeText), ListOfPrefectures(prefectures)}),
        true};
}

} // namespace portena
