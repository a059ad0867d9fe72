#pragma once

// Input decoded to UTF-8 as it streams in, whatever encoding the file came in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Input.h"
#include "text/Encoding.h"

namespace portena {

// How many bytes of a record's start the decoder keeps at most for writing it back as it came.
inline constexpr std::size_t MaxKeptBytes = std::size_t{8} << 20;

// The encoding holds the ASCII characters as ASCII bytes (UTF-8, CP932, EUC-JP), and never
// writes a CR or LF byte for another character: its lines can be found in its bytes.
bool AsciiCompatible(const TEncoding& encoding);

// The bytes of a source decoded to UTF-8, itself a source for the CSV reader. Without a named
// encoding it tells by the first bytes: a byte-order mark of UTF-8 or UTF-16 says which; else
// the text is read as ASCII until the first other byte, and from there it is UTF-8 if the line
// of that byte is well-formed UTF-8 (or starts with a run of it), and CP932 if not. Bytes that the
// encoding cannot decode end the input, and Problem says where and why.
class TInputDecoder final : public TByteSource {
public:
    explicit TInputDecoder(TByteSource& bytes, std::optional<TEncoding> named = std::nullopt);
    ~TInputDecoder() override;
    TInputDecoder(const TInputDecoder&) = delete;
    TInputDecoder& operator=(const TInputDecoder&) = delete;

    TInputEnd Ending() const override {
        return problem_.empty() ? bytes_.Ending() : TInputEnd::Undecodable;
    }
    // Why the input ended early: the encoding, the line and the bytes; empty if it did not.
    const std::string& Problem() const { return problem_; }
    // The encoding read, once the first byte that is not ASCII or a byte-order mark has been
    // seen; UTF-8 until then (ASCII is the same in all of them but UTF-16).
    const TEncoding& Encoding() const { return encoding_; }
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // The encoding is known: named, marked, or told by a byte that is not ASCII.
    bool Decided() const { return state_ != TState::Start && state_ != TState::Ascii; }
    // The bytes as they came in, of the text given out up to its lineEnds-th CR or LF from the
    // last call on: kept where the encoding writes those as ASCII does, so that a record can be
    // written back in the very bytes it came in. False where they are not kept (UTF-16), or a
    // part of them was let go because the record is longer than any that is kept.
    bool TakeRaw(std::uint64_t lineEnds, std::string& raw) override;

protected:
    std::size_t ReadSome(char* buffer, std::size_t size) override;

private:
    enum class TState { Start, Ascii, Utf8, Iconv, Ended };
    bool Fill(std::size_t atLeast); // reads until raw_ holds atLeast bytes from rawPos_ or ends
    void Begin();
    void Decide();
    void Use(const TEncoding& encoding);
    std::size_t PassAscii(char* buffer, std::size_t size);
    std::size_t PassUtf8(char* buffer, std::size_t size);
    std::size_t Convert(char* buffer, std::size_t size);
    void Fail(std::string_view what, std::string_view expected, std::size_t at);
    void CountLines(const char* text, std::size_t size);
    void Keep(const char* bytes, std::size_t size);
    // The source stopped for Ctrl+C or a failed read rather than at the input's end.
    bool Stopped() const { return ended_ && bytes_.Ending() != TInputEnd::Finished; }

    TByteSource& bytes_;
    std::optional<TEncoding> named_;
    TEncoding encoding_;
    TState state_ = TState::Start;
    bool byteOrderMark_ = false;
    bool ended_ = false; // the source has no more
    std::vector<char> raw_;
    std::size_t rawPos_ = 0;
    std::size_t rawEnd_ = 0;
    std::size_t valid_ = 0;        // bytes from rawPos_ known to be well-formed UTF-8
    std::uint64_t validLines_ = 0; // the line ends among them
    void* iconv_ = nullptr;        // iconv_t
    std::uint64_t lines_ = 1;      // the line of the next byte given out
    // The bytes given out as they came in, from keptPos_ on, for TakeRaw.
    bool keeping_ = false;
    std::string kept_;
    std::size_t keptPos_ = 0;
    std::uint64_t droppedLineEnds_ = 0;
    bool dropped_ = false;
    std::string pending_; // decoded, not given out yet: a character's part that did not fit
    std::string problem_;
    std::string utf8Problem_; // why UTF-8 was not taken, for the message if CP932 fails too
};

} // namespace portena
