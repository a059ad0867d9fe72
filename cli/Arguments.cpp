// The command line of portena-quote and its usage text.

#include "cli/Arguments.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "messages/Messages.h"
#include "messages/Translation.h"
#include "names/OptionRefusals.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"

namespace portena {

const char* const UsageText = TrLater(
    R"(Usage: portena-quote [--express] [--chilled] [--date] [--collect] [--cod VALUE] [--json]
                     ORIGIN DESTINATION WEIGHT
       portena-quote --csv [--encoding ENC] [--output-encoding ENC] [--bom] [FILE]
       portena-quote --table ORIGIN [--weight WEIGHT] [--output-encoding ENC] [--bom] [options]
                     [--json]
       portena-quote --map ORIGIN [--weight WEIGHT] [options] > map.svg
       portena-quote --help | --version

Prices a domestic parcel at the parcel tariff of October 2003.

  ORIGIN        a prefecture: 東京, 東京都, 大阪府, 神奈川県, 北海道, ...
                or its JIS X 0401 code 1-47 (13 東京, 04 宮城, 37 香川)
                or its Hepburn name (tokyo, Tōkyō, Osaka-fu, hyogo-ken)
  DESTINATION   市内 (also shinai or local), or a prefecture as for ORIGIN
  WEIGHT        a weight class (2kg迄, " 2kg迄", 30kg迄), kilograms (1.5, 1.5kg, 30, 2KG,
                2キロ) or grams (1500g, 1500グラム), which pick the first class whose bound
                they do not exceed
  Full-width letters and digits (１３, １．５, ２ｋｇ) count as their ASCII forms.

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
                with --csv: write in ENC instead of the input's encoding;
                with --table: write the CSV in ENC (cp932 for Shift_JIS) instead of UTF-8
  --bom         with --csv or --table: begin the output with a byte-order mark (UTF-8 or
                UTF-16), which Japanese Excel needs to open UTF-8 without mojibake
  --table ORIGIN
                print the rate table of ORIGIN: every destination and weight class, as CSV
                (or JSON with --json), with the options given
  --map ORIGIN  print a map of the zones from ORIGIN as SVG
  --weight WEIGHT
                with --table: keep the one fee column of WEIGHT, one fee per prefecture;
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

Rate table: the header code,iso,destination,zone,2kg迄,...,30kg迄, then the 47 prefectures
in the order of their JIS X 0401 codes, as shop systems list them: the code (1 to 47), the
ISO 3166-2 code (JP-01 to JP-47), the full name (北海道, 青森県, 東京都), the zone and the
totals in yen; 市内 comes last, with empty codes and zone 5. With --weight, one fee column.
The CSV is UTF-8 unless --output-encoding names another; the JSON is UTF-8.

Exit status: 0 when everything was priced, 2 when an argument or a row was refused,
1 when the input could not be read or decoded or the output could not be written.

Examples:
  portena-quote 東京 大阪 2kg迄              prints 710	第2地帯
  portena-quote --express 13 東京都 1.5kg
  portena-quote --cod 35000 --json 北海道 沖縄 30
  portena-quote --csv shipments.csv > priced.csv
  portena-quote --table tokyo --express > tokyo-express.csv
  portena-quote --table 東京 --weight 2kg迄 > tokyo-2kg.csv
  portena-quote --map 東京 --weight 2kg迄 > tokyo.svg
)");

std::string VersionText() {
    std::string text = "portena-quote (portena) " PORTENA_VERSION "\n"
                       "Copyright (C) 2026 The ポルテナ authors\n";
    text += Tr("License MIT <https://opensource.org/licenses/MIT>: free to use, change and share, "
               "with no warranty.\n");
    return text;
}

namespace {

constexpr const char* EncodingExpected =
    TrLater("an encoding that iconv knows, such as utf-8, cp932 or utf-16");

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "--name", "--name=value" and "-x" are options; "-1" is a (negative) value and "-" a value.
bool IsOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || IsAsciiLetter(arg[1]));
}

// What the options said, before any value is parsed.
struct TReading {
    std::span<const std::string> Args;
    TParsedArguments Parsed;
    std::vector<std::string_view> Positional;
    std::vector<std::string_view> QuoteOptions; // those that --csv refuses
    std::vector<std::string_view> CsvOptions;   // those that only --csv takes
    bool Help = false;
    bool Version = false;
    bool Csv = false;
    std::string_view OriginOption; // "--table" or "--map", the one that gave the origin
    std::optional<std::string_view> Origin, Weight, Cod, Encoding, OutputEncoding;

    void Refuse(std::string message) { Parsed.Errors.push_back(std::move(message)); }
};

// The run's mode: --help, then --version, answer whatever else the arguments hold; --csv
// refuses everything else (ReadCsv); --table and --map exclude each other
// (ReadOriginOption); with none of them, one quote.
TRunMode ChosenMode(const TReading& reading) {
    if (reading.Help) {
        return TRunMode::Help;
    }
    if (reading.Version) {
        return TRunMode::Version;
    }
    if (reading.Csv) {
        return TRunMode::Csv;
    }
    if (reading.OriginOption == "--table") {
        return TRunMode::Table;
    }
    if (reading.OriginOption == "--map") {
        return TRunMode::Map;
    }
    return TRunMode::Quote;
}

// An option's value follows "=" or comes as the next argument, which may not start with "--".
std::optional<std::string_view> ReadValue(TReading& reading, std::size_t& i, std::string_view name,
                                          const char* expected) {
    const std::string_view arg = reading.Args[i];
    if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
        return arg.substr(equals + 1);
    }
    if (i + 1 < reading.Args.size() && reading.Args[i + 1].rfind("--", 0) != 0) {
        return std::string_view(reading.Args[++i]);
    }
    reading.Refuse(FieldMessage(name, Tr("missing value"), expected));
    return std::nullopt;
}

// --table ORIGIN or --map ORIGIN; the second of them, if it differs, is refused with its value.
void ReadOriginOption(TReading& reading, std::size_t& i, std::string_view name) {
    reading.QuoteOptions.push_back(name);
    if (!reading.OriginOption.empty() && reading.OriginOption != name) {
        reading.Refuse(FieldMessage(
            name, FormatMessage(Tr("not allowed together with {0}"), {reading.OriginOption})));
        ReadValue(reading, i, name, OriginExpected);
        return;
    }
    reading.OriginOption = name == "--table" ? "--table" : "--map";
    if (const auto value = ReadValue(reading, i, name, OriginExpected)) {
        reading.Origin = value;
    }
}

// The flag that an option without a value sets; nullptr for an unknown option.
bool* FlagOf(TReading& reading, std::string_view name) {
    TQuoteOptions& options = reading.Parsed.Arguments.Request.Options;
    if (name == "--express") {
        return &options.Express;
    }
    if (name == "--chilled") {
        return &options.Chilled;
    }
    if (name == "--date") {
        return &options.DateDesignated;
    }
    if (name == "--collect") {
        return &options.CollectOnDelivery;
    }
    if (name == "--json") {
        return &reading.Parsed.Arguments.Json;
    }
    if (name == "--csv") {
        return &reading.Csv;
    }
    if (name == "--bom") {
        return &reading.Parsed.Arguments.ByteOrderMark;
    }
    if (name == "--help" || name == "-h") {
        return &reading.Help;
    }
    if (name == "--version") {
        return &reading.Version;
    }
    return nullptr;
}

// One option at `i`; an option that takes a value moves `i` past it.
void ReadOption(TReading& reading, std::size_t& i) {
    const std::string_view arg = reading.Args[i];
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (name == "--cod") {
        reading.QuoteOptions.push_back(name);
        reading.Parsed.Arguments.Request.Options.CashOnDelivery = true;
        if (const auto value = ReadValue(reading, i, name, GoodsValueExpected)) {
            reading.Cod = value;
        }
        return;
    }
    if (name == "--weight") {
        reading.QuoteOptions.push_back(name);
        if (const auto value = ReadValue(reading, i, name, WeightExpected)) {
            reading.Weight = value;
        }
        return;
    }
    if (name == "--table" || name == "--map") {
        ReadOriginOption(reading, i, name);
        return;
    }
    if (name == "--encoding" || name == "--output-encoding") {
        const bool input = name == "--encoding";
        reading.CsvOptions.push_back(input ? "--encoding" : "--output-encoding");
        if (const auto value = ReadValue(reading, i, name, EncodingExpected)) {
            (input ? reading.Encoding : reading.OutputEncoding) = value;
        }
        return;
    }
    bool* flag = FlagOf(reading, name);
    if (flag == nullptr) {
        // The usage that --help prints lists them, and the last line of the refusal points there.
        reading.Refuse(FormatMessage(Tr("unknown option {0}"), {QuotedValue(arg)}));
        return;
    }
    if (equals != std::string_view::npos) {
        reading.Refuse(FieldMessage(name, FormatMessage(Tr("takes no value, got {0}"),
                                                        {QuotedValue(arg.substr(equals + 1))})));
        return;
    }
    *flag = true;
    if (name == "--bom") {
        reading.CsvOptions.push_back("--bom");
    } else if (name != "--csv" && name != "--help" && name != "-h" && name != "--version") {
        reading.QuoteOptions.push_back(name);
    }
}

// Options, then values; after "--" every argument is a value.
void ReadAll(TReading& reading) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < reading.Args.size(); ++i) {
        const std::string_view arg = reading.Args[i];
        if (optionsEnded || !IsOption(arg)) {
            reading.Positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            ReadOption(reading, i);
        }
    }
}

// The encoding that an option's value names, or a refusal that quotes the value.
void ReadEncoding(TReading& reading, std::string_view option, std::optional<std::string_view> text,
                  std::optional<TEncoding>& target) {
    if (!text) {
        return;
    }
    target = EncodingNamed(*text);
    if (!target) {
        reading.Refuse(FieldMessage(option,
                                    FormatMessage(Tr("unknown encoding {0}"), {QuotedValue(*text)}),
                                    EncodingExpected));
    }
}

// --bom needs an output encoding that has a byte-order mark.
void CheckByteOrderMark(TReading& reading, const TEncoding& output) {
    if (output.ByteOrderMark().empty()) {
        reading.Refuse(
            FieldMessage("--bom", FormatMessage(Tr("{0} has no byte-order mark"), {output.Name()}),
                         TrLater("UTF-8 or UTF-16 output")));
    }
}

// --csv takes its shipments from one FILE or standard input, and only the options of its
// encodings.
void ReadCsv(TReading& reading) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    for (const std::string_view other : reading.QuoteOptions) {
        reading.Refuse(
            FieldMessage("--csv", FormatMessage(Tr("not allowed together with {0}"), {other})));
    }
    if (!reading.Positional.empty()) {
        arguments.CsvFile = std::string(reading.Positional.front());
    }
    for (std::size_t k = 1; k < reading.Positional.size(); ++k) {
        reading.Refuse(FieldMessage(
            "--csv", FormatMessage(Tr("unexpected argument {0}: --csv reads one FILE at most"),
                                   {QuotedValue(reading.Positional[k])})));
    }
    ReadEncoding(reading, "--encoding", reading.Encoding, arguments.Encoding);
    ReadEncoding(reading, "--output-encoding", reading.OutputEncoding, arguments.OutputEncoding);
    if (arguments.ByteOrderMark) {
        // Without a named encoding the input's is only known as it is read; CP932 then gets
        // no mark.
        CheckByteOrderMark(reading, arguments.OutputEncoding
                                        ? *arguments.OutputEncoding
                                        : arguments.Encoding.value_or(TEncoding{}));
    }
}

// The rate table's CSV is UTF-8 unless --output-encoding names another, with a byte-order mark
// for --bom; it reads no file, and its JSON is UTF-8 without a mark, as JSON is exchanged.
void ReadTableEncoding(TReading& reading) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    for (const std::string_view option : reading.CsvOptions) {
        if (option == "--encoding") {
            reading.Refuse(FieldMessage(
                option,
                Tr("only for --csv, which reads a file; the table takes --output-encoding")));
        } else if (arguments.Json) {
            reading.Refuse(FieldMessage(
                option, Tr("not allowed together with --json, which is UTF-8 without a byte-order "
                           "mark")));
        }
    }
    if (arguments.Json) {
        return;
    }
    ReadEncoding(reading, "--output-encoding", reading.OutputEncoding, arguments.OutputEncoding);
    if (arguments.ByteOrderMark) {
        CheckByteOrderMark(reading, arguments.OutputEncoding.value_or(TEncoding{}));
    }
}

// The options of the encodings, given to a mode that writes no CSV: --encoding is --csv's
// alone, --output-encoding and --bom are also the rate table's.
void RefuseCsvOptions(TReading& reading) {
    for (const std::string_view option : reading.CsvOptions) {
        if (option == "--encoding") {
            reading.Refuse(FieldMessage(option, Tr("only for --csv")));
        } else {
            reading.Refuse(FieldMessage(option, Tr("only for --csv or --table")));
        }
    }
}

// Parses `text` into `code`, or refuses it in the words of `field`.
void ReadValueInto(TReading& reading, std::string_view field, std::string_view text,
                   TParsedCode (*parse)(std::string_view), const char* expected,
                   TSelectionCode& code) {
    const TParsedCode value = parse(text);
    if (value.Ok()) {
        code = value.Code;
    } else {
        // A suggestion says what to write; the kinds of value that would do are not repeated.
        reading.Refuse(FieldMessage(field, value.Problem, value.NamesTheFix ? nullptr : expected));
    }
}

// The table and the map: one origin and the options, for every destination; the map is SVG.
void ReadOriginMode(TReading& reading, TRunMode mode) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    if (reading.Origin) {
        ReadValueInto(reading, reading.OriginOption, *reading.Origin, ParseOrigin, OriginExpected,
                      arguments.Request.OriginCode);
    }
    for (const std::string_view other : reading.Positional) {
        reading.Refuse(
            FormatMessage(Tr("unexpected argument {0}: {1} takes ORIGIN and options only"),
                          {QuotedValue(other), reading.OriginOption}));
    }
    if (mode == TRunMode::Map && arguments.Json) {
        reading.Refuse(
            FieldMessage("--json", Tr("not allowed together with --map, which prints SVG")));
    }
}

// --weight WEIGHT: the one fee column of the table, or the totals on the map.
void ReadOriginModeWeight(TReading& reading, TRunMode mode) {
    if (!reading.Weight) {
        return;
    }
    if (mode != TRunMode::Table && mode != TRunMode::Map) {
        reading.Refuse(FieldMessage("--weight", Tr("only for --table or --map")));
        return;
    }
    ReadValueInto(reading, "--weight", *reading.Weight, ParseWeight, WeightExpected,
                  reading.Parsed.Arguments.Request.WeightClass);
}

// ORIGIN DESTINATION WEIGHT of a single quote.
void ReadRoute(TReading& reading) {
    TQuoteRequest& request = reading.Parsed.Arguments.Request;
    struct TPositional {
        const char* Field; // as the usage names it, translated where it is shown
        TParsedCode (*Parse)(std::string_view);
        const char* Expected;
        TSelectionCode* Code;
    };
    const std::array<TPositional, 3> fields{{
        {TrLater("ORIGIN"), ParseOrigin, OriginExpected, &request.OriginCode},
        {TrLater("DESTINATION"), ParseDestination, DestinationExpected, &request.DestinationCode},
        {TrLater("WEIGHT"), ParseWeight, WeightExpected, &request.WeightClass},
    }};
    const std::vector<std::string_view>& positional = reading.Positional;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const TPositional& field = fields[k];
        if (k >= positional.size()) {
            reading.Refuse(FieldMessage(Tr(field.Field), Tr("missing"), field.Expected));
            continue;
        }
        ReadValueInto(reading, Tr(field.Field), positional[k], field.Parse, field.Expected,
                      *field.Code);
    }
    for (std::size_t k = fields.size(); k < positional.size(); ++k) {
        reading.Refuse(FieldMessage(
            {}, FormatMessage(Tr("unexpected argument {0}"), {QuotedValue(positional[k])}),
            TrLater("ORIGIN DESTINATION WEIGHT after the options")));
    }
}

// --cod VALUE, and the options that the tariff does not give together.
void ReadServices(TReading& reading) {
    TQuoteRequest& request = reading.Parsed.Arguments.Request;
    if (reading.Cod) {
        ReadValueInto(reading, "--cod", *reading.Cod, ParseGoodsValue, GoodsValueExpected,
                      request.GoodsValueBand);
    }
    for (std::string& refused : RefusedCombinations(
             request.Options, {"--express", "--chilled", "--date", "--collect", "--cod"})) {
        reading.Refuse(std::move(refused));
    }
}

} // namespace

TParsedArguments ParseArguments(std::span<const std::string> args) {
    TReading reading;
    reading.Args = args;
    ReadAll(reading);
    const TRunMode mode = ChosenMode(reading);
    reading.Parsed.Arguments.Mode = mode;
    if (reading.Csv) {
        ReadCsv(reading);
        return std::move(reading.Parsed);
    }
    const bool originMode = !reading.OriginOption.empty();
    const TRunMode given = reading.OriginOption == "--map" ? TRunMode::Map : TRunMode::Table;
    if (originMode && given == TRunMode::Table) {
        ReadTableEncoding(reading);
    } else {
        RefuseCsvOptions(reading);
    }
    if (originMode) {
        ReadOriginMode(reading, given);
    }
    ReadOriginModeWeight(reading, originMode ? given : TRunMode::Quote);
    if (!originMode) {
        ReadRoute(reading);
    }
    ReadServices(reading);
    return std::move(reading.Parsed);
}

} // namespace portena
