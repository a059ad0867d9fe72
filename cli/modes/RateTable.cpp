// Rate cards from the engine's own quotes.

#include "cli/modes/RateTable.h"

#include <string_view>

#include "cli/Json.h"

namespace portena {

namespace {

// The quote of one cell; a total the tariff does not give stays empty (CSV) or null (JSON).
TQuoteResult CellQuote(TQuoteRequest request, std::size_t destination, std::size_t weight) {
    // Codes count from 1 and table indexes from 0, so index 0 becomes code 1. The request is a
    // copy, so the caller's own is left unchanged.
    request.DestinationCode = static_cast<TSelectionCode>(destination + 1);
    request.WeightClass = static_cast<TSelectionCode>(weight + 1);
    return CalculateQuote(request);
}

// The zone depends on the origin and destination alone, so one lookup serves the whole row. A pair
// without a zone is written as the number of ZoneNone.
TZone RowZone(const TQuoteRequest& request, std::size_t destination) {
    return LookupZone(request.OriginCode, static_cast<TSelectionCode>(destination + 1))
        .value_or(ZoneNone);
}

} // namespace

// Fields are joined without quoting, so the item names and prices must hold no comma, quote or
// line break.
std::string RateTableCsv(const TQuoteRequest& request) {
    std::string csv = "destination,zone";
    for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
        csv += ',';
        csv += UnpaddedItemOf(WeightClassList, static_cast<TSelectionCode>(w + 1));
    }
    csv += '\n';
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        csv += DestinationItems[d];
        csv += ',';
        csv += std::to_string(RowZone(request, d));
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            csv += ',';
            // The comma is already written, so an empty price still takes up its field and later
            // totals stay under their weight class.
            csv += CellQuote(request, d, w).PriceText;
        }
        csv += '\n';
    }
    return csv;
}

std::string RateTableJson(const TQuoteRequest& request) {
    std::string json = "{";
    AppendJsonKey(json, "origin");
    json += ' ';
    AppendJsonString(json, ItemOf(PrefectureList, request.OriginCode));
    json += ", ";
    AppendJsonKey(json, "weights");
    json += " [";
    for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
        json += w == 0 ? "" : ", ";
        AppendJsonString(json, UnpaddedItemOf(WeightClassList, static_cast<TSelectionCode>(w + 1)));
    }
    json += "], ";
    AppendJsonKey(json, "rows");
    json += " [\n";
    for (std::size_t d = 0; d < DestinationItems.size(); ++d) {
        json += "  {";
        AppendJsonKey(json, "destination");
        json += ' ';
        AppendJsonString(json, DestinationItems[d]);
        json += ", ";
        AppendJsonKey(json, "zone");
        json += ' ';
        json += std::to_string(RowZone(request, d));
        json += ", ";
        AppendJsonKey(json, "totals");
        json += " [";
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            const TQuoteResult quote = CellQuote(request, d, w);
            json += w == 0 ? "" : ", ";
            // The price goes in unquoted as a JSON number, so it must be plain digits: 1200, not
            // 1,200. An empty one would leave a gap between commas and break the array, hence
            // null.
            json += quote.PriceText.empty() ? "null" : quote.PriceText;
        }
        // JSON allows no comma after the last element: of three rows, d = 0 and 1 end with one and
        // d = 2 does not.
        json += d + 1 < DestinationItems.size() ? "]},\n" : "]}\n";
    }
    json += "]}\n";
    return json;
}

} // namespace portena
