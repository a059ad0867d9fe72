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
    TCsvRecord header;
    if (!reader.Read(header) || header.End() != TRecordEnd::Complete) {
        if (InputFailed(reader)) {
            return InputFailure(err, decoder);
        }
        if (header.End() == TRecordEnd::Interrupted) {
            return 0;
        }
        WriteMessage(err, FieldMessage("CSV", Tr("no header row"), HeaderExpected));
        return 2;
    }
    std::string headerError;
    const TLayout layout = ReadLayout(header, separator, headerError);
    if (!headerError.empty()) {
        WriteMessage(err, headerError);
        return 2;
    }
    TBatchOutput output(out, layout, options.OutputEncoding, options.ByteOrderMark, decoder,
                        reader.HadByteOrderMark());
    output.LineEndOfTheHeader(header.LineEnd());
    output.Write(header, {layout.NameOf(TColumn::Zone), layout.NameOf(TColumn::Total),
                          layout.NameOf(TColumn::Error)});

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
    std::size_t rowNumber = 1; // the header is row 1
    bool rowRead = false;      // rowNumber is the row at hand, not the last one done
    try {
        TCsvRecord record;
        for (rowRead = false; !output.Failed() && next(record); rowRead = false) {
            if (reader.TakeLineFeed()) {
                output.LineFeed(); // the end of the line before
            }
            if (record.End() != TRecordEnd::Complete) {
                break; // the rest is told below, or was Ctrl+C
            }
            ++rowNumber;
            rowRead = true;
            // A sheet in Japanese gets its cells in Japanese; the messages on `err` are in the
            // user's language.
            const TRowAnswer answer = [&] {
                std::optional<TJapaneseMessages> japanese;
                if (layout.Japanese) {
                    japanese.emplace();
                }
                return AnswerRow(record, header, layout);
            }();
            output.Write(record, {answer.Zone, answer.Total, answer.Error});
            if (!answer.Error.empty()) {
                const std::string error =
                    layout.Japanese ? AnswerRow(record, header, layout).Error : answer.Error;
                progress.Clear();
                WriteMessage(err,
                             FormatMessage(Tr("row {0}: {1}"), {std::to_string(rowNumber), error}));
                status = 2;
            }
            progress.Update(rowNumber - 1);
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
