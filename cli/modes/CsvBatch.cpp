// The CSV batch: one pass over the input. The header says which column holds what; each record
// after it is priced on its own and written back at once, so the output follows the input row
// for row and memory holds one record however long the input.

#include "cli/modes/CsvBatch.h"

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Csv.h"
#include "cli/InputDecoder.h"
#include "cli/Interrupt.h"
#include "cli/modes/CsvColumns.h"
#include "messages/Messages.h"
#include "messages/Translation.h"
#include "names/CellText.h"
#include "names/OptionRefusals.h"
#include "names/Prefectures.h"
#include "names/Quantities.h"
#include "tariff/Quote.h"

namespace portena {

namespace {

constexpr std::size_t Absent = static_cast<std::size_t>(-1);
// Output that waits for the input to tell its encoding waits for this much at most; past it, the
// output is UTF-8.
constexpr std::size_t MostWaiting = std::size_t{1} << 20;

constexpr std::array<TColumn, 3> AddedColumns{TColumn::Zone, TColumn::Total, TColumn::Error};

// Which field of a record holds each column, and where the added columns go.
struct TLayout {
    std::array<std::size_t, ColumnCount> Columns;
    std::array<std::string, ColumnCount> Names; // as the header writes them, for messages
    std::size_t Width = 0;                      // the header's fields
    std::size_t OutputWidth = 0;                // with the added columns that it had not
    // Which of the added columns go after the header's fields, in their order; and whether
    // any of them stands among the header's fields instead.
    std::array<std::size_t, AddedColumns.size()> Appended{};
    bool AddedInPlace = false;
    bool Japanese = false;
};

std::size_t& At(TLayout& layout, TColumn column) {
    return layout.Columns[static_cast<std::size_t>(column)];
}
std::size_t At(const TLayout& layout, TColumn column) {
    return layout.Columns[static_cast<std::size_t>(column)];
}
const std::string& NameOf(const TLayout& layout, TColumn column) {
    return layout.Names[static_cast<std::size_t>(column)];
}

// The refusal of a cell; a problem that names the fix is not followed by the kinds of value
// that would do.
void AddCellProblem(std::string& error, std::string_view column, const TParsedCode& parsed,
                    const char* expected) {
    AddProblem(error,
               FieldMessage(column, parsed.Problem, parsed.NamesTheFix ? nullptr : expected));
}

// The header's first fields quoted and listed, for a message.
std::string Listed(const TCsvRecord& header) {
    constexpr std::size_t Shown = 8;
    std::string listed;
    for (std::size_t i = 0; i < header.Size() && i < Shown; ++i) {
        listed += i == 0 ? "" : ", ";
        listed += QuotedValue(header.Field(i));
    }
    if (header.Size() > Shown) {
        listed += ", ...";
    }
    return listed;
}

// The layout of the header, or in `error` why the header cannot be used: one message that shows
// the header found, and says what is wrong with it and, once, what was expected.
TLayout ReadLayout(const TCsvRecord& header, std::string& error) {
    TLayout layout{};
    layout.Width = header.Size();
    layout.Columns.fill(Absent);
    const std::string found = FormatMessage(Tr("CSV header {0}"), {Listed(header)});
    // A column named again and again is named in the message once, as the header first names it.
    std::array<bool, ColumnCount> namedTwice{};
    for (std::size_t i = 0; i < layout.Width; ++i) {
        const std::optional<THeaderName> name = ColumnOfHeader(header.Field(i));
        if (!name) {
            continue;
        }
        const auto c = static_cast<std::size_t>(name->Column);
        if (layout.Columns[c] != Absent) {
            namedTwice[c] = true;
            continue;
        }
        layout.Columns[c] = i;
        layout.Names[c] = std::string(TrimCell(header.Field(i)));
        if (name->Column == TColumn::Origin) {
            layout.Japanese = name->Japanese;
        }
    }
    if (header.Blank()) {
        error =
            FieldMessage(Tr("CSV header"), Tr("the first line is empty"), HeaderExpected(false));
        return layout;
    }
    // UTF-16 without its byte-order mark reads as ASCII with a NUL after every letter.
    for (std::size_t i = 0; i < header.Size(); ++i) {
        if (header.Field(i).find('\0') != std::string_view::npos) {
            error = FieldMessage(
                Tr("CSV header"),
                FormatMessage(Tr("NUL bytes in {0}"), {QuotedValue(header.Field(i))}),
                TrLater("a text file; UTF-16 without a byte-order mark is read with --encoding "
                        "utf-16le"));
            return layout;
        }
    }
    if (header.Size() == 1 && At(layout, TColumn::Origin) == Absent) {
        error = FieldMessage(found, Tr("one field only"),
                             TrLater("the column names separated by commas, tabs or semicolons"));
        return layout;
    }
    // A header in Japanese is answered with the Japanese names first.
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < header.Size(); ++i) {
        fields.push_back(header.Field(i));
    }
    const bool japanese = JapaneseHeader(fields);
    std::vector<std::string_view> missing;
    for (const TColumn required : {TColumn::Origin, TColumn::Destination, TColumn::Weight}) {
        if (At(layout, required) == Absent) {
            missing.push_back(ColumnName(required, japanese));
        }
    }
    std::string problems;
    if (!missing.empty()) {
        AddProblem(problems, FormatMessage(Tr("no column {0}"), {ListOfNames(missing)}));
    }
    std::vector<std::string> twice;
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (namedTwice[c]) {
            twice.push_back(QuotedValue(layout.Names[c]));
        }
    }
    if (!twice.empty()) {
        const std::vector<std::string_view> names(twice.begin(), twice.end());
        AddProblem(problems, FormatMessage(Tr("{0} named twice"), {ListOfNames(names)}));
    }
    if (!problems.empty()) {
        error = FieldMessage(found, problems, missing.empty() ? nullptr : HeaderExpected(japanese));
        return layout;
    }
    // 代金引換 alone holds the goods value, as cod and 品代 do; beside one of them, it is the flag.
    if (At(layout, TColumn::Cod) == Absent && At(layout, TColumn::CodFlag) != Absent) {
        std::swap(At(layout, TColumn::Cod), At(layout, TColumn::CodFlag));
        std::swap(layout.Names[static_cast<std::size_t>(TColumn::Cod)],
                  layout.Names[static_cast<std::size_t>(TColumn::CodFlag)]);
    }
    // A priced file that comes back has its added columns replaced where they stand.
    layout.OutputWidth = layout.Width;
    for (const TColumn added : AddedColumns) {
        if (At(layout, added) == Absent) {
            At(layout, added) = layout.OutputWidth++;
            layout.Names[static_cast<std::size_t>(added)] =
                layout.Japanese ? JapaneseName(added) : EnglishName(added);
        }
    }
    for (std::size_t k = 0; k < AddedColumns.size(); ++k) {
        const std::size_t at = At(layout, AddedColumns[k]);
        if (at < layout.Width) {
            layout.AddedInPlace = true;
        } else {
            layout.Appended[at - layout.Width] = k;
        }
    }
    for (std::size_t c = 0; c < ColumnCount; ++c) {
        if (layout.Names[c].empty()) {
            layout.Names[c] = EnglishName(static_cast<TColumn>(c));
        }
    }
    return layout;
}

// Prices one data row into `result`, or describes in `error` why it cannot be priced.
void PriceRow(const TCsvRecord& row, const TLayout& layout, TQuoteResult& result,
              std::string& error) {
    TQuoteRequest request;
    const auto cell = [&](TColumn column) { return row.Field(At(layout, column)); };
    const auto code = [&](TColumn column, TParsedCode (*parse)(std::string_view),
                          const char* expected, TSelectionCode& target) {
        const TParsedCode parsed = parse(TrimCell(cell(column)));
        if (parsed.Ok()) {
            target = parsed.Code;
        } else {
            AddCellProblem(error, NameOf(layout, column), parsed, expected);
        }
    };
    code(TColumn::Origin, ParseOrigin, OriginExpected, request.OriginCode);
    code(TColumn::Destination, ParseDestination, DestinationExpected, request.DestinationCode);
    code(TColumn::Weight, ParseWeight, WeightExpected, request.WeightClass);

    // The option columns are optional; an empty cell leaves its option off.
    TQuoteOptions& options = request.Options;
    const std::array<std::pair<TColumn, bool*>, 4> flags{
        {{TColumn::Express, &options.Express},
         {TColumn::Chilled, &options.Chilled},
         {TColumn::Date, &options.DateDesignated},
         {TColumn::Collect, &options.CollectOnDelivery}}};
    const auto flag = [&](TColumn column, bool& target) {
        const TParsedCode parsed = ParseFlag(cell(column));
        if (parsed.Ok()) {
            target = parsed.Code != 0;
        } else {
            AddCellProblem(error, NameOf(layout, column), parsed, FlagExpected);
        }
    };
    for (const auto& [column, target] : flags) {
        if (At(layout, column) != Absent) {
            flag(column, *target);
        }
    }
    if (At(layout, TColumn::Cod) != Absent) {
        bool cashOnDelivery = !SaysNoGoodsValue(cell(TColumn::Cod));
        if (At(layout, TColumn::CodFlag) != Absent) {
            flag(TColumn::CodFlag, cashOnDelivery);
        }
        if (cashOnDelivery) {
            options.CashOnDelivery = true;
            code(TColumn::Cod, ParseGoodsValue, GoodsValueExpected, request.GoodsValueBand);
        }
    }
    if (!error.empty()) {
        return;
    }
    const auto name = [&](TColumn column) -> std::string_view { return NameOf(layout, column); };
    for (const std::string& refused : RefusedCombinations(
             options, {name(TColumn::Express), name(TColumn::Chilled), name(TColumn::Date),
                       name(TColumn::Collect), name(TColumn::Cod)})) {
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
std::string ShapeError(const TCsvRecord& record, const TCsvRecord& header, const TLayout& layout,
                       char separator) {
    if (record.TooLong()) {
        return FormatMessage(Tr("the record is over {0} MiB long and is not kept"),
                             {std::to_string(MaxRecordBytes >> 20)});
    }
    if (record.Unterminated()) {
        return Tr("a quoted field has no closing quote before the end of the input");
    }
    if (SameFields(record, header)) {
        return Tr("the header row again");
    }
    if (record.Size() == layout.Width) {
        return {};
    }
    std::string problem =
        FormatMessage(TrPlural("the row has {0} field where the header has {1}",
                               "the row has {0} fields where the header has {1}", record.Size()),
                      {std::to_string(record.Size()), std::to_string(layout.Width)});
    if (record.Size() > layout.Width) {
        const std::size_t extra = record.Size() - layout.Width;
        AddProblem(problem,
                   FormatMessage(TrPlural("the one past them stands after the added columns",
                                          "the {0} past them stand after the added columns", extra),
                                 {std::to_string(extra)}));
        if (separator == ',') {
            AddProblem(problem,
                       Tr("a cell that holds a comma, such as 1,5 or ￥35,000, needs quotes"));
        }
    }
    return problem;
}

// A record written back: the header's fields, the added columns under their names (in place
// where the header had them), and any field past the header's after them.
void WriteRow(TCsvWriter& writer, const TCsvRecord& record, const TLayout& layout,
              const std::array<std::string_view, 3>& added) {
    if (!layout.AddedInPlace && record.Size() == layout.Width) {
        writer.Fields(record);
    } else {
        for (std::size_t i = 0; i < layout.Width; ++i) {
            std::string_view field = i < record.Size() ? record.Field(i) : std::string_view();
            for (std::size_t k = 0; k < added.size(); ++k) {
                if (At(layout, AddedColumns[k]) == i) {
                    field = added[k];
                }
            }
            writer.Field(field);
        }
    }
    for (std::size_t i = 0; i < layout.OutputWidth - layout.Width; ++i) {
        writer.Field(added[layout.Appended[i]]);
    }
    for (std::size_t i = layout.Width; i < record.Size(); ++i) {
        writer.Field(record.Field(i));
    }
    writer.EndRecord();
}

// The message of a failure to read: the encoding's problem, or the source's.
int InputFailure(std::ostream& err, const TInputDecoder& decoder) {
    if (!decoder.Problem().empty()) {
        WriteMessage(err, FormatMessage(Tr("cannot read the input: {0}"), {decoder.Problem()}));
    } else {
        WriteMessage(err, Tr("cannot read the input"));
    }
    return 1;
}

} // namespace

int RunCsvBatch(std::istream& in, std::ostream& out, std::ostream& err,
                const TBatchOptions& options) {
    TStreamBytes bytes(in);
    return RunCsvBatch(bytes, out, err, options);
}

int RunCsvBatch(TByteSource& in, std::ostream& out, std::ostream& err,
                const TBatchOptions& options) {
    // The run's second of grace starts here, before the first read waits for the input.
    const TProgressSettings& progressSettings = options.Progress;
    TProgress progress(err, progressSettings.Terminal, progressSettings.InputBytes,
                       progressSettings.InputPosition);
    TInputDecoder decoder(in, options.Encoding);
    TCsvReader reader(decoder);
    const char separator = HeaderSeparator(reader.PeekFirstLine());
    reader.SetSeparator(separator);
    TCsvRecord header;
    if (!reader.Read(header) || !decoder.Problem().empty()) {
        if (reader.Failed() || !decoder.Problem().empty()) {
            return InputFailure(err, decoder);
        }
        WriteMessage(err, FieldMessage("CSV", Tr("no header row"), HeaderExpected(false)));
        return 2;
    }
    std::string headerError;
    const TLayout layout = ReadLayout(header, headerError);
    if (!headerError.empty()) {
        WriteMessage(err, headerError);
        return 2;
    }

    // The output is in the input's encoding unless told otherwise, and gets a byte-order mark
    // where the input had one. Until the input shows its encoding, what is not ASCII waits.
    const bool byteOrderMark =
        options.ByteOrderMark ||
        (!options.OutputEncoding && (decoder.HadByteOrderMark() || reader.HadByteOrderMark()));
    std::optional<TOutputEncoder> encoder;
    TCsvWriter writer(out, separator);
    const auto useEncoding = [&](const TEncoding& encoding) {
        encoder.emplace(encoding, byteOrderMark);
        writer.Prefix(encoder->Prefix());
        if (encoding.Family != TEncoding::Utf8) {
            writer.SetEncoder(&*encoder);
        }
        writer.HoldNonAscii(false);
    };
    bool waiting = false;
    if (options.OutputEncoding) {
        useEncoding(*options.OutputEncoding);
    } else if (decoder.Decided()) {
        useEncoding(decoder.Encoding());
    } else if (byteOrderMark) {
        // --bom on an input that has not shown its encoding yet: the mark goes first, so the
        // output is UTF-8, which has one.
        useEncoding(TEncoding{});
    } else {
        writer.HoldNonAscii(true);
        waiting = true;
    }
    // Rows answered go out whenever the program is about to wait for more input.
    in.SetBeforeRead([&writer] { writer.Flush(); });
    struct TStopWriting {
        TByteSource& In;
        ~TStopWriting() { In.SetBeforeRead({}); }
    } stopWriting{in};

    const std::array<std::string_view, 3> headerAdded{NameOf(layout, TColumn::Zone),
                                                      NameOf(layout, TColumn::Total),
                                                      NameOf(layout, TColumn::Error)};
    WriteRow(writer, header, layout, headerAdded);

    int status = 0;
    std::size_t rowNumber = 1; // the header is row 1
    bool rowRead = false;      // rowNumber is the row at hand, not the last one done
    const auto outputFailure = [&] {
        progress.Clear();
        if (writer.Unencodable()) {
            WriteMessage(
                err,
                FormatMessage(
                    Tr("row {0}: {1}"),
                    {std::to_string(writer.UnencodableRecord() + 1),
                     FormatMessage(Tr("{0} cannot be written in {1}; --output-encoding utf-8 "
                                      "holds every character"),
                                   {writer.UnencodableCharacter(), encoder->Encoding().Name()})}));
        } else {
            WriteMessage(err, Tr("cannot write the output"));
        }
        return 1;
    };
    try {
        TCsvRecord record;
        TQuoteResult result;
        std::string zone;
        for (;;) {
            const bool decodedBefore = decoder.Problem().empty();
            const bool interruptedBefore = InterruptRequested();
            rowRead = false;
            if (!reader.Read(record)) {
                break;
            }
            if ((decodedBefore && !decoder.Problem().empty()) ||
                (!interruptedBefore && InterruptRequested())) {
                break; // the record was cut off where the input could not be decoded, or by Ctrl+C
            }
            ++rowNumber;
            rowRead = true;
            if (waiting && (decoder.Decided() || writer.Waiting() > MostWaiting)) {
                useEncoding(decoder.Decided() ? decoder.Encoding() : TEncoding{});
                waiting = false;
            }
            std::string error;
            if (record.Blank() && !record.Unterminated() && !record.TooLong()) {
                // Excel's empty rows below the data, and blank lines: no shipment, no error.
                WriteRow(writer, record, layout, {});
            } else {
                error = ShapeError(record, header, layout, separator);
                if (error.empty()) {
                    PriceRow(record, layout, result, error);
                }
                if (error.empty()) {
                    zone = std::to_string(result.Zone);
                    WriteRow(writer, record, layout, {zone, result.PriceText, std::string_view()});
                } else {
                    WriteRow(writer, record, layout,
                             {std::string_view(), std::string_view(), error});
                    progress.Clear();
                    WriteMessage(
                        err, FormatMessage(Tr("row {0}: {1}"), {std::to_string(rowNumber), error}));
                    status = 2;
                }
            }
            if (writer.Failed() || writer.Unencodable()) {
                return outputFailure();
            }
            progress.Update(rowNumber - 1);
            if (InterruptRequested()) {
                break;
            }
        }
        if (waiting) {
            useEncoding(decoder.Decided() ? decoder.Encoding() : TEncoding{});
        }
        progress.Clear();
        writer.Flush();
    } catch (const std::bad_alloc&) {
        progress.Clear();
        writer.Flush();
        WriteMessage(err, FormatMessage(Tr("row {0}: {1}"),
                                        {std::to_string(rowRead ? rowNumber : rowNumber + 1),
                                         Tr("out of memory")}));
        return 1;
    }
    if (writer.Failed() || writer.Unencodable()) {
        return outputFailure();
    }
    if (reader.Failed() || !decoder.Problem().empty()) {
        return InputFailure(err, decoder);
    }
    return status;
}

} // namespace portena
