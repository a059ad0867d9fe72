#include "tariff/Tariff.h"

#include <gtest/gtest.h>
#include <vector>

namespace portena {
namespace {

// The base charge of every weight class, 1 to 12, in one zone.
std::vector<int> ChargesOfZone(TZone zone) {
    std::vector<int> charges;
    for (TSelectionCode weight = 1; weight <= 12; ++weight) {
        charges.push_back(BaseChargeOf(zone, weight).value_or(-1));
    }
    return charges;
}

// The rises from one weight class to the next.
std::vector<int> Rises(const std::vector<int>& charges) {
    std::vector<int> rises;
    for (std::size_t i = 1; i < charges.size(); ++i) {
        rises.push_back(charges[i] - charges[i - 1]);
    }
    return rises;
}

TEST(BaseChargeTest, ZoneOneAndLocalRiseByTheTariffsSteps) {
    EXPECT_EQ(ChargesOfZone(1).front(), 610);
    EXPECT_EQ(Rises(ChargesOfZone(1)),
              (std::vector<int>{160, 160, 80, 80, 80, 80, 80, 80, 80, 200, 200}));
    EXPECT_EQ(ChargesOfZone(ZoneLocal).front(), 510);
    EXPECT_EQ(Rises(ChargesOfZone(ZoneLocal)),
              (std::vector<int>{120, 120, 60, 60, 60, 60, 60, 60, 60, 150, 150}));
}

struct OffsetRow {
    TZone zone;
    int aboveZoneOne;
};

void PrintTo(const OffsetRow& row, std::ostream* os) {
    *os << "zone " << row.zone;
}

class BaseChargeOffsetTest : public testing::TestWithParam<OffsetRow> {};

TEST_P(BaseChargeOffsetTest, StandsAFixedAmountAboveZoneOne) {
    const std::vector<int> zoneOne = ChargesOfZone(1);
    const std::vector<int> charges = ChargesOfZone(GetParam().zone);
    for (std::size_t i = 0; i < charges.size(); ++i) {
        EXPECT_EQ(charges[i] - zoneOne[i], GetParam().aboveZoneOne) << "class " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, BaseChargeOffsetTest,
                         testing::Values(OffsetRow{2, 100}, OffsetRow{3, 210}, OffsetRow{4, 410}));

struct AmountRow {
    const char* what;
    std::optional<TYen> (*lookup)(TSelectionCode);
    TSelectionCode code;
    std::optional<TYen> amount;
};

void PrintTo(const AmountRow& row, std::ostream* os) {
    *os << row.what << " " << row.code;
}

std::optional<TYen> BaseChargeOfZoneFive(TSelectionCode weight) {
    return BaseChargeOf(ZoneLocal, weight);
}
std::optional<TYen> BaseChargeOfZoneFour(TSelectionCode weight) {
    return BaseChargeOf(4, weight);
}
std::optional<TYen> BaseChargeOfZoneOne(TSelectionCode weight) {
    return BaseChargeOf(1, weight);
}

class AmountTest : public testing::TestWithParam<AmountRow> {};

TEST_P(AmountTest, LooksUpTheAmountOrNone) {
    const AmountRow& row = GetParam();
    EXPECT_EQ(row.lookup(row.code), row.amount) << row.what << " " << row.code;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AmountTest,
    testing::Values(
        AmountRow{"base zone 5", BaseChargeOfZoneFive, 1, 510},
        AmountRow{"base zone 4", BaseChargeOfZoneFour, 12, 2300},
        AmountRow{"base zone 1", BaseChargeOfZoneOne, 10, 1490},
        AmountRow{"base zone 1", BaseChargeOfZoneOne, 11, 1690},
        AmountRow{"base zone 1", BaseChargeOfZoneOne, 0, std::nullopt},
        AmountRow{"base zone 1", BaseChargeOfZoneOne, 13, std::nullopt},
        AmountRow{"express", ExpressFeeOf, 1, 310}, AmountRow{"express", ExpressFeeOf, 2, 460},
        AmountRow{"express", ExpressFeeOf, 3, 570}, AmountRow{"express", ExpressFeeOf, 12, 570},
        AmountRow{"express", ExpressFeeOf, 0, std::nullopt},
        AmountRow{"express", ExpressFeeOf, 13, std::nullopt},
        AmountRow{"chilled", ChilledFeeOf, 1, 190}, AmountRow{"chilled", ChilledFeeOf, 2, 190},
        AmountRow{"chilled", ChilledFeeOf, 3, 340}, AmountRow{"chilled", ChilledFeeOf, 4, 340},
        AmountRow{"chilled", ChilledFeeOf, 5, 640}, AmountRow{"chilled", ChilledFeeOf, 12, 640},
        AmountRow{"chilled", ChilledFeeOf, 0, std::nullopt},
        AmountRow{"chilled", ChilledFeeOf, 13, std::nullopt}, AmountRow{"cod", CodFeeOf, 1, 350},
        AmountRow{"cod", CodFeeOf, 2, 450}, AmountRow{"cod", CodFeeOf, 3, 810},
        AmountRow{"cod", CodFeeOf, 11, 1170}, AmountRow{"cod", CodFeeOf, 0, std::nullopt},
        AmountRow{"cod", CodFeeOf, 12, std::nullopt}));

TEST(BaseChargeTest, NoZoneOrAnUnknownZoneHasNoAmount) {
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
    return Rises(amounts);
}

TEST(FeeTest, TablesChangeOnlyAtTheirSteps) {
    EXPECT_EQ(Rises(ExpressFeeOf, 12), (std::vector<int>{150, 110, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rises(ChilledFeeOf, 12), (std::vector<int>{0, 150, 0, 300, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Rises(CodFeeOf, 11), (std::vector<int>{100, 360, 220, 20, 20, 20, 20, 20, 20, 20}));
}

} // namespace
} // namespace portena
