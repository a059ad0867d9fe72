#pragma once

// The encodings of the files that people bring: UTF-8 with or without a byte-order mark,
// UTF-16 with one (Excel's "Unicode text"), and CP932, the Shift_JIS of Windows and of
// Japanese Excel's CSV. Input is decoded to UTF-8 as it streams in; output is encoded from
// UTF-8 back into the encoding of the input or one that the user names. The conversions are
// the C library's iconv.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Input.h"

namespace portena {

// An encoding as the user names it (any name iconv knows, in any case), sorted into the few
// families that need more than iconv: the byte-order mark, and UTF-8, which needs no converting.
struct TEncoding {
    enum TFamily { Utf8, Utf16, Utf16Le, Utf16Be, Other };
    TFamily Family = Utf8;
    std::string IconvName = "UTF-8"; // what iconv is asked for
    // The name shown in messages, as the user would write it.
    std::string Name() const;
    // The byte-order mark this encoding writes; empty for those that have none.
    std::string_view ByteOrderMark() const;
};

// The encoding of a name, or nothing when iconv cannot convert between it and UTF-8.
std::optional<TEncoding> EncodingNamed(std::string_view name);

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a source decoded to UTF-8, itself a source for the CSV reader. Without a named
// encoding it tells by the first bytes: a byte-order mark of UTF-8 or UTF-16 says which; else
// the text is read as ASCII until the first other byte, and from there it is UTF-8 if what has
// come in so far (up to a block) is well-formed UTF-8, and CP932 if not. Bytes that the
// encoding cannot decode end the input, and Problem says where and why.
class TInputDecoder final : public TByteSource {
public:
    explicit TInputDecoder(TByteSource& bytes, std::optional<TEncoding> named = std::nullopt);
    ~TInputDecoder() override;
    TInputDecoder(const TInputDecoder&) = delete;
    TInputDecoder& operator=(const TInputDecoder&) = delete;

    bool Failed() const override { return bytes_.Failed(); }
    // Why the input ended early: the encoding, the line and the bytes; empty if it did not.
    const std::string& Problem() const { return problem_; }
    // The encoding read, once the first byte that is not ASCII or a byte-order mark has been
    // seen; UTF-8 until then (ASCII is the same in all of them but UTF-16).
    const TEncoding& Encoding() const { return encoding_; }
    bool HadByteOrderMark() const { return byteOrderMark_; }
    // The encoding is known: named, marked, or told by a byte that is not ASCII.
    bool Decided() const { return state_ != TState::Start && state_ != TState::Ascii; }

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
    std::string problem_;
    std::string utf8Problem_; // why UTF-8 was not taken, for the message if CP932 fails too
};

// UTF-8 text converted into an output encoding, with its byte-order mark where wanted.
class TOutputEncoder {
public:
    TOutputEncoder(const TEncoding& encoding, bool byteOrderMark);
    ~TOutputEncoder();
    TOutputEncoder(const TOutputEncoder&) = delete;
    TOutputEncoder& operator=(const TOutputEncoder&) = delete;

    const TEncoding& Encoding() const { return encoding_; }
    // What goes before the first text: the byte-order mark, or nothing.
    std::string_view Prefix() const { return prefix_; }
    // Appends `text`, converted, to `out`. When the encoding cannot hold a character of it,
    // converts nothing and gives the offset of that character in `text`; npos on success.
    std::size_t Encode(std::string_view text, std::string& out);

private:
    TEncoding encoding_;
    std::string prefix_;
    void* iconv_ = nullptr; // iconv_t; none for UTF-8
};

// "ō" (U+014D) for the character at `offset` of UTF-8 `text`, for a message.
std::string DescribeCharacter(std::string_view text, std::size_t offset);

} // namespace portena
