// The CSV batch: one pass over the input. The header says which column holds what; each record
// after it is priced on its own and written back at once, so the output follows the input row
// for row and memory holds one record however long the input.

#include "cli/modes/CsvBatch.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "cli/Csv.h"
#include "cli/Messages.h"
#include "cli/values/OptionRefusals.h"
#include "cli/values/Prefectures.h"
#include "cli/values/Quantities.h"
#include "tariff/Quote.h"

namespace portena {

namespace {

enum TColumn : std::size_t { Origin, Destination, Weight, Express, Chilled, Date, Collect, Cod };
constexpr std::array<std::string_view, 8> ColumnNames{
    "origin", "destination", "weight", "express", "chilled", "date", "collect", "cod"};
constexpr std::size_t Absent = static_cast<std::size_t>(-1);
constexpr std::string_view HeaderExpected =
    "a header row naming the columns origin, destination and weight, and optionally express, "
    "chilled, date, collect and cod";

// Which field of a record holds each column, and how many fields the header has.
struct TLayout {
    std::array<std::size_t, ColumnNames.size()> Columns;
    std::size_t Width;
};

void AddFieldProblem(std::string& error, std::string_view column, std::string_view problem,
                     std::string_view expected) {
    AddProblem(error, FieldMessage(column, problem, expected));
}

// The layout of the header, or in `error` why the header cannot be used.
TLayout ReadLayout(const TCsvRecord& header, std::string& error) {
    TLayout layout{};
    layout.Width = header.Size();
    layout.Columns.fill(Absent);
    // A column named again and again is named in the message once.
    std::array<bool, ColumnNames.size()> namedTwice{};
    for (std::size_t i = 0; i < layout.Width; ++i) {
        for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
            if (header.Field(i) != ColumnNames[c]) {
                continue;
            }
            if (layout.Columns[c] != Absent && !std::exchange(namedTwice[c], true)) {
                AddFieldProblem(error, "CSV header",
                                "column " + QuotedValue(ColumnNames[c]) + " named twice",
                                "each column once");
            }
            layout.Columns[c] = i;
        }
    }
    for (const TColumn required : {Origin, Destination, Weight}) {
        if (layout.Columns[required] == Absent) {
            AddFieldProblem(error, "CSV header", "no column " + QuotedValue(ColumnNames[required]),
                            HeaderExpected);
        }
    }
    return layout;
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced.
void PriceRow(const TCsvRecord& row, const TLayout& layout, TQuoteResult& result,
              std::string& error) {
    const auto& columns = layout.Columns;
    TQuoteRequest request;
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          std::string_view expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(row.Field(columns[column]));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddFieldProblem(error, ColumnNames[column], parsed.Problem, expected);
        }
    };
    code(Origin, ParseOrigin, OriginExpected, request.OriginCode);
    code(Destination, ParseDestination, DestinationExpected, request.DestinationCode);
    code(Weight, ParseWeight, WeightExpected, request.WeightClass);

    // The option columns are optional; an empty cell leaves its option off.
    TQuoteOptions& options = request.Options;
    const std::array<std::pair<TColumn, bool*>, 4> flags{{{Express, &options.Express},
                                                          {Chilled, &options.Chilled},
                                                          {Date, &options.DateDesignated},
                                                          {Collect, &options.CollectOnDelivery}}};
    for (const auto& [column, flag] : flags) {
        if (columns[column] == Absent) {
            continue;
        }
        const TParsedCode parsed = ParseFlag(row.Field(columns[column]));
        if (parsed.Ok()) {
            *flag = parsed.Code != 0;
        } else {
            AddFieldProblem(error, ColumnNames[column], parsed.Problem, FlagExpected);
        }
    }
    if (columns[Cod] != Absent && !row.Field(columns[Cod]).empty()) {
        options.CashOnDelivery = true;
        code(Cod, ParseGoodsValue, GoodsValueExpected, request.GoodsValueBand);
    }
    if (!error.empty()) {
        return;
    }
    for (const std::string& refused :
         RefusedCombinations(options, {"express", "chilled", "date", "collect", "cod"})) {
        AddProblem(error, refused);
    }
    if (!error.empty()) {
        return;
    }
    result = CalculateQuote(request);
    if (result.PriceText.empty()) {
        error = NoPriceText;
    }
}

// Why a record cannot be priced before its cells are read, or nothing.
std::string ShapeError(const TCsvRecord& record, const TLayout& layout) {
    if (record.Unterminated()) {
        return "unterminated quoted field (expected a closing quote before the end of the input)";
    }
    if (record.Size() != layout.Width) {
        return FieldMessage({},
                            "the row has " + std::to_string(record.Size()) +
                                (record.Size() == 1 ? " field" : " fields") +
                                " where the header has " + std::to_string(layout.Width),
                            "as many fields as the header");
    }
    return {};
}

} // namespace

int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err,
                const TProgressSettings& progressSettings) {
    // The run's second of grace starts here, before the first read waits for the input.
    TProgress progress(err, progressSettings.Terminal, progressSettings.InputBytes,
                       progressSettings.InputPosition);
    TCsvReader reader(in);
    TCsvRecord header;
    if (!reader.Read(header)) {
        if (reader.Failed()) {
            WriteMessage(err, "cannot read the input");
            return 1;
        }
        WriteMessage(err, FieldMessage("CSV", "no header row", HeaderExpected));
        return 2;
    }
    std::string headerError;
    const TLayout layout = ReadLayout(header, headerError);
    if (!headerError.empty()) {
        WriteMessage(err, headerError);
        return 2;
    }

    // A spreadsheet that wrote a byte-order mark gets one back.
    TCsvWriter writer(out);
    if (reader.HadByteOrderMark()) {
        writer.Raw(ByteOrderMark);
    }
    writer.Fields(header);
    writer.Field("zone");
    writer.Field("total");
    writer.Field("error");
    writer.EndRecord();

    int status = 0;
    std::size_t rowNumber = 1; // the header is row 1
    TCsvRecord record;
    TQuoteResult result;
    while (reader.Read(record)) {
        ++rowNumber;
        std::string error = ShapeError(record, layout);
        if (error.empty()) {
            PriceRow(record, layout, result, error);
        }
        // A short row is filled up to the header's width so that zone, total and error stay
        // in their columns.
        writer.Fields(record);
        for (std::size_t i = record.Size(); i < layout.Width; ++i) {
            writer.Field({});
        }
        if (error.empty()) {
            writer.Field(std::to_string(result.Zone));
            writer.Field(result.PriceText);
            writer.Field({});
        } else {
            writer.Field({});
            writer.Field({});
            writer.Field(error);
            progress.Clear();
            WriteMessage(err, "row " + std::to_string(rowNumber) + ": " + error);
            status = 2;
        }
        writer.EndRecord();
        progress.Update(rowNumber - 1);
    }
    progress.Clear();
    writer.Flush();
    if (reader.Failed()) {
        WriteMessage(err, "cannot read the input");
        return 1;
    }
    return status;
}

} // namespace portena
