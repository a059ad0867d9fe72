#include "tariff/Zone.h"

#include <gtest/gtest.h>
#include <map>

namespace portena {
namespace {

struct RouteRow {
    std::string_view origin;      // item of the prefecture list, "" for nothing picked
    std::string_view destination; // item of the destination list, "" for nothing picked
    std::optional<TZone> zone;
};

void PrintTo(const RouteRow& row, std::ostream* os) {
    *os << '"' << row.origin << "\" -> \"" << row.destination << '"';
}

class LookupZoneTest : public testing::TestWithParam<RouteRow> {};

TEST_P(LookupZoneTest, GivesTheZoneOfTheRoute) {
    const RouteRow& row = GetParam();
    EXPECT_EQ(LookupZone(SelectionCodeOf(PrefectureList, row.origin),
                         SelectionCodeOf(DestinationList, row.destination)),
              row.zone)
        << row.origin << " -> " << row.destination;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LookupZoneTest,
    testing::Values(
        // Nothing picked is no zone, which is not zone 0; no origin wins over 市内.
        RouteRow{"", "市内", std::nullopt}, RouteRow{"", "", std::nullopt},
        RouteRow{"", "東京", std::nullopt}, RouteRow{"東京", "", std::nullopt},
        RouteRow{"沖縄", "", std::nullopt}, RouteRow{"北海道", "市内", ZoneLocal},
        RouteRow{"北海道", "北海道", 1}, RouteRow{"東京", "大阪", 2}, RouteRow{"大阪", "東京", 2},
        RouteRow{"北海道", "沖縄", 4}, RouteRow{"沖縄", "北海道", 4}, RouteRow{"福岡", "沖縄", 1},
        RouteRow{"沖縄", "鹿児島", 1}, RouteRow{"北海道", "新潟", 3}, RouteRow{"北海道", "茨城", 4},
        // Rows that do not rise steadily along the list.
        RouteRow{"福島", "静岡", 1}, RouteRow{"福島", "石川", 2}, RouteRow{"福島", "福井", 2},
        RouteRow{"福島", "愛知", 2}, RouteRow{"福島", "岐阜", 2}, RouteRow{"福島", "三重", 2},
        RouteRow{"福島", "滋賀", 2}, RouteRow{"神奈川", "奈良", 1}, RouteRow{"神奈川", "兵庫", 2},
        RouteRow{"神奈川", "和歌山", 2}, RouteRow{"岐阜", "島根", 1}, RouteRow{"愛知", "島根", 2}));

struct CodeRouteRow {
    TSelectionCode origin;
    TSelectionCode destination;
};

void PrintTo(const CodeRouteRow& row, std::ostream* os) {
    *os << row.origin << " -> " << row.destination;
}

class LookupZoneOutOfRangeTest : public testing::TestWithParam<CodeRouteRow> {};

// Codes that no list gives are no zone rather than a read outside the table.
TEST_P(LookupZoneOutOfRangeTest, GivesNoZone) {
    EXPECT_EQ(LookupZone(GetParam().origin, GetParam().destination), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Codes, LookupZoneOutOfRangeTest,
                         testing::Values(CodeRouteRow{48, 2}, CodeRouteRow{-1, 2},
                                         CodeRouteRow{1, 49}, CodeRouteRow{1, -1},
                                         CodeRouteRow{48, 1}));

TEST(LookupZoneTest, EveryOriginToLocalIsTheLocalZone) {
    for (TSelectionCode origin = 1; origin <= 47; ++origin) {
        EXPECT_EQ(LookupZone(origin, DestinationLocal), ZoneLocal)
            << ItemOf(PrefectureList, origin);
    }
}

TEST(ZoneMatrixTest, IsSymmetricThroughTheLookup) {
    for (TSelectionCode a = 1; a <= 47; ++a) {
        for (TSelectionCode b = 1; b <= 47; ++b) {
            EXPECT_EQ(LookupZone(a, static_cast<TSelectionCode>(b + 1)),
                      LookupZone(b, static_cast<TSelectionCode>(a + 1)))
                << ItemOf(PrefectureList, a) << " <-> " << ItemOf(PrefectureList, b);
        }
    }
}

TEST(ZoneMatrixTest, DiagonalIsZoneOne) {
    for (TSelectionCode a = 1; a <= 47; ++a) {
        EXPECT_EQ(LookupZone(a, static_cast<TSelectionCode>(a + 1)), 1)
            << ItemOf(PrefectureList, a);
    }
}

TEST(ZoneMatrixTest, HoldsTheTariffsCountOfEachZone) {
    std::map<int, int> counts;
    for (const auto& row : ZoneMatrix) {
        for (const std::int8_t zone : row) {
            ++counts[zone];
        }
    }
    EXPECT_EQ(counts, (std::map<int, int>{{1, 959}, {2, 356}, {3, 386}, {4, 508}}));
}

} // namespace
} // namespace portena
