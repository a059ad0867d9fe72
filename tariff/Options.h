#pragma once

// Which optional services go together: 配達日指定 is not given with 速達 or 保冷郵便, and 着払い
// and 代金引換 exclude each other. The window keeps its check boxes to this rule as they change;
// portena-quote refuses a request that breaks it. CalculateQuote still prices every flag on its
// own.

#include <vector>

#include "tariff/Quote.h"

namespace portena {

enum class TOption { Express, Chilled, DateDesignated, CollectOnDelivery, CashOnDelivery };

// Two services that are not given together. `First` is the one a refusal names; when the pair
// is not `Mutual`, `First` excludes `Second` but a change of `Second` takes `First` away.
struct TOptionPair {
    TOption First;
    TOption Second;
    bool Mutual;
};

bool IsSet(const TQuoteOptions& options, TOption option);

// The flag of `option` in `options`, to set.
bool& FlagOf(TQuoteOptions& options, TOption option);

// The pairs that `options` sets both of: 配達日指定 with 速達, 配達日指定 with 保冷郵便, 着払い
// with 代金引換, in that order.
std::vector<TOptionPair> ConflictsIn(const TQuoteOptions& options);

// The services that `option`, when set, leaves no room for, in the order above.
std::vector<TOption> ExcludedBy(TOption option);

// What a change of one service's box does to the others: the boxes to uncheck, in order, and
// whether the box is then checked once more (unchecking the others may have unchecked it).
struct TOptionChange {
    std::vector<TOption> Unchecked;
    bool CheckedAgain = false;
};

// The change for `option`'s box now `checked`. A box that 配達日指定 excludes unchecks
// 配達日指定 whichever way it changed; the others act only when checked.
TOptionChange ChangeOf(TOption option, bool checked);

} // namespace portena
