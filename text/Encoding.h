#pragma once

// The encodings of the files that people bring and take away: UTF-8 with or without a
// byte-order mark, UTF-16 with one (Excel's "Unicode text"), and CP932, the Shift_JIS of
// Windows and of Japanese Excel's CSV. Whole texts are encoded from UTF-8 into the encoding of
// the input or one that the user names; the conversions are the C library's iconv.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
inline constexpr std::string_view Utf16LeByteOrderMark = "\xFF\xFE";
inline constexpr std::string_view Utf16BeByteOrderMark = "\xFE\xFF";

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
