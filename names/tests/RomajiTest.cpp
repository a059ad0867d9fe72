#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "names/PrefectureNames.h"
#include "names/Romaji.h"
#include "names/Suggest.h"
#include "tariff/Catalogues.h"

namespace portena {
namespace {

// The Hepburn names with macrons, as maps and addresses write them, in the order of
// PrefectureList: "Tōkyō" is entry 12.
constexpr std::array<std::string_view, 47> HepburnNames{
    "Hokkaidō",  "Aomori",    "Iwate",    "Akita",     "Yamagata", "Miyagi",    "Fukushima",
    "Ibaraki",   "Tochigi",   "Gunma",    "Saitama",   "Chiba",    "Tōkyō",     "Kanagawa",
    "Yamanashi", "Niigata",   "Nagano",   "Toyama",    "Ishikawa", "Fukui",     "Shizuoka",
    "Aichi",     "Gifu",      "Mie",      "Shiga",     "Kyōto",    "Ōsaka",     "Hyōgo",
    "Nara",      "Wakayama",  "Tottori",  "Okayama",   "Shimane",  "Hiroshima", "Yamaguchi",
    "Kagawa",    "Tokushima", "Ehime",    "Kōchi",     "Fukuoka",  "Saga",      "Ōita",
    "Kumamoto",  "Nagasaki",  "Miyazaki", "Kagoshima", "Okinawa"};

TEST(RomajiNames, EveryPrefectureHasOneNameThatLeadsBackToIt) {
    std::set<std::string_view> plain;
    for (std::size_t i = 0; i < PrefectureItems.size(); ++i) {
        const auto code = static_cast<TSelectionCode>(i + 1);
        EXPECT_EQ(OriginCodeOfReading(HepburnNames[i]), code) << HepburnNames[i];
        EXPECT_EQ(OriginCodeOfReading(PlainRomajiNames[i]), code) << PlainRomajiNames[i];
        EXPECT_EQ(FoldRomaji(HepburnNames[i]), std::string(PlainRomajiNames[i]));
        plain.insert(PlainRomajiNames[i]);
    }
    EXPECT_EQ(plain.size(), PrefectureItems.size());
}

struct TRomajiRow {
    std::string_view Text;
    std::string_view Prefecture; // as PrefectureList writes it; empty for no prefecture
};

std::ostream& operator<<(std::ostream& os, const TRomajiRow& row) {
    return os << '"' << row.Text << '"';
}

class RomajiName : public testing::TestWithParam<TRomajiRow> {};

TEST_P(RomajiName, NamesThePrefectureOrNone) {
    const TRomajiRow& row = GetParam();
    const TSelectionCode expected = row.Prefecture.empty()
                                        ? TSelectionCode{0}
                                        : SelectionCodeOf(PrefectureList, row.Prefecture);
    ASSERT_TRUE(row.Prefecture.empty() || expected != 0) << row.Prefecture;
    EXPECT_EQ(OriginCodeOfReading(row.Text), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RomajiName,
    testing::Values(
        // any case, with or without macrons
        TRomajiRow{"tokyo", "東京"}, TRomajiRow{"Tōkyō", "東京"}, TRomajiRow{"TOKYO", "東京"},
        TRomajiRow{"TŌKYŌ", "東京"}, TRomajiRow{"Tôkyô", "東京"}, TRomajiRow{"Tōkyo", "東京"},
        TRomajiRow{"To\xCC\x84kyo\xCC\x84", "東京"}, // decomposed macrons
        TRomajiRow{"ｔｏｋｙｏ", "東京"}, TRomajiRow{"hokkaido", "北海道"},
        TRomajiRow{"Hokkaidō", "北海道"}, TRomajiRow{"hyogo", "兵庫"}, TRomajiRow{"kochi", "高知"},
        TRomajiRow{"Kōchi", "高知"}, TRomajiRow{"oita", "大分"}, TRomajiRow{"Ōita", "大分"},
        TRomajiRow{"gifu", "岐阜"}, TRomajiRow{"mie", "三重"}, TRomajiRow{"niigata", "新潟"},
        TRomajiRow{"miyagi", "宮城"}, TRomajiRow{"okinawa", "沖縄"},
        // kana, the small ヵ among them
        TRomajiRow{"みやぎ", "宮城"}, TRomajiRow{"ひろしま", "広島"}, TRomajiRow{"ヵがわ", "香川"},
        TRomajiRow{"tojyama", ""},
        // the suffix that belongs to the prefecture, attached, after a hyphen or a space
        TRomajiRow{"Osaka-fu", "大阪"}, TRomajiRow{"Ōsaka-fu", "大阪"},
        TRomajiRow{"kyoto-fu", "京都"}, TRomajiRow{"Tokyo-to", "東京"},
        TRomajiRow{"tokyoto", "東京"}, TRomajiRow{"Hyōgo-ken", "兵庫"},
        TRomajiRow{"hyogo ken", "兵庫"}, TRomajiRow{"hyogoken", "兵庫"},
        TRomajiRow{"Mie-ken", "三重"}, TRomajiRow{"sagaken", "佐賀"},
        TRomajiRow{"gifu-ken", "岐阜"}, TRomajiRow{"toukyou", "東京"},
        // not a name: a suffix of another prefecture, half a suffix, other spellings, other text
        TRomajiRow{"tokyo-ken", ""}, TRomajiRow{"osaka-to", ""}, TRomajiRow{"hokkaido-ken", ""},
        TRomajiRow{"tokyo-", ""}, TRomajiRow{"tokyo-k", ""}, TRomajiRow{"-tokyo", ""},
        TRomajiRow{"gi", ""}, TRomajiRow{"tokio", ""}, TRomajiRow{"東京", ""},
        TRomajiRow{"tokyo1", ""}, TRomajiRow{"", ""}, TRomajiRow{"shinai", ""},
        TRomajiRow{"tok\xFFyo", ""},
        // the English words, Metropolis for 東京 only
        TRomajiRow{"Osaka Prefecture", "大阪"}, TRomajiRow{"Tokyo Metropolis", "東京"},
        TRomajiRow{"Osaka Metropolis", ""},
        // the hyphens that input methods type, at both ends of the Unicode dashes
        TRomajiRow{"Tokyo\u2010to", "東京"}, TRomajiRow{"Tokyo\u2015to", "東京"},
        TRomajiRow{"Tokyo\u2212to", "東京"}, TRomajiRow{"Tokyoーto", "東京"},
        TRomajiRow{"Tokyoｰto", "東京"}));

struct TReadingRow {
    std::string_view Text;
    std::vector<std::string> Readings;
};

// Every spelling of a reading comes down to one, with and without the suffix it may carry.
TEST(RomajiReading, SpellingsOfOneReadingAgree) {
    for (const TReadingRow& row : {
             TReadingRow{"tookyou", {"tokyo"}},
             TReadingRow{"Tōkyō-to", {"tokyoto", "tokyo"}},
             TReadingRow{"ohsaka", {"osaka"}},
             TReadingRow{"sizuoka", {"shizuoka"}},
             TReadingRow{"tiba", {"chiba"}},
             TReadingRow{"gunnma", {"gunma"}},
             TReadingRow{"hukusima", {"fukushima"}},
             TReadingRow{"ひょうごけん", {"hyogoken", "hyogo"}},
             TReadingRow{"トットリ", {"tottori"}},
             TReadingRow{"hiroshimaken", {"hiroshimaken", "hiroshima"}},
             TReadingRow{"ken", {"ken"}}, // a suffix alone is no name without it
             TReadingRow{"Osaka Prefecture", {"osakaprefectsure", "osaka"}},
             TReadingRow{"Tokyo Metropolis", {"tokyometropolis", "tokyo"}},
             // Kunrei and Nihon-shiki zi, di and du
             TReadingRow{"huzi", {"fuji"}},
             TReadingRow{"dizi", {"jiji"}},
             TReadingRow{"tuduki", {"tsuzuki"}},
             // Kunrei sy-, ty-, zy- and Nihon-shiki dy- as Hepburn writes them and as kana give
             // them; other consonants keep their y
             TReadingRow{"syasin", {"shashin"}},
             TReadingRow{"しゃしん", {"shashin"}},
             TReadingRow{"tyuugoku", {"chugoku"}},
             TReadingRow{"ちゅうごく", {"chugoku"}},
             TReadingRow{"zyuusyo", {"jusho"}},
             TReadingRow{"dyo", {"jo"}},
             TReadingRow{"kyuusyuu", {"kyushu"}},
             TReadingRow{"ryokan", {"ryokan"}},
             // m before b, m and p is n, and only there
             TReadingRow{"simbun", {"shinbun"}},
             TReadingRow{"sampo", {"sanpo"}},
             TReadingRow{"shimane", {"shimane"}},
             TReadingRow{"kamakura", {"kamakura"}},
             // oh is a long o only before a consonant or at the end
             TReadingRow{"ohno", {"ono"}},
             TReadingRow{"ohoka", {"ohoka"}},
             TReadingRow{"toh", {"to"}},
             // a long vowel is one vowel written twice, not three
             TReadingRow{"ooo", {"oo"}},
             // half-width katakana with their voicing marks, small tsu before chi
             TReadingRow{"ﾊﾟﾝ", {"pan"}},
             TReadingRow{"ﾊﾞｽ", {"basu"}},
             TReadingRow{"まっちゃ", {"matcha"}},
             TReadingRow{"東京", {}},
             // kana as the table spells them, each a syllable that a broken row would change:
             // や, し, the small ヵ, and the voiced and half-voiced へ
             TReadingRow{"みやぎ", {"miyagi"}},
             TReadingRow{"ひろしま", {"hiroshima"}},
             TReadingRow{"ヵがわ", {"kagawa"}},
             TReadingRow{"べっぷ", {"beppu"}},
             TReadingRow{"ぺこ", {"peko"}},
             TReadingRow{"ベペ", {"bepe"}},
             // j before y and a vowel is j, as jy- is written for じゃ
             TReadingRow{"tojyama", {"tojama"}},
             TReadingRow{"jyoetsu", {"joetsu"}},
         }) {
        EXPECT_EQ(ReadingsOf(row.Text), row.Readings) << row.Text;
    }
}

TEST(RomajiLocal, ShinaiAndLocalInAnyCase) {
    for (const std::string_view text : {"shinai", "Shinai", "SHINAI", "local", "Local", "LOCAL"}) {
        EXPECT_TRUE(IsLocalReading(text)) << text;
    }
    for (const std::string_view text : {"", "shina", "locale", "市内", "shinai-ken"}) {
        EXPECT_FALSE(IsLocalReading(text)) << text;
    }
}

struct TSuggestRow {
    std::string_view Text;
    TNameKind Kind;
    std::string_view Suggestion; // the text DidYouMean appends; empty for none
};

std::ostream& operator<<(std::ostream& os, const TSuggestRow& row) {
    return os << '"' << row.Text << '"';
}

class Suggestion : public testing::TestWithParam<TSuggestRow> {};

TEST_P(Suggestion, OffersTheOneCloseNameOrNone) {
    const TSuggestRow& row = GetParam();
    EXPECT_EQ(DidYouMean(row.Text, row.Kind), row.Suggestion);
}

constexpr TNameKind Origin = TNameKind::Origin;
constexpr TNameKind Destination = TNameKind::Destination;

INSTANTIATE_TEST_SUITE_P(
    Rows, Suggestion,
    testing::Values(
        // the same reading: other kanji, older forms, kana, other romaji spellings, suffixes
        TSuggestRow{"大坂", Origin, " (did you mean 大阪?)"},
        TSuggestRow{"大坂府", Origin, " (did you mean 大阪?)"},
        TSuggestRow{"廣島", Origin, " (did you mean 広島?)"},
        TSuggestRow{"鹿兒嶋", Origin, " (did you mean 鹿児島?)"},
        TSuggestRow{"東京県", Origin, " (did you mean 東京?)"},
        // a kanji left out right after the first
        TSuggestRow{"和山", Origin, " (did you mean 和歌山?)"},
        TSuggestRow{"神川", Origin, " (did you mean 神奈川?)"},
        TSuggestRow{"とうきょう", Origin, " (did you mean 東京?)"},
        TSuggestRow{"トウキョウ", Origin, " (did you mean 東京?)"},
        TSuggestRow{"ほっかいどう", Origin, " (did you mean 北海道?)"},
        TSuggestRow{"ひょうごけん", Origin, " (did you mean 兵庫?)"},
        TSuggestRow{"しない", Destination, " (did you mean 市内?)"},
        TSuggestRow{"toukyou", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"Tookyoo", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"ohsaka", Origin, " (did you mean 大阪 (osaka)?)"},
        TSuggestRow{"hukuoka", Origin, " (did you mean 福岡 (fukuoka)?)"},
        TSuggestRow{"Tiba", Origin, " (did you mean 千葉 (chiba)?)"},
        TSuggestRow{"kagosima", Origin, " (did you mean 鹿児島 (kagoshima)?)"},
        TSuggestRow{"gumma", Origin, " (did you mean 群馬 (gunma)?)"},
        TSuggestRow{"tokyo-ken", Origin, " (did you mean 東京 (tokyo)?)"},
        // one edit: replaced, inserted, removed, swapped
        TSuggestRow{"tokio", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"hyougo", Origin, " (did you mean 兵庫 (hyogo)?)"},
        TSuggestRow{"okinaw", Origin, " (did you mean 沖縄 (okinawa)?)"},
        TSuggestRow{"Hiroshmia", Origin, " (did you mean 広島 (hiroshima)?)"},
        TSuggestRow{"shinia", Destination, " (did you mean 市内 (shinai)?)"},
        TSuggestRow{"locl", Destination, " (did you mean 市内 (shinai)?)"},
        TSuggestRow{"Hokaido", Origin, " (did you mean 北海道 (hokkaido)?)"},
        TSuggestRow{"tokyp", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"Iwatw", Origin, " (did you mean 岩手 (iwate)?)"},
        TSuggestRow{"Kanagwaa", Origin, " (did you mean 神奈川 (kanagawa)?)"},
        TSuggestRow{"kioto-fu", Origin, " (did you mean 京都 (kyoto)?)"},
        // the keys around a key: beside it, above it (half a key to the left) and below it (half
        // a key to the right), at the ends of the rows too; a letter added inside; letters
        // swapped at the start
        TSuggestRow{"toiyo", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"tokyl", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"tokyk", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"aaitama", Origin, " (did you mean 埼玉 (saitama)?)"},
        TSuggestRow{"shiauoka", Origin, " (did you mean 静岡 (shizuoka)?)"},
        TSuggestRow{"chiha", Origin, " (did you mean 千葉 (chiba)?)"},
        TSuggestRow{"saittama", Origin, " (did you mean 埼玉 (saitama)?)"},
        TSuggestRow{"otkyo", Origin, " (did you mean 東京 (tokyo)?)"},
        TSuggestRow{"神奈河", Origin, " (did you mean 神奈川?)"},
        TSuggestRow{"崎玉", Origin, " (did you mean 埼玉?)"},
        TSuggestRow{"宮埼", Origin, " (did you mean 宮崎?)"},
        TSuggestRow{"神那川県", Origin, " (did you mean 神奈川?)"},
        TSuggestRow{"福丘", Origin, " (did you mean 福岡?)"},
        TSuggestRow{"高智", Origin, " (did you mean 高知?)"},
        TSuggestRow{"和歌", Origin, " (did you mean 和歌山?)"},
        // 市内 is no origin
        TSuggestRow{"shinia", Origin, ""}, TSuggestRow{"市外", Origin, ""},
        // not a slip but another word: the opposite of 市内, a city of 大阪府 (茨木, whose
        // parcels are not 茨城's)
        TSuggestRow{"市外", Destination, ""}, TSuggestRow{"茨木", Origin, ""},
        // nothing close, or several names equally close (大分 and 大阪, 山形 and 山梨 ...)
        TSuggestRow{"大", Origin, ""}, TSuggestRow{"山", Origin, ""},
        // i for a letter that is no y, for y at the start, for y after a vowel
        TSuggestRow{"oiaka", Origin, ""}, TSuggestRow{"iamagata", Origin, ""},
        TSuggestRow{"miiagi", Origin, ""},
        // one slip from two names (神奈川 and 香川), and from one of them only
        TSuggestRow{"kangawa", Origin, ""},
        TSuggestRow{"kanagwa", Origin, " (did you mean 神奈川 (kanagawa)?)"},
        // a letter that is no neighbour on the keyboard, a short name, the first letter, a
        // letter after the last, a kanji of another reading
        TSuggestRow{"tokyz", Origin, ""}, TSuggestRow{"Iwata", Origin, ""},
        TSuggestRow{"Gfiu", Origin, ""}, TSuggestRow{"Naea", Origin, ""},
        TSuggestRow{"Ayama", Origin, ""}, TSuggestRow{"okinawan", Origin, ""},
        TSuggestRow{"大板", Origin, ""}, TSuggestRow{"東京京", Origin, ""},
        TSuggestRow{"海道", Origin, ""}, TSuggestRow{"saka", Origin, ""},
        TSuggestRow{"x", Destination, ""}, TSuggestRow{"London", Destination, ""},
        TSuggestRow{"", Destination, ""}, TSuggestRow{"\xFF\xFE", Destination, ""}));

// Romaji folded: capitals at both ends, spaces kept, marked vowels as letters; a text of no
// letter is none.
TEST(RomajiReading, FoldsLettersAndRefusesATextWithoutOne) {
    const struct {
        std::string_view Text;
        std::optional<std::string> Folded;
    } rows[] = {
        {"AZaz", "azaz"}, {"a b", "a b"}, {"ō", "o"}, {"-", std::nullopt}, {" ", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FoldRomaji(row.Text), row.Folded) << row.Text;
    }
}

// The kana at both ends of each range, the three forms of each voicing mark, and marks that
// have no kana to join or join one that takes none.
TEST(RomajiReading, KanaAtTheEdgesOfTheirRanges) {
    const struct {
        std::string_view Text;
        std::optional<std::string> Reading;
    } rows[] = {
        {"ぁ", "a"},
        {"ゖ", "ke"},
        {"ァ", "a"},
        {"ヶ", "ke"},
        {"ｦ", "o"},
        {"ﾝ", "n"},
        {"か゛", "ga"},
        {"か\u3099", "ga"},
        {"ｶﾞ", "ga"},
        {"は゜", "pa"},
        {"は\u309A", "pa"},
        {"ﾊﾟ", "pa"},
        {"゛か", std::nullopt},
        {"あ゛", std::nullopt},
        {"か゜", std::nullopt},
        {"ゃ", "ya"},
        {"あゃ", "aya"},
        {"きゃ", "kya"},
        // the code points just outside the hiragana
        {"ぁ\u3040", std::nullopt},
        {"ゖ\u3097", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ReadingOf(row.Text), row.Reading) << row.Text;
    }
}

TEST(Suggestion, AHugeTextGetsNone) {
    EXPECT_EQ(DidYouMean(std::string(1 << 20, 'o'), Destination), "");
    EXPECT_EQ(DidYouMean(std::string(1 << 20, 'o') + "saka", Destination), "");
}

} // namespace
} // namespace portena
