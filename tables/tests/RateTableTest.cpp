/*
 * Checks the rate table against the engine that fills it. The fixture runs over pairs of an origin
 * and a set of options; its tests take the CSV and JSON texts apart and compare them with quotes
 * computed cell by cell, with one another, and with tables built for a single weight class. The
 * tests after it use 東京 as origin and fix the row order, the codes and names, and some amounts
 * written as literals, which do not follow the engine when it changes.
 */
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "names/PrefectureNames.h"
#include "tables/RateTable.h"

namespace portena {
namespace {

// std::getline yields no part after a final separator, so a text whose last line ends in '\n'
// gives exactly its lines. Empty parts before that stay: ",,市内,5" gives two empty cells, then 市内
// and 5.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

struct TOptionsRow {
    const char* Name;
    TQuoteOptions Options;
    TSelectionCode GoodsValueBand;
};

// GoogleTest prints a parameter through this operator, so a failing case shows the row's name
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const TOptionsRow& row) {
    return os << row.Name;
}

// The goods-value band is set just where cash on delivery is: 11 is the 50万円迄 band, 3 the 10万円迄
// band.
const TOptionsRow OptionRows[] = {
    {"none", {}, 0},
    {"express", {.Express = true}, 0},
    {"chilled", {.Chilled = true}, 0},
    {"date and collect", {.DateDesignated = true, .CollectOnDelivery = true}, 0},
    {"cod 50万円迄", {.CashOnDelivery = true}, 11},
    {"all five", {true, true, true, true, true}, 3},
};

// The destination code of a row, found from its full name by the name lookup that the command
// line uses, not from the table's own mapping of JIS codes.
TSelectionCode DestinationOfRow(const std::vector<std::string>& cells) {
    if (cells[0].empty()) {
        return DestinationLocal;
    }
    const TSelectionCode origin = OriginCodeOfKanji(cells[2]);
    // 0 stands for an unknown name and is passed on unchanged; adding one would turn it into 1,
    // which the caller's check against 0 lets through.
    return origin == 0 ? TSelectionCode{0} : static_cast<TSelectionCode>(origin + 1);
}

class RateTableOf : public testing::TestWithParam<std::tuple<TSelectionCode, TOptionsRow>> {
protected:
    TQuoteRequest Request() const {
        const auto& [origin, options] = GetParam();
        TQuoteRequest request;
        request.OriginCode = origin;
        request.Options = options.Options;
        request.GoodsValueBand = options.GoodsValueBand;
        return request;
    }
    // The engine's own quote of one cell.
    TQuoteResult Quote(TSelectionCode destination, std::size_t weight) const {
        TQuoteRequest request = Request();
        request.DestinationCode = destination;
        request.WeightClass = static_cast<TSelectionCode>(weight + 1);
        return CalculateQuote(request);
    }
};

TEST_P(RateTableOf, CsvHoldsTheEnginesQuoteInEveryCell) {
    const std::vector<std::string> lines = Split(RateTableCsv(Request()), '\n');
    ASSERT_EQ(lines.size(), 1 + DestinationItems.size());
    EXPECT_EQ(lines[0], "code,iso,destination,zone,2kg迄,4kg迄,6kg迄,8kg迄,10kg迄,12kg迄,"
                        "14kg迄,16kg迄,18kg迄,20kg迄,25kg迄,30kg迄");
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::vector<std::string> cells = Split(lines[r], ',');
        // Four leading cells and twelve totals. The assertion ends the test before a short line is
        // indexed out of range.
        ASSERT_EQ(cells.size(), 16u) << lines[r];
        const TSelectionCode destination = DestinationOfRow(cells);
        ASSERT_NE(destination, 0) << lines[r];
        EXPECT_EQ(cells[3], std::to_string(Quote(destination, 0).Zone)) << lines[r];
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            // The cell was written from PriceText, while the expected value comes from the numeric
            // Total, so this also ties the two results of the engine together.
            EXPECT_EQ(cells[w + 4], std::to_string(Quote(destination, w).Total))
                << lines[r] << " " << WeightClassItems[w];
        }
    }
}

TEST_P(RateTableOf, OneWeightKeepsThatColumnOfTheFullTable) {
    const TRateTable full = BuildRateTable(Request());
    for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
        TQuoteRequest request = Request();
        request.WeightClass = static_cast<TSelectionCode>(w + 1);
        const TRateTable one = BuildRateTable(request);
        ASSERT_EQ(one.Weights.size(), 1u);
        EXPECT_EQ(one.Weights[0], full.Weights[w]);
        ASSERT_EQ(one.Rows.size(), full.Rows.size());
        for (std::size_t r = 0; r < one.Rows.size(); ++r) {
            EXPECT_EQ(one.Rows[r].Destination, full.Rows[r].Destination);
            EXPECT_EQ(one.Rows[r].Zone, full.Rows[r].Zone);
            ASSERT_EQ(one.Rows[r].Totals.size(), 1u);
            // The single total must equal column w of the full table, which catches a class code
            // shifted by one.
            EXPECT_EQ(one.Rows[r].Totals[0], full.Rows[r].Totals[w])
                << full.Rows[r].Destination << " " << full.Weights[w];
        }
    }
}

// The expected JSON is rebuilt from the CSV cells. Both texts have their header at index 0 and the
// same row at index r; the JSON has one more line for the closing brackets, hence 50 against 49.
TEST_P(RateTableOf, JsonHoldsTheSameRowsAsTheCsv) {
    const std::vector<std::string> csv = Split(RateTableCsv(Request()), '\n');
    const std::vector<std::string> json = Split(RateTableJson(Request()), '\n');
    ASSERT_EQ(json.size(), 2 + DestinationItems.size());
    const std::string_view origin = ItemOf(PrefectureList, Request().OriginCode);
    EXPECT_EQ(json[0], "{\"origin\": \"" + std::string(origin) +
                           std::string(KanjiSuffixOf(origin)) +
                           "\", \"weights\": [\"2kg迄\", \"4kg迄\", \"6kg迄\", \"8kg迄\", "
                           "\"10kg迄\", \"12kg迄\", \"14kg迄\", \"16kg迄\", \"18kg迄\", "
                           "\"20kg迄\", \"25kg迄\", \"30kg迄\"], \"rows\": [");
    for (std::size_t r = 1; r < csv.size(); ++r) {
        const std::vector<std::string> cells = Split(csv[r], ',');
        const bool local = cells[0].empty();
        std::string totals;
        for (std::size_t w = 4; w < cells.size(); ++w) {
            totals += (w == 4 ? "" : ", ") + cells[w];
        }
        // Code, zone and totals stand bare as numbers, the ISO code and the name are quoted, and
        // for 市内 both codes are null. The last row goes without the comma.
        const std::string expected = "  {\"code\": " + (local ? "null" : cells[0]) +
                                     ", \"iso\": " + (local ? "null" : "\"" + cells[1] + "\"") +
                                     ", \"destination\": \"" + cells[2] +
                                     "\", \"zone\": " + cells[3] + ", \"totals\": [" + totals +
                                     "]}" + (r + 1 < csv.size() ? "," : "");
        EXPECT_EQ(json[r], expected);
    }
    EXPECT_EQ(json.back(), "]}");
}

// Five origins times six option rows run each test above 30 times; codes 1, 6, 13, 27 and 47 are
// 北海道, 宮城, 東京, 大阪 and 沖縄.
INSTANTIATE_TEST_SUITE_P(Origins, RateTableOf,
                         testing::Combine(testing::Values(TSelectionCode{1}, TSelectionCode{6},
                                                          TSelectionCode{13}, TSelectionCode{27},
                                                          TSelectionCode{47}),
                                          testing::ValuesIn(OptionRows)));

// The rows run by JIS code, one for each prefecture, then 市内 with empty codes.
TEST(RateTableRows, EveryPrefectureOnceInJisOrderThenLocal) {
    TQuoteRequest request;
    request.OriginCode = 13;
    const TRateTable table = BuildRateTable(request);
    ASSERT_EQ(table.Rows.size(), 48u);
    std::set<std::string> names;
    for (std::size_t r = 0; r < 47; ++r) {
        const TRateTableRow& row = table.Rows[r];
        EXPECT_EQ(row.JisCode, static_cast<int>(r + 1));
        EXPECT_EQ(row.Iso, (r < 9 ? "JP-0" : "JP-") + std::to_string(r + 1));
        // Two lookups, by number and by full name, must meet at the same origin code; the set then
        // shows that no name occurs twice.
        EXPECT_EQ(OriginCodeOfJis(row.JisCode), OriginCodeOfKanji(row.Destination))
            << row.Destination;
        names.insert(row.Destination);
    }
    EXPECT_EQ(names.size(), 47u);
    const TRateTableRow& local = table.Rows.back();
    EXPECT_EQ(local.JisCode, 0);
    EXPECT_EQ(local.Iso, "");
    EXPECT_EQ(local.Destination, "市内");
    EXPECT_EQ(local.Zone, ZoneLocal);
}

// The rows where JIS order leaves the destination list's order, and the three suffixes.
TEST(RateTableRows, CodesAndFullNames) {
    struct TNamedRow {
        int JisCode;
        const char* Line;
    };
    // Each text ends after the zone's comma, leaving the amounts to other tests. JIS 15, 新潟, and
    // 19, 山梨, are origin codes 16 and 15, so a table in catalogue order would fail here.
    const TNamedRow rows[] = {
        {1, "1,JP-01,北海道,4,"},   {2, "2,JP-02,青森県,2,"},   {4, "4,JP-04,宮城県,1,"},
        {5, "5,JP-05,秋田県,2,"},   {13, "13,JP-13,東京都,1,"}, {15, "15,JP-15,新潟県,1,"},
        {19, "19,JP-19,山梨県,1,"}, {26, "26,JP-26,京都府,2,"}, {27, "27,JP-27,大阪府,2,"},
        {32, "32,JP-32,島根県,3,"}, {33, "33,JP-33,岡山県,3,"}, {36, "36,JP-36,徳島県,3,"},
        {37, "37,JP-37,香川県,3,"}, {42, "42,JP-42,長崎県,4,"}, {44, "44,JP-44,大分県,4,"},
        {47, "47,JP-47,沖縄県,4,"},
    };
    TQuoteRequest request;
    request.OriginCode = 13; // 東京
    const std::vector<std::string> lines = Split(RateTableCsv(request), '\n');
    for (const TNamedRow& row : rows) {
        EXPECT_TRUE(lines[static_cast<std::size_t>(row.JisCode)].starts_with(row.Line))
            << lines[static_cast<std::size_t>(row.JisCode)];
    }
}

// A few cells by their known amounts, so that a table agreeing with a broken engine is caught.
TEST(RateTableRows, KnownCellsOfTokyo) {
    TQuoteRequest request;
    request.OriginCode = 13; // 東京
    const std::vector<std::string> lines = Split(RateTableCsv(request), '\n');
    EXPECT_EQ(lines[27], "27,JP-27,大阪府,2,710,870,1030,1110,1190,1270,1350,1430,1510,1590,1790,"
                         "1990");
    EXPECT_EQ(lines[47], "47,JP-47,沖縄県,4,1020,1180,1340,1420,1500,1580,1660,1740,1820,1900,"
                         "2100,2300");
    EXPECT_EQ(lines[48], ",,市内,5,510,630,750,810,870,930,990,1050,1110,1170,1320,1470");
    request.Options.Express = true;
    EXPECT_TRUE(Split(RateTableCsv(request), '\n')[13].starts_with("13,JP-13,東京都,1,920,1230,"
                                                                   "1500,"));
    // Clears express again, so that the single column shows plain totals: 1790 for zone 2 and 1320
    // for 市内, the eleventh amounts of the full rows above.
    request.Options = {};
    request.WeightClass = 11; // 25kg迄
    const std::vector<std::string> one = Split(RateTableCsv(request), '\n');
    ASSERT_EQ(one.size(), 49u);
    EXPECT_EQ(one[0], "code,iso,destination,zone,25kg迄");
    EXPECT_EQ(one[1], "1,JP-01,北海道,4,2100");
    EXPECT_EQ(one[2], "2,JP-02,青森県,2,1790");
    EXPECT_EQ(one[48], ",,市内,5,1320");
}

} // namespace
} // namespace portena
