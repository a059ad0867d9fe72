// Refusals of options that do not go together, in the words of the command line or the CSV.

#include "names/OptionRefusals.h"

#include "messages/Messages.h"
#include "messages/Translation.h"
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
        // The refusal names both options; what goes with what needs no more words.
        refused.push_back(
            FieldMessage(name(pair.First),
                         FormatMessage(Tr("not allowed together with {0}"), {name(pair.Second)})));
    }
    return refused;
}

} // namespace portena
