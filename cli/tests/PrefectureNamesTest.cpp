#include <array>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/Program.h"
#include "messages/Messages.h"
#include "names/Prefectures.h"
#include "tariff/Catalogues.h"

namespace portena {
namespace {

// A way of writing a destination, and the item of DestinationList it names.
struct TSpellingRow {
    std::string_view Text;
    std::string_view Destination;
};

std::ostream& operator<<(std::ostream& os, const TSpellingRow& row) {
    return os << QuotedValue(row.Text);
}

class AcceptedSpelling : public testing::TestWithParam<TSpellingRow> {};

// Each row is written so that a broken rule cannot land on the same prefecture by way of a
// suggestion: the spelling is taken outright or refused.
TEST_P(AcceptedSpelling, NamesItsPrefectureOutright) {
    const TSpellingRow& row = GetParam();
    const TSelectionCode destination = SelectionCodeOf(DestinationList, row.Destination);
    ASSERT_NE(destination, 0) << row.Destination;
    const TParsedCode parsed = ParseDestination(row.Text);
    EXPECT_EQ(parsed.Problem, "");
    EXPECT_EQ(parsed.Code, destination);
    if (destination != DestinationLocal) {
        const TParsedCode origin = ParseOrigin(row.Text);
        EXPECT_EQ(origin.Problem, "");
        EXPECT_EQ(origin.Code, destination - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Romaji, AcceptedSpelling,
    testing::Values(
        // Kunrei and Nihon-shiki: si, ti, tu, hu, zi, di, du
        TSpellingRow{"Sizuoka", "静岡"}, TSpellingRow{"Tiba", "千葉"},
        TSpellingRow{"Hukuoka", "福岡"}, TSpellingRow{"Hukusima", "福島"},
        TSpellingRow{"Totigi", "栃木"}, TSpellingRow{"Kagosima-ken", "鹿児島"},
        TSpellingRow{"Oosaka-hu", "大阪"}, TSpellingRow{"Gihu", "岐阜"},
        TSpellingRow{"Tokusima", "徳島"}, TSpellingRow{"Kôti", "高知"},
        // old Hepburn: m before b, m and p
        TSpellingRow{"Gumma", "群馬"}, TSpellingRow{"Gumma-ken", "群馬"},
        // long vowels as wāpuro types them (ou, oo, oh, uu), with macrons or circumflexes
        TSpellingRow{"Toukyou", "東京"}, TSpellingRow{"Tookyoo", "東京"},
        TSpellingRow{"Tohkyoh", "東京"}, TSpellingRow{"Hyougo", "兵庫"},
        TSpellingRow{"Ooita", "大分"}, TSpellingRow{"Kouchi", "高知"},
        TSpellingRow{"Kohchi", "高知"}, TSpellingRow{"Hokkaidou", "北海道"},
        TSpellingRow{"Ohsaka", "大阪"}, TSpellingRow{"Kyouto-fu", "京都"},
        TSpellingRow{"Tōkyō", "東京"}, TSpellingRow{"ŌITA", "大分"}, TSpellingRow{"Hyôgo", "兵庫"},
        // full-width letters, capitals from Ａ to Ｚ among them, and full-width hyphens
        TSpellingRow{"ＳＩＺＵＯＫＡ", "静岡"}, TSpellingRow{"ｓｉｚｕｏｋａ", "静岡"},
        TSpellingRow{"ＴＯＫＹＯ", "東京"}, TSpellingRow{"Tokyo－to", "東京"},
        TSpellingRow{"Ｏｓａｋａ－ｆｕ", "大阪"}, TSpellingRow{"Hyogo‐ken", "兵庫"},
        TSpellingRow{"Tokyo　to", "東京"},
        // the prefectures' names in English
        TSpellingRow{"Tokyo Metropolis", "東京"}, TSpellingRow{"Osaka Prefecture", "大阪"},
        TSpellingRow{"Chiba Prefecture", "千葉"}, TSpellingRow{"Hokkaido Prefecture", "北海道"},
        TSpellingRow{"KYOTO PREFECTURE", "京都"}, TSpellingRow{"Ōita-Prefecture", "大分"},
        // 市内
        TSpellingRow{"Shinai", "市内"}, TSpellingRow{"LOCAL", "市内"}));

INSTANTIATE_TEST_SUITE_P(
    Kana, AcceptedSpelling,
    testing::Values(TSpellingRow{"とうきょう", "東京"}, TSpellingRow{"トウキョウ", "東京"},
                    TSpellingRow{"ﾄｳｷｮｳ", "東京"}, TSpellingRow{"とーきょー", "東京"},
                    TSpellingRow{"とうきょうと", "東京"}, TSpellingRow{"ひょうごけん", "兵庫"},
                    // small っ, voiced and half-voiced kana, in half width as two characters
                    TSpellingRow{"ほっかいどう", "北海道"}, TSpellingRow{"ﾎｯｶｲﾄﾞｳ", "北海道"},
                    TSpellingRow{"ﾄｯﾄﾘ", "鳥取"}, TSpellingRow{"ｸﾞﾝﾏ", "群馬"},
                    TSpellingRow{"ｷﾞﾌ", "岐阜"}, TSpellingRow{"カゴシマ", "鹿児島"},
                    TSpellingRow{"ｶｺﾞｼﾏｹﾝ", "鹿児島"},
                    // combining and spacing voicing marks, as some converters leave them
                    TSpellingRow{"き\u3099ふ", "岐阜"}, TSpellingRow{"カコ゛シマ", "鹿児島"},
                    TSpellingRow{"ぐんま", "群馬"}, TSpellingRow{"ぎふ", "岐阜"},
                    TSpellingRow{"おおいた", "大分"}, TSpellingRow{"しない", "市内"},
                    TSpellingRow{"ｼﾅｲ", "市内"}));

// Every older or variant kanji that the names are written with, and the compatibility
// ideographs of 神, 福, 都 and 海.
INSTANTIATE_TEST_SUITE_P(
    Kanji, AcceptedSpelling,
    testing::Values(TSpellingRow{"廣島", "広島"}, TSpellingRow{"德島", "徳島"},
                    TSpellingRow{"靜岡", "静岡"}, TSpellingRow{"鹿兒島", "鹿児島"},
                    TSpellingRow{"嶋根", "島根"}, TSpellingRow{"鹿児嶌", "鹿児島"},
                    TSpellingRow{"宮﨑", "宮崎"}, TSpellingRow{"長嵜", "長崎"},
                    TSpellingRow{"長碕", "長崎"}, TSpellingRow{"青森縣", "青森"},
                    TSpellingRow{"沖繩", "沖縄"}, TSpellingRow{"冲縄県", "沖縄"},
                    TSpellingRow{"杤木", "栃木"}, TSpellingRow{"羣馬", "群馬"},
                    TSpellingRow{"髙知", "高知"}, TSpellingRow{"冨山", "富山"},
                    TSpellingRow{"靑森", "青森"}, TSpellingRow{"鹿兒嶋縣", "鹿児島"},
                    TSpellingRow{"\uFA19奈川", "神奈川"}, TSpellingRow{"\uFA1B岡", "福岡"},
                    TSpellingRow{"東京\uFA26", "東京"}, TSpellingRow{"北\uFA45道", "北海道"}));

// Spaces around a name, as cells and arguments come: ASCII, tab and 全角.
INSTANTIATE_TEST_SUITE_P(
    Spaces, AcceptedSpelling,
    testing::Values(TSpellingRow{" 東京 ", "東京"}, TSpellingRow{"　東京　", "東京"},
                    TSpellingRow{"\t大阪府 ", "大阪"}, TSpellingRow{" 13", "東京"},
                    TSpellingRow{"　１３　", "東京"}, TSpellingRow{" tokyo ", "東京"},
                    TSpellingRow{"　ﾄｳｷｮｳ", "東京"}, TSpellingRow{" 市内　", "市内"}));

// Spellings one rule away from a name that the rules must not take: h before a vowel is no
// long vowel, m is n only before b, m and p, a suffix belongs to its prefecture, and the words
// of a name are parted only inside it.
TEST(RefusedSpelling, IsNoNameOfAnyPrefecture) {
    for (const std::string_view text :
         {"Ohita", "Kunamoto", "Shimmane", "Tokyo-ken", "Osaka Metropolis", "Hokkaido-ken",
          "tokyo-", "-tokyo", "とうきょうけん", "ﾄｳｷｮｳﾌ", "゛ぎふ", "ひ゜ろしま",
          "Tokyo Prefecture Metropolis", "東 京", "Tokyo,"}) {
        const TParsedCode parsed = ParseOrigin(text);
        EXPECT_EQ(parsed.Code, 0) << text;
        EXPECT_NE(parsed.Problem, "") << text;
    }
}

// Places that are not prefectures, or a prefecture's city that is not its name: none may get
// "did you mean", which would price another prefecture. Where a city has its prefecture's
// name, it names that prefecture. The 47 prefectural capitals (Tokyo's at 新宿), the twenty
// largest cities, cities whose names are a slip from a prefecture's, and foreign capitals.
struct TPlaceRow {
    std::string_view Kanji;
    std::string_view Romaji;
    std::string_view Prefecture; // the prefecture it lies in; empty abroad
};

constexpr std::array<TPlaceRow, 79> Places{{
    {"札幌", "Sapporo", "北海道"},
    {"青森", "Aomori", "青森"},
    {"盛岡", "Morioka", "岩手"},
    {"仙台", "Sendai", "宮城"},
    {"秋田", "Akita", "秋田"},
    {"山形", "Yamagata", "山形"},
    {"福島", "Fukushima", "福島"},
    {"水戸", "Mito", "茨城"},
    {"宇都宮", "Utsunomiya", "栃木"},
    {"前橋", "Maebashi", "群馬"},
    {"さいたま", "Saitama", "埼玉"},
    {"千葉", "Chiba", "千葉"},
    {"新宿", "Shinjuku", "東京"},
    {"横浜", "Yokohama", "神奈川"},
    {"新潟", "Niigata", "新潟"},
    {"富山", "Toyama", "富山"},
    {"金沢", "Kanazawa", "石川"},
    {"福井", "Fukui", "福井"},
    {"甲府", "Kofu", "山梨"},
    {"長野", "Nagano", "長野"},
    {"岐阜", "Gifu", "岐阜"},
    {"静岡", "Shizuoka", "静岡"},
    {"名古屋", "Nagoya", "愛知"},
    {"津", "Tsu", "三重"},
    {"大津", "Otsu", "滋賀"},
    {"京都", "Kyoto", "京都"},
    {"大阪", "Osaka", "大阪"},
    {"神戸", "Kobe", "兵庫"},
    {"奈良", "Nara", "奈良"},
    {"和歌山", "Wakayama", "和歌山"},
    {"鳥取", "Tottori", "鳥取"},
    {"松江", "Matsue", "島根"},
    {"岡山", "Okayama", "岡山"},
    {"広島", "Hiroshima", "広島"},
    {"山口", "Yamaguchi", "山口"},
    {"徳島", "Tokushima", "徳島"},
    {"高松", "Takamatsu", "香川"},
    {"松山", "Matsuyama", "愛媛"},
    {"高知", "Kochi", "高知"},
    {"福岡", "Fukuoka", "福岡"},
    {"佐賀", "Saga", "佐賀"},
    {"長崎", "Nagasaki", "長崎"},
    {"熊本", "Kumamoto", "熊本"},
    {"大分", "Oita", "大分"},
    {"宮崎", "Miyazaki", "宮崎"},
    {"鹿児島", "Kagoshima", "鹿児島"},
    {"那覇", "Naha", "沖縄"},
    // the largest cities that are no capital
    {"川崎", "Kawasaki", "神奈川"},
    {"北九州", "Kitakyushu", "福岡"},
    {"堺", "Sakai", "大阪"},
    {"浜松", "Hamamatsu", "静岡"},
    {"相模原", "Sagamihara", "神奈川"},
    // one letter or kanji from a prefecture's name
    {"磐田", "Iwata", "静岡"},
    {"知多", "Chita", "愛知"},
    {"小山", "Oyama", "栃木"},
    {"大崎", "Osaki", "宮城"},
    {"合志", "Koshi", "熊本"},
    {"太田", "Oota", "群馬"},
    {"美祢", "Mine", "山口"},
    {"茨木", "Ibaraki-shi", "大阪"}, // Ibaraki alone is 茨城's name as well
    {"岡崎", "Okazaki", "愛知"},
    {"福山", "Fukuyama", "広島"},
    {"高岡", "Takaoka", "富山"},
    // abroad
    {"北京", "Beijing", ""},
    {"南京", "Nanjing", ""},
    {"西京", "Xijing", ""},
    {"ソウル", "Seoul", ""},
    {"台北", "Taipei", ""},
    {"ロンドン", "London", ""},
    {"パリ", "Paris", ""},
    {"ワシントン", "Washington", ""},
    {"マニラ", "Manila", ""},
    {"ハノイ", "Hanoi", ""},
    {"リマ", "Lima", ""},
    {"ローマ", "Roma", ""},
    {"リガ", "Riga", ""},
    {"ドーハ", "Doha", ""},
    {"サナア", "Sanaa", ""},
    {"カイロ", "Cairo", ""},
}};

// More foreign capitals in Latin letters.
constexpr std::array<std::string_view, 44> ForeignCapitals{
    "Berlin",  "Madrid",  "Lisbon", "Moscow",   "Ottawa",  "Canberra",  "Bangkok", "Jakarta",
    "Delhi",   "Oslo",    "Bern",   "Vienna",   "Prague",  "Kyiv",      "Ankara",  "Tehran",
    "Baghdad", "Riyadh",  "Dhaka",  "Kabul",    "Lome",    "Male",      "Apia",    "Suva",
    "Rabat",   "Accra",   "Quito",  "Nairobi",  "Dakar",   "Tunis",     "Amman",   "Beirut",
    "Baku",    "Tbilisi", "Astana", "Tashkent", "Bishkek", "Kathmandu", "Thimphu", "Colombo",
    "Muscat",  "Sofia",   "Athens", "Havana"};

TEST(PlaceName, GetsNoSuggestionOfAnotherPrefecture) {
    const auto check = [](std::string_view text, std::string_view prefecture) {
        const TParsedCode parsed = ParseDestination(text);
        if (parsed.Ok()) {
            EXPECT_EQ(ItemOf(DestinationList, parsed.Code), prefecture)
                << text << " names another prefecture";
        } else {
            EXPECT_EQ(parsed.Problem.find("did you mean"), std::string::npos) << parsed.Problem;
        }
    };
    for (const TPlaceRow& place : Places) {
        check(place.Kanji, place.Prefecture);
        check(place.Romaji, place.Prefecture);
    }
    for (const std::string_view capital : ForeignCapitals) {
        check(capital, "");
    }
    // bare suffixes, and the opposite of 市内
    for (const std::string_view text : {"都", "道", "府", "県", "ken", "市外", "shigai"}) {
        check(text, "");
    }
}

// The arguments of a single quote and the cells of a CSV file take the same names.
TEST(NameSpellings, AreTakenOnTheCommandLineAndInCsvCells) {
    const std::string names[] = {" 東京 ", "ﾄｳｷｮｳ", "Tokyo Metropolis", "Toukyou", "東京\uFA26"};
    std::string csv = "origin,destination,weight\n";
    for (const std::string& name : names) {
        csv += "\"" + name + "\",廣島,2\n";
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::string> args{name, "廣島", "2"};
        EXPECT_EQ(RunQuoteCli(args, in, out, err), 0) << name << ": " << err.str();
        EXPECT_EQ(out.str(), "820\t第3地帯\n") << name;
    }
    std::istringstream in(csv);
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"--csv"};
    EXPECT_EQ(RunQuoteCli(args, in, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    std::istringstream priced(out.str());
    std::string line;
    std::getline(priced, line); // the header
    while (std::getline(priced, line)) {
        EXPECT_TRUE(line.ends_with(",廣島,2,3,820,")) << line;
    }
}

} // namespace
} // namespace portena
