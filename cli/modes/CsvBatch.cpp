// The CSV batch: one pass over the input. The header says which column holds what; each record
// after it is priced on its own and written back at once, so the output follows the input row
// for row and memory holds one record however long the input.
//
//   bytes -> TInputDecoder -> TCsvReader -> records -> AnswerRow (cells, tariff)
//         -> TBatchOutput (records, encoder) -> bytes

#include "cli/modes/CsvBatch.h"

#include <array>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Csv.h"
#include "cli/InputDecoder.h"
#include "cli/Interrupt.h"
#include "cli/modes/BatchOutput.h"
#include "cli/modes/CsvColumns.h"
#include "cli/modes/CsvRows.h"
#include "messages/Messages.h"
#include "messages/Translation.h"

namespace portena {

namespace {

// How many rows may stand above the header: a sheet's title, a date, a blank row.
constexpr std::size_t HeaderRowsSearched = 10;

// The message of a failure to read: the encoding's problem, or the source's.
int InputFailure(std::ostream& err, const TInputDecoder& decoder) {
    if (!decoder.Problem().empty()) {
        WriteMessage(err, FormatMessage(Tr("cannot read the input: {0}"), {decoder.Problem()}));
    } else {
        WriteMessage(err, Tr("cannot read the input"));
    }
    return 1;
}

bool InputFailed(const TCsvReader& reader) {
    return reader.Ending() == TInputEnd::Failed || reader.Ending() == TInputEnd::Undecodable;
}

// The rows up to the header, and its layout; or why none of them is one.
struct THeaderSearch {
    std::vector<TCsvRecord> Rows;      // the header last
    std::vector<bool> LineFeedsBefore; // the LF of a CR LF came before the row
    TLayout Layout;
    std::string Error;
};

// The header is the first of the first rows that names the columns needed: a sheet may have
// its title above it. Where none does, the first row is refused, or the first that names more
// columns than it.
THeaderSearch FindHeader(TCsvReader& reader, char separator, const TLayoutOptions& options) {
    THeaderSearch found;
    std::size_t mostNamed = 0;
    for (std::size_t i = 0; i < HeaderRowsSearched; ++i) {
        TCsvRecord& row = found.Rows.emplace_back();
        if (!reader.Read(row) || row.End() != TRecordEnd::Complete) {
            // Bytes that cannot be read past rows that are no header: the rows are told of.
            found.Rows.pop_back();
            return found;
        }
        found.LineFeedsBefore.push_back(reader.TakeLineFeed());
        std::string error;
        found.Layout = ReadLayout(row, separator, options, error);
        if (error.empty()) {
            found.Error.clear();
            return found;
        }
        if (i == 0 || found.Layout.Named > mostNamed) {
            found.Error = error;
            mostNamed = found.Layout.Named;
        }
    }
    return found;
}

// The answer to a row, in Japanese for a sheet in Japanese whatever the locale.
TRowAnswer AnswerInTheSheetsLanguage(const TCsvRecord& row, const TCsvRecord& header,
                                     const TLayout& layout) {
    std::optional<TJapaneseMessages> japanese;
    if (layout.Japanese) {
        japanese.emplace();
    }
    return AnswerRow(row, header, layout);
}

} // namespace

int RunCsvBatch(std::istream& in, const TBatchOptions& options, std::ostream& out,
                std::ostream& err) {
    TStreamBytes bytes(in);
    return RunCsvBatch(bytes, options, out, err);
}

int RunCsvBatch(TByteSource& in, const TBatchOptions& options, std::ostream& out,
                std::ostream& err) {
    // The run's second of grace starts here, before the first read waits for the input.
    const TProgressSettings& progressSettings = options.Progress;
    TProgress progress(err, progressSettings.Terminal, progressSettings.InputBytes,
                       progressSettings.InputPosition);
    TInputDecoder decoder(in, options.Encoding);
    TCsvReader reader(decoder);
    const char separator = HeaderSeparator(reader.PeekFirstLine());
    reader.SetSeparator(separator);
    TLayoutOptions layoutOptions;
    layoutOptions.Origin = options.Origin;
    layoutOptions.Places = options.ShowPlaces;
    THeaderSearch found = FindHeader(reader, separator, layoutOptions);
    if (found.Rows.empty()) {
        if (InputFailed(reader)) {
            return InputFailure(err, decoder);
        }
        if (reader.Ending() == TInputEnd::Interrupted) {
            return 0;
        }
        WriteMessage(err, FieldMessage("CSV", Tr("no header row"), HeaderExpected(false)));
        return 2;
    }
    if (!found.Error.empty()) {
        WriteMessage(err, found.Error);
        return 2;
    }
    const std::vector<TCsvRecord>& rows = found.Rows;
    const TLayout& layout = found.Layout;
    const TCsvRecord& header = rows.back();
    TBatchOutput output(out, layout, options.OutputEncoding, options.ByteOrderMark, decoder,
                        reader.HadByteOrderMark());
    output.LineEndOfTheHeader(header.LineEnd());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (found.LineFeedsBefore[i]) {
            output.LineFeed();
        }
        if (i + 1 < rows.size()) {
            output.WriteAbove(rows[i]);
        } else {
            output.Write(header, layout.AddedNameTexts());
        }
    }

    // The next record; the rows answered go out before a read that may wait for more input,
    // so that whoever sends a row and waits for its answer gets it.
    const auto next = [&reader, &output](TCsvRecord& record) {
        while (!reader.Take(record)) {
            if (reader.Ended()) {
                return false;
            }
            output.Flush();
            reader.Fetch();
        }
        return true;
    };
    int status = 0;
    std::size_t rowNumber = rows.size(); // the header's, counted from 1
    bool rowRead = false;                // rowNumber is the row at hand, not the last one done
    try {
        TCsvRecord record;
        for (bool afterHeader = true; !output.Failed() && next(record);
             rowRead = false, afterHeader = false) {
            if (reader.TakeLineFeed()) {
                output.LineFeed(); // the end of the line before
                if (afterHeader) {
                    // The header ended at a CR that came alone in its read: with this LF, its
                    // line end is CRLF, which a last row without one of its own gets too.
                    output.LineEndOfTheHeader("\r\n");
                }
            }
            if (record.End() != TRecordEnd::Complete) {
                break; // the rest is told below, or was Ctrl+C
            }
            ++rowNumber;
            rowRead = true;
            const TRowAnswer answer = AnswerInTheSheetsLanguage(record, header, layout);
            output.Write(record, answer.Texts());
            if (!answer.Error().empty()) {
                // The messages on `err` are in the user's language.
                const std::string error =
                    layout.Japanese ? AnswerRow(record, header, layout).Error() : answer.Error();
                progress.Clear();
                WriteMessage(err,
                             FormatMessage(Tr("row {0}: {1}"), {std::to_string(rowNumber), error}));
                status = 2;
            }
            progress.Update(rowNumber - rows.size());
            if (InterruptRequested()) {
                break;
            }
        }
        progress.Clear();
        if (reader.TakeLineFeed()) {
            output.LineFeed();
        }
        output.Finish();
    } catch (const std::bad_alloc&) {
        progress.Clear();
        output.Flush();
        WriteMessage(err, FormatMessage(Tr("row {0}: {1}"),
                                        {std::to_string(rowRead ? rowNumber : rowNumber + 1),
                                         Tr("out of memory")}));
        return 1;
    }
    if (output.Failed()) {
        WriteMessage(err, output.Failure());
        return 1;
    }
    if (InputFailed(reader)) {
        return InputFailure(err, decoder);
    }
    return status;
}

} // namespace portena
