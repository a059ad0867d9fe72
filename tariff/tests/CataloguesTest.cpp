#include "tariff/Catalogues.h"

#include <charconv>
#include <gtest/gtest.h>

namespace portena {
namespace {

struct CodeRow {
    const char* list;
    TCatalogue catalogue;
    std::string_view text;
    TSelectionCode code;
};

void PrintTo(const CodeRow& row, std::ostream* os) {
    *os << row.list << " \"" << row.text << '"';
}

class SelectionCodeTest : public testing::TestWithParam<CodeRow> {};

TEST_P(SelectionCodeTest, GivesTheOneBasedPositionOrZero) {
    const CodeRow& row = GetParam();
    EXPECT_EQ(SelectionCodeOf(row.catalogue, row.text), row.code) << row.list << " " << row.text;
}

INSTANTIATE_TEST_SUITE_P(Lists, SelectionCodeTest,
                         testing::Values(CodeRow{"prefecture", PrefectureList, "北海道", 1},
                                         CodeRow{"prefecture", PrefectureList, "宮城", 6},
                                         CodeRow{"prefecture", PrefectureList, "新潟", 16},
                                         CodeRow{"prefecture", PrefectureList, "沖縄", 47},
                                         CodeRow{"prefecture", PrefectureList, "市内", 0},
                                         CodeRow{"prefecture", PrefectureList, "東京都", 0},
                                         CodeRow{"prefecture", PrefectureList, "", 0},
                                         CodeRow{"destination", DestinationList, "市内", 1},
                                         CodeRow{"destination", DestinationList, "北海道", 2},
                                         CodeRow{"destination", DestinationList, "宮城", 7},
                                         CodeRow{"destination", DestinationList, "新潟", 17},
                                         CodeRow{"destination", DestinationList, "沖縄", 48},
                                         CodeRow{"destination", DestinationList, "", 0},
                                         CodeRow{"weight", WeightClassList, " 2kg迄", 1},
                                         CodeRow{"weight", WeightClassList, "2kg迄", 0},
                                         CodeRow{"weight", WeightClassList, "30kg迄", 12},
                                         CodeRow{"weight", WeightClassList, "", 0},
                                         CodeRow{"goods", GoodsValueList, " 1万円迄", 1},
                                         CodeRow{"goods", GoodsValueList, "1万円迄", 0},
                                         CodeRow{"goods", GoodsValueList, "50万円迄", 11},
                                         CodeRow{"goods", GoodsValueList, "", 0}));

struct ListRow {
    const char* list;
    TCatalogue catalogue;
    std::size_t size;
};

void PrintTo(const ListRow& row, std::ostream* os) {
    *os << row.list;
}

class CatalogueTest : public testing::TestWithParam<ListRow> {};

// Codes and items map one to one: every item is non-empty, distinct and found at its own code.
TEST_P(CatalogueTest, ItemsAndCodesRoundTrip) {
    const ListRow& row = GetParam();
    ASSERT_EQ(row.catalogue.size(), row.size);
    for (TSelectionCode code = 1; code <= static_cast<TSelectionCode>(row.size); ++code) {
        const std::string_view item = ItemOf(row.catalogue, code);
        EXPECT_FALSE(item.empty()) << row.list << " " << code;
        EXPECT_EQ(SelectionCodeOf(row.catalogue, item), code) << row.list << " " << item;
    }
    EXPECT_EQ(ItemOf(row.catalogue, 0), "");
    EXPECT_EQ(ItemOf(row.catalogue, -1), "");
    EXPECT_EQ(ItemOf(row.catalogue, static_cast<TSelectionCode>(row.size + 1)), "");
}

INSTANTIATE_TEST_SUITE_P(Lists, CatalogueTest,
                         testing::Values(ListRow{"prefecture", PrefectureList, 47},
                                         ListRow{"destination", DestinationList, 48},
                                         ListRow{"weight", WeightClassList, 12},
                                         ListRow{"goods", GoodsValueList, 11}));

TEST(CatalogueTest, DestinationsArePrefecturesAfterLocal) {
    EXPECT_EQ(ItemOf(DestinationList, DestinationLocal), "市内");
    for (TSelectionCode origin = 1; origin <= 47; ++origin) {
        EXPECT_EQ(ItemOf(DestinationList, static_cast<TSelectionCode>(origin + 1)),
                  ItemOf(PrefectureList, origin));
    }
}

// The leading number of an item, read after the optional padding space.
int LeadingNumber(std::string_view item) {
    if (item.starts_with(' ')) {
        item.remove_prefix(1);
    }
    int value = -1;
    std::from_chars(item.data(), item.data() + item.size(), value);
    return value;
}

TEST(CatalogueTest, WeightItemsNameTheirBoundsInEqualWidth) {
    for (std::size_t i = 0; i < WeightClassItems.size(); ++i) {
        const std::string_view item = WeightClassItems[i];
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
        EXPECT_EQ(LeadingNumber(item) * 10000, GoodsValueBoundYen[i]) << item;
    }
}

} // namespace
} // namespace portena
