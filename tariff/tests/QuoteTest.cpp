/*
 * Checks the quote calculation from picked list texts to price, zone and warning texts. A table of
 * rows goes through one parameterized test that compares each result field with a written-out
 * amount, so a changed tariff figure shows up as a failing row. Separate tests cover the exact
 * warning text, independence of successive calls, codes past the lists, and a sweep over the
 * routes, weights and option sets that checks relations between fields instead of amounts. The
 * last part tests how shown list texts become codes, and ends by pricing such a request.
 */
#include "tariff/Quote.h"

#include <gtest/gtest.h>
#include <string>

namespace portena {
namespace {

// One bit per service, so that a row can write a set as `Collect | Cod` and a loop from 0 to
// AllOptions (1 + 2 + 4 + 8 + 16 = 31) meets each combination once. A further service needs the
// next free bit and a larger AllOptions.
enum : unsigned { Express = 1, Chilled = 2, Date = 4, Collect = 8, Cod = 16, AllOptions = 31 };

// Builds a request from item texts and option bits. A text that is not in its list gives code 0,
// which is how "" stands for nothing picked; a mistyped item, or " 2kg迄" without its space, turns
// into a missing selection in the same way, without an error here.
TQuoteRequest RequestOf(std::string_view origin, std::string_view destination,
                        std::string_view weight, std::string_view goodsValue, unsigned options) {
    TQuoteRequest request;
    request.OriginCode = SelectionCodeOf(PrefectureList, origin);
    request.DestinationCode = SelectionCodeOf(DestinationList, destination);
    request.WeightClass = SelectionCodeOf(WeightClassList, weight);
    request.GoodsValueBand = SelectionCodeOf(GoodsValueList, goodsValue);
    request.Options.Express = (options & Express) != 0;
    request.Options.Chilled = (options & Chilled) != 0;
    request.Options.DateDesignated = (options & Date) != 0;
    request.Options.CollectOnDelivery = (options & Collect) != 0;
    request.Options.CashOnDelivery = (options & Cod) != 0;
    return request;
}

// The rows fill this by position, and the order differs from that of the option bits: the two cash
// services come before express, chilled and date. As all six are int, swapping fields would still
// compile and shift the expected amounts.
struct TCharges {
    int Base, Collect, Cod, Express, Chilled, Date;
};

struct TQuoteRow {
    const char* Name;
    std::string_view Origin, Destination, Weight, GoodsValue;
    unsigned Options;
    TZone Zone;
    TCharges Charges;
    int Total;
    std::string_view PriceText, ZoneText, MissingText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TQuoteRow. Without it a failure would print the row as raw bytes.
void PrintTo(const TQuoteRow& row, std::ostream* os) {
    *os << row.Name;
}

class CalculateQuoteTest : public testing::TestWithParam<TQuoteRow> {};

TEST_P(CalculateQuoteTest, FillsEveryField) {
    const TQuoteRow& row = GetParam();
    const TQuoteRequest request =
        RequestOf(row.Origin, row.Destination, row.Weight, row.GoodsValue, row.Options);
    const TQuoteResult result = CalculateQuote(request);

    EXPECT_EQ(result.Zone, row.Zone);
    // Surcharges are expected even where there is no price: NoDestination has 20, 450, 570, 640
    // and 50 next to a base and a total of 0.
    EXPECT_EQ(result.BaseCharge, row.Charges.Base);
    EXPECT_EQ(result.CollectCharge, row.Charges.Collect);
    EXPECT_EQ(result.CodCharge, row.Charges.Cod);
    EXPECT_EQ(result.ExpressCharge, row.Charges.Express);
    EXPECT_EQ(result.ChilledCharge, row.Charges.Chilled);
    EXPECT_EQ(result.DateCharge, row.Charges.Date);
    EXPECT_EQ(result.Total, row.Total);
    EXPECT_EQ(result.PriceText, row.PriceText);
    EXPECT_EQ(result.ZoneText, row.ZoneText);
    EXPECT_EQ(result.MissingText, row.MissingText);
    // IsComplete and the naming of missing selections test the codes separately, so this holds the
    // two to the same answer.
    EXPECT_EQ(IsComplete(request), row.MissingText.empty());
    if (row.MissingText.empty()) {
        EXPECT_EQ(result.WarningText, "");
    } else {
        EXPECT_EQ(result.WarningText, std::string(row.MissingText) + "\nが選択されていません");
    }
}

// clang-format off
const TQuoteRow QuoteRows[] = {
    // name, origin, destination, weight, goods value, options, zone,
    //   {base, collect, cod, express, chilled, date}, total, price text, zone text, missing text
    {"TokyoToOsaka", "東京", "大阪", " 2kg迄", "", 0, 2, {710, 0, 0, 0, 0, 0}, 710, "710", "第2地帯", ""},
    {"TokyoToTokyoExpress", "東京", "東京", " 2kg迄", "", Express, 1, {610, 0, 0, 310, 0, 0}, 920, "920", "第1地帯", ""},
    {"OsakaToTokyoChilled", "大阪", "東京", " 8kg迄", "", Chilled, 2, {1110, 0, 0, 0, 340, 0}, 1450, "1450", "第2地帯", ""},
    {"HokkaidoToNiigata", "北海道", "新潟", " 2kg迄", "", 0, 3, {820, 0, 0, 0, 0, 0}, 820, "820", "第3地帯", ""},
    {"LocalHeaviest", "北海道", "市内", "30kg迄", "", 0, ZoneLocal, {1470, 0, 0, 0, 0, 0}, 1470, "1470", "", ""},
    {"LocalLightest", "沖縄", "市内", " 2kg迄", "", 0, ZoneLocal, {510, 0, 0, 0, 0, 0}, 510, "510", "", ""},
    {"LargestSum", "北海道", "沖縄", "30kg迄", "50万円迄", AllOptions, 4, {2300, 20, 1170, 570, 640, 50}, 4750, "4750", "第4地帯", ""},
    {"CollectAndCashTogether", "東京", "大阪", " 2kg迄", " 1万円迄", Collect | Cod, 2, {710, 20, 350, 0, 0, 0}, 1080, "1080", "第2地帯", ""},
    {"DateWithExpress", "東京", "東京", " 4kg迄", "", Express | Date, 1, {770, 0, 0, 460, 0, 50}, 1280, "1280", "第1地帯", ""},
    {"BandIgnoredWithoutCash", "東京", "大阪", " 2kg迄", "50万円迄", 0, 2, {710, 0, 0, 0, 0, 0}, 710, "710", "第2地帯", ""},
    {"NothingPicked", "", "", "", "", 0, ZoneNone, {0, 0, 0, 0, 0, 0}, 0, "", "", "｢発送元｣｢お届先｣｢重さ｣"},
    {"NothingPickedCash", "", "", "", "", Cod, ZoneNone, {0, 0, 0, 0, 0, 0}, 0, "", "", "｢発送元｣｢お届先｣｢重さ｣｢品代｣"},
    {"NoWeight", "東京", "大阪", "", "", 0, 2, {0, 0, 0, 0, 0, 0}, 0, "", "第2地帯", "｢重さ｣"},
    {"NoWeightLocal", "東京", "市内", "", "", 0, ZoneLocal, {0, 0, 0, 0, 0, 0}, 0, "", "", "｢重さ｣"},
    {"ExpressWithoutWeight", "東京", "大阪", "", "", Express | Chilled, 2, {0, 0, 0, 0, 0, 0}, 0, "", "第2地帯", "｢重さ｣"},
    {"CashWithoutBand", "東京", "大阪", " 2kg迄", "", Cod, 2, {0, 0, 0, 0, 0, 0}, 0, "", "第2地帯", "｢品代｣"},
    {"NoOriginSurchargesKept", "", "大阪", " 2kg迄", "", Date | Collect, ZoneNone, {0, 20, 0, 0, 0, 50}, 0, "", "", "｢発送元｣"},
    {"NoOriginToLocal", "", "市内", " 2kg迄", "", 0, ZoneNone, {0, 0, 0, 0, 0, 0}, 0, "", "", "｢発送元｣"},
    {"NoDestination", "東京", "", "30kg迄", " 5万円迄", AllOptions, ZoneNone, {0, 20, 450, 570, 640, 50}, 0, "", "", "｢お届先｣"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Requests, CalculateQuoteTest, testing::ValuesIn(QuoteRows),
                         [](const testing::TestParamInfo<TQuoteRow>& row) {
                             // The row name becomes part of the test name, so it must be unique
                             // among the rows and made of ASCII letters, digits or underscores.
                             return std::string(row.param.Name);
                         });

// The warning is exactly two lines joined by one line feed, with the half-width brackets.
TEST(CalculateQuoteTest, WarningTextBytes) {
    // A default request has 代金引換 off, so the goods value is not named although its code is 0 too.
    const TQuoteResult result = CalculateQuote(TQuoteRequest{});
    EXPECT_EQ(result.WarningText, "\xEF\xBD\xA2発送元\xEF\xBD\xA3"
                                  "\xEF\xBD\xA2お届先\xEF\xBD\xA3"
                                  "\xEF\xBD\xA2重さ\xEF\xBD\xA3"
                                  "\x0A"
                                  "が選択されていません");
}

TEST(CalculateQuoteTest, CarriesNothingFromThePreviousCall) {
    TQuoteRequest request = RequestOf("東京", "大阪", " 2kg迄", "", 0);
    // Stops here if the first quote has no price, since the empty texts expected below would then
    // prove nothing.
    ASSERT_EQ(CalculateQuote(request).PriceText, "710");
    request.DestinationCode = 0;
    const TQuoteResult result = CalculateQuote(request);
    EXPECT_EQ(result.Zone, ZoneNone);
    EXPECT_EQ(result.PriceText, "");
    EXPECT_EQ(result.ZoneText, "");
    EXPECT_EQ(result.MissingText, "｢お届先｣");
}

// A request made in code rather than from the lists: codes past the lists are no route and no
// weight, which gives no price, surcharges or not; a request left as made has nothing picked.
TEST(CalculateQuoteTest, CodesOutsideTheListsGiveNoPrice) {
    TQuoteRequest pastOrigins = RequestOf("東京", "大阪", " 2kg迄", "", Date);
    // One past the 47 prefectures. The code is not 0, so the request counts as complete; the price
    // stays empty because the zone lookup gives nothing and the base charge falls to 0. The date
    // fee is set to show that a surcharge alone makes no total.
    pastOrigins.OriginCode = 48;
    TQuoteRequest pastWeights = RequestOf("東京", "大阪", " 2kg迄", "", Date);
    // Here the route is valid and zone 2 is found, but the weight is past the 12 classes, so the
    // base charge lookup is what fails.
    pastWeights.WeightClass = 99;
    for (const TQuoteRequest& request : {pastOrigins, pastWeights}) {
        const TQuoteResult result = CalculateQuote(request);
        EXPECT_EQ(result.BaseCharge, 0) << request.OriginCode << " " << request.WeightClass;
        EXPECT_EQ(result.Total, 0) << request.OriginCode << " " << request.WeightClass;
        EXPECT_EQ(result.PriceText, "") << request.OriginCode << " " << request.WeightClass;
    }
    TQuoteRequest asMade;
    asMade.Options.CashOnDelivery = true;
    EXPECT_EQ(CalculateQuote(asMade).MissingText, "｢発送元｣｢お届先｣｢重さ｣｢品代｣");
}

// Over every route, weight and option set: a price is shown exactly for a complete request, it
// is the decimal sum of the six amounts, and a zone text exactly for the zones 1 to 4.
TEST(CalculateQuoteTest, InvariantsOverAllRequests) {
    // Code 0 is included in each list, so incomplete requests are swept too: 48 * 49 * 13 * 32 =
    // 978,432 quotes.
    for (TSelectionCode origin = 0; origin <= 47; ++origin) {
        for (TSelectionCode destination = 0; destination <= 48; ++destination) {
            for (TSelectionCode weight = 0; weight <= 12; ++weight) {
                for (unsigned options = 0; options <= AllOptions; ++options) {
                    // Only the option bits matter in this call; the four codes are overwritten
                    // below.
                    TQuoteRequest request = RequestOf("", "", "", "", options);
                    request.OriginCode = origin;
                    request.DestinationCode = destination;
                    request.WeightClass = weight;
                    // The band is left unpicked in half of the option sets.
                    request.GoodsValueBand = static_cast<TSelectionCode>(options & Express ? 0 : 7);
                    const TQuoteResult r = CalculateQuote(request);
                    const bool complete = IsComplete(request);
                    // Meaningful for complete requests only, as an incomplete one keeps its
                    // surcharges while its total is 0.
                    const int sum = r.BaseCharge + r.CollectCharge + r.CodCharge + r.ExpressCharge +
                                    r.ChilledCharge + r.DateCharge;
                    const bool zoneShown = r.Zone >= 1 && r.Zone <= 4;
                    // Comparing `empty()` with a bool by != reads as "filled exactly when". The
                    // limit 4750 is the dearest sum of the tariff, 2300 + 20 + 1170 + 570 + 640 +
                    // 50; this sweep stays below it, because band 7 costs 1090 and is never
                    // combined with express.
                    const bool ok =
                        r.PriceText.empty() != complete && r.WarningText.empty() == complete &&
                        r.MissingText.empty() == complete && r.ZoneText.empty() != zoneShown &&
                        (complete ? r.Total == sum && r.Total > 0 && r.Total <= 4750 &&
                                        r.PriceText == std::to_string(r.Total)
                                  : r.Total == 0 && r.BaseCharge == 0);
                    // One combined check that leaves at the first failure, so that a broken rule
                    // reports a single request instead of flooding the log.
                    if (!ok) {
                        ADD_FAILURE() << "origin " << origin << " destination " << destination
                                      << " weight " << weight << " options " << options;
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace portena

namespace portena {
namespace {

// The lists' shown texts as the window and the page hand them over: an item's exact text gives
// its code, anything else (nothing picked, a full name, a weight without its padding) gives 0.
struct TShownTextsRow {
    TShownTexts Texts;
    TSelectionCode Origin, Destination, WeightClass, GoodsValue;
};

TEST(RequestOfShownTextsTest, CodesOfTheItemsWithExactlyThoseTexts) {
    // 大阪 is prefecture 27, hence 28 as a destination, where 市内 takes code 1. The last row has near
    // misses only: a longer name, a romanized one and two texts without their padding.
    const TShownTextsRow rows[] = {
        {{"東京", "大阪", " 2kg迄", " 5万円迄"}, 13, 28, 1, 2},
        {{"北海道", "市内", "30kg迄", "50万円迄"}, 1, 1, 12, 11},
        {{"沖縄", "沖縄", "10kg迄", ""}, 47, 48, 5, 0},
        {{"", "", "", ""}, 0, 0, 0, 0},
        {{"東京都", "shinai", "2kg迄", "5万円迄"}, 0, 0, 0, 0},
    };
    for (const TShownTextsRow& row : rows) {
        const TQuoteRequest request = RequestOfShownTexts(row.Texts, {});
        EXPECT_EQ(request.OriginCode, row.Origin) << row.Texts.Origin;
        EXPECT_EQ(request.DestinationCode, row.Destination) << row.Texts.Destination;
        EXPECT_EQ(request.WeightClass, row.WeightClass) << row.Texts.WeightClass;
        EXPECT_EQ(request.GoodsValueBand, row.GoodsValue) << row.Texts.GoodsValue;
    }
}

// Band 3 would add 810 with 代金引換 on. The box is off, so the code survives in the request but the
// total is only base, express and collect: 710 + 310 + 20 = 1040.
TEST(RequestOfShownTextsTest, KeepsTheBoxesAndTheHiddenGoodsValue) {
    TQuoteOptions options;
    options.Express = true;
    options.CollectOnDelivery = true;
    const TQuoteRequest request =
        RequestOfShownTexts({"東京", "大阪", " 2kg迄", "10万円迄"}, options);
    EXPECT_TRUE(request.Options.Express);
    EXPECT_TRUE(request.Options.CollectOnDelivery);
    EXPECT_FALSE(request.Options.CashOnDelivery);
    EXPECT_EQ(request.GoodsValueBand, 3);
    EXPECT_EQ(CalculateQuote(request).Total, 710 + 310 + 20);
}

} // namespace
} // namespace portena
