// The command line of portena-quote and its usage text.

#include "cli/Arguments.h"

#include <array>
#include <string>
#include <string_view>

#include "cli/Values.h"

namespace portena {

const std::string_view UsageText =
    R"(Usage: portena-quote [--express] [--chilled] [--date] [--collect] [--cod VALUE] [--json]
                     ORIGIN DESTINATION WEIGHT
       portena-quote --csv < shipments.csv > priced.csv
       portena-quote --help

Prices a domestic parcel at the parcel tariff of October 2003.

  ORIGIN        a prefecture: 東京, 東京都, 大阪府, 神奈川県, 北海道, ...
                or its JIS X 0401 code 1-47 (13 東京, 04 宮城, 37 香川)
  DESTINATION   市内, or a prefecture as for ORIGIN
  WEIGHT        a weight class (2kg迄, " 2kg迄", 30kg迄) or kilograms (1.5, 1.5kg, 30),
                which pick the first class whose bound they do not exceed
  Full-width digits (１３, １．５) count as digits.

Options:
  --express     速達 express
  --chilled     保冷郵便 chilled
  --date        配達日指定 designated delivery date (not with --express or --chilled)
  --collect     着払い the addressee pays (not with --cod)
  --cod VALUE   代金引換 cash on delivery: the goods value in yen (35000), up to 500000,
                or a band (5万円迄)
  --json        print every field of the quote as one JSON object
  --csv         price the shipments of a CSV file on standard input
  --help        print this text

Output: the total in yen, a tab and the zone (第1地帯 to 第4地帯; empty for 市内).

CSV: a header row names the columns origin, destination, weight and, optionally, express,
chilled, date, collect (1 or 0; empty is 0) and cod (the goods value; empty is none), in any
order; other columns pass through. Every row is written back in the same order with the columns
zone (1 to 5, 5 for 市内), total and error; a row that cannot be priced gets its reason in error.

Exit status: 0 when everything was priced, 2 when an argument or a row was refused,
1 when the input could not be read or the output could not be written.

Examples:
  portena-quote 東京 大阪 2kg迄              prints 710	第2地帯
  portena-quote --express 13 東京都 1.5kg
  portena-quote --cod 35000 --json 北海道 沖縄 30
  portena-quote --csv < shipments.csv > priced.csv
)";

namespace {

constexpr std::string_view OptionsExpected =
    "--express, --chilled, --date, --collect, --cod VALUE, --json, --csv or --help";

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "--name", "--name=value" and "-x" are options; "-1" is a (negative) value and "-" a value.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || IsAsciiLetter(arg[1]));
}

} // namespace

TParsedArguments ParseArguments(std::span<const std::string> args) {
    TParsedArguments parsed;
    TCliArguments& arguments = parsed.Arguments;
    TQuoteOptions& options = arguments.Request.Options;
    std::vector<std::string_view> positional;
    std::vector<std::string_view> quoteOptions; // those that --csv refuses
    bool optionsEnded = false;
    bool codGiven = false;
    std::string_view codText;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        if (name == "--cod") {
            quoteOptions.push_back(name);
            options.CashOnDelivery = true;
            if (equals != std::string::npos) {
                codGiven = true;
                codText = std::string_view(arg).substr(equals + 1);
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                codGiven = true;
                codText = args[++i];
            } else {
                parsed.Errors.push_back(FieldMessage("--cod", "missing value", GoodsValueExpected));
            }
            continue;
        }
        bool* flag = nullptr;
        if (name == "--express") {
            flag = &options.Express;
        } else if (name == "--chilled") {
            flag = &options.Chilled;
        } else if (name == "--date") {
            flag = &options.DateDesignated;
        } else if (name == "--collect") {
            flag = &options.CollectOnDelivery;
        } else if (name == "--json") {
            flag = &arguments.Json;
        } else if (name == "--csv") {
            flag = &arguments.Csv;
        } else if (name == "--help" || name == "-h") {
            flag = &arguments.Help;
        }
        if (flag == nullptr) {
            parsed.Errors.push_back(
                FieldMessage({}, "unknown option " + QuotedValue(arg), OptionsExpected));
            continue;
        }
        if (equals != std::string::npos) {
            parsed.Errors.push_back(
                FieldMessage(name, "takes no value, got " + QuotedValue(arg.substr(equals + 1)),
                             std::string(name) + " alone"));
            continue;
        }
        *flag = true;
        if (name != "--csv" && name != "--help" && name != "-h") {
            quoteOptions.push_back(name);
        }
    }

    if (arguments.Csv) {
        for (const std::string_view other : quoteOptions) {
            parsed.Errors.push_back(
                FieldMessage("--csv", "not allowed together with " + std::string(other),
                             "--csv alone, with the shipments on standard input"));
        }
        for (const std::string_view value : positional) {
            parsed.Errors.push_back(
                FieldMessage("--csv", "unexpected argument " + QuotedValue(value),
                             "--csv alone, with the shipments on standard input"));
        }
        return parsed;
    }

    struct TPositional {
        std::string_view Field;
        TParsedCode (*Parse)(std::string_view);
        std::string_view Expected;
        TSelectionCode* Code;
    };
    TQuoteRequest& request = arguments.Request;
    const std::array<TPositional, 3> fields{{
        {"ORIGIN", ParseOrigin, OriginExpected, &request.OriginCode},
        {"DESTINATION", ParseDestination, DestinationExpected, &request.DestinationCode},
        {"WEIGHT", ParseWeight, WeightExpected, &request.WeightClass},
    }};
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const TPositional& field = fields[k];
        if (k >= positional.size()) {
            parsed.Errors.push_back(FieldMessage(field.Field, "missing", field.Expected));
            continue;
        }
        const TParsedCode value = field.Parse(positional[k]);
        if (value.Ok()) {
            *field.Code = value.Code;
        } else {
            parsed.Errors.push_back(FieldMessage(field.Field, value.Problem, field.Expected));
        }
    }
    for (std::size_t k = fields.size(); k < positional.size(); ++k) {
        parsed.Errors.push_back(FieldMessage({},
                                             "unexpected argument " + QuotedValue(positional[k]),
                                             "ORIGIN DESTINATION WEIGHT after the options"));
    }
    if (codGiven) {
        const TParsedCode band = ParseGoodsValue(codText);
        if (band.Ok()) {
            request.GoodsValueBand = band.Code;
        } else {
            parsed.Errors.push_back(FieldMessage("--cod", band.Problem, GoodsValueExpected));
        }
    }
    for (std::string& refused :
         RefusedCombinations(options, {"--express", "--chilled", "--date", "--collect", "--cod"})) {
        parsed.Errors.push_back(std::move(refused));
    }
    return parsed;
}

} // namespace portena
