#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "names/CellText.h"

namespace portena {
namespace {

struct TTextRow {
    std::string Cell;
    std::string Plain;
};

TEST(CellText, TrimsAsciiNoBreakAndIdeographicSpaces) {
    const TTextRow rows[] = {
        {" 東京 ", "東京"},
        {"\t東京\t", "東京"},
        {"　東京　", "東京"},
        {" 　 東京 　", "東京"},
        {"\xC2\xA0"
         "2kg",
         "2kg"},
        // a space at one end only, and spaces of two kinds that take two rounds
        {"\t 東京", "東京"},
        {"東京 \t", "東京"},
        {"　東京", "東京"},
        {"東京\t", "東京"},
        {"2kg\xC2\xA0", "2kg"},
        {"東京　", "東京"},
        {"東 京", "東 京"},
        {"", ""},
        {"   ", ""},
        {"　", ""},
        {"\xE3\x80", "\xE3\x80"}, // half an ideographic space is no space
    };
    for (const TTextRow& row : rows) {
        EXPECT_EQ(TrimCell(row.Cell), row.Plain) << row.Cell;
    }
    // a view of no bytes at all, as a default one is: nothing is read
    EXPECT_EQ(TrimCell(std::string_view()), "");
}

TEST(CellText, FoldsFullWidthAsciiOnly) {
    const TTextRow rows[] = {
        {"０１２９．５", "0129.5"},
        {"ＡＢｚｋｇ", "ABzkg"},
        {"！～", "!~"},
        {"東京　都", "東京 都"},
        {"ｷﾛ", "ｷﾛ"},
        {"\xEF\xBC", "\xEF\xBC"},
        {"￥", "￥"}, // U+FFE5 lies outside the block of full-width ASCII
    };
    for (const TTextRow& row : rows) {
        EXPECT_EQ(FoldWidth(row.Cell), row.Plain) << row.Cell;
    }
}

TEST(CellText, WeightsTakeUnitsInAnyCaseAndWidth) {
    const TTextRow rows[] = {
        // kilograms
        {"2", "2"},
        {"2kg", "2kg"},
        {"2KG", "2kg"},
        {"1.5Kg", "1.5kg"},
        {"２ｋｇ", "2kg"},
        {"２ＫＧ", "2kg"},
        {"2㎏", "2kg"},
        {"2キロ", "2kg"},
        {"2ｷﾛ", "2kg"},
        {"2 kg", "2kg"},
        {" 2.5 キログラム ", "2.5kg"},
        // grams, counted as grams
        {"2000g", "2kg"},
        {"2000G", "2kg"},
        {"２０００ｇ", "2kg"},
        {"1500グラム", "1.5kg"},
        {"350g", "0.35kg"},
        {"1900g", "1.9kg"},
        {"5g", "0.005kg"},
        {"1234.5g", "1.2345kg"},
        {"30001g", "30.001kg"},
        {"0g", "0kg"},
        // the squared forms that input methods give, a bound after the weight, thousands
        // separators
        {"2㌔", "2kg"},
        {"2㌕", "2kg"},
        {"1500㌘", "1.5kg"},
        {"2kgまで", "2kg"},
        {"2kg以内", "2kg"},
        {"2.5kg以下", "2.5kg"},
        {"2キロまで", "2kg"},
        {"2 kg まで", "2kg"},
        {"1,500g", "1.5kg"},
        {"１，５００ｇ", "1.5kg"},
        {"1,500", "1500"},
        {"12,000.5g", "12.0005kg"},
        // what the parser refuses in the user's words
        {"2kg迄", "2kg迄"},
        {" 2kg迄", "2kg迄"},
        {"２ｋｇ迄", "2kg迄"},
        {"g", "g"},
        {"kg", "kg"},
        {"1.g", "1.g"},
        {"-5g", "-5g"},
        {"2lb", "2lb"},
        {"1,5kg", "1,5kg"},
        {"1,50g", "1,50g"},
        {"まで", "まで"},
        // a unit without its number, and letters that are no unit, in the case they were given
        {"キロ", "キロ"},
        {"2LB", "2LB"},
    };
    for (const TTextRow& row : rows) {
        EXPECT_EQ(WeightText(row.Cell), row.Plain) << row.Cell;
    }
}

TEST(CellText, FlagsTakeTheWordsOfSpreadsheets) {
    const struct {
        std::string Cell;
        std::optional<bool> Value;
    } rows[] = {
        {"1", true},
        {"0", false},
        {"", false},
        {" ", false},
        {"TRUE", true},
        {"true", true},
        {"True", true},
        {"FALSE", false},
        {"false", false},
        {"ｔｒｕｅ", true},
        {"１", true},
        {"○", true},
        {"◯", true},
        {"×", false},
        {"有", true},
        {"無", false},
        {"はい", true},
        {"いいえ", false},
        {"yes", true},
        {"YES", true},
        {"no", false},
        {" 1 ", true},
        {"　○　", true},
        {"2", std::nullopt},
        {"x", std::nullopt},
        {"01", std::nullopt},
        {"truex", std::nullopt},
        // the words of Japanese sheets, and the marks that input methods give
        {"する", true},
        {"しない", false},
        {"あり", true},
        {"なし", false},
        {"有り", true},
        {"無し", false},
        {"要", true},
        {"不要", false},
        {"〇", true},
        {"✓", true},
        {"✔", true},
        {"レ", true},
        {"ﾚ", true},
        {"✕", false},
        {"Y", true},
        {"y", true},
        {"Ｙ", true},
        {"ｎ", false},
        {"N", false},
        {"ない", std::nullopt},
        {"要る", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FlagValue(row.Cell), row.Value) << row.Cell;
    }
}

TEST(CellText, MoneyAsFormattedCellsShowIt) {
    const TTextRow rows[] = {
        {"35000", "35000"},
        {"35,000", "35000"},
        {"３５，０００", "35000"},
        {"¥35000", "35000"},
        {"￥35,000", "35000"},
        {"\\35,000", "35000"}, // CP932's yen sign, read as a backslash
        {"35000円", "35000"},
        {"35,000円", "35000"},
        {"1,000,000", "1000000"},
        {" ¥ 500 ", " 500"},
        {"5万円迄", "5万円迄"},
        // separators that do not group by three stay, for the parser to refuse
        {"3,5000", "3,5000"},
        {"35,00", "35,00"},
        {",000", ",000"},
        {"1,000,00", "1,000,00"},
        {"1,5", "1,5"},
        {"¥35000円", "¥35000円"},
        {"¥", "¥"},
        {"1,00,000", "1,00,000"}, // grouped by two, as Indian numbering does
    };
    for (const TTextRow& row : rows) {
        EXPECT_EQ(MoneyText(row.Cell), row.Plain) << row.Cell;
    }
}

TEST(CellText, ThousandsSeparatorsGroupByThree) {
    const struct {
        std::string Number;
        std::optional<std::string> Plain;
    } rows[] = {
        {"1500", "1500"},      {"1,500", "1500"}, {"12,345,678", "12345678"},
        {"1,234.5", "1234.5"}, {"1,00,000", {}},  {"3,5000", {}},
        {",500", {}},          {"1,500,", {}},    {"1234,567", {}},
        {"1,5a0", {}},         {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WithoutThousandsSeparators(row.Number), row.Plain) << row.Number;
    }
}

// What a 代引 column holds for a row sent without 代金引換.
TEST(CellText, AGoodsValueThatSaysNone) {
    for (const std::string cell : {"", " ", "0", "０", "00", "¥0", "￥0", "0円", "-", "－", "ー",
                                   "なし", "無し", "　なし　"}) {
        EXPECT_TRUE(SaysNoGoodsValue(cell)) << cell;
    }
    for (const std::string cell :
         {"1", "10", "35,000", "¥500", "5万円迄", "あり", "--", "0.5", "x"}) {
        EXPECT_FALSE(SaysNoGoodsValue(cell)) << cell;
    }
}

} // namespace
} // namespace portena
