/*
 * Checks the rate table's CSV and JSON output for one origin and one set of options at a time. The
 * CSV is compared cell by cell with what the engine quotes, and the JSON is then compared with the
 * CSV, so the JSON's amounts are only as well proven as the CSV's. A last test pins some literal
 * rows for one origin, independently of the engine.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/modes/RateTable.h"

namespace portena {
namespace {

// An empty piece after the final separator is not returned, because getline reports no further
// part there: "a\nb\n" and "a\nb" both give two parts. The line counts below therefore hold with
// or without a final newline.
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

// GoogleTest finds this operator by argument-dependent lookup and prints a failing case by its row
// name; without it the parameter would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const TOptionsRow& row) {
    return os << row.Name;
}

const TOptionsRow OptionRows[] = {
    {"none", {}, 0},
    {"express", {.Express = true}, 0},
    {"chilled", {.Chilled = true}, 0},
    {"date and collect", {.DateDesignated = true, .CollectOnDelivery = true}, 0},
    {"cod 50万円迄", {.CashOnDelivery = true}, 11},
    {"all five", {true, true, true, true, true}, 3},
};

class RateTableOf : public testing::TestWithParam<std::tuple<TSelectionCode, TOptionsRow>> {
protected:
    // Destination and weight class keep their defaults here; Quote sets them for a single cell.
    TQuoteRequest Request() const {
        const auto& [origin, options] = GetParam();
        TQuoteRequest request;
        request.OriginCode = origin;
        request.Options = options.Options;
        request.GoodsValueBand = options.GoodsValueBand;
        return request;
    }
    // The engine's own quote of one cell.
    TQuoteResult Quote(std::size_t destination, std::size_t weight) const {
        TQuoteRequest request = Request();
        // Codes count from 1 and the item lists from 0, so index 0 is 市内 with code 1.
        request.DestinationCode = static_cast<TSelectionCode>(destination + 1);
        request.WeightClass = static_cast<TSelectionCode>(weight + 1);
        return CalculateQuote(request);
    }
};

TEST_P(RateTableOf, CsvHoldsTheEnginesQuoteInEveryCell) {
    const std::vector<std::string> lines = Split(RateTableCsv(Request()), '\n');
    // An assertion that ends the test, since the loop reads lines[d + 1] for each destination.
    ASSERT_EQ(lines.size(), 1 + DestinationItems.size());
    EXPECT_EQ(lines[0], "destination,zone,2kg迄,4kg迄,6kg迄,8kg迄,10kg迄,12kg迄,14kg迄,16kg迄,"
                        "18kg迄,20kg迄,25kg迄,30kg迄");
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        const std::vector<std::string> cells = Split(lines[d + 1], ',');
        // Destination, zone and twelve weight classes; stopping here keeps cells[w + 2] in range.
        ASSERT_EQ(cells.size(), 14u) << lines[d + 1];
        EXPECT_EQ(cells[0], DestinationItems[d]);
        // The row has one zone column for all its weights, so the first weight's quote supplies
        // it.
        EXPECT_EQ(cells[1], std::to_string(Quote(d, 0).Zone)) << DestinationItems[d];
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            EXPECT_EQ(cells[w + 2], std::to_string(Quote(d, w).Total))
                << DestinationItems[d] << " " << WeightClassItems[w];
        }
    }
}

TEST_P(RateTableOf, JsonHoldsTheSameRowsAsTheCsv) {
    const std::vector<std::string> csv = Split(RateTableCsv(Request()), '\n');
    const std::vector<std::string> json = Split(RateTableJson(Request()), '\n');
    // The opening line and the closing "]}" surround one line per destination.
    ASSERT_EQ(json.size(), 2 + DestinationItems.size());
    EXPECT_EQ(json[0], "{\"origin\": \"" +
                           std::string(ItemOf(PrefectureList, Request().OriginCode)) +
                           "\", \"weights\": [\"2kg迄\", \"4kg迄\", \"6kg迄\", \"8kg迄\", "
                           "\"10kg迄\", \"12kg迄\", \"14kg迄\", \"16kg迄\", \"18kg迄\", "
                           "\"20kg迄\", \"25kg迄\", \"30kg迄\"], \"rows\": [");
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        std::vector<std::string> cells = Split(csv[d + 1], ',');
        std::string totals;
        for (std::size_t w = 2; w < cells.size(); ++w) {
            totals += (w == 2 ? "" : ", ") + cells[w];
        }
        // Every row but the last ends in a comma, as JSON allows none before the closing bracket.
        const std::string expected = "  {\"destination\": \"" + cells[0] +
                                     "\", \"zone\": " + cells[1] + ", \"totals\": [" + totals +
                                     "]}" + (d + 1 < DestinationItems.size() ? "," : "");
        EXPECT_EQ(json[d + 1], expected);
    }
    EXPECT_EQ(json.back(), "]}");
}

// Four origins times six option rows run each TEST_P 24 times.
INSTANTIATE_TEST_SUITE_P(Origins, RateTableOf,
                         testing::Combine(testing::Values(TSelectionCode{1}, TSelectionCode{13},
                                                          TSelectionCode{27}, TSelectionCode{47}),
                                          testing::ValuesIn(OptionRows)));

// A few cells by their known amounts, so that a table agreeing with a broken engine is caught.
TEST(RateTable, KnownCellsOfTokyo) {
    TQuoteRequest request;
    request.OriginCode = 13; // 東京
    const std::vector<std::string> lines = Split(RateTableCsv(request), '\n');
    EXPECT_EQ(lines[1], "市内,5,510,630,750,810,870,930,990,1050,1110,1170,1320,1470");
    EXPECT_EQ(lines[28], "大阪,2,710,870,1030,1110,1190,1270,1350,1430,1510,1590,1790,1990");
    EXPECT_EQ(lines[48], "沖縄,4,1020,1180,1340,1420,1500,1580,1660,1740,1820,1900,2100,2300");
    request.Options.Express = true;
    // The three totals compared are those for 2, 4 and 6 kg.
    EXPECT_TRUE(Split(RateTableCsv(request), '\n')[14].starts_with("東京,1,920,1230,1500,"));
}

} // namespace
} // namespace portena
