// The batch's output and its encoding.

#include "cli/modes/BatchOutput.h"

#include <string>

#include "messages/Translation.h"

namespace portena {

namespace {

// Output that waits for the input to tell its encoding waits for this much at most; past it, the
// output is UTF-8.
constexpr std::size_t MostWaiting = std::size_t{1} << 20;

} // namespace

TBatchOutput::TBatchOutput(std::ostream& out, const TLayout& layout,
                           const std::optional<TEncoding>& named, bool byteOrderMark,
                           const TInputDecoder& input, bool inputMark)
    : layout_(layout), input_(input),
      byteOrderMark_(byteOrderMark || (!named && (input.HadByteOrderMark() || inputMark))),
      writer_(out, layout.Separator) {
    // The output is in the input's encoding unless told otherwise, and gets a byte-order mark
    // where the input had one. Until the input shows its encoding, what is not ASCII waits.
    if (named) {
        Use(*named);
    } else if (input.Decided()) {
        Use(input.Encoding());
    } else if (byteOrderMark_) {
        // --bom on an input that has not shown its encoding yet: the mark goes first, so the
        // output is UTF-8, which has one.
        Use(TEncoding{});
    } else {
        writer_.HoldNonAscii(true);
        waiting_ = true;
    }
}

void TBatchOutput::Use(const TEncoding& encoding) {
    encoder_.emplace(encoding, byteOrderMark_);
    writer_.Prefix(encoder_->Prefix());
    if (encoding.Family != TEncoding::Utf8) {
        writer_.SetEncoder(&*encoder_);
    }
    writer_.HoldNonAscii(false);
    waiting_ = false;
}

void TBatchOutput::Write(const TCsvRecord& record, const std::array<std::string_view, 3>& added) {
    if (waiting_ && (input_.Decided() || writer_.Waiting() > MostWaiting)) {
        Use(input_.Decided() ? input_.Encoding() : TEncoding{});
    }
    const TLayout& layout = layout_;
    if (!layout.AddedInPlace && record.Size() == layout.Width) {
        writer_.Fields(record);
    } else {
        for (std::size_t i = 0; i < layout.Width; ++i) {
            std::string_view field = i < record.Size() ? record.Field(i) : std::string_view();
            for (std::size_t k = 0; k < added.size(); ++k) {
                if (layout.At(AddedColumns[k]) == i) {
                    field = added[k];
                }
            }
            writer_.Field(field);
        }
    }
    for (std::size_t i = 0; i < layout.OutputWidth - layout.Width; ++i) {
        writer_.Field(added[layout.Appended[i]]);
    }
    for (std::size_t i = layout.Width; i < record.Size(); ++i) {
        writer_.Field(record.Field(i));
    }
    writer_.EndRecord();
}

void TBatchOutput::Flush() {
    writer_.Flush();
}

void TBatchOutput::Finish() {
    if (waiting_) {
        Use(input_.Decided() ? input_.Encoding() : TEncoding{});
    }
    writer_.Flush();
}

std::string TBatchOutput::Failure() const {
    if (!writer_.Unencodable()) {
        return Tr("cannot write the output");
    }
    return FormatMessage(
        Tr("row {0}: {1}"),
        {std::to_string(writer_.UnencodableRecord() + 1),
         FormatMessage(Tr("{0} cannot be written in {1}; --output-encoding utf-8 holds every "
                          "character"),
                       {writer_.UnencodableCharacter(), encoder_->Encoding().Name()})});
}

} // namespace portena
