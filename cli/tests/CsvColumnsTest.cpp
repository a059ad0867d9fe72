/*
 * Checks how the header line of a CSV batch is understood: which column a cell names and whether
 * by a Japanese caption, then which character separates the cells. The two belong together, since
 * the separator is judged by the columns that a split would name. Each test walks a local table
 * and prints the offending input on failure, so a new spelling or header is one more row.
 */
#include <optional>
#include <string>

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

// In "a,b;c;d,origin;destination;weight" commas give three cells that name no column, while
// semicolons leave destination and weight as cells of their own. When the line holds no separator
// at all, the answer is the comma.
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
