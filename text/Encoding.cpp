// Encoding UTF-8 text into the encoding asked for, through iconv.

#include "text/Encoding.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>

#include "text/Ascii.h"
#include "text/Utf8.h"

namespace portena {

namespace {

const iconv_t NoIconv = reinterpret_cast<iconv_t>(-1);

// The name's letters and digits in capitals, without "-" and "_": "utf-8" and "UTF8" agree.
std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name) {
        if (c == '-' || c == '_') {
            continue;
        }
        folded.push_back(AsciiUpper(c));
    }
    return folded;
}

bool CanConvert(const std::string& from, const std::string& to) {
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == NoIconv) {
        return false;
    }
    iconv_close(cd);
    return true;
}

// Encoding names are letters, digits and "-_.:". iconv skips most other bytes of a name, so
// "cp932" with a control byte or spaces would be taken and then shown as given; and its
// suffixes //TRANSLIT and //IGNORE change or drop text without a word.
bool IsEncodingName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](const char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == ':';
    });
}

} // namespace

std::string TEncoding::Name() const {
    switch (Family) {
    case Utf8:
        return "UTF-8";
    case Utf16:
        return "UTF-16";
    case Utf16Le:
        return "UTF-16LE";
    case Utf16Be:
        return "UTF-16BE";
    case Other:
        break;
    }
    return AsciiUpper(IconvName);
}

std::string_view TEncoding::ByteOrderMark() const {
    switch (Family) {
    case Utf8:
        return Utf8ByteOrderMark;
    case Utf16:
    case Utf16Le:
        return Utf16LeByteOrderMark;
    case Utf16Be:
        return Utf16BeByteOrderMark;
    case Other:
        break;
    }
    return {};
}

std::optional<TEncoding> EncodingNamed(std::string_view name) {
    if (!IsEncodingName(name)) {
        return std::nullopt;
    }
    const std::string folded = Folded(name);
    TEncoding encoding;
    if (folded == "UTF8") {
        return encoding;
    }
    if (folded == "UTF16") {
        encoding.Family = TEncoding::Utf16;
        encoding.IconvName = "UTF-16LE"; // the mark decides on input; Windows' order without
    } else if (folded == "UTF16LE") {
        encoding.Family = TEncoding::Utf16Le;
        encoding.IconvName = "UTF-16LE";
    } else if (folded == "UTF16BE") {
        encoding.Family = TEncoding::Utf16Be;
        encoding.IconvName = "UTF-16BE";
    } else {
        encoding.Family = TEncoding::Other;
        encoding.IconvName = std::string(name);
    }
    if (!CanConvert(encoding.IconvName, "UTF-8") || !CanConvert("UTF-8", encoding.IconvName)) {
        return std::nullopt;
    }
    return encoding;
}

TOutputEncoder::TOutputEncoder(const TEncoding& encoding, bool byteOrderMark)
    : encoding_(encoding) {
    if (byteOrderMark || encoding.Family == TEncoding::Utf16) {
        prefix_ = encoding.ByteOrderMark();
    }
    if (encoding.Family != TEncoding::Utf8) {
        const std::string to =
            encoding.Family == TEncoding::Utf16 ? std::string("UTF-16LE") : encoding.IconvName;
        const iconv_t cd = iconv_open(to.c_str(), "UTF-8");
        iconv_ = cd == NoIconv ? nullptr : cd;
    }
}

TOutputEncoder::~TOutputEncoder() {
    if (iconv_ != nullptr) {
        iconv_close(static_cast<iconv_t>(iconv_));
    }
}

std::size_t TOutputEncoder::Encode(std::string_view text, std::string& out) {
    if (encoding_.Family == TEncoding::Utf8) {
        out.append(text);
        return std::string_view::npos;
    }
    if (iconv_ == nullptr) {
        return 0;
    }
    const std::size_t start = out.size();
    char* in = const_cast<char*>(text.data()); // iconv's signature; it does not write there
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        const std::size_t used = out.size();
        // Two bytes of UTF-16 for each byte of UTF-8 at most, CP932 fewer.
        out.resize(used + inLeft * 2 + 16);
        char* to = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(static_cast<iconv_t>(iconv_), &in, &inLeft, &to, &outLeft);
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        out.resize(static_cast<std::size_t>(to - out.data()));
        if (error == EILSEQ || error == EINVAL ||
            (result != static_cast<std::size_t>(-1) && result > 0)) {
            // A character the encoding has no place for (iconv counts those it made up).
            out.resize(start);
            iconv(static_cast<iconv_t>(iconv_), nullptr, nullptr, nullptr, nullptr);
            return static_cast<std::size_t>(in - text.data());
        }
    }
    return std::string_view::npos;
}

std::string DescribeCharacter(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) {
        return {};
    }
    const TUtf8Step step = ReadUtf8(text, offset);
    std::string code;
    for (char32_t value = step.CodePoint; value != 0 || code.size() < 4; value >>= 4) {
        code.insert(code.begin(), HexDigit(static_cast<unsigned>(value)));
    }
    return "\"" + std::string(text.substr(offset, step.Length)) + "\" (U+" + code + ")";
}

} // namespace portena
