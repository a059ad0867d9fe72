/*
 * Checks LookupZone from two sides: by item names, which SelectionCodeOf turns into codes first,
 * and by raw codes, which reach it directly. Origin codes run from 1 to 47 and the destination
 * codes of the same prefectures lie one higher, from 2 to 48, so the tests over the whole matrix
 * add 1 to a prefecture's code to use it as a destination. The last test reads ZoneMatrix itself
 * instead of going through the lookup.
 */
#include "tariff/Zone.h"

#include <gtest/gtest.h>
#include <map>

namespace portena {
namespace {

struct TRouteRow {
    std::string_view Origin;      // item of the prefecture list, "" for nothing picked
    std::string_view Destination; // item of the destination list, "" for nothing picked
    std::optional<TZone> Zone;
};

void PrintTo(const TRouteRow& row, std::ostream* os) {
    *os << '"' << row.Origin << "\" -> \"" << row.Destination << '"';
}

class LookupZoneTest : public testing::TestWithParam<TRouteRow> {};

TEST_P(LookupZoneTest, GivesTheZoneOfTheRoute) {
    const TRouteRow& row = GetParam();
    EXPECT_EQ(LookupZone(SelectionCodeOf(PrefectureList, row.Origin),
                         SelectionCodeOf(DestinationList, row.Destination)),
              row.Zone)
        << row.Origin << " -> " << row.Destination;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LookupZoneTest,
    testing::Values(
        // Nothing picked is no zone, which is not zone 0; no origin wins over 市内.
        TRouteRow{"", "市内", std::nullopt}, TRouteRow{"", "", std::nullopt},
        TRouteRow{"", "東京", std::nullopt}, TRouteRow{"東京", "", std::nullopt},
        TRouteRow{"沖縄", "", std::nullopt}, TRouteRow{"北海道", "市内", ZoneLocal},
        TRouteRow{"北海道", "北海道", 1}, TRouteRow{"東京", "大阪", 2},
        TRouteRow{"大阪", "東京", 2}, TRouteRow{"北海道", "沖縄", 4},
        TRouteRow{"沖縄", "北海道", 4}, TRouteRow{"福岡", "沖縄", 1},
        TRouteRow{"沖縄", "鹿児島", 1}, TRouteRow{"北海道", "新潟", 3},
        TRouteRow{"北海道", "茨城", 4},
        // Rows that do not rise steadily along the list.
        TRouteRow{"福島", "静岡", 1}, TRouteRow{"福島", "石川", 2}, TRouteRow{"福島", "福井", 2},
        TRouteRow{"福島", "愛知", 2}, TRouteRow{"福島", "岐阜", 2}, TRouteRow{"福島", "三重", 2},
        TRouteRow{"福島", "滋賀", 2}, TRouteRow{"神奈川", "奈良", 1},
        TRouteRow{"神奈川", "兵庫", 2}, TRouteRow{"神奈川", "和歌山", 2},
        TRouteRow{"岐阜", "島根", 1}, TRouteRow{"愛知", "島根", 2}));

struct TCodeRouteRow {
    TSelectionCode Origin;
    TSelectionCode Destination;
};

void PrintTo(const TCodeRouteRow& row, std::ostream* os) {
    *os << row.Origin << " -> " << row.Destination;
}

class LookupZoneOutOfRangeTest : public testing::TestWithParam<TCodeRouteRow> {};

// Codes that no list gives are no zone rather than a read outside the table.
TEST_P(LookupZoneOutOfRangeTest, GivesNoZone) {
    EXPECT_EQ(LookupZone(GetParam().Origin, GetParam().Destination), std::nullopt);
}

// Origins 48 and -1 and destinations 49 and -1 lie just outside the codes or below them. The last
// row pairs origin 48 with destination 1, below the prefectures' codes: a bad origin gives no zone
// there either.
INSTANTIATE_TEST_SUITE_P(Codes, LookupZoneOutOfRangeTest,
                         testing::Values(TCodeRouteRow{48, 2}, TCodeRouteRow{-1, 2},
                                         TCodeRouteRow{1, 49}, TCodeRouteRow{1, -1},
                                         TCodeRouteRow{48, 1}));

// The plain test can share the name of the parameterized suite because googletest registers that
// one as Routes/LookupZoneTest.
TEST(LookupZoneTest, EveryOriginToLocalIsTheLocalZone) {
    for (TSelectionCode origin = 1; origin <= 47; ++origin) {
        EXPECT_EQ(LookupZone(origin, DestinationLocal), ZoneLocal)
            << ItemOf(PrefectureList, origin);
    }
}

TEST(ZoneMatrixTest, IsSymmetricThroughTheLookup) {
    for (TSelectionCode a = 1; a <= 47; ++a) {
        for (TSelectionCode b = 1; b <= 47; ++b) {
            // Both sides name one pair of prefectures in opposite directions: a = 1 and b = 3
            // compare LookupZone(1, 4) with LookupZone(3, 2).
            EXPECT_EQ(LookupZone(a, static_cast<TSelectionCode>(b + 1)),
                      LookupZone(b, static_cast<TSelectionCode>(a + 1)))
                << ItemOf(PrefectureList, a) << " <-> " << ItemOf(PrefectureList, b);
        }
    }
}

// The symmetry test compares each diagonal cell with itself, so the value of these cells needs a
// check of its own.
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
    // The counts add up to 2209, which is 47 * 47 cells. A value outside 1 to 4 would add a key to
    // the map and fail the comparison too.
    EXPECT_EQ(counts, (std::map<int, int>{{1, 959}, {2, 356}, {3, 386}, {4, 508}}));
}

} // namespace
} // namespace portena
