// portena-quote: one quote from the command line, a CSV batch of them, a rate table or a map.

#include "cli/Program.h"

#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/RateTable.h"
#include "cli/Values.h"
#include "cli/ZoneMap.h"

namespace portena {

namespace {

void AppendJsonString(std::string& json, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    json.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                json += "\\u00";
                json.push_back(Hex[static_cast<unsigned char>(c) >> 4]);
                json.push_back(Hex[static_cast<unsigned char>(c) & 0xF]);
            } else {
                json.push_back(c);
            }
        }
    }
    json.push_back('"');
}

} // namespace

std::string QuoteJson(const TQuoteResult& result) {
    std::string json = "{";
    const auto number = [&json](std::string_view key, long value) {
        json += '"';
        json += key;
        json += "\":";
        json += std::to_string(value);
        json += ',';
    };
    const auto text = [&json](std::string_view key, std::string_view value) {
        json += '"';
        json += key;
        json += "\":";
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

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err, const TProgressSettings& progress) {
    const TParsedArguments parsed = ParseArguments(args);
    const TCliArguments& arguments = parsed.Arguments;
    int status = 0;
    if (arguments.Help) {
        out << UsageText;
    } else if (arguments.Version) {
        out << VersionText;
    } else if (!parsed.Errors.empty()) {
        for (const std::string& error : parsed.Errors) {
            err << MessagePrefix << error << '\n';
        }
        return 2;
    } else if (arguments.Csv) {
        status = RunCsvBatch(in, out, err, progress);
    } else if (arguments.Table) {
        out << (arguments.Json ? RateTableJson(arguments.Request)
                               : RateTableCsv(arguments.Request));
    } else if (arguments.Map) {
        out << ZoneMapSvg(arguments.Request);
    } else {
        const TQuoteResult result = CalculateQuote(parsed.Arguments.Request);
        if (result.PriceText.empty()) {
            err << MessagePrefix << NoPriceText << '\n';
            return 1;
        }
        if (parsed.Arguments.Json) {
            out << QuoteJson(result);
        } else {
            out << result.PriceText << '\t' << result.ZoneText << '\n';
        }
    }
    out.flush();
    if (!out) {
        err << MessagePrefix << "cannot write the output\n";
        return 1;
    }
    return status;
}

} // namespace portena
