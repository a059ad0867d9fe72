// Rate cards from the engine's own quotes.

#include "cli/RateTable.h"

#include <string_view>

namespace portena {

namespace {

// The quote of one cell; a total the tariff does not give stays empty (CSV) or null (JSON).
TQuoteResult CellQuote(TQuoteRequest request, std::size_t destination, std::size_t weight) {
    // The request is a by-value copy, so overwriting its two codes leaves the caller's request
    // alone, while the origin and every other field carry over to each cell. Codes are one above
    // the index: column 0 is weight class 1.
    request.DestinationCode = static_cast<TSelectionCode>(destination + 1);
    request.WeightClass = static_cast<TSelectionCode>(weight + 1);
    return CalculateQuote(request);
}

// The zone depends on origin and destination but not on weight, so a row needs it once. A failed
// lookup becomes ZoneNone, which keeps the field a number in both formats.
TZone RowZone(const TQuoteRequest& request, std::size_t destination) {
    return LookupZone(request.OriginCode, static_cast<TSelectionCode>(destination + 1))
        .value_or(ZoneNone);
}

} // namespace

std::string_view RateTableWeightName(TSelectionCode weightClass) {
    std::string_view item = ItemOf(WeightClassList, weightClass);
    // The emptiness test must come first, since front() on an empty view is undefined. Dropping
    // the space moves only the view's start; the catalogue item stays as it is.
    if (!item.empty() && item.front() == ' ') {
        item.remove_prefix(1);
    }
    return item;
}

std::string RateTableCsv(const TQuoteRequest& request) {
    std::string csv = "destination,zone";
    for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
        csv += ',';
        csv += RateTableWeightName(static_cast<TSelectionCode>(w + 1));
    }
    csv += '\n';
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        csv += DestinationItems[d];
        csv += ',';
        csv += std::to_string(RowZone(request, d));
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            csv += ',';
            // The comma is written even when the price is empty, so later totals stay under their
            // headings.
            csv += CellQuote(request, d, w).PriceText;
        }
        csv += '\n';
    }
    return csv;
}

std::string RateTableJson(const TQuoteRequest& request) {
    // Every text here is an item of a catalogue, which needs no escaping in JSON.
    std::string json = "{\"origin\": \"";
    json += ItemOf(PrefectureList, request.OriginCode);
    json += "\", \"weights\": [";
    for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
        json += w == 0 ? "\"" : ", \"";
        json += RateTableWeightName(static_cast<TSelectionCode>(w + 1));
        json += '"';
    }
    json += "], \"rows\": [\n";
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        json += "  {\"destination\": \"";
        json += DestinationItems[d];
        json += "\", \"zone\": ";
        json += std::to_string(RowZone(request, d));
        json += ", \"totals\": [";
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            const TQuoteResult quote = CellQuote(request, d, w);
            json += w == 0 ? "" : ", ";
            json += quote.PriceText.empty() ? "null" : quote.PriceText;
        }
        // JSON allows no comma after the last row. Writing d + 1 on the left avoids subtracting
        // from an unsigned size.
        json += d + 1 < DestinationItems.size() ? "]},\n" : "]}\n";
    }
    json += "]}\n";
    return json;
}

} // namespace portena
