#pragma once

// The optional services that a request asks for together but the tariff does not give together,
// as portena-quote refuses them.

#include <string>
#include <string_view>
#include <vector>

#include "tariff/Quote.h"

namespace portena {

// The refused combinations of options, in the words of `express`, `date`, ... as `names` gives
// them (the command line's "--date" or the CSV columns' "date"); empty when allowed.
struct TOptionNames {
    std::string_view Express, Chilled, Date, Collect, Cod;
};
std::vector<std::string> RefusedCombinations(const TQuoteOptions& options,
                                             const TOptionNames& names);

} // namespace portena
