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
       portena-quote --csv [--encoding ENC] [--output-encoding ENC] [--bom] [FILE]
       portena-quote --table ORIGIN [options] [--json]
       portena-quote --map ORIGIN [--weight WEIGHT] [options] > map.svg
       portena-quote --help | --version

Prices a domestic parcel at the parcel tariff of October 2003.

  ORIGIN        a prefecture: 東京, 東京都, 大阪府, 神奈川県, 北海道, ...
                or its JIS X 0401 code 1-47 (13 東京, 04 宮城, 37 香川)
                or its Hepburn name (tokyo, Tōkyō, Osaka-fu, hyogo-ken)
  DESTINATION   市内 (also shinai or local), or a prefecture as for ORIGIN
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
  --csv [FILE]  price the shipments of a CSV file: FILE, or standard input for - or none
  --encoding ENC
                with --csv: read the file in ENC (utf-8, cp932, utf-16, any name iconv
                knows) instead of telling it from the file
  --output-encoding ENC
                with --csv: write in ENC instead of the input's encoding
  --bom         with --csv: begin the output with a byte-order mark (UTF-8 or UTF-16)
  --table ORIGIN
                print the rate table of ORIGIN: every destination and weight class, as CSV
                (or JSON with --json), with the options given
  --map ORIGIN  print a map of the zones from ORIGIN as SVG
  --weight WEIGHT
                with --map: show the total of WEIGHT on every prefecture
  --help        print this text
  --version     print the version

Output: the total in yen, a tab and the zone (第1地帯 to 第4地帯; empty for 市内).

CSV: UTF-8 (with or without a byte-order mark), UTF-16 with one (Excel's Unicode text) or
CP932 (Excel's CSV in Japanese Windows), told from the file; comma, tab or semicolon between
the fields, told from the header. A header row names the columns origin, destination, weight
and, optionally, express, chilled, date, collect (1 or 0, TRUE or FALSE, ○ or ×, ...; empty is
no) and cod (the goods value, such as 35000 or ¥35,000; empty is none), in any case and order,
or by the window's captions 発送元, お届先, 重さ, 速達, 保冷郵便, 配達日指定, 着払い, 代金引換
and 品代; other columns pass through. Every row is written back in the same order, encoding and
separator, with the columns zone (1 to 5, 5 for 市内), total and error (地帯, 料金 and エラー
under Japanese headers), where a file priced before has them or else at the end; a row that
cannot be priced gets its reason in error, and empty rows stay empty. Text that the output's
encoding cannot hold stops the run at its row, with a message. On a terminal, a run of over a
second shows its progress on standard error.

Rate table: the header destination,zone,2kg迄,...,30kg迄, then 市内 and the 47 prefectures,
each with its zone (5 for 市内) and the twelve totals in yen.

Exit status: 0 when everything was priced, 2 when an argument or a row was refused,
1 when the input could not be read or decoded or the output could not be written.

Examples:
  portena-quote 東京 大阪 2kg迄              prints 710	第2地帯
  portena-quote --express 13 東京都 1.5kg
  portena-quote --cod 35000 --json 北海道 沖縄 30
  portena-quote --csv shipments.csv > priced.csv
  portena-quote --table tokyo --express > tokyo-express.csv
  portena-quote --map 東京 --weight 2kg迄 > tokyo.svg
)";

const std::string_view VersionText = "portena-quote 1.82 (tariff of 2003/10)\n";

namespace {

constexpr std::string_view OptionsExpected =
    "--express, --chilled, --date, --collect, --cod VALUE, --json, --csv, --encoding ENC, "
    "--output-encoding ENC, --bom, --table ORIGIN, --map ORIGIN, --weight WEIGHT, --help or "
    "--version";
constexpr std::string_view EncodingExpected =
    "an encoding that iconv knows, such as utf-8, cp932 or utf-16";
constexpr std::string_view CsvExpected =
    "--csv with --encoding, --output-encoding or --bom, and at most one FILE";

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
    bool weightGiven = false;
    std::string_view weightText;
    std::string_view originOption; // "--table" or "--map", the one that gave the origin
    bool originGiven = false;
    std::string_view originText;
    std::vector<std::string_view> csvOnly; // those that only --csv takes
    const auto encodingValue = [&parsed](std::string_view option, std::string_view text,
                                         std::optional<TEncoding>& target) {
        target = EncodingNamed(text);
        if (!target) {
            parsed.Errors.push_back(
                FieldMessage(option, "unknown encoding " + QuotedValue(text), EncodingExpected));
        }
    };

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
        // An option's value follows "=" or comes as the next argument.
        const auto value = [&](std::string_view expected, bool& given, std::string_view& text) {
            if (equals != std::string::npos) {
                given = true;
                text = std::string_view(arg).substr(equals + 1);
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                given = true;
                text = args[++i];
            } else {
                parsed.Errors.push_back(FieldMessage(name, "missing value", expected));
            }
        };
        if (name == "--cod") {
            quoteOptions.push_back(name);
            options.CashOnDelivery = true;
            value(GoodsValueExpected, codGiven, codText);
            continue;
        }
        if (name == "--encoding" || name == "--output-encoding") {
            csvOnly.push_back(name == "--encoding" ? "--encoding" : "--output-encoding");
            bool given = false;
            std::string_view text;
            value(EncodingExpected, given, text);
            if (given) {
                encodingValue(csvOnly.back(), text,
                              name == "--encoding" ? arguments.Encoding : arguments.OutputEncoding);
            }
            continue;
        }
        if (name == "--weight") {
            quoteOptions.push_back(name);
            value(WeightExpected, weightGiven, weightText);
            continue;
        }
        if (name == "--table" || name == "--map") {
            quoteOptions.push_back(name);
            if (!originOption.empty() && originOption != name) {
                parsed.Errors.push_back(
                    FieldMessage(name, "not allowed together with " + std::string(originOption),
                                 "either --table or --map"));
                bool ignoredGiven = false;
                std::string_view ignored;
                value(OriginExpected, ignoredGiven, ignored);
                continue;
            }
            (name == "--table" ? arguments.Table : arguments.Map) = true;
            originOption = name == "--table" ? "--table" : "--map";
            value(OriginExpected, originGiven, originText);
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
        } else if (name == "--bom") {
            flag = &arguments.ByteOrderMark;
            csvOnly.push_back("--bom");
        } else if (name == "--help" || name == "-h") {
            flag = &arguments.Help;
        } else if (name == "--version") {
            flag = &arguments.Version;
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
        if (name != "--csv" && name != "--bom" && name != "--help" && name != "-h" &&
            name != "--version") {
            quoteOptions.push_back(name);
        }
    }

    if (arguments.Csv) {
        for (const std::string_view other : quoteOptions) {
            parsed.Errors.push_back(FieldMessage(
                "--csv", "not allowed together with " + std::string(other), CsvExpected));
        }
        if (!positional.empty()) {
            arguments.CsvFile = std::string(positional.front());
        }
        for (std::size_t k = 1; k < positional.size(); ++k) {
            parsed.Errors.push_back(FieldMessage(
                "--csv", "unexpected argument " + QuotedValue(positional[k]), CsvExpected));
        }
        if (arguments.ByteOrderMark) {
            const TEncoding& output = arguments.OutputEncoding
                                          ? *arguments.OutputEncoding
                                          : arguments.Encoding.value_or(TEncoding{});
            if (output.ByteOrderMark().empty()) {
                parsed.Errors.push_back(FieldMessage("--bom",
                                                     output.Name() + " has no byte-order mark",
                                                     "--bom with UTF-8 or UTF-16 output"));
            }
        }
        return parsed;
    }
    for (const std::string_view option : csvOnly) {
        parsed.Errors.push_back(
            FieldMessage(option, "only for --csv", "--csv " + std::string(option)));
    }

    TQuoteRequest& request = arguments.Request;
    if (arguments.Table || arguments.Map) {
        // One origin and the options: the table and the map price every destination.
        if (originGiven) {
            const TParsedCode origin = ParseOrigin(originText);
            if (origin.Ok()) {
                request.OriginCode = origin.Code;
            } else {
                parsed.Errors.push_back(FieldMessage(originOption, origin.Problem, OriginExpected));
            }
        }
        const std::string alone =
            std::string(originOption) + " ORIGIN with options, without DESTINATION and WEIGHT";
        for (const std::string_view other : positional) {
            parsed.Errors.push_back(
                FieldMessage({}, "unexpected argument " + QuotedValue(other), alone));
        }
        if (arguments.Map && arguments.Json) {
            parsed.Errors.push_back(FieldMessage("--json", "not allowed together with --map",
                                                 "--map alone: the map is SVG"));
        }
    }
    if (weightGiven && !arguments.Map) {
        parsed.Errors.push_back(
            FieldMessage("--weight", "only for the map", "--map ORIGIN --weight WEIGHT"));
    } else if (weightGiven) {
        const TParsedCode weight = ParseWeight(weightText);
        if (weight.Ok()) {
            request.WeightClass = weight.Code;
        } else {
            parsed.Errors.push_back(FieldMessage("--weight", weight.Problem, WeightExpected));
        }
    }

    struct TPositional {
        std::string_view Field;
        TParsedCode (*Parse)(std::string_view);
        std::string_view Expected;
        TSelectionCode* Code;
    };
    const std::array<TPositional, 3> fields{{
        {"ORIGIN", ParseOrigin, OriginExpected, &request.OriginCode},
        {"DESTINATION", ParseDestination, DestinationExpected, &request.DestinationCode},
        {"WEIGHT", ParseWeight, WeightExpected, &request.WeightClass},
    }};
    const std::size_t needed = arguments.Table || arguments.Map ? 0 : fields.size();
    for (std::size_t k = 0; k < needed; ++k) {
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
    for (std::size_t k = fields.size(); k < positional.size() && needed > 0; ++k) {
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
