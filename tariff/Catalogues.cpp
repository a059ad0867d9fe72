/*
 * Turns a list text into its 1-based position and back, so reordering a catalogue changes what its
 * codes mean.
 */
#include "tariff/Catalogues.h"

namespace portena {

TSelectionCode SelectionCodeOf(TCatalogue catalogue, std::string_view text) {
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i] == text) {
            return static_cast<TSelectionCode>(i + 1);
        }
    }
    return 0;
}

std::string_view ItemOf(TCatalogue catalogue, TSelectionCode code) {
    // Code 0 has to stop here, because subtracting 1 from it as std::size_t would wrap to a huge
    // index.
    if (code < 1 || static_cast<std::size_t>(code) > catalogue.size()) {
        return {};
    }
    return catalogue[static_cast<std::size_t>(code) - 1];
}

std::string_view UnpaddedItemOf(TCatalogue catalogue, TSelectionCode code) {
    std::string_view item = ItemOf(catalogue, code);
    if (!item.empty() && item.front() == ' ') {
        item.remove_prefix(1);
    }
    return item;
}

} // namespace portena
