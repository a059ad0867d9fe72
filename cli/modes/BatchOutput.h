#pragma once

// The output of a CSV batch: the records written back with their added columns, in the
// encoding that the user names or else in the input's, as soon as the input shows it; an
// answer that cannot wait for that is in UTF-8.

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/Csv.h"
#include "cli/InputDecoder.h"
#include "cli/modes/CsvRows.h"
#include "text/Encoding.h"

namespace portena {

class TBatchOutput {
public:
    // `named` is --output-encoding, `byteOrderMark` --bom; `input` tells the input's encoding
    // and whether it came with a byte-order mark (`inputMark` too, for one the reader took).
    TBatchOutput(std::ostream& out, const TLayout& layout, const std::optional<TEncoding>& named,
                 bool byteOrderMark, const TInputDecoder& input, bool inputMark);
    TBatchOutput(const TBatchOutput&) = delete;
    TBatchOutput& operator=(const TBatchOutput&) = delete;

    // A record written back: the header's fields, the added columns under their names (in
    // place where the header had them), and any field past the header's after them.
    void Write(const TCsvRecord& record, const TAddedTexts& added);
    // A row above the header (a sheet's title), written back as it came, with no columns added.
    void WriteAbove(const TCsvRecord& record);
    // Writes out the records written so far, as far as their encoding is known.
    void Flush();
    // The LF of a CR LF that came after the record ended at its CR had been written.
    void LineFeed();
    // Writes out everything.
    void Finish();
    // The line end of a record that has none: the header's.
    void LineEndOfTheHeader(std::string_view lineEnd) {
        if (!lineEnd.empty()) {
            lineEnd_ = lineEnd;
        }
    }
    // The output is gone or full, or cannot hold a character: nothing more is written.
    bool Failed() const { return writer_.Failed() || writer_.Unencodable() || !refusal_.empty(); }
    // The message of that failure.
    std::string Failure() const;

private:
    void Use(const TEncoding& encoding);
    void Follow(const TCsvRecord& record, const TAddedTexts& added);
    bool AsItCame(const TCsvRecord& record, bool added) const;
    const TLayout& layout_;
    const TInputDecoder& input_;
    const bool byteOrderMark_;
    std::optional<TOutputEncoder> encoder_;
    TCsvWriter writer_;
    bool waiting_ = false;        // for the input to tell its encoding
    bool asciiCompatible_ = true; // the output's encoding holds ASCII as ASCII
    std::string_view lineEnd_;
    std::string refusal_; // of an encoding that the output cannot be written in
};

} // namespace portena
