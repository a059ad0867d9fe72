// One quote.

#include "cli/modes/SingleQuote.h"

#include <string_view>

#include "messages/Messages.h"
#include "text/Json.h"

namespace portena {

std::string QuoteJson(const TQuoteResult& result) {
    std::string json = "{";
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
    json.back() = '}';
    json += '\n';
    return json;
}

int RunSingleQuote(const TQuoteSettings& settings, std::ostream& out, std::ostream& err) {
    const TQuoteResult result = CalculateQuote(settings.Request);
    if (result.PriceText.empty()) {
        WriteMessage(err, Tr(NoPriceText));
        return 1;
    }
    if (settings.Json) {
        out << QuoteJson(result);
    } else {
        out << result.PriceText << '\t' << result.ZoneText << '\n';
    }
    return 0;
}

} // namespace portena
