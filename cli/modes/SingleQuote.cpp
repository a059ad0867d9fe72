// One quote.

#include "cli/modes/SingleQuote.h"

#include <string_view>

#include "messages/Messages.h"
#include "names/PrefectureNames.h"
#include "text/Json.h"

namespace portena {

namespace {

// 東京都 for 東京, 北海道 as it is: the name with the suffix that the rate table writes too.
std::string FullName(TSelectionCode originCode) {
    const std::string_view name = ItemOf(PrefectureList, originCode);
    return std::string(name) + std::string(KanjiSuffixOf(name));
}

// The destinations after 市内 are the prefectures in the origins' order.
std::string DestinationName(TSelectionCode destinationCode) {
    // The local code is settled first, since no prefecture stands behind it. Any other code is one
    // above the same prefecture's origin code: 14 gives 14 - 1 = 13, which FullName turns into
    // 東京都.
    if (destinationCode == DestinationLocal) {
        return std::string(ItemOf(DestinationList, DestinationLocal));
    }
    return FullName(static_cast<TSelectionCode>(destinationCode - 1));
}

} // namespace

std::string QuoteJson(const TQuoteRequest& request, const TQuoteResult& result) {
    std::string json = "{";
    // Both helpers end their field with a comma, so that fields can follow one another without
    // knowing which is the last.
    const auto number = [&json](std::string_view key, long value) {
        AppendJsonKey(json, key);
        json += std::to_string(value);
        json += ',';
    };
    const auto text = [&json](std::string_view key, std::string_view value) {
        AppendJsonKey(json, key);
        AppendJsonString(json, value);
        json += ',';
    };
    text("origin", FullName(request.OriginCode));
    text("destination", DestinationName(request.DestinationCode));
    number("Zone", result.Zone);
    number("BaseCharge", result.BaseCharge);
    number("CollectCharge", result.CollectCharge);
    number("CodCharge", result.CodCharge);
    number("ExpressCharge", result.ExpressCharge);
    number("ChilledCharge", result.ChilledCharge);
    number("DateCharge", result.DateCharge);
    number("Total", result.Total);
    text("PriceText", result.PriceText);
    text("ZoneText", result.ZoneText);
    text("MissingText", result.MissingText);
    text("WarningText", result.WarningText);
    // Turns the comma after WarningText into the closing brace. This holds only while at least one
    // field has been added, as otherwise the opening brace itself would be replaced.
    json.back() = '}';
    json += '\n';
    return json;
}

int RunSingleQuote(const TQuoteSettings& settings, std::ostream& out, std::ostream& err) {
    const TQuoteResult result = CalculateQuote(settings.Request);
    // An empty PriceText is how the result says that there is no charge. It is tested before the
    // format is chosen, so neither form of output gets a byte when the status is 1.
    if (result.PriceText.empty()) {
        WriteMessage(err, Tr(NoPriceText));
        return 1;
    }
    if (settings.Json) {
        out << QuoteJson(settings.Request, result);
    } else {
        out << result.PriceText << '\t' << result.ZoneText << '\n';
    }
    return 0;
}

} // namespace portena
