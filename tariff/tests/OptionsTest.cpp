/*
 * Tests the rules that keep certain quote options apart: DateDesignated excludes Express and
 * Chilled, and CollectOnDelivery excludes CashOnDelivery. Option sets are written as five-bit
 * numbers, which OptionsOf turns into flags, so a loop from 0 to 31 covers every combination. The
 * last test feeds the result of ChangeOf back into simulated check boxes to see where a click
 * finally settles.
 */
#include "tariff/Options.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace portena {
namespace {

using enum TOption;

constexpr std::array<TOption, 5> AllOptions{Express, Chilled, DateDesignated, CollectOnDelivery,
                                            CashOnDelivery};

// Bit 0 is Express and bit 4 is CashOnDelivery, so 5 means Express with DateDesignated. The shifts
// by option value elsewhere in these tests need the same order.
TQuoteOptions OptionsOf(unsigned bits) {
    TQuoteOptions options;
    options.Express = (bits & 1) != 0;
    options.Chilled = (bits & 2) != 0;
    options.DateDesignated = (bits & 4) != 0;
    options.CollectOnDelivery = (bits & 8) != 0;
    options.CashOnDelivery = (bits & 16) != 0;
    return options;
}

// States the rule separately from ConflictsIn, so that the two can be checked against each other.
bool Allowed(const TQuoteOptions& o) {
    return !(o.DateDesignated && (o.Express || o.Chilled)) &&
           !(o.CollectOnDelivery && o.CashOnDelivery);
}

TEST(OptionsTest, ConflictsNameEveryRefusedPairInOrder) {
    for (unsigned bits = 0; bits < 32; ++bits) {
        const TQuoteOptions options = OptionsOf(bits);
        const std::vector<TOptionPair> conflicts = ConflictsIn(options);
        EXPECT_EQ(conflicts.empty(), Allowed(options)) << bits;
        for (const TOptionPair& pair : conflicts) {
            EXPECT_TRUE(IsSet(options, pair.First) && IsSet(options, pair.Second)) << bits;
        }
    }
    // 31 sets all five options, so every refused pair appears at once and the order of the pairs
    // can be checked.
    const std::vector<TOptionPair> all = ConflictsIn(OptionsOf(31));
    ASSERT_EQ(all.size(), 3U);
    EXPECT_EQ(all[0].First, DateDesignated);
    EXPECT_EQ(all[0].Second, Express);
    EXPECT_EQ(all[1].Second, Chilled);
    EXPECT_EQ(all[2].First, CollectOnDelivery);
    EXPECT_EQ(all[2].Second, CashOnDelivery);
    EXPECT_TRUE(all[2].Mutual);
    EXPECT_FALSE(all[0].Mutual);
}

// Each option reads and sets its own flag: the bit of the n-th option is that option's field.
TEST(OptionsTest, EachOptionIsItsOwnFlag) {
    for (const TOption option : AllOptions) {
        // DateDesignated has to have the value 2 to give bit 4 here; an enumerator moved out of
        // line with OptionsOf fails the second check below.
        const unsigned bit = 1U << static_cast<unsigned>(option);
        TQuoteOptions options;
        FlagOf(options, option) = true;
        for (const TOption other : AllOptions) {
            EXPECT_EQ(IsSet(options, other), other == option) << static_cast<int>(option);
            EXPECT_EQ(IsSet(OptionsOf(bit), other), other == option) << static_cast<int>(option);
        }
    }
}

// The expected reaction to one box changing to Checked: the boxes to clear, in order, and whether
// the changed box must then be set once more.
struct TChangeRow {
    TOption Option;
    bool Checked;
    std::vector<TOption> Unchecked;
    bool CheckedAgain;
};

TEST(OptionsTest, ChangeOfEachBox) {
    const std::vector<TChangeRow> rows{
        {Express, true, {DateDesignated}, false},
        {Express, false, {DateDesignated}, false}, // unchecking 速達 drops 配達日指定 too
        {Chilled, true, {DateDesignated}, false},
        {Chilled, false, {DateDesignated}, false},
        {DateDesignated, true, {Express, Chilled}, true},
        {DateDesignated, false, {}, false},
        {CollectOnDelivery, true, {CashOnDelivery}, true},
        {CollectOnDelivery, false, {}, false},
        {CashOnDelivery, true, {CollectOnDelivery}, true},
        {CashOnDelivery, false, {}, false},
    };
    for (const TChangeRow& row : rows) {
        const TOptionChange change = ChangeOf(row.Option, row.Checked);
        EXPECT_EQ(change.Unchecked, row.Unchecked)
            << static_cast<int>(row.Option) << ' ' << row.Checked;
        EXPECT_EQ(change.CheckedAgain, row.CheckedAgain)
            << static_cast<int>(row.Option) << ' ' << row.Checked;
    }
}

// Boxes whose setter runs the box's rule, nested, whenever a state changes, as the window's do.
class TBoxes {
public:
    // Takes the starting state as it is, without running any rule on it.
    explicit TBoxes(unsigned bits) : state_(bits) {}
    void Set(TOption option, bool checked) {
        const unsigned bit = 1U << static_cast<unsigned>(option);
        // Setting a box to the state it already has runs no rule, which is what ends the nested
        // calls.
        if (((state_ & bit) != 0) == checked) {
            return;
        }
        // The state flips before the rule runs, so nested calls see the new state. Checking
        // DateDesignated with Express and Chilled set goes 3, 7, then 6 as Express clears; that
        // nested change drops DateDesignated too, giving 2, and clearing Chilled gives 0.
        state_ ^= bit;
        const TOptionChange change = ChangeOf(option, checked);
        for (const TOption other : change.Unchecked) {
            Set(other, false);
        }
        // Restores a box that the nested calls cleared: in the example above the state goes from 0
        // to 4. The rule runs again but finds the other boxes clear.
        if (change.CheckedAgain) {
            Set(option, true);
        }
    }
    bool Has(TOption option) const { return (state_ & (1U << static_cast<unsigned>(option))) != 0; }
    TQuoteOptions Options() const { return OptionsOf(state_); }

private:
    unsigned state_;
};

TEST(OptionsTest, EveryClickFromAnAllowedStateEndsAllowedWithTheClickKept) {
    for (unsigned bits = 0; bits < 32; ++bits) {
        // 15 of the 32 sets are allowed: five of Express, Chilled and DateDesignated times three
        // of the two delivery payments.
        if (!Allowed(OptionsOf(bits))) {
            continue;
        }
        for (const TOption option : AllOptions) {
            TBoxes boxes(bits);
            const bool checked = !boxes.Has(option);
            boxes.Set(option, checked);
            EXPECT_TRUE(Allowed(boxes.Options())) << bits << ' ' << static_cast<int>(option);
            EXPECT_EQ(boxes.Has(option), checked) << bits << ' ' << static_cast<int>(option);
        }
    }
}

} // namespace
} // namespace portena
