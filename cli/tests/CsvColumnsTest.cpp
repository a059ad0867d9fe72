#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cli/modes/CsvColumns.h"

namespace portena {
namespace {

// A cell must match as a whole once the blanks around it, ideographic spaces included, are gone:
// "origins" and "お届け" name nothing. Full-width ｃｏｄ counts as the English name, so its Japanese is
// false.
TEST(BatchColumns, HeadersInAnyCaseAndTheWindowsCaptions) {
    const struct {
        std::string Cell;
        std::optional<TColumn> Column;
        bool Japanese;
    } rows[] = {
        {"origin", TColumn::Origin, false},
        {"Origin", TColumn::Origin, false},
        {" destination", TColumn::Destination, false},
        {"WEIGHT ", TColumn::Weight, false},
        {"\tExpress\t", TColumn::Express, false},
        {"ｃｏｄ", TColumn::Cod, false},
        {"発送元", TColumn::Origin, true},
        {"お届先", TColumn::Destination, true},
        {"お届け先", TColumn::Destination, true},
        {"　重さ　", TColumn::Weight, true},
        {"速達", TColumn::Express, true},
        {"保冷郵便", TColumn::Chilled, true},
        {"配達日指定", TColumn::Date, true},
        {"着払い", TColumn::Collect, true},
        {"代金引換", TColumn::CodFlag, true},
        {"品代", TColumn::Cod, true},
        {"zone", TColumn::Zone, false},
        {"Total", TColumn::Total, false},
        {"error", TColumn::Error, false},
        {"地帯", TColumn::Zone, true},
        {"料金", TColumn::Total, true},
        {"エラー", TColumn::Error, true},
        {"", std::nullopt, false},
        {"orig in", std::nullopt, false},
        {"origins", std::nullopt, false},
        {"kg", std::nullopt, false},
        {"お届け", std::nullopt, false},
    };
    for (const auto& row : rows) {
        const std::optional<THeaderName> name = ColumnOfHeader(row.Cell);
        // Stops the test on a mismatch, so that *row.Column below is read only when it holds a
        // value.
        ASSERT_EQ(name.has_value(), row.Column.has_value()) << row.Cell;
        if (name) {
            EXPECT_EQ(name->Column, *row.Column) << row.Cell;
            EXPECT_EQ(name->Japanese, row.Japanese) << row.Cell;
        }
    }
}

// The headers of shops' own sheets and of their order exports, each in the words the export
// writes; whether a destination's name says it is the recipient's, which tells it from the
// orderer's plain 郵便番号 in the same export.
TEST(BatchColumns, HeadersOfShopsExports) {
    const struct {
        std::string Cell;
        std::optional<TColumn> Column;
        bool Recipient;
    } rows[] = {
        // a shop's own sheet
        {"都道府県", TColumn::Destination, false},
        {"郵便番号", TColumn::Destination, false},
        {"住所", TColumn::Destination, false},
        {"お届け先住所", TColumn::Destination, true},
        {"送付先住所", TColumn::Destination, true},
        {"重量", TColumn::Weight, false},
        {"代引金額", TColumn::Cod, false},
        {"代引き金額", TColumn::Cod, false},
        {"代引額", TColumn::Cod, false},
        // EC-CUBE, with ASCII or full-width brackets as a spreadsheet may retype them
        {"配送先_都道府県(名称)", TColumn::Destination, true},
        {"配送先_都道府県(ID)", TColumn::Destination, true},
        {"配送先_都道府県（ＩＤ）", TColumn::Destination, true},
        {"配送先_郵便番号", TColumn::Destination, true},
        {"配送先_住所1", std::nullopt, false},
        {"都道府県(名称)", std::nullopt, false},
        // 楽天, Amazon, Shopify, WooCommerce
        {"送付先住所都道府県", TColumn::Destination, true},
        {"送付先郵便番号1", std::nullopt, false},
        {"ship-state", TColumn::Destination, true},
        {"ship-postal-code", TColumn::Destination, true},
        {"ship-city", std::nullopt, false},
        {"Shipping Province", TColumn::Destination, true},
        {"Shipping Province Name", TColumn::Destination, true},
        {"Shipping Zip", TColumn::Destination, true},
        {"Billing Province", std::nullopt, false},
        {"shipping_state", TColumn::Destination, true},
        // a recipient's place as label printers' and other sheets write it, and the sender's
        {"お届け先郵便番号", TColumn::Destination, true},
        {"お届け先 都道府県", TColumn::Destination, true},
        {"届け先住所", TColumn::Destination, true},
        {"送り先・郵便番号", TColumn::Destination, true},
        {"郵便番号(配送先)", TColumn::Destination, true},
        {"都道府県（お届け先）", TColumn::Destination, true},
        {"ご依頼主郵便番号", TColumn::Origin, false},
        {"差出人_住所", TColumn::Origin, false},
        {"発送元郵便番号", TColumn::Origin, false},
        {"お届け先住所1行目", std::nullopt, false},
        {"お届け先住所2", std::nullopt, false},
        {"お届け先氏名", std::nullopt, false},
        {"ご依頼主電話番号", std::nullopt, false},
        {"郵便番号(注文者)", std::nullopt, false},
        {"(配送先)", std::nullopt, false},
        // the window's captions and the English names
        {"お届先", TColumn::Destination, true},
        {"destination", TColumn::Destination, true},
    };
    for (const auto& row : rows) {
        const std::optional<THeaderName> name = ColumnOfHeader(row.Cell);
        ASSERT_EQ(name.has_value(), row.Column.has_value()) << row.Cell;
        if (name) {
            EXPECT_EQ(name->Column, *row.Column) << row.Cell;
            EXPECT_EQ(name->Recipient, row.Recipient) << row.Cell;
        }
    }
}

// A weight's name may carry its unit; grams make a bare number in the column grams.
TEST(BatchColumns, WeightWithItsUnit) {
    const struct {
        std::string Cell;
        bool Weight;
        bool Grams;
    } rows[] = {
        {"重量(kg)", true, false},    {"重さ（ｋｇ）", true, false}, {"weight [kg]", true, false},
        {"Weight_KG", true, false},   {"重量(キロ)", true, false},   {"重量(g)", true, true},
        {"重量（ｇ）", true, true},   {"weight (g)", true, true},    {"weight_g", true, true},
        {"重量(グラム)", true, true}, {"重量", true, false},         {"weightg", false, false},
        {"weight(lb)", false, false}, {"品代(g)", false, false},     {"(g)", false, false},
    };
    for (const auto& row : rows) {
        const std::optional<THeaderName> name = ColumnOfHeader(row.Cell);
        ASSERT_EQ(name.has_value(), row.Weight) << row.Cell;
        if (name) {
            EXPECT_EQ(name->Column, TColumn::Weight) << row.Cell;
            EXPECT_EQ(name->Grams, row.Grams) << row.Cell;
        }
    }
}

// A refused header is answered in its own language first, and briefly.
TEST(BatchColumns, HeaderInJapaneseIsAnsweredInJapaneseFirst) {
    const struct {
        std::vector<std::string_view> Cells;
        bool Japanese;
    } rows[] = {
        {{"注文番号", "都道府県", "重量"}, true},
        {{"order", "都道府県", "weight"}, true},
        {{"origin", "お届先"}, false},
        {{"No.", "お客様名", "備考"}, true},
        {{"a", "b", "c"}, false},
        {{}, false},
        {{"ｵｰﾀﾞｰ"}, true},
        {{"\u9FFF"}, true}, // the last of the block of kanji
        // the names of shops' sheets and exports, each the first cell that names a column
        {{"郵便番号", "weight"}, true},
        {{"代引金額", "origin"}, true},
        {{"shipping province", "重さ"}, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(JapaneseHeader(row.Cells), row.Japanese) << row.Cells.size();
    }
    EXPECT_EQ(ColumnName(TColumn::Weight, true), "重さ");
    EXPECT_EQ(ColumnName(TColumn::Weight, false), "weight");
    for (const bool japanese : {true, false}) {
        const std::string_view expected = HeaderExpected(japanese);
        EXPECT_LT(expected.size(), 120u) << expected;
        EXPECT_NE(expected.find("--help"), std::string_view::npos) << expected;
        const std::size_t first = expected.find(japanese ? "発送元" : "origin");
        const std::size_t second = expected.find(japanese ? "origin" : "発送元");
        EXPECT_LT(first, second) << expected;
    }
}

TEST(BatchColumns, SeparatorIsTheOneThatNamesTheColumns) {
    const struct {
        std::string Line;
        char Separator;
    } rows[] = {
        {"origin,destination,weight", ','},
        {"origin\tdestination\tweight", '\t'},
        {"origin;destination;weight", ';'},
        {"\"origin\";\"destination\";\"weight\"", ';'},
        {"発送元\tお届け先\t重さ\t備考", '\t'},
        // a caption holding another separator does not decide
        {"note; see below,origin,destination,weight", ','},
        {"a,b;c;d,origin;destination;weight", ';'},
        {"weight;kg,origin,destination,note", ','},
        {"origin,destination,weight;a;b;c", ','},
        // no column named: the separator it holds most often
        {"a;b;c,d", ';'},
        {"a\tb", '\t'},
        {"x", ','},
        {"", ','},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HeaderSeparator(row.Line), row.Separator) << row.Line;
    }
}

} // namespace
} // namespace portena
