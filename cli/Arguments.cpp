// The command line of portena-quote, read by its table of options.

#include "cli/Arguments.h"

#include <algorithm>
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

std::string VersionText() {
    std::string text = "portena-quote (portena) " PORTENA_VERSION "\n"
                       "Copyright (C) 2026 The ポルテナ authors\n";
    text += Tr("License MIT <https://opensource.org/licenses/MIT>: free to use, change and share, "
               "with no warranty.\n");
    return text;
}

namespace {

// Plain range comparisons do not depend on the locale, and they accept the bytes of UTF-8 text,
// which are negative where char is signed; std::isalpha is undefined for such values.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "--name", "--name=value" and "-x" are options; "-1" is a (negative) value and "-" a value.
bool IsOption(std::string_view arg) {
    // The length test comes first because arg[1] must exist; it also makes "" and "-" values.
    // "-東京" is a value as well, since the byte after its dash is no ASCII letter.
    return arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || IsAsciiLetter(arg[1]));
}

bool TakenIn(const TOptionSpec& option, TRunMode mode) {
    return (option.Modes & ModeBit(mode)) != 0;
}

// The options that --csv refuses: those of a parcel's price, of the table and of the map.
bool IsQuoteOption(const TOptionSpec& option) {
    return !TakenIn(option, TRunMode::Csv);
}

// The options of the batch, which the other modes refuse or take only in part.
bool IsCsvOption(const TOptionSpec& option) {
    return TakenIn(option, TRunMode::Csv) && !option.Chooses;
}

// One option as given, with its value where it takes one and one came.
struct TGiven {
    const TOptionSpec* Option;
    std::optional<std::string_view> Value;
};

// What the options said, before any value is parsed.
struct TReading {
    std::span<const std::string> Args;
    TParsedArguments Parsed;
    std::vector<std::string_view> Positional;
    // In the order given; an option refused for a value it does not take is not here.
    std::vector<TGiven> Given;
    // --table or --map, the first of them given: it chooses the mode and takes the origin.
    const TOptionSpec* OriginOption = nullptr;

    // Refusals pile up and reading goes on, so one run can report several mistakes. A step that
    // refuses something must therefore leave the reading usable for the steps after it.
    void Refuse(std::string message) { Parsed.Errors.push_back(std::move(message)); }

    bool Has(TOptionId id) const {
        return std::any_of(Given.begin(), Given.end(),
                           [id](const TGiven& given) { return given.Option->Sets == id; });
    }

    // The last value given to the option; an earlier one gives way, as in most programs.
    std::optional<std::string_view> ValueOf(TOptionId id) const {
        for (auto given = Given.rbegin(); given != Given.rend(); ++given) {
            if (given->Option->Sets == id && given->Value) {
                return given->Value;
            }
        }
        return std::nullopt;
    }
};

// The run's mode, worked out once: --help, then --version, answer whatever else the arguments
// hold; --csv refuses everything else (ReadCsv); the first of --table and --map holds, and the
// other is refused (ReadOption); with none of them, one quote.
TRunMode ChosenMode(const TReading& reading) {
    for (const TRunMode mode : {TRunMode::Help, TRunMode::Version, TRunMode::Csv}) {
        if (std::any_of(reading.Given.begin(), reading.Given.end(),
                        [mode](const TGiven& given) { return given.Option->Chooses == mode; })) {
            return mode;
        }
    }
    return reading.OriginOption != nullptr ? *reading.OriginOption->Chooses : TRunMode::Quote;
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

// One option at `i`, as the table describes it; an option that takes a value moves `i` past it.
void ReadOption(TReading& reading, std::size_t& i) {
    const std::string_view arg = reading.Args[i];
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const TOptionSpec* option = FindOption(name);
    if (option == nullptr) {
        // The usage that --help prints lists them, and the last line of the refusal points there.
        reading.Refuse(FormatMessage(Tr("unknown option {0}"), {QuotedValue(arg)}));
        return;
    }
    if (!option->TakesValue) {
        if (equals != std::string_view::npos) {
            reading.Refuse(
                FieldMessage(name, FormatMessage(Tr("takes no value, got {0}"),
                                                 {QuotedValue(arg.substr(equals + 1))})));
            return;
        }
        reading.Given.push_back({option, std::nullopt});
        return;
    }
    if (option->Chooses) {
        // --table ORIGIN or --map ORIGIN: the second of them, if it differs, is refused with its
        // value.
        if (reading.OriginOption != nullptr && reading.OriginOption != option) {
            reading.Refuse(FieldMessage(name, FormatMessage(Tr("not allowed together with {0}"),
                                                            {reading.OriginOption->Name})));
            ReadValue(reading, i, name, option->Expected);
            reading.Given.push_back({option, std::nullopt});
            return;
        }
        reading.OriginOption = option;
    }
    reading.Given.push_back({option, ReadValue(reading, i, name, option->Expected)});
}

// Options, then values; after "--" every argument is a value.
void ReadAll(TReading& reading) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < reading.Args.size(); ++i) {
        const std::string_view arg = reading.Args[i];
        // The test of optionsEnded comes first, so after "--" even "--express" or a second "--" is
        // taken as a value.
        if (optionsEnded || !IsOption(arg)) {
            reading.Positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            ReadOption(reading, i);
        }
    }
}

// The options without a value, and --cod, which asks for 代金引換 even where its value is missing.
void ReadFlags(TReading& reading) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    TQuoteOptions& options = arguments.Request.Options;
    options.Express = reading.Has(TOptionId::Express);
    options.Chilled = reading.Has(TOptionId::Chilled);
    options.DateDesignated = reading.Has(TOptionId::Date);
    options.CollectOnDelivery = reading.Has(TOptionId::Collect);
    options.CashOnDelivery = reading.Has(TOptionId::Cod);
    arguments.Json = reading.Has(TOptionId::Json);
    arguments.ByteOrderMark = reading.Has(TOptionId::Bom);
    arguments.ShowPlaces = reading.Has(TOptionId::Places);
}

// The encoding that an option's value names, or a refusal that quotes the value.
void ReadEncoding(TReading& reading, TOptionId id, std::optional<TEncoding>& target) {
    const std::optional<std::string_view> text = reading.ValueOf(id);
    if (!text) {
        return;
    }
    target = EncodingNamed(*text);
    if (!target) {
        const TOptionSpec& option = OptionFor(id);
        reading.Refuse(FieldMessage(option.Name,
                                    FormatMessage(Tr("unknown encoding {0}"), {QuotedValue(*text)}),
                                    option.Expected));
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

// --csv takes its shipments from one FILE or standard input, and only the options of its
// encodings, its origin and its places.
void ReadCsv(TReading& reading) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    for (const TGiven& given : reading.Given) {
        if (IsQuoteOption(*given.Option)) {
            reading.Refuse(FieldMessage(
                "--csv", FormatMessage(Tr("not allowed together with {0}"), {given.Option->Name})));
        }
    }
    if (!reading.Positional.empty()) {
        arguments.CsvFile = std::string(reading.Positional.front());
    }
    for (std::size_t k = 1; k < reading.Positional.size(); ++k) {
        reading.Refuse(FieldMessage(
            "--csv", FormatMessage(Tr("unexpected argument {0}: --csv reads one FILE at most"),
                                   {QuotedValue(reading.Positional[k])})));
    }
    if (const auto origin = reading.ValueOf(TOptionId::Origin)) {
        // Refused in the words of the single quote's ORIGIN.
        TSelectionCode code = 0;
        ReadValueInto(reading, "--origin", *origin, ParseOrigin, OriginExpected, code);
        if (code != 0) {
            arguments.CsvOrigin = code;
        }
    }
    ReadEncoding(reading, TOptionId::Encoding, arguments.Encoding);
    ReadEncoding(reading, TOptionId::OutputEncoding, arguments.OutputEncoding);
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
    for (const TGiven& given : reading.Given) {
        const TOptionSpec& option = *given.Option;
        if (!IsCsvOption(option)) {
            continue;
        }
        if (option.Sets == TOptionId::Encoding) {
            reading.Refuse(FieldMessage(
                option.Name,
                Tr("only for --csv, which reads a file; the table takes --output-encoding")));
        } else if (!TakenIn(option, TRunMode::Table)) {
            reading.Refuse(FieldMessage(option.Name, Tr("only for --csv")));
        } else if (arguments.Json) {
            reading.Refuse(FieldMessage(
                option.Name, Tr("not allowed together with --json, which is UTF-8 without a "
                                "byte-order mark")));
        }
    }
    if (arguments.Json) {
        return;
    }
    ReadEncoding(reading, TOptionId::OutputEncoding, arguments.OutputEncoding);
    if (arguments.ByteOrderMark) {
        CheckByteOrderMark(reading, arguments.OutputEncoding.value_or(TEncoding{}));
    }
}

// The options of the batch, given to a mode that writes no CSV: --output-encoding and --bom
// are also the rate table's, the others --csv's alone.
void RefuseCsvOptions(TReading& reading) {
    for (const TGiven& given : reading.Given) {
        const TOptionSpec& option = *given.Option;
        if (!IsCsvOption(option)) {
            continue;
        }
        reading.Refuse(FieldMessage(option.Name, TakenIn(option, TRunMode::Table)
                                                     ? Tr("only for --csv or --table")
                                                     : Tr("only for --csv")));
    }
}

// The table and the map: one origin and the options, for every destination; the map is SVG.
void ReadOriginMode(TReading& reading, TRunMode mode) {
    TCliArguments& arguments = reading.Parsed.Arguments;
    const std::string_view name = reading.OriginOption->Name;
    if (const auto origin = reading.ValueOf(reading.OriginOption->Sets)) {
        ReadValueInto(reading, name, *origin, ParseOrigin, OriginExpected,
                      arguments.Request.OriginCode);
    }
    for (const std::string_view other : reading.Positional) {
        reading.Refuse(
            FormatMessage(Tr("unexpected argument {0}: {1} takes ORIGIN and options only"),
                          {QuotedValue(other), name}));
    }
    if (mode == TRunMode::Map && arguments.Json) {
        reading.Refuse(
            FieldMessage("--json", Tr("not allowed together with --map, which prints SVG")));
    }
}

// --weight WEIGHT: the one fee column of the table, or the totals on the map.
void ReadOriginModeWeight(TReading& reading, TRunMode mode) {
    const std::optional<std::string_view> weight = reading.ValueOf(TOptionId::Weight);
    if (!weight) {
        return;
    }
    if (mode != TRunMode::Table && mode != TRunMode::Map) {
        reading.Refuse(FieldMessage("--weight", Tr("only for --table or --map")));
        return;
    }
    ReadValueInto(reading, "--weight", *weight, ParseWeight, WeightExpected,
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
    if (const auto cod = reading.ValueOf(TOptionId::Cod)) {
        ReadValueInto(reading, "--cod", *cod, ParseGoodsValue, GoodsValueExpected,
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
    ReadFlags(reading);
    const TRunMode mode = ChosenMode(reading);
    reading.Parsed.Arguments.Mode = mode;
    switch (mode) {
    case TRunMode::Help:
    case TRunMode::Version:
        break; // they answer whatever else the arguments hold
    case TRunMode::Csv:
        ReadCsv(reading);
        break;
    case TRunMode::Table:
    case TRunMode::Map:
        if (mode == TRunMode::Table) {
            ReadTableEncoding(reading);
        } else {
            RefuseCsvOptions(reading);
        }
        ReadOriginMode(reading, mode);
        ReadOriginModeWeight(reading, mode);
        ReadServices(reading);
        break;
    case TRunMode::Quote:
        RefuseCsvOptions(reading);
        ReadOriginModeWeight(reading, mode);
        ReadRoute(reading);
        ReadServices(reading);
        break;
    }
    return std::move(reading.Parsed);
}

} // namespace portena
