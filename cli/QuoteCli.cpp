// portena-quote: one quote from the command line, or a CSV batch of them.

#include <charconv>
#include <string>

#include "cli/QuoteCli.h"

namespace portena {

namespace {

// Turns command-line arguments into one quote, as text or JSON, or prices a CSV stream of
// shipments with the same CalculateQuote. RunQuoteCli parses the arguments and picks the way;
// RunCsvBatch maps header names to column positions, and PriceRow turns a record into a request
// through the value parsers. A row's problems gather in one string, and an empty string means that
// the row was priced. Rows are written back with zone, total and error added, and refusals also go
// to `err`.
constexpr std::string_view Prefix = "portena-quote: ";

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
    // The key is written without escaping, so it must hold nothing that JSON would escape. Each
    // member leaves a comma behind it.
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
    // Turns the comma after the last member into the closing brace, so at least one member must
    // have been written.
    json.back() = '}';
    json += '\n';
    return json;
}

namespace {

// A request that the command line or a row made complete still gets no price only if the
// tariff has a gap; that is reported rather than printed as an empty total.
constexpr std::string_view NoPrice = "the tariff gives no charge for this shipment";

// The order must match ColumnNames: the same number, Origin 0 to Cod 7, picks the name and the
// entry in `columns`.
enum TColumn : std::size_t { Origin, Destination, Weight, Express, Chilled, Date, Collect, Cod };
constexpr std::array<std::string_view, 8> ColumnNames{
    "origin", "destination", "weight", "express", "chilled", "date", "collect", "cod"};
// The largest std::size_t, which is no field position; test an optional column against it before
// calling row.Field.
constexpr std::size_t Absent = static_cast<std::size_t>(-1);
constexpr std::string_view HeaderExpected =
    "a header row naming the columns origin, destination and weight, and optionally express, "
    "chilled, date, collect and cod";

// Appends, so that one row or header can report several problems in a single line.
void AddProblem(std::string& error, std::string_view column, std::string_view problem,
                std::string_view expected) {
    if (!error.empty()) {
        error += "; ";
    }
    error += FieldMessage(column, problem, expected);
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced.
void PriceRow(const TCsvRecord& row, const std::array<std::size_t, 8>& columns,
              TQuoteResult& result, std::string& error) {
    // A fresh request for each row, so no code or option carries over from the row before.
    TQuoteRequest request;
    // A refused value leaves `target` at its default and only adds to `error`; the remaining cells
    // are still parsed, so the user sees their problems at once.
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          std::string_view expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(row.Field(columns[column]));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddProblem(error, ColumnNames[column], parsed.Problem, expected);
        }
    };
    // These three need no test for Absent, because RunCsvBatch refuses a header that lacks any of
    // them.
    code(Origin, ParseOrigin, OriginExpected, request.OriginCode);
    code(Destination, ParseDestination, DestinationExpected, request.DestinationCode);
    code(Weight, ParseWeight, WeightExpected, request.WeightClass);

    TQuoteOptions& options = request.Options;
    const std::array<std::pair<TColumn, bool*>, 4> flags{{{Express, &options.Express},
                                                          {Chilled, &options.Chilled},
                                                          {Date, &options.DateDesignated},
                                                          {Collect, &options.CollectOnDelivery}}};
    for (const auto& [column, flag] : flags) {
        // A missing column leaves the flag false, the same as an empty cell.
        if (columns[column] == Absent) {
            continue;
        }
        const TParsedCode parsed = ParseFlag(row.Field(columns[column]));
        if (parsed.Ok()) {
            *flag = parsed.Code != 0;
        } else {
            AddProblem(error, ColumnNames[column], parsed.Problem, FlagExpected);
        }
    }
    // There is no flag column for cash on delivery: a cell that is not empty turns it on and must
    // hold the goods value.
    if (columns[Cod] != Absent && !row.Field(columns[Cod]).empty()) {
        options.CashOnDelivery = true;
        code(Cod, ParseGoodsValue, GoodsValueExpected, request.GoodsValueBand);
    }
    // Stops before the pricing, since a refused value has left a default code in the request.
    if (!error.empty()) {
        return;
    }
    // A designated date excludes express and chilled, and collect excludes cash on delivery. Date
    // 1 with chilled 1 is refused here, while express with chilled passes this test.
    if ((options.DateDesignated && (options.Express || options.Chilled)) ||
        (options.CollectOnDelivery && options.CashOnDelivery)) {
        for (const std::string& refused :
             RefusedCombinations(options, {"express", "chilled", "date", "collect", "cod"})) {
            if (!error.empty()) {
                error += "; ";
            }
            error += refused;
        }
        return;
    }
    result = CalculateQuote(request);
    // An empty price text marks a gap in the tariff; setting `error` makes the caller leave zone
    // and total blank.
    if (result.PriceText.empty()) {
        error = NoPrice;
    }
}

} // namespace

// Checks the whole header before writing anything, then answers the rows one by one. A refused row
// does not stop the batch.
int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err) {
    TCsvReader reader(in);
    TCsvRecord record;
    // Covers both an empty input and one that could not be read; Failed() chooses between status 2
    // and 1.
    if (!reader.Read(record)) {
        err << Prefix << FieldMessage("CSV", "no header row", HeaderExpected) << '\n';
        return reader.Failed() ? 1 : 2;
    }
    // The header's field count is the shape that each later row must have.
    const std::size_t width = record.Size();
    std::array<std::size_t, 8> columns;
    columns.fill(Absent);
    std::string headerError;
    for (std::size_t i = 0; i < width; ++i) {
        for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
            // Names must match exactly, case included. Other columns are not refused; they are
            // copied to the output and play no part in the price.
            if (record.Field(i) != ColumnNames[c]) {
                continue;
            }
            if (columns[c] != Absent) {
                AddProblem(headerError, "CSV header",
                           "column " + QuotedValue(ColumnNames[c]) + " named twice",
                           "each column once");
            }
            columns[c] = i;
        }
    }
    for (const TColumn required : {Origin, Destination, Weight}) {
        if (columns[required] == Absent) {
            AddProblem(headerError, "CSV header", "no column " + QuotedValue(ColumnNames[required]),
                       HeaderExpected);
        }
    }
    if (!headerError.empty()) {
        err << Prefix << headerError << '\n';
        return 2;
    }

    int status = 0;
    {
        TCsvWriter writer(out);
        // The mark is repeated ahead of the header, so the output starts as the input did.
        if (reader.HadByteOrderMark()) {
            writer.Raw("\xEF\xBB\xBF");
        }
        // `record` still holds the header here; the first Read of the loop below overwrites it.
        for (std::size_t i = 0; i < width; ++i) {
            writer.Field(record.Field(i));
        }
        writer.Field("zone");
        writer.Field("total");
        writer.Field("error");
        writer.EndRecord();

        // Shared by the rows: `error` is cleared for each one, and `result` may be read only when
        // `error` is empty, as a refused row can leave older values in it.
        TQuoteResult result;
        std::string error;
        std::string rowNumber;
        char zone[8];
        // Counts records with the header as row 1, so the first data row is 2. A quoted field with
        // line breaks inside makes this differ from the line number.
        for (std::size_t row = 2; reader.Read(record); ++row) {
            error.clear();
            // Tested before the field count, because an open quote swallows the commas after it
            // and would otherwise be reported as missing fields.
            if (record.Unterminated()) {
                error = "unterminated quoted field (expected a closing quote before the end of "
                        "the input)";
            } else if (record.Size() != width) {
                error = FieldMessage({},
                                     "the row has " + std::to_string(record.Size()) +
                                         (record.Size() == 1 ? " field" : " fields") +
                                         " where the header has " + std::to_string(width),
                                     "as many fields as the header");
            } else {
                PriceRow(record, columns, result, error);
            }
            writer.Fields(record);
            // Pads a short row so that the three added columns stay under their names: with 5
            // header fields and 3 in the row, 2 empty ones are written.
            for (std::size_t i = record.Size(); i < width; ++i) {
                writer.Field({});
            }
            if (error.empty()) {
                // to_chars writes no terminating zero, so the length comes from the returned
                // pointer: zone 12 gives 2 characters.
                const auto written = std::to_chars(zone, zone + sizeof zone, result.Zone);
                writer.Field(std::string_view(zone, static_cast<std::size_t>(written.ptr - zone)));
                writer.Field(result.PriceText);
                writer.Field({});
            } else {
                writer.Field({});
                writer.Field({});
                writer.Field(error);
                err << Prefix << "row " << row << ": " << error << '\n';
                // Stays 2 for the rest of the batch, even when later rows are priced.
                status = 2;
            }
            writer.EndRecord();
        }
    }
    // A read failure outranks refused rows: the status becomes 1 even if it was 2. Rows read
    // before it have already been handed to the writer.
    if (reader.Failed()) {
        err << Prefix << "cannot read the input\n";
        return 1;
    }
    return status;
}

int RunQuoteCli(std::span<const std::string> args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    const TParsedArguments parsed = ParseArguments(args);
    int status = 0;
    // Help comes first, so it is given even when other arguments were refused.
    if (parsed.Arguments.Help) {
        out << UsageText;
    } else if (!parsed.Errors.empty()) {
        for (const std::string& error : parsed.Errors) {
            err << Prefix << error << '\n';
        }
        return 2;
    } else if (parsed.Arguments.Csv) {
        status = RunCsvBatch(in, out, err);
    } else {
        const TQuoteResult result = CalculateQuote(parsed.Arguments.Request);
        // Nothing has been written to `out` yet, so a missing price leaves the output empty.
        if (result.PriceText.empty()) {
            err << Prefix << NoPrice << '\n';
            return 1;
        }
        if (parsed.Arguments.Json) {
            out << QuoteJson(result);
        } else {
            out << result.PriceText << '\t' << result.ZoneText << '\n';
        }
    }
    // Buffered output may fail only when flushed, so the state is tested afterwards; a failure
    // replaces the batch's status with 1.
    out.flush();
    if (!out) {
        err << Prefix << "cannot write the output\n";
        return 1;
    }
    return status;
}

} // namespace portena
