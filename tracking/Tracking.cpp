#include "tracking/Tracking.h"

#include "tracking/WebAddresses.h"

#include <cstddef>
#include <cstdint>

namespace portena {

constinit const std::string_view TrackingHost = TrackingHostName;

namespace {

constexpr std::string_view RequestScheme = "http://";
constexpr std::string_view RequestPath = "/cgi-bin/parcel-detail";
constexpr std::string_view RequestQuery = "?tr_num=";

// One step of a UTF-8 reader: the code point at the front of the text, or none for bytes that
// are no well-formed sequence. Length is never 0, so the reader always moves on; an ill-formed
// sequence gives up at the first byte that cannot continue it, so that byte starts the next step
// (a truncated sequence never swallows the digit after it).
struct TUtf8Step {
    char32_t CodePoint = 0;
    std::size_t Length = 1;
    bool WellFormed = false;
};

constexpr bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0U) == 0x80U;
}

TUtf8Step ReadUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    if (lead < 0x80U) {
        return {lead, 1, true};
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    // The range of the second byte excludes overlong forms, surrogates and values past U+10FFFF.
    std::uint8_t low = 0x80U;
    std::uint8_t high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        codePoint = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        codePoint = lead & 0x0FU;
        if (lead == 0xE0U) {
            low = 0xA0U;
        } else if (lead == 0xEDU) {
            high = 0x9FU;
        }
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        codePoint = lead & 0x07U;
        if (lead == 0xF0U) {
            low = 0x90U;
        } else if (lead == 0xF4U) {
            high = 0x8FU;
        }
    } else {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) {
            return {0, i, false};
        }
        const auto byte = static_cast<std::uint8_t>(text[pos + i]);
        const bool fits = i == 1 ? byte >= low && byte <= high : IsContinuation(byte);
        if (!fits) {
            return {0, i, false};
        }
        codePoint = (codePoint << 6) | (byte & 0x3FU);
    }
    return {codePoint, length, true};
}

constexpr char32_t FullWidthHyphen = U'\uFF0D';
// The same key of a Japanese keyboard, as other mappings of the Shift-JIS hyphen give it.
constexpr char32_t MinusSign = U'\u2212';
constexpr char32_t FullWidthZero = U'\uFF10';
constexpr char32_t FullWidthNine = U'\uFF19';

} // namespace

TTrackingNumber NormalizeTrackingNumber(std::string_view utf8Text) {
    TTrackingNumber result;
    std::size_t pos = 0;
    while (pos < utf8Text.size()) {
        const TUtf8Step step = ReadUtf8(utf8Text, pos);
        pos += step.Length;
        if (!step.WellFormed) {
            continue;
        }
        const char32_t c = step.CodePoint;
        if (c == U'-' || c == FullWidthHyphen || c == MinusSign) {
            result.Number += '-';
            ++result.HyphenCount;
        } else if (c >= U'0' && c <= U'9') {
            result.Number += static_cast<char>(c);
        } else if (c >= FullWidthZero && c <= FullWidthNine) {
            result.Number += static_cast<char>('0' + (c - FullWidthZero));
        }
        // Anything else, characters beyond the Basic Multilingual Plane included, is dropped.
    }
    return result;
}

bool IsValidTrackingNumber(const TTrackingNumber& number) {
    // Number holds ASCII only, so its byte count is its character count.
    const auto length = static_cast<std::int64_t>(number.Number.size());
    return length - number.HyphenCount == TrackingDigitCount;
}

std::string TrackingRequestUrl(const TTrackingNumber& number) {
    std::string url;
    url.reserve(RequestScheme.size() + TrackingHost.size() + RequestPath.size() +
                RequestQuery.size() + number.Number.size());
    url += RequestScheme;
    url += TrackingHost;
    url += RequestPath;
    url += RequestQuery;
    url += number.Number;
    return url;
}

} // namespace portena
