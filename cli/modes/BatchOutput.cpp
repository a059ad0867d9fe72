// The batch's output and its encoding.

#include "cli/modes/BatchOutput.h"

#include <algorithm>
#include <array>
#include <string>

#include <iconv.h>

#include "messages/Translation.h"
#include "text/Ascii.h"

namespace portena {

namespace {

bool Ascii(std::string_view text) {
    return std::ranges::none_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The two encodings have the same name, told without building the names for every record.
bool SameName(const TEncoding& a, const TEncoding& b) {
    if (a.Family != TEncoding::Other && b.Family != TEncoding::Other) {
        return a.Family == b.Family;
    }
    if (a.Family == TEncoding::Other && b.Family == TEncoding::Other) {
        return std::ranges::equal(a.IconvName, b.IconvName,
                                  [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
    }
    return a.Name() == b.Name();
}

// The encoding keeps a shift state from one character to the next (ISO-2022-JP, UTF-7): text
// converted a cell at a time, between others, would be read in the wrong state.
bool KeepsState(const TEncoding& encoding) {
    if (encoding.Family != TEncoding::Other) {
        return false;
    }
    const iconv_t cd = iconv_open(encoding.IconvName.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    bool keeps = false;
    // A character that the encoding holds, then the bytes that return it to its first state.
    for (const std::string_view sample : {"\xE3\x81\x82", "\xC3\xA9", "\xE2\x82\xAC"}) {
        std::array<char, 32> bytes{};
        char* in = const_cast<char*>(sample.data()); // iconv's signature; it does not write there
        std::size_t inLeft = sample.size();
        char* out = bytes.data();
        std::size_t outLeft = bytes.size();
        if (iconv(cd, &in, &inLeft, &out, &outLeft) == 0) {
            const std::size_t converted = outLeft;
            iconv(cd, nullptr, nullptr, &out, &outLeft);
            keeps = outLeft != converted;
            break;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return keeps;
}

} // namespace

TBatchOutput::TBatchOutput(std::ostream& out, const TLayout& layout,
                           const std::optional<TEncoding>& named, bool byteOrderMark,
                           const TInputDecoder& input, bool inputMark)
    : layout_(layout), input_(input),
      byteOrderMark_(byteOrderMark || (!named && (input.HadByteOrderMark() || inputMark))),
      writer_(out, layout.Separator) {
    lineEnd_ = "\n";
    // The output is in the input's encoding unless told otherwise, and gets a byte-order mark
    // where the input had one. An input that starts in ASCII shows its encoding at its first
    // other byte; until then the output is ASCII too, and needs none.
    if (named) {
        Use(*named);
    } else if (input.Decided()) {
        Use(input.Encoding());
    } else if (byteOrderMark_) {
        // --bom on an input that has not shown its encoding yet: the mark goes first, so the
        // output is UTF-8, which has one.
        Use(TEncoding{});
    } else {
        waiting_ = true;
    }
}

void TBatchOutput::Use(const TEncoding& encoding) {
    waiting_ = false;
    if (KeepsState(encoding)) {
        refusal_ = FormatMessage(Tr("{0} keeps a shift state between characters, which a batch "
                                    "written cell by cell cannot follow; --output-encoding utf-8 "
                                    "holds every character"),
                                 {encoding.Name()});
        return;
    }
    encoder_.emplace(encoding, byteOrderMark_);
    writer_.Prefix(encoder_->Prefix());
    asciiCompatible_ = AsciiCompatible(encoding);
    if (encoding.Family != TEncoding::Utf8) {
        writer_.SetEncoder(&*encoder_, asciiCompatible_);
    }
}

bool TBatchOutput::AsItCame(const TCsvRecord& record, bool added) const {
    if (!record.RawKept() || record.TooLong() || record.Unterminated() || !asciiCompatible_ ||
        (added && (layout_.AddedInPlace || record.Size() != layout_.Width))) {
        return false;
    }
    // Bytes of the input's encoding go into an output of the same; ASCII into any that holds
    // ASCII as ASCII, whatever the input turns out to be later.
    return waiting_ || SameName(encoder_->Encoding(), input_.Encoding()) || Ascii(record.Raw());
}

void TBatchOutput::Follow(const TCsvRecord& record, const TAddedTexts& added) {
    if (!waiting_) {
        return;
    }
    // A record that is not all ASCII has shown the input's encoding. An answer that is not,
    // to a record that is, goes out at once in UTF-8, of which the ASCII so far is a part:
    // whoever waits for it gets it whatever comes later, and the output is the same however
    // the input's bytes come in.
    bool recordAscii = true;
    for (std::size_t i = 0; i < record.Size() && recordAscii; ++i) {
        recordAscii = Ascii(record.Field(i));
    }
    if (!recordAscii) {
        Use(input_.Encoding());
    } else if (!std::ranges::all_of(added, Ascii)) {
        Use(TEncoding{});
    }
}

void TBatchOutput::WriteAbove(const TCsvRecord& record) {
    Follow(record, {});
    if (Failed()) {
        return;
    }
    if (AsItCame(record, false)) {
        const std::string_view raw = record.Raw();
        writer_.Verbatim(raw.substr(0, raw.size() - record.LineEnd().size()));
    } else {
        writer_.Fields(record);
    }
    writer_.EndRecord(record.LineEnd().empty() ? lineEnd_ : record.LineEnd());
}

void TBatchOutput::Write(const TCsvRecord& record, const TAddedTexts& added) {
    Follow(record, added);
    if (Failed()) {
        return;
    }
    const TLayout& layout = layout_;
    const std::string_view lineEnd = record.LineEnd().empty() ? lineEnd_ : record.LineEnd();
    if (AsItCame(record, true)) {
        // The record in the very bytes it came in (quotes, spaces, the encoding's own forms of
        // a character), and only the added columns converted.
        const std::string_view raw = record.Raw();
        writer_.Verbatim(raw.substr(0, raw.size() - record.LineEnd().size()));
    } else if (!layout.AddedInPlace && record.Size() == layout.Width) {
        writer_.Fields(record);
    } else {
        for (std::size_t i = 0; i < layout.Width; ++i) {
            std::string_view field = i < record.Size() ? record.Field(i) : std::string_view();
            for (std::size_t k = 0; k < AddedCount; ++k) {
                if (layout.AddedAt[k] == i) {
                    field = added[k];
                }
            }
            writer_.Field(field);
        }
    }
    for (const std::size_t k : layout.Appended) {
        writer_.Field(added[k]);
    }
    for (std::size_t i = layout.Width; i < record.Size(); ++i) {
        writer_.Field(record.Field(i));
    }
    writer_.EndRecord(lineEnd);
}

void TBatchOutput::Flush() {
    writer_.Flush();
}

void TBatchOutput::LineFeed() {
    if (!Failed()) {
        writer_.Continue("\n");
    }
}

void TBatchOutput::Finish() {
    writer_.Flush();
}

std::string TBatchOutput::Failure() const {
    if (!refusal_.empty()) {
        return refusal_;
    }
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
