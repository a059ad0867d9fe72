/*
 * Tests the lookups between catalogue texts and one-based selection codes, in both directions, for
 * the prefecture, destination, weight and goods-value lists. One parameterised suite turns single
 * texts into codes; the other walks a whole list and takes every item to its code and back. Plain
 * tests then tie the lists to each other and to their numeric bounds, and check the item text
 * without its padding.
 */
#include "tariff/Catalogues.h"

#include <charconv>
#include <gtest/gtest.h>

namespace portena {
namespace {

// One text looked up in one list. List is only a label for messages; Code is 0 where the text must
// not be found.
struct TCodeRow {
    const char* List;
    TCatalogue Catalogue;
    std::string_view Text;
    TSelectionCode Code;
};

// GoogleTest finds this overload through the row's namespace and prints a failing row with it
// instead of the raw bytes of the struct.
void PrintTo(const TCodeRow& row, std::ostream* os) {
    *os << row.List << " \"" << row.Text << '"';
}

class SelectionCodeTest : public testing::TestWithParam<TCodeRow> {};

TEST_P(SelectionCodeTest, GivesTheOneBasedPositionOrZero) {
    const TCodeRow& row = GetParam();
    EXPECT_EQ(SelectionCodeOf(row.Catalogue, row.Text), row.Code) << row.List << " " << row.Text;
}

// Matches are exact: " 2kg迄" with its padding space gives 1, while "2kg迄" gives 0. Destination
// codes sit one above prefecture codes, 宮城 being 7 and 6, because 市内 takes code 1 there.
INSTANTIATE_TEST_SUITE_P(Lists, SelectionCodeTest,
                         testing::Values(TCodeRow{"prefecture", PrefectureList, "北海道", 1},
                                         TCodeRow{"prefecture", PrefectureList, "宮城", 6},
                                         TCodeRow{"prefecture", PrefectureList, "新潟", 16},
                                         TCodeRow{"prefecture", PrefectureList, "沖縄", 47},
                                         TCodeRow{"prefecture", PrefectureList, "市内", 0},
                                         TCodeRow{"prefecture", PrefectureList, "東京都", 0},
                                         TCodeRow{"prefecture", PrefectureList, "", 0},
                                         TCodeRow{"destination", DestinationList, "市内", 1},
                                         TCodeRow{"destination", DestinationList, "北海道", 2},
                                         TCodeRow{"destination", DestinationList, "宮城", 7},
                                         TCodeRow{"destination", DestinationList, "新潟", 17},
                                         TCodeRow{"destination", DestinationList, "沖縄", 48},
                                         TCodeRow{"destination", DestinationList, "", 0},
                                         TCodeRow{"weight", WeightClassList, " 2kg迄", 1},
                                         TCodeRow{"weight", WeightClassList, "2kg迄", 0},
                                         TCodeRow{"weight", WeightClassList, "30kg迄", 12},
                                         TCodeRow{"weight", WeightClassList, "", 0},
                                         TCodeRow{"goods", GoodsValueList, " 1万円迄", 1},
                                         TCodeRow{"goods", GoodsValueList, "1万円迄", 0},
                                         TCodeRow{"goods", GoodsValueList, "50万円迄", 11},
                                         TCodeRow{"goods", GoodsValueList, "", 0}));

struct TListRow {
    const char* List;
    TCatalogue Catalogue;
    std::size_t Size;
};

void PrintTo(const TListRow& row, std::ostream* os) {
    *os << row.List;
}

class CatalogueTest : public testing::TestWithParam<TListRow> {};

// Codes and items map one to one: every item is non-empty, distinct and found at its own code.
TEST_P(CatalogueTest, ItemsAndCodesRoundTrip) {
    const TListRow& row = GetParam();
    ASSERT_EQ(row.Catalogue.size(), row.Size);
    for (TSelectionCode code = 1; code <= static_cast<TSelectionCode>(row.Size); ++code) {
        const std::string_view item = ItemOf(row.Catalogue, code);
        EXPECT_FALSE(item.empty()) << row.List << " " << code;
        // A duplicated item would need two codes for one text, so this check also proves the items
        // distinct.
        EXPECT_EQ(SelectionCodeOf(row.Catalogue, item), code) << row.List << " " << item;
    }
    // Codes outside 1 to Size give the empty text; for the 47 prefectures 0, -1 and 48 are tried.
    EXPECT_EQ(ItemOf(row.Catalogue, 0), "");
    EXPECT_EQ(ItemOf(row.Catalogue, -1), "");
    EXPECT_EQ(ItemOf(row.Catalogue, static_cast<TSelectionCode>(row.Size + 1)), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, CatalogueTest,
                         testing::Values(TListRow{"prefecture", PrefectureList, 47},
                                         TListRow{"destination", DestinationList, 48},
                                         TListRow{"weight", WeightClassList, 12},
                                         TListRow{"goods", GoodsValueList, 11}));

TEST(CatalogueTest, DestinationsArePrefecturesAfterLocal) {
    EXPECT_EQ(ItemOf(DestinationList, DestinationLocal), "市内");
    // 東京 is origin 13, so destination 14 must name it too. LookupZone depends on this shift: it
    // indexes its matrix with origin - 1 and destination - 2.
    for (TSelectionCode origin = 1; origin <= 47; ++origin) {
        EXPECT_EQ(ItemOf(DestinationList, static_cast<TSelectionCode>(origin + 1)),
                  ItemOf(PrefectureList, origin));
    }
}

// The leading number of an item, read after the optional padding space.
int LeadingNumber(std::string_view item) {
    // std::from_chars skips no white space, so the padding has to go first.
    if (item.starts_with(' ')) {
        item.remove_prefix(1);
    }
    // from_chars leaves this at -1 when it finds no digits. It stops at the first non-digit, so
    // "10kg迄" gives 10.
    int value = -1;
    std::from_chars(item.data(), item.data() + item.size(), value);
    return value;
}

TEST(CatalogueTest, WeightItemsNameTheirBoundsInEqualWidth) {
    for (std::size_t i = 0; i < WeightClassItems.size(); ++i) {
        const std::string_view item = WeightClassItems[i];
        // size() counts bytes. The padding space takes one byte, as a digit does, so " 2kg迄" and
        // "10kg迄" are both 7 bytes in UTF-8.
        EXPECT_EQ(item.size(), WeightClassItems[0].size()) << item;
        EXPECT_TRUE(item.ends_with("kg迄")) << item;
        EXPECT_EQ(LeadingNumber(item), WeightClassBoundKg[i]) << item;
    }
}

TEST(CatalogueTest, GoodsValueItemsNameTheirBoundsInEqualWidth) {
    for (std::size_t i = 0; i < GoodsValueItems.size(); ++i) {
        const std::string_view item = GoodsValueItems[i];
        EXPECT_EQ(item.size(), GoodsValueItems[0].size()) << item;
        EXPECT_TRUE(item.ends_with("万円迄")) << item;
        // 万 is ten thousand: " 5万円迄" reads as 5 and must stand beside a bound of 50000 yen.
        EXPECT_EQ(LeadingNumber(item) * 10000, GoodsValueBoundYen[i]) << item;
    }
}

struct TUnpaddedRow {
    TCatalogue Catalogue;
    TSelectionCode Code;
    std::string_view Item;
};

// Items without padding come back unchanged, and codes outside the list, here 0 and 13 for the
// weights, give the empty text.
TEST(CatalogueTest, UnpaddedItemsLoseOnlyTheirLeadingSpace) {
    for (const TUnpaddedRow& row : {
             TUnpaddedRow{WeightClassList, 1, "2kg迄"},
             TUnpaddedRow{WeightClassList, 5, "10kg迄"},
             TUnpaddedRow{WeightClassList, 12, "30kg迄"},
             TUnpaddedRow{GoodsValueList, 1, "1万円迄"},
             TUnpaddedRow{GoodsValueList, 11, "50万円迄"},
             TUnpaddedRow{PrefectureList, 13, "東京"},
             TUnpaddedRow{WeightClassList, 0, ""},
             TUnpaddedRow{WeightClassList, 13, ""},
         }) {
        EXPECT_EQ(UnpaddedItemOf(row.Catalogue, row.Code), row.Item) << row.Item;
    }
}

} // namespace
} // namespace portena
