#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "messages/Messages.h"
#include "names/Addresses.h"
#include "names/PrefectureNames.h"
#include "names/Prefectures.h"
#include "tariff/Catalogues.h"

namespace portena {
namespace {

// A place as an order writes it, and the destination it names (an item of DestinationList) or
// its refusal, exactly.
struct TPlaceRow {
    std::string_view Text;
    std::string_view Destination; // when Problem is empty
    std::string_view Problem;
};

std::ostream& operator<<(std::ostream& os, const TPlaceRow& row) {
    return os << QuotedValue(row.Text);
}

class PlaceAsWritten : public testing::TestWithParam<TPlaceRow> {};

TEST_P(PlaceAsWritten, NamesItsPrefectureOrIsRefused) {
    const TPlaceRow& row = GetParam();
    const TParsedCode destination = ParseDestination(row.Text);
    EXPECT_EQ(destination.Problem, row.Problem);
    if (!row.Problem.empty()) {
        EXPECT_EQ(destination.Code, 0);
        return;
    }
    ASSERT_EQ(ItemOf(DestinationList, destination.Code), row.Destination);
    if (destination.Code == DestinationLocal) {
        return;
    }
    // An origin is the same prefecture, one code lower.
    const TParsedCode origin = ParseOrigin(row.Text);
    EXPECT_EQ(origin.Problem, "");
    EXPECT_EQ(origin.Code, destination.Code - 1);
}

INSTANTIATE_TEST_SUITE_P(
    IsoCodes, PlaceAsWritten,
    testing::Values(TPlaceRow{"JP-13", "東京", ""}, TPlaceRow{"jp-13", "東京", ""},
                    TPlaceRow{"JP13", "東京", ""}, TPlaceRow{"JP:JP13", "東京", ""},
                    TPlaceRow{"jp:jp-01", "北海道", ""}, TPlaceRow{"JP-47", "沖縄", ""},
                    TPlaceRow{"ＪＰ－２７", "大阪", ""}, TPlaceRow{" JP-04 ", "宮城", ""},
                    TPlaceRow{"JP-00", "", R"(unknown ISO prefecture code "JP-00")"},
                    TPlaceRow{"JP-48", "", R"(unknown ISO prefecture code "JP-48")"},
                    TPlaceRow{"JP-1", "", R"(unknown prefecture "JP-1")"},
                    TPlaceRow{"JP-013", "", R"(unknown prefecture "JP-013")"},
                    TPlaceRow{"JP:13", "", R"(unknown prefecture "JP:13")"},
                    TPlaceRow{"US-13", "", R"(unknown prefecture "US-13")"},
                    TPlaceRow{"AP-13", "", R"(unknown prefecture "AP-13")"}));

INSTANTIATE_TEST_SUITE_P(
    PostalCodes, PlaceAsWritten,
    testing::Values(
        // the written forms
        TPlaceRow{"1050011", "東京", ""}, TPlaceRow{"105-0011", "東京", ""},
        TPlaceRow{"〒105-0011", "東京", ""}, TPlaceRow{"〒1050011", "東京", ""},
        TPlaceRow{"１０５－００１１", "東京", ""}, TPlaceRow{"105 0011", "東京", ""},
        TPlaceRow{"105　0011", "東京", ""}, TPlaceRow{"　〒 105-0011 ", "東京", ""},
        // the areas that another prefecture's codes surround: 壱岐 in a 福岡 area, 木曽岬町
        // in an 愛知 one
        TPlaceRow{"811-5100", "長崎", ""}, TPlaceRow{"498-0801", "三重", ""},
        TPlaceRow{"060-0001", "北海道", ""}, TPlaceRow{"900-0001", "沖縄", ""},
        // full-width codes from ０ to ９
        TPlaceRow{"０６０－０００１", "北海道", ""}, TPlaceRow{"９００－０００１", "沖縄", ""},
        // an office's own code: 東京都庁
        TPlaceRow{"163-8001", "東京", ""},
        TPlaceRow{"105-9999", "", R"(unknown postal code "105-9999")"},
        TPlaceRow{"〒000-0000", "", R"(unknown postal code "〒000-0000")"},
        // a code used in two prefectures is not one place
        TPlaceRow{
            "498-0000", "",
            R"(postal code "498-0000" is used in more than one prefecture (愛知県, 三重県): name the prefecture too)"},
        // not seven digits: no postal code
        TPlaceRow{"105-001", "", R"(unknown prefecture "105-001")"},
        TPlaceRow{"10500111", "", R"(unknown prefecture "10500111")"}));

INSTANTIATE_TEST_SUITE_P(
    Addresses, PlaceAsWritten,
    testing::Values(
        TPlaceRow{"東京都港区芝公園4-2-8", "東京", ""},
        TPlaceRow{"〒105-0011 東京都港区芝公園4-2-8", "東京", ""},
        TPlaceRow{"〒105-0011東京都港区芝公園4-2-8", "東京", ""},
        TPlaceRow{"105-0011　東京都　港区芝公園４－２－８　", "東京", ""},
        TPlaceRow{"京都府京都市左京区", "京都", ""}, TPlaceRow{"北海道札幌市中央区", "北海道", ""},
        TPlaceRow{"神奈川県横浜市中区", "神奈川", ""}, TPlaceRow{"大阪府大阪市北区", "大阪", ""},
        TPlaceRow{"和歌山県和歌山市", "和歌山", ""}, TPlaceRow{"廣島縣廣島市", "広島", ""},
        // a municipality that starts with a prefecture's suffix
        TPlaceRow{"山梨県都留市上谷1-1-1", "山梨", ""}, TPlaceRow{"山梨県都留", "山梨", ""},
        TPlaceRow{"東京都府中市宮西町2-24", "東京", ""}, TPlaceRow{"〒105-0011 東京都", "東京", ""},
        TPlaceRow{"〒105-0011 東京", "東京", ""},
        // the code decides where the address names no prefecture
        TPlaceRow{"〒105-0011 港区芝公園4-2-8", "東京", ""},
        TPlaceRow{"498-0000 三重県桑名郡木曽岬町", "三重", ""},
        TPlaceRow{"498-0000 愛知県弥富市", "愛知", ""},
        // a sure city without its prefecture
        TPlaceRow{"横浜市中区", "神奈川", ""}, TPlaceRow{"さいたま市浦和区", "埼玉", ""},
        TPlaceRow{"京都市左京区", "京都", ""}, TPlaceRow{"大阪市北区", "大阪", ""},
        TPlaceRow{"北九州市小倉北区", "福岡", ""}, TPlaceRow{"堺市堺区", "大阪", ""},
        TPlaceRow{"津市", "三重", ""}, TPlaceRow{"那覇市泉崎1-2-2", "沖縄", ""},
        TPlaceRow{"〒900-8570 那覇市泉崎", "沖縄", ""},
        // the code and the address disagree: neither is taken
        TPlaceRow{"〒105-0011 大阪府大阪市北区", "",
                  R"(postal code "〒105-0011" is in 東京都, but the address names 大阪府)"},
        TPlaceRow{"530-0001 横浜市中区", "",
                  R"(postal code "530-0001" is in 大阪府, but the address names 神奈川県)"},
        TPlaceRow{"〒105-0011 大阪", "",
                  R"(postal code "〒105-0011" is in 東京都, but the address names 大阪府)"},
        TPlaceRow{"〒105-0011 北海道札幌市", "",
                  R"(postal code "〒105-0011" is in 東京都, but the address names 北海道)"},
        TPlaceRow{"498-0000 岐阜県海津市", "",
                  R"(postal code "498-0000" is in 愛知県, 三重県, but the address names 岐阜県)"},
        TPlaceRow{"〒105-9999 東京都港区", "", R"(unknown postal code "〒105-9999")"},
        // a city name that is not sure
        TPlaceRow{"港区芝公園4-2-8", "",
                  R"(the address "港区芝公園4-2-8" does not start with a prefecture)"},
        TPlaceRow{"港区", "", R"(the address "港区" does not start with a prefecture)"},
        TPlaceRow{"白川村", "", R"(the address "白川村" does not start with a prefecture)"},
        TPlaceRow{"大野郡", "", R"(the address "大野郡" does not start with a prefecture)"},
        TPlaceRow{"a市", "", R"(the address "a市" does not start with a prefecture)"},
        TPlaceRow{"山田県港区", "", R"(the address "山田県港区" does not start with a prefecture)"},
        TPlaceRow{"府中市", "", R"(the address "府中市" does not start with a prefecture)"},
        TPlaceRow{"伊達市", "", R"(the address "伊達市" does not start with a prefecture)"},
        TPlaceRow{"福島区", "", R"(the address "福島区" does not start with a prefecture)"},
        TPlaceRow{"東京港区", "", R"(the address "東京港区" does not start with a prefecture)"},
        // a name followed by no suffix is no slip: 京都郡 is a district of 福岡県
        TPlaceRow{"京都郡苅田町", "",
                  R"(the address "京都郡苅田町" does not start with a prefecture)"},
        // a suffix that ends the text ends no prefecture before the rest of an address
        TPlaceRow{"奈市良県", "", R"(the address "奈市良県" does not start with a prefecture)"},
        // a slip in the prefecture gets the suggestion of the name alone
        TPlaceRow{"東京県港区芝公園4-2-8", "",
                  R"(unknown prefecture "東京県" in "東京県港区芝公園4-2-8" (did you mean 東京?))"},
        TPlaceRow{
            "神奈河県横浜市中区", "",
            R"(unknown prefecture "神奈河県" in "神奈河県横浜市中区" (did you mean 神奈川?))"}, // a suffix past the fourth character is no prefecture's
        TPlaceRow{"神奈川川県港区", "",
                  R"(the address "神奈川川県港区" does not start with a prefecture)"},
        TPlaceRow{"大坂府大阪市北区", "",
                  R"(unknown prefecture "大坂府" in "大坂府大阪市北区" (did you mean 大阪?))"},
        // a suffix right after the first kanji
        TPlaceRow{"京府京都市左京区", "",
                  R"(unknown prefecture "京府" in "京府京都市左京区" (did you mean 京都?))"},
        TPlaceRow{"〒105-0011 東京県港区", "",
                  R"(unknown prefecture "東京県" in "〒105-0011 東京県港区" (did you mean 東京?))"},
        // a name that starts another word is no slip: the code decides
        TPlaceRow{"〒606-8501 京都大学", "京都", ""},
        TPlaceRow{"〒484-8506 京都大学霊長類研究所", "愛知", ""},
        TPlaceRow{"京都大学", "", R"(unknown prefecture "京都大学")"},
        // a suffix after the name is the name's slip, not an address
        TPlaceRow{"北海道道", "", R"(unknown prefecture "北海道道" (did you mean 北海道?))"},
        TPlaceRow{"北海道県", "", R"(unknown prefecture "北海道県" (did you mean 北海道?))"},
        // 市内 and its reading stay 市内
        TPlaceRow{"市内", "市内", ""}, TPlaceRow{" 市内 ", "市内", ""},
        TPlaceRow{"しない", "市内", ""}, TPlaceRow{"市外", "", R"(unknown prefecture "市外")"}));

// What the page shows beside a refusal: the code of the name offered, in the codes of the kind.
TEST(PlaceAsWritten, ARefusalCarriesTheCodeItSuggests) {
    const struct {
        std::string_view Text;
        std::string_view Suggested; // empty for none
    } rows[] = {
        {"大坂", "大阪"},  {"北海道県", "北海道"}, {"北海道道", "北海道"},
        {"tokio", "東京"}, {"東京県港区", "東京"}, {"大坂府大阪市", "大阪"},
        {"港区", ""},      {"105-9999", ""},       {"山", ""},
    };
    for (const auto& row : rows) {
        const TParsedCode destination = ParseDestination(row.Text);
        const TParsedCode origin = ParseOrigin(row.Text);
        ASSERT_FALSE(destination.Ok()) << row.Text;
        if (row.Suggested.empty()) {
            EXPECT_EQ(destination.Suggested, 0) << row.Text;
            EXPECT_EQ(origin.Suggested, 0) << row.Text;
        } else {
            EXPECT_EQ(ItemOf(DestinationList, destination.Suggested), row.Suggested) << row.Text;
            EXPECT_EQ(ItemOf(PrefectureList, origin.Suggested), row.Suggested) << row.Text;
        }
    }
    EXPECT_EQ(ParseDestination("しない市").Suggested, 0);
    EXPECT_EQ(ItemOf(DestinationList, ParseDestination("市内県").Suggested), "市内");
}

// A refusal that says what to write instead (the name meant, the prefecture to add) says so.
TEST(PlaceAsWritten, ARefusalTellsWhetherItNamesTheFix) {
    const struct {
        std::string_view Text;
        bool NamesTheFix;
    } rows[] = {
        {"東京県港区芝公園4-2-8", true},
        {"〒105-0011 大阪府大阪市北区", true},
        {"498-0000", true},
        {"港区", false},
        {"105-9999", false},
    };
    for (const auto& row : rows) {
        const TParsedCode destination = ParseDestination(row.Text);
        ASSERT_FALSE(destination.Ok()) << row.Text;
        EXPECT_EQ(destination.NamesTheFix, row.NamesTheFix) << row.Text;
    }
}

// A prefecture's name alone is no address: it is left to be read as a name, in any of its forms.
TEST(PlaceAsWritten, ANameAloneIsNoAddress) {
    for (const std::string_view name : {"東京都", "大阪", "廣島縣"}) {
        EXPECT_FALSE(ParseAddress(name).has_value()) << name;
    }
}

// Each sure city lies in the prefecture it is listed with, and is named once.
TEST(SureCity, NamesItsPrefecture) {
    for (const TSureCity& city : SureCities) {
        EXPECT_NE(OriginCodeOfKanji(city.Prefecture), 0) << city.City;
        EXPECT_EQ(ItemOf(PrefectureList, ParseOrigin(std::string(city.City) + "1-1").Code),
                  city.Prefecture)
            << city.City;
        EXPECT_TRUE(city.City.ends_with("市")) << city.City;
        int count = 0;
        for (const TSureCity& other : SureCities) {
            count += other.City == city.City ? 1 : 0;
        }
        EXPECT_EQ(count, 1) << city.City;
    }
}

} // namespace
} // namespace portena
