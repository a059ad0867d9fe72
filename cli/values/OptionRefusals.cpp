// Refusals of options that do not go together, in the words of the command line or the CSV.

#include "cli/values/OptionRefusals.h"

#include "cli/Messages.h"
#include "tariff/Options.h"

namespace portena {

std::vector<std::string> RefusedCombinations(const TQuoteOptions& options,
                                             const TOptionNames& names) {
    const auto name = [&names](TOption option) {
        switch (option) {
        case TOption::Express:
            return names.Express;
        case TOption::Chilled:
            return names.Chilled;
        case TOption::DateDesignated:
            return names.Date;
        case TOption::CollectOnDelivery:
            return names.Collect;
        case TOption::CashOnDelivery:
            return names.Cod;
        }
        return std::string_view();
    };
    std::vector<std::string> refused;
    for (const TOptionPair& pair : ConflictsIn(options)) {
        // "either --collect or --cod" for two that exclude each other, else "--date without
        // --express and --chilled"
        std::string expected;
        if (pair.Mutual) {
            expected =
                "either " + std::string(name(pair.First)) + " or " + std::string(name(pair.Second));
        } else {
            expected = std::string(name(pair.First)) + " without ";
            const std::vector<TOption> excluded = ExcludedBy(pair.First);
            for (std::size_t i = 0; i < excluded.size(); ++i) {
                expected += i == 0 ? "" : " and ";
                expected += name(excluded[i]);
            }
        }
        refused.push_back(
            FieldMessage(name(pair.First),
                         "not allowed together with " + std::string(name(pair.Second)), expected));
    }
    return refused;
}

} // namespace portena
