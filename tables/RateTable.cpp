// Rate cards from the engine's own quotes.

#include "tables/RateTable.h"

#include "names/PrefectureNames.h"
#include "text/Json.h"

namespace portena {

namespace {

// The highest JIS code, used as the inclusive bound of the loop in BuildRateTable; the table has
// one row more, for 市内.
constexpr int PrefectureCount = 47;

// The catalogue's name comes without its suffix, which is looked up from that name and appended:
// 青森 becomes 青森県.
std::string FullName(TSelectionCode originCode) {
    const std::string_view name = ItemOf(PrefectureList, originCode);
    return std::string(name) + std::string(KanjiSuffixOf(name));
}

// std::to_string does not pad, so the prefix brings the zero for codes below ten: 4 gives JP-04,
// 13 gives JP-13.
std::string IsoCode(int jisCode) {
    return std::string(jisCode < 10 ? "JP-0" : "JP-") + std::to_string(jisCode);
}

// The zone and the totals to one destination, for the table's weights.
void FillRow(TRateTableRow& row, TQuoteRequest request, TSelectionCode destination,
             const std::vector<TSelectionCode>& weights) {
    // `request` is a copy, so setting the destination here and the weight class below leaves the
    // caller's request as it was.
    request.DestinationCode = destination;
    row.Zone = LookupZone(request.OriginCode, destination).value_or(ZoneNone);
    for (const TSelectionCode weight : weights) {
        request.WeightClass = weight;
        // Appended in the order of `weights`, which makes Totals[i] belong to the table's
        // Weights[i]. An empty price text is kept as an entry, so that later totals do not slip
        // into the wrong column.
        row.Totals.push_back(CalculateQuote(request).PriceText);
    }
}

// `value` as a JSON number, or null when there is none.
std::string JsonNumber(std::string_view value) {
    return value.empty() ? "null" : std::string(value);
}

} // namespace

TRateTable BuildRateTable(const TQuoteRequest& request) {
    std::vector<TSelectionCode> weights;
    if (request.WeightClass != 0) {
        weights.push_back(request.WeightClass);
    } else {
        for (std::size_t w = 0; w < WeightClassItems.size(); ++w) {
            // Weight class codes start at 1, one above the index: twelve items give 1 to 12.
            weights.push_back(static_cast<TSelectionCode>(w + 1));
        }
    }
    TRateTable table;
    table.Origin = FullName(request.OriginCode);
    for (const TSelectionCode weight : weights) {
        table.Weights.push_back(UnpaddedItemOf(WeightClassList, weight));
    }
    for (int jis = 1; jis <= PrefectureCount; ++jis) {
        // The catalogue's order differs from the JIS order, so the code is translated: JIS 4, 宮城,
        // is origin code 6.
        const TSelectionCode origin = OriginCodeOfJis(jis);
        // The reference holds only until the next emplace_back, so the row is filled completely
        // within this pass.
        TRateTableRow& row = table.Rows.emplace_back();
        row.JisCode = jis;
        row.Iso = IsoCode(jis);
        row.Destination = FullName(origin);
        // Destination codes lie one above origin codes: 東京 is origin 13 and destination 14.
        FillRow(row, request, static_cast<TSelectionCode>(origin + 1), weights);
    }
    // JisCode and Iso keep their defaults, 0 and empty, which the CSV shows as empty cells and the
    // JSON as null.
    TRateTableRow& local = table.Rows.emplace_back();
    local.Destination = ItemOf(DestinationList, DestinationLocal);
    FillRow(local, request, DestinationLocal, weights);
    return table;
}

std::string RateTableCsv(const TRateTable& table) {
    // Every text here is a catalogue's name, a code or a number, none of which needs quoting.
    std::string csv = "code,iso,destination,zone";
    for (const std::string_view weight : table.Weights) {
        csv += ',';
        csv += weight;
    }
    csv += '\n';
    for (const TRateTableRow& row : table.Rows) {
        csv += row.JisCode == 0 ? "" : std::to_string(row.JisCode);
        csv += ',';
        csv += row.Iso;
        csv += ',';
        csv += row.Destination;
        csv += ',';
        csv += std::to_string(row.Zone);
        for (const std::string& total : row.Totals) {
            csv += ',';
            csv += total;
        }
        csv += '\n';
    }
    return csv;
}

std::string RateTableJson(const TRateTable& table) {
    std::string json = "{";
    AppendJsonKey(json, "origin");
    json += ' ';
    AppendJsonString(json, table.Origin);
    json += ", ";
    AppendJsonKey(json, "weights");
    json += " [";
    for (std::size_t w = 0; w < table.Weights.size(); ++w) {
        // The separator goes before each element but the first, since JSON allows no trailing
        // comma.
        json += w == 0 ? "" : ", ";
        AppendJsonString(json, table.Weights[w]);
    }
    json += "], ";
    AppendJsonKey(json, "rows");
    json += " [\n";
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const TRateTableRow& row = table.Rows[r];
        json += "  {";
        AppendJsonKey(json, "code");
        json += ' ';
        json += row.JisCode == 0 ? "null" : std::to_string(row.JisCode);
        json += ", ";
        AppendJsonKey(json, "iso");
        json += ' ';
        if (row.Iso.empty()) {
            json += "null";
        } else {
            AppendJsonString(json, row.Iso);
        }
        json += ", ";
        AppendJsonKey(json, "destination");
        json += ' ';
        AppendJsonString(json, row.Destination);
        json += ", ";
        AppendJsonKey(json, "zone");
        json += ' ';
        json += std::to_string(row.Zone);
        json += ", ";
        AppendJsonKey(json, "totals");
        json += " [";
        for (std::size_t w = 0; w < row.Totals.size(); ++w) {
            json += w == 0 ? "" : ", ";
            json += JsonNumber(row.Totals[w]);
        }
        // The last row closes without a comma; each row ends its own line.
        json += r + 1 < table.Rows.size() ? "]},\n" : "]}\n";
    }
    json += "]}\n";
    return json;
}

std::string RateTableCsv(const TQuoteRequest& request) {
    return RateTableCsv(BuildRateTable(request));
}

std::string RateTableJson(const TQuoteRequest& request) {
    return RateTableJson(BuildRateTable(request));
}

} // namespace portena
