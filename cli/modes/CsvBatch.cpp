// The CSV batch: one pass over the input. The header says which column holds what; each record
// after it is priced on its own and written back at once, so the output follows the input row
// for row and memory holds one record however long the input.

#include "cli/modes/CsvBatch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Csv.h"
#include "cli/Messages.h"
#include "cli/Translation.h"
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
constexpr const char* HeaderExpected = TrLater(
    "the columns origin, destination and weight, and optionally express, chilled, date, collect "
    "and cod");

// Which field of a record holds each column, and how many fields the header has.
struct TLayout {
    std::array<std::size_t, ColumnNames.size()> Columns;
    std::size_t Width;
};

// The refusal of a cell; a suggestion says what to write, so the kinds of value that would do
// are not repeated after it.
void AddCellProblem(std::string& error, std::string_view column, const TParsedCode& parsed,
                    const char* expected) {
    AddProblem(error,
               FieldMessage(column, parsed.Problem, parsed.NamesTheFix ? nullptr : expected));
}

// The header row as it was found, for a message: its fields joined by commas.
std::string FoundHeader(const TCsvRecord& header) {
    std::string text;
    for (std::size_t i = 0; i < header.Size(); ++i) {
        text += i == 0 ? "" : ",";
        text += header.Field(i);
    }
    return QuotedValue(text);
}

// The layout of the header, or in `error` why the header cannot be used: one message that shows
// the header found, names the columns missing and those named twice, and what was expected.
TLayout ReadLayout(const TCsvRecord& header, std::string& error) {
    TLayout layout{};
    layout.Width = header.Size();
    layout.Columns.fill(Absent);
    std::vector<std::string_view> namedTwice;
    for (std::size_t i = 0; i < layout.Width; ++i) {
        for (std::size_t c = 0; c < ColumnNames.size(); ++c) {
            if (header.Field(i) != ColumnNames[c]) {
                continue;
            }
            // A column named again and again is named in the message once.
            if (layout.Columns[c] != Absent && std::find(namedTwice.begin(), namedTwice.end(),
                                                         ColumnNames[c]) == namedTwice.end()) {
                namedTwice.push_back(ColumnNames[c]);
            }
            layout.Columns[c] = i;
        }
    }
    std::vector<std::string_view> missing;
    for (const TColumn required : {Origin, Destination, Weight}) {
        if (layout.Columns[required] == Absent) {
            missing.push_back(ColumnNames[required]);
        }
    }
    if (missing.empty() && namedTwice.empty()) {
        return layout;
    }
    std::string problems;
    if (!missing.empty()) {
        AddProblem(problems, FormatMessage(Tr("no column {0}"), {ListOfNames(missing)}));
    }
    if (!namedTwice.empty()) {
        AddProblem(problems, FormatMessage(Tr("{0} named twice"), {ListOfNames(namedTwice)}));
    }
    error = FieldMessage(FormatMessage(Tr("CSV header {0}"), {FoundHeader(header)}), problems,
                         missing.empty() ? nullptr : HeaderExpected);
    return layout;
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced.
void PriceRow(const TCsvRecord& row, const TLayout& layout, TQuoteResult& result,
              std::string& error) {
    const auto& columns = layout.Columns;
    TQuoteRequest request;
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          const char* expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(row.Field(columns[column]));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddCellProblem(error, ColumnNames[column], parsed, expected);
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
            AddCellProblem(error, ColumnNames[column], parsed, FlagExpected);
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
        error = Tr(NoPriceText);
    }
}

bool SameFields(const TCsvRecord& a, const TCsvRecord& b) {
    if (a.Size() != b.Size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Size(); ++i) {
        if (a.Field(i) != b.Field(i)) {
            return false;
        }
    }
    return true;
}

// Why a record cannot be priced before its cells are read, or nothing. The header again, as two
// files joined give it, is said in a few words rather than by refusing each of its cells.
std::string ShapeError(const TCsvRecord& record, const TCsvRecord& header, const TLayout& layout) {
    if (record.Unterminated()) {
        return Tr("a quoted field has no closing quote before the end of the input");
    }
    if (SameFields(record, header)) {
        return Tr("the header row again");
    }
    if (record.Size() != layout.Width) {
        return FormatMessage(TrPlural("the row has {0} field where the header has {1}",
                                      "the row has {0} fields where the header has {1}",
                                      record.Size()),
                             {std::to_string(record.Size()), std::to_string(layout.Width)});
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
            WriteMessage(err, Tr("cannot read the input"));
            return 1;
        }
        WriteMessage(err, FieldMessage("CSV", Tr("no header row"), HeaderExpected));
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
        std::string error = ShapeError(record, header, layout);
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
            WriteMessage(err,
                         FormatMessage(Tr("row {0}: {1}"), {std::to_string(rowNumber), error}));
            status = 2;
        }
        writer.EndRecord();
        progress.Update(rowNumber - 1);
    }
    progress.Clear();
    writer.Flush();
    if (reader.Failed()) {
        WriteMessage(err, Tr("cannot read the input"));
        return 1;
    }
    return status;
}

} // namespace portena
