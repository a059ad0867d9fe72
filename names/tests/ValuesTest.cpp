/*
 * Pins down how the text of a cell becomes a numeric selection code or a refusal in exact words. A
 * row of the value tables pairs a parser with a text and its outcome, and one parameterised test
 * runs the parser and compares both the refusal and the code, so a new case is a new row. The
 * other tests take neighbouring pieces by themselves: the JIS numbers against the order of
 * PrefectureList, the helpers that build refusals, and the quoting that puts a cell's text into a
 * message. The tests share no mutable state, so their order does not matter.
 */
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "messages/Messages.h"
#include "names/ParsedCode.h"
#include "names/PrefectureNames.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "tariff/Catalogues.h"

namespace portena {
namespace {

// JIS X 0401: every code with its prefecture, written out apart from the program's own table.
TEST(JisPrefectureCodes, EveryCodeNamesItsPrefecture) {
    // The rows go by name because JIS numbers and selection codes run in different orders: 宮城 is
    // JIS 4 but selection code 6, and 香川 is JIS 37 but code 36.
    const std::pair<int, std::string_view> table[] = {
        {1, "北海道"}, {2, "青森"},    {3, "岩手"},  {4, "宮城"},    {5, "秋田"},  {6, "山形"},
        {7, "福島"},   {8, "茨城"},    {9, "栃木"},  {10, "群馬"},   {11, "埼玉"}, {12, "千葉"},
        {13, "東京"},  {14, "神奈川"}, {15, "新潟"}, {16, "富山"},   {17, "石川"}, {18, "福井"},
        {19, "山梨"},  {20, "長野"},   {21, "岐阜"}, {22, "静岡"},   {23, "愛知"}, {24, "三重"},
        {25, "滋賀"},  {26, "京都"},   {27, "大阪"}, {28, "兵庫"},   {29, "奈良"}, {30, "和歌山"},
        {31, "鳥取"},  {32, "島根"},   {33, "岡山"}, {34, "広島"},   {35, "山口"}, {36, "徳島"},
        {37, "香川"},  {38, "愛媛"},   {39, "高知"}, {40, "福岡"},   {41, "佐賀"}, {42, "長崎"},
        {43, "熊本"},  {44, "大分"},   {45, "宮崎"}, {46, "鹿児島"}, {47, "沖縄"},
    };
    // The expected code is looked up by name, so a new order of PrefectureList needs no change to
    // this table. The codes written as numbers in the origin and destination rows further down
    // would have to follow it.
    for (const auto& [jis, name] : table) {
        EXPECT_EQ(OriginCodeOfJis(jis), SelectionCodeOf(PrefectureList, name))
            << "JIS code " << jis;
    }
    // 47 different codes, none of them 0, show that no two JIS codes share a prefecture. They also
    // keep the loop above honest, which would pass if both of its lookups gave 0 for the same row.
    std::set<TSelectionCode> origins;
    for (int jis = 1; jis <= 47; ++jis) {
        origins.insert(OriginCodeOfJis(jis));
    }
    EXPECT_EQ(origins.size(), 47u);
    EXPECT_FALSE(origins.contains(0));
    // The numbers next to either end of 1 to 47, and a negative one, give 0, the code that stands
    // for no prefecture.
    EXPECT_EQ(OriginCodeOfJis(0), 0);
    EXPECT_EQ(OriginCodeOfJis(48), 0);
    EXPECT_EQ(OriginCodeOfJis(-1), 0);
}

using TParser = TParsedCode (*)(std::string_view);

// One case for ValueParsing. The parser is a plain function pointer, so rows for different parsers
// fit one table type and one test body. The texts are views of string literals, which outlive the
// copies that GoogleTest keeps of the rows.
struct TValueRow {
    // Only a label for failure output; the test body does not look at it.
    const char* Kind;
    TParser Parse;
    std::string_view Text;
    // The meaning depends on the parser: 1 to 47 for an origin, 1 to 48 for a destination, a band
    // number for a weight or a goods value, and 0 or 1 for a flag.
    TSelectionCode Code;      // when Problem is empty
    std::string_view Problem; // the refusal, exactly
};

// GoogleTest prints a failing parameter through this operator, which it finds because it stands in
// the namespace of the row type. Quoting the text keeps half a character, such as the bytes E6 9D,
// readable in the output.
std::ostream& operator<<(std::ostream& os, const TValueRow& row) {
    return os << row.Kind << " " << QuotedValue(row.Text);
}

class ValueParsing : public testing::TestWithParam<TValueRow> {};

TEST_P(ValueParsing, GivesTheCodeOrTheRefusal) {
    const TValueRow& row = GetParam();
    const TParsedCode parsed = row.Parse(row.Text);
    EXPECT_EQ(parsed.Problem, row.Problem);
    // A refusal must carry code 0, whatever the row holds in Code. The code alone cannot tell a
    // refusal from a value, since the flag "0" parses to code 0 too; the empty Problem compared
    // above makes the difference.
    EXPECT_EQ(parsed.Code, row.Problem.empty() ? row.Code : 0);
}

// A refusal carries no code, and tells whether its text says what would do: the name meant,
// the bound passed.
TEST(Refusals, TellWhetherTheyNameTheFix) {
    // One row for each way of building a refusal. The value replaces {0} already in quotes, so the
    // patterns contain none, while the suggestion is appended as it stands and brings its own
    // leading space. A refusal beyond a bound names the fix without any suggestion.
    const struct {
        const char* Note;
        TParsedCode Refusal;
        std::string_view Problem;
        bool NamesTheFix;
    } rows[] = {
        {"plain", Refused("unknown prefecture {0}", "x"), R"(unknown prefecture "x")", false},
        {"with a suggestion", Refused("unknown prefecture {0}", "x", " (did you mean 東京?)"),
         R"(unknown prefecture "x" (did you mean 東京?))", true},
        {"beyond a bound", RefusedBeyondBound("{0} is too heavy", "31kg"), R"("31kg" is too heavy)",
         true},
        {"missing", RefusedAsMissing(), "missing", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.Refusal.Code, 0) << row.Note;
        EXPECT_EQ(row.Refusal.Problem, row.Problem) << row.Note;
        EXPECT_EQ(row.Refusal.NamesTheFix, row.NamesTheFix) << row.Note;
        EXPECT_FALSE(row.Refusal.Ok()) << row.Note;
    }
}

// Short names keep the rows below narrow. Origins and destinations number the same prefectures
// differently: 市内 is destination 1, which moves each prefecture up by one, so 東京都 is 13 as an
// origin and 14 as a destination.
constexpr TParser O = ParseOrigin;
constexpr TParser D = ParseDestination;
constexpr TParser W = ParseWeight;
// Differs from ParseWeight in how a number without a unit is read: "1500" is 1.5 kg here and over
// 30 kg there. A written unit wins in both, so "3kg" gives band 2 here.
constexpr TParser Wg = ParseWeightInGrams;
constexpr TParser G = ParseGoodsValue;
constexpr TParser F = ParseFlag;

// One or two digits are read as a JIS code, with or without the leading zero: "04" and "4" both
// give 6, while "013" is refused as a name. Longer numbers may be postal codes short of their
// zeros: "10010" is filled up to seven digits, 0010010, and suggested as 001-0010. Length alone
// does not decide this, as "999999" gets the plain refusal. A wrong suffix, as in 東京県, is refused
// with a suggestion and not silently accepted.
INSTANTIATE_TEST_SUITE_P(
    Prefectures, ValueParsing,
    testing::Values(
        TValueRow{"origin", O, "東京", 13, ""}, TValueRow{"origin", O, "東京都", 13, ""},
        TValueRow{"origin", O, "大阪府", 27, ""}, TValueRow{"origin", O, "京都府", 26, ""},
        TValueRow{"origin", O, "神奈川県", 14, ""}, TValueRow{"origin", O, "北海道", 1, ""},
        TValueRow{"origin", O, "宮城県", 6, ""}, TValueRow{"origin", O, "沖縄", 47, ""},
        TValueRow{"origin", O, "13", 13, ""}, TValueRow{"origin", O, "04", 6, ""},
        TValueRow{"origin", O, "4", 6, ""}, TValueRow{"origin", O, "37", 36, ""},
        TValueRow{"origin", O, "１３", 13, ""}, TValueRow{"origin", O, "０４", 6, ""},
        TValueRow{"origin", O, "東京県", 0, R"(unknown prefecture "東京県" (did you mean 東京?))"},
        TValueRow{"origin", O, "大阪県", 0, R"(unknown prefecture "大阪県" (did you mean 大阪?))"},
        TValueRow{"origin", O, "北海道道", 0,
                  R"(unknown prefecture "北海道道" (did you mean 北海道?))"},
        TValueRow{"origin", O, "市内", 0, R"(unknown prefecture "市内")"},
        TValueRow{"origin", O, "東京 ", 13, ""},
        TValueRow{"origin", O, "0", 0, R"(unknown JIS prefecture code "0")"},
        TValueRow{"origin", O, "48", 0, R"(unknown JIS prefecture code "48")"},
        // a code of 北海道 that a spreadsheet held as a number, without its leading zeros
        TValueRow{"destination", D, "600001", 0,
                  R"(postal code "600001" has lost its leading zeros, which a spreadsheet drops )"
                  R"(from a cell that does not hold text (did you mean 060-0001?))"},
        TValueRow{"origin", O, "10010", 0,
                  R"(postal code "10010" has lost its leading zeros, which a spreadsheet drops )"
                  R"(from a cell that does not hold text (did you mean 001-0010?))"},
        TValueRow{"destination", D, "999999", 0, R"(unknown prefecture "999999")"},
        TValueRow{"origin", O, "013", 0, R"(unknown prefecture "013")"},
        TValueRow{"origin", O, "\xE6\x9D", 0, R"(unknown prefecture "\xE6\x9D")"},
        TValueRow{"origin", O, "", 0, "missing"}, TValueRow{"destination", D, "市内", 1, ""},
        TValueRow{"destination", D, "北海道", 2, ""}, TValueRow{"destination", D, "東京都", 14, ""},
        TValueRow{"destination", D, "01", 2, ""}, TValueRow{"destination", D, "47", 48, ""},
        TValueRow{"destination", D, "市内県", 0,
                  R"(unknown prefecture "市内県" (did you mean 市内?))"},
        TValueRow{"destination", D, "", 0, "missing"},
        // Hepburn names, and the suggestions that refusals end with
        TValueRow{"origin", O, "tokyo", 13, ""}, TValueRow{"origin", O, "Ōsaka-fu", 27, ""},
        TValueRow{"origin", O, "Hyōgo-ken", 28, ""}, TValueRow{"origin", O, "HOKKAIDO", 1, ""},
        TValueRow{"destination", D, "kochi", 40, ""}, TValueRow{"destination", D, "oita", 43, ""},
        TValueRow{"destination", D, "shinai", 1, ""}, TValueRow{"destination", D, "Local", 1, ""},
        TValueRow{"origin", O, "shinai", 0, R"(unknown prefecture "shinai")"},
        TValueRow{"origin", O, "tokio", 0,
                  R"(unknown prefecture "tokio" (did you mean 東京 (tokyo)?))"},
        TValueRow{"origin", O, "大坂", 0, R"(unknown prefecture "大坂" (did you mean 大阪?))"},
        TValueRow{"destination", D, "shinia", 0,
                  R"(unknown prefecture "shinia" (did you mean 市内 (shinai)?))"},
        TValueRow{"destination", D, "山", 0, R"(unknown prefecture "山")"}));

// A weight takes the first band whose upper bound is not below it: 4000g is still band 2, 4001グラム
// is band 3, and 20.5 passes the 20 kg of band 10 into band 11. A band's own label works as well,
// but "32kg迄" is unknown because no band bears it. The hint about grams comes when the number is
// over 30 and has no known unit: "2000" and "31lb" get it, "30lb" and "31kg" do not. The number of
// twenty nines must be refused as too heavy, not wrap round to a small weight.
INSTANTIATE_TEST_SUITE_P(
    Weights, ValueParsing,
    testing::Values(
        // in a column of grams: bare numbers are grams, numbers with a unit keep it
        TValueRow{"grams", Wg, "1500", 1, ""}, TValueRow{"grams", Wg, "2,001", 2, ""},
        TValueRow{"grams", Wg, "１５００", 1, ""}, TValueRow{"grams", Wg, "3kg", 2, ""},
        TValueRow{"grams", Wg, " 2kg迄", 1, ""}, TValueRow{"grams", Wg, "30000", 12, ""},
        TValueRow{"grams", Wg, "30001", 0, "weight \"30001\" is over 30 kg"},
        TValueRow{"weight", W, " 2kg迄", 1, ""}, TValueRow{"weight", W, "2kg迄", 1, ""},
        TValueRow{"weight", W, "２kg迄", 1, ""}, TValueRow{"weight", W, "10kg迄", 5, ""},
        TValueRow{"weight", W, "30kg迄", 12, ""}, TValueRow{"weight", W, "1.5", 1, ""},
        TValueRow{"weight", W, "1.5kg", 1, ""}, TValueRow{"weight", W, "0.3", 1, ""},
        TValueRow{"weight", W, "2", 1, ""}, TValueRow{"weight", W, "2.000", 1, ""},
        TValueRow{"weight", W, "2.01", 2, ""}, TValueRow{"weight", W, "20", 10, ""},
        TValueRow{"weight", W, "20.5", 11, ""}, TValueRow{"weight", W, "30", 12, ""},
        TValueRow{"weight", W, "030.0kg", 12, ""}, TValueRow{"weight", W, "１．５", 1, ""},
        TValueRow{"weight", W, "２５kg", 11, ""},
        TValueRow{"weight", W, "0", 0, R"(weight "0" is not above 0 kg)"},
        TValueRow{"weight", W, "0.00kg", 0, R"(weight "0.00kg" is not above 0 kg)"},
        TValueRow{"weight", W, "-1", 0, R"(weight "-1" is not above 0 kg)"},
        TValueRow{"weight", W, "30.01", 0,
                  R"(weight "30.01" is over 30 kg (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "31kg", 0, R"(weight "31kg" is over 30 kg)"},
        TValueRow{"weight", W, "99999999999999999999", 0,
                  R"(weight "99999999999999999999" is over 30 kg (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "32kg迄", 0, R"(unknown weight "32kg迄")"},
        TValueRow{"weight", W, "abc", 0, R"(unknown weight "abc")"},
        TValueRow{"weight", W, "1.5g", 1, ""},
        // as spreadsheets hold them: units in any case and width, grams, spaces
        TValueRow{"weight", W, "2KG", 1, ""}, TValueRow{"weight", W, "２ｋｇ", 1, ""},
        TValueRow{"weight", W, "2.5キロ", 2, ""}, TValueRow{"weight", W, "4000g", 2, ""},
        TValueRow{"weight", W, "4001グラム", 3, ""}, TValueRow{"weight", W, "30000g", 12, ""},
        TValueRow{"weight", W, "30001g", 0, R"(weight "30001g" is over 30 kg)"},
        TValueRow{"weight", W, "2000", 0,
                  R"(weight "2000" is over 30 kg (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "　2kg迄 ", 1, ""}, TValueRow{"weight", W, "   ", 0, "missing"},
        TValueRow{"weight", W, "1.5lb", 0, R"(unknown weight "1.5lb")"},
        // a number of two digits up to 30 before an unknown unit is no grams, one over it is
        TValueRow{"weight", W, "30lb", 0, R"(unknown weight "30lb")"},
        TValueRow{"weight", W, "31lb", 0, R"(unknown weight "31lb" (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "1.", 0, R"(unknown weight "1.")"},
        TValueRow{"weight", W, ".5", 0, R"(unknown weight ".5")"},
        TValueRow{"weight", W, "1,5", 0, R"(unknown weight "1,5")"},
        TValueRow{"weight", W, "kg", 0, R"(unknown weight "kg")"},
        TValueRow{"weight", W, "2㌔", 1, ""}, TValueRow{"weight", W, "2kgまで", 1, ""},
        TValueRow{"weight", W, "2kg以内", 1, ""}, TValueRow{"weight", W, "2.5kg以下", 2, ""},
        TValueRow{"weight", W, "1,500g", 1, ""}, TValueRow{"weight", W, "１，５００ｇ", 1, ""},
        TValueRow{"weight", W, "12,000g", 6, ""},
        // grams as people mistype them get the hint; a small number with another unit does not
        TValueRow{"weight", W, "1,500", 0,
                  R"(weight "1,500" is over 30 kg (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "1500gr", 0,
                  R"(unknown weight "1500gr" (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "1,500 gm", 0,
                  R"(unknown weight "1,500 gm" (grams need a g, as in 2000g))"},
        TValueRow{"weight", W, "2lb", 0, R"(unknown weight "2lb")"},
        TValueRow{"weight", W, "", 0, "missing"}));

// Bounds belong to the lower band: 10000 yen is band 1 and 10001 is band 2, and ￥50,001 is the
// first value of band 3. Commas count only where they group by three, so "3,5000" is refused and
// not read as 35000. Refusals quote the cell as typed, yen sign and commas included. The flag rows
// stand here too: an empty flag is a plain 0, where an empty goods value is "missing".
INSTANTIATE_TEST_SUITE_P(
    GoodsValues, ValueParsing,
    testing::Values(
        TValueRow{"goods", G, "1", 1, ""}, TValueRow{"goods", G, "10000", 1, ""},
        TValueRow{"goods", G, "10001", 2, ""}, TValueRow{"goods", G, "35000", 2, ""},
        TValueRow{"goods", G, "３５０００", 2, ""}, TValueRow{"goods", G, "450001", 11, ""},
        TValueRow{"goods", G, "500000", 11, ""}, TValueRow{"goods", G, "5万円迄", 2, ""},
        TValueRow{"goods", G, " 5万円迄", 2, ""}, TValueRow{"goods", G, "50万円迄", 11, ""},
        TValueRow{"goods", G, "500001", 0, R"(goods value "500001" is over 500000 yen)"},
        TValueRow{"goods", G, "12345678901234567890", 0,
                  R"(goods value "12345678901234567890" is over 500000 yen)"},
        TValueRow{"goods", G, "0", 0, R"(goods value "0" is not above 0 yen)"},
        TValueRow{"goods", G, "-5", 0, R"(goods value "-5" is not above 0 yen)"},
        TValueRow{"goods", G, "60万円迄", 0, R"(unknown goods value "60万円迄")"},
        TValueRow{"goods", G, "35,000", 2, ""}, TValueRow{"goods", G, "￥50,001", 3, ""},
        TValueRow{"goods", G, "10000円", 1, ""},
        TValueRow{"goods", G, "¥500,001", 0, R"(goods value "¥500,001" is over 500000 yen)"},
        TValueRow{"goods", G, "  ", 0, "missing"},
        TValueRow{"goods", G, "3,5000", 0, R"(unknown goods value "3,5000")"},
        TValueRow{"goods", G, "1,00,000", 0, R"(unknown goods value "1,00,000")"},
        TValueRow{"goods", G, "100,000", 3, ""}, TValueRow{"goods", G, "", 0, "missing"},
        TValueRow{"flag", F, "1", 1, ""}, TValueRow{"flag", F, "0", 0, ""},
        TValueRow{"flag", F, "", 0, ""}, TValueRow{"flag", F, "１", 1, ""},
        TValueRow{"flag", F, "yes", 1, ""}, TValueRow{"flag", F, "FALSE", 0, ""},
        TValueRow{"flag", F, "○", 1, ""}, TValueRow{"flag", F, "無", 0, ""},
        TValueRow{"flag", F, "する", 1, ""}, TValueRow{"flag", F, "しない", 0, ""},
        TValueRow{"flag", F, "〇", 1, ""}, TValueRow{"flag", F, "n", 0, ""},
        TValueRow{"flag", F, "maybe", 0, R"(unknown flag "maybe")"},
        TValueRow{"flag", F, "2", 0, R"(unknown flag "2")"}));

struct TQuotedRow {
    // A view, not a C string, so that a row can hold a zero byte inside its text.
    std::string_view Text;
    std::string_view Quoted;
};

class Quoting : public testing::TestWithParam<TQuotedRow> {};

TEST_P(Quoting, KeepsMessagesOnOneLine) {
    EXPECT_EQ(QuotedValue(GetParam().Text), GetParam().Quoted);
}

// Control characters and bytes that are not valid UTF-8 come out as hex escapes, while 東京県 stays
// as it is. In the row with FF and C3, the bracket after C3 cannot continue a character, so C3 is
// escaped alone and the bracket is kept. The literal ending in 9B is split because the 1 after it
// would otherwise be read as another hex digit. The text with a zero byte needs its length of 3,
// or the view would end after the a. The last row has 70 digits, of which 64 are kept before the
// dots.
INSTANTIATE_TEST_SUITE_P(
    Values, Quoting,
    testing::Values(
        TQuotedRow{"東京県", R"("東京県")"}, TQuotedRow{"", R"("")"},
        TQuotedRow{"a\"b\\c", R"("a\"b\\c")"}, TQuotedRow{"a\nb\r\tc", R"("a\nb\r\tc")"},
        TQuotedRow{"\x1B[31m", R"("\x1B[31m")"}, TQuotedRow{"\xFF\xC3(", R"("\xFF\xC3(")"},
        TQuotedRow{"\xC2\x9B"
                   "1",
                   R"("\xC2\x9B1")"},
        TQuotedRow{std::string_view("a\0b", 3), R"("a\x00b")"},
        TQuotedRow{"0123456789012345678901234567890123456789012345678901234567890123456789",
                   R"("0123456789012345678901234567890123456789012345678901234567890123...")"}));

} // namespace
} // namespace portena
