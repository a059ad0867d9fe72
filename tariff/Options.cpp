// The rule of which optional services go together.

#include "tariff/Options.h"

#include <array>

namespace portena {

namespace {

// Row order is result order: ConflictsIn and ExcludedBy both walk this table from the top.
constexpr std::array<TOptionPair, 3> ExcludedPairs{{
    {TOption::DateDesignated, TOption::Express, false},
    {TOption::DateDesignated, TOption::Chilled, false},
    {TOption::CollectOnDelivery, TOption::CashOnDelivery, true},
}};

// The one mapping from a TOption to its flag, for reading and for setting.
template <class TOptions> auto& FlagIn(TOptions& options, TOption option) {
    // TOptions is deduced const for IsSet and non-const for FlagOf, so the same switch gives a
    // read-only or a writable reference.
    switch (option) {
    case TOption::Express:
        return options.Express;
    case TOption::Chilled:
        return options.Chilled;
    case TOption::DateDesignated:
        return options.DateDesignated;
    case TOption::CollectOnDelivery:
        return options.CollectOnDelivery;
    case TOption::CashOnDelivery:
        // Leaves for the return after the switch, so that every path returns a reference.
        break;
    }
    return options.CashOnDelivery;
}

} // namespace

bool IsSet(const TQuoteOptions& options, TOption option) {
    return FlagIn(options, option);
}

bool& FlagOf(TQuoteOptions& options, TOption option) {
    return FlagIn(options, option);
}

std::vector<TOptionPair> ConflictsIn(const TQuoteOptions& options) {
    std::vector<TOptionPair> conflicts;
    for (const TOptionPair& pair : ExcludedPairs) {
        if (IsSet(options, pair.First) && IsSet(options, pair.Second)) {
            conflicts.push_back(pair);
        }
    }
    return conflicts;
}

std::vector<TOption> ExcludedBy(TOption option) {
    std::vector<TOption> excluded;
    for (const TOptionPair& pair : ExcludedPairs) {
        if (pair.First == option) {
            excluded.push_back(pair.Second);
        } else if (pair.Mutual && pair.Second == option) {
            excluded.push_back(pair.First);
        }
    }
    return excluded;
}

TOptionChange ChangeOf(TOption option, bool checked) {
    TOptionChange change;
    if (checked) {
        change.Unchecked = ExcludedBy(option);
        // Set before the loop below adds to the list, so only services that ExcludedBy names
        // count: checking DateDesignated gives Express, Chilled and true.
        change.CheckedAgain = !change.Unchecked.empty();
    }
    // Runs for unchecking too. Either change of Express gives DateDesignated with CheckedAgain
    // false; mutual pairs are skipped because ExcludedBy has already covered them.
    for (const TOptionPair& pair : ExcludedPairs) {
        if (!pair.Mutual && pair.Second == option) {
            change.Unchecked.push_back(pair.First);
        }
    }
    return change;
}

} // namespace portena
