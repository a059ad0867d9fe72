/*
 * Tests the charge tables through their lookup functions. Most of the tables are checked by shape:
 * a first amount plus the rises between neighbouring entries fixes a whole column, and a constant
 * offset then fixes further zones. A table of single lookups adds the starting amounts of the fees
 * and the codes just outside each range, where no amount may come back.
 */
#include "tariff/Tariff.h"

#include <gtest/gtest.h>
#include <vector>

namespace portena {
namespace {

// The base charge of every weight class, 1 to 12, in one zone.
std::vector<int> ChargesOfZone(TZone zone) {
    // A lookup without an amount is stored as -1, so a gap shows up as a wrong number in the
    // comparison instead of being read from an empty optional.
    std::vector<int> charges;
    for (TSelectionCode weight = 1; weight <= 12; ++weight) {
        charges.push_back(BaseChargeOf(zone, weight).value_or(-1));
    }
    return charges;
}

// The rises from one weight class to the next.
std::vector<int> Rises(const std::vector<int>& charges) {
    // n charges give n - 1 rises; an empty list or a single charge gives none.
    std::vector<int> rises;
    for (std::size_t i = 1; i < charges.size(); ++i) {
        rises.push_back(charges[i] - charges[i - 1]);
    }
    return rises;
}

// The first amount and the eleven rises together fix all twelve classes: zone 1 goes from 610 by
// 1280 to 1890, and 市内 from 510 by 960 to 1470.
TEST(BaseChargeTest, ZoneOneAndLocalRiseByTheTariffsSteps) {
    EXPECT_EQ(ChargesOfZone(1).front(), 610);
    EXPECT_EQ(Rises(ChargesOfZone(1)),
              (std::vector<int>{160, 160, 80, 80, 80, 80, 80, 80, 80, 200, 200}));
    EXPECT_EQ(ChargesOfZone(ZoneLocal).front(), 510);
    EXPECT_EQ(Rises(ChargesOfZone(ZoneLocal)),
              (std::vector<int>{120, 120, 60, 60, 60, 60, 60, 60, 60, 150, 150}));
}

struct TOffsetRow {
    TZone Zone;
    int AboveZoneOne;
};

void PrintTo(const TOffsetRow& row, std::ostream* os) {
    *os << "zone " << row.Zone;
}

class BaseChargeOffsetTest : public testing::TestWithParam<TOffsetRow> {};

// Zone 1 is fixed by the test above, so a constant offset fixes the other zone too: class 12 of
// zone 4 is 1890 + 410 = 2300.
TEST_P(BaseChargeOffsetTest, StandsAFixedAmountAboveZoneOne) {
    const std::vector<int> zoneOne = ChargesOfZone(1);
    const std::vector<int> charges = ChargesOfZone(GetParam().Zone);
    for (std::size_t i = 0; i < charges.size(); ++i) {
        EXPECT_EQ(charges[i] - zoneOne[i], GetParam().AboveZoneOne) << "class " << i + 1;
    }
}

// 市内 cannot be a row here, as its distance from zone 1 varies: 100 below at class 1, 420 below at
// class 12.
INSTANTIATE_TEST_SUITE_P(Zones, BaseChargeOffsetTest,
                         testing::Values(TOffsetRow{2, 100}, TOffsetRow{3, 210},
                                         TOffsetRow{4, 410}));

// One lookup by code. A plain function pointer lets the base charges and the three fees share a
// table; Amount is std::nullopt where the code lies outside it.
struct TAmountRow {
    const char* What;
    std::optional<TYen> (*lookup)(TSelectionCode);
    TSelectionCode Code;
    std::optional<TYen> Amount;
};

void PrintTo(const TAmountRow& row, std::ostream* os) {
    *os << row.What << " " << row.Code;
}

// BaseChargeOf takes a zone as well, so these three wrappers fix it to fit the one-argument
// pointer in TAmountRow.
std::optional<TYen> BaseChargeOfZoneFive(TSelectionCode weight) {
    return BaseChargeOf(ZoneLocal, weight);
}
std::optional<TYen> BaseChargeOfZoneFour(TSelectionCode weight) {
    return BaseChargeOf(4, weight);
}
std::optional<TYen> BaseChargeOfZoneOne(TSelectionCode weight) {
    return BaseChargeOf(1, weight);
}

class AmountTest : public testing::TestWithParam<TAmountRow> {};

TEST_P(AmountTest, LooksUpTheAmountOrNone) {
    const TAmountRow& row = GetParam();
    // Compares optionals, so a missing amount equals only std::nullopt and cannot pass as 0 yen.
    EXPECT_EQ(row.lookup(row.Code), row.Amount) << row.What << " " << row.Code;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AmountTest,
    testing::Values(
        TAmountRow{"base zone 5", BaseChargeOfZoneFive, 1, 510},
        TAmountRow{"base zone 4", BaseChargeOfZoneFour, 12, 2300},
        TAmountRow{"base zone 1", BaseChargeOfZoneOne, 10, 1490},
        TAmountRow{"base zone 1", BaseChargeOfZoneOne, 11, 1690},
        TAmountRow{"base zone 1", BaseChargeOfZoneOne, 0, std::nullopt},
        TAmountRow{"base zone 1", BaseChargeOfZoneOne, 13, std::nullopt},
        TAmountRow{"express", ExpressFeeOf, 1, 310}, TAmountRow{"express", ExpressFeeOf, 2, 460},
        TAmountRow{"express", ExpressFeeOf, 3, 570}, TAmountRow{"express", ExpressFeeOf, 12, 570},
        TAmountRow{"express", ExpressFeeOf, 0, std::nullopt},
        TAmountRow{"express", ExpressFeeOf, 13, std::nullopt},
        TAmountRow{"chilled", ChilledFeeOf, 1, 190}, TAmountRow{"chilled", ChilledFeeOf, 2, 190},
        TAmountRow{"chilled", ChilledFeeOf, 3, 340}, TAmountRow{"chilled", ChilledFeeOf, 4, 340},
        TAmountRow{"chilled", ChilledFeeOf, 5, 640}, TAmountRow{"chilled", ChilledFeeOf, 12, 640},
        TAmountRow{"chilled", ChilledFeeOf, 0, std::nullopt},
        TAmountRow{"chilled", ChilledFeeOf, 13, std::nullopt}, TAmountRow{"cod", CodFeeOf, 1, 350},
        TAmountRow{"cod", CodFeeOf, 2, 450}, TAmountRow{"cod", CodFeeOf, 3, 810},
        TAmountRow{"cod", CodFeeOf, 11, 1170}, TAmountRow{"cod", CodFeeOf, 0, std::nullopt},
        TAmountRow{"cod", CodFeeOf, 12, std::nullopt}));

TEST(BaseChargeTest, NoZoneOrAnUnknownZoneHasNoAmount) {
    // 0 is ZoneNone and 6 lies just past ZoneLocal. Weight class 1 is valid, so only the zone can
    // be the reason for having no amount.
    for (const TZone zone : {TZone{0}, TZone{6}, TZone{-1}}) {
        EXPECT_EQ(BaseChargeOf(zone, 1), std::nullopt) << zone;
    }
}

// Every fee table as the steps between its neighbouring entries.
std::vector<int> Rises(std::optional<TYen> (*lookup)(TSelectionCode), TSelectionCode last) {
    std::vector<int> amounts;
    for (TSelectionCode code = 1; code <= last; ++code) {
        amounts.push_back(lookup(code).value_or(-1));
    }
    // The vector argument selects the other overload, so this is no recursion.
    return Rises(amounts);
}

// The rises alone would miss a table shifted as a whole; the code 1 rows of AmountTest fix the
// starts. Express then runs 310, 460, 570 and stays there, and Cod ends at 350 + 820 = 1170.
TEST(FeeTest, TablesChangeOnlyAtTheirSteps) {
    EXPECT_EQ(Rises(ExpressFeeOf, 12), (std::vector<int>{150, 110, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rises(ChilledFeeOf, 12), (std::vector<int>{0, 150, 0, 300, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rises(CodFeeOf, 11), (std::vector<int>{100, 360, 220, 20, 20, 20, 20, 20, 20, 20}));
}

} // namespace
} // namespace portena
